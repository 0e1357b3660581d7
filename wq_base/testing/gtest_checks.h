#pragma once
// GoogleTest's comparison and truth assertions (EXPECT_EQ ... ASSERT_FALSE) in
// a lighter expansion. GoogleTest builds each site's result, its message and
// its reporter inline, with their clean-ups; the tests hold tens of thousands of
// sites, and that was a twentieth of compiling them. Here a site is one call
// that compares (one function per pair of types and source) and, only when the
// check fails, one call that reports. The failure is made by GoogleTest's own
// helpers and reads exactly as its own; a streamed note (`<< "why"`) follows it
// as there. The tests' precompiled header includes this after GoogleTest; a
// source compiled without it uses GoogleTest's expansion, to the same effect.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

namespace wq::test_checks {

// The message of this thread's failing check and the note streamed after it,
// kept between the compare and the report.
struct Pending {
  std::string failure;
  std::optional<::testing::Message> note;
};
inline Pending& pending() {
  thread_local Pending p;
  return p;
}

[[gnu::noinline]] inline bool failed(const ::testing::AssertionResult& result) {
  pending().failure = result.failure_message();
  return false;
}

template <class A, class B>
[[gnu::noinline]] bool eq(const char* a_text, const char* b_text, const A& a, const B& b) {
  const ::testing::AssertionResult r = ::testing::internal::EqHelper::Compare(a_text, b_text, a, b);
  return r ? true : failed(r);
}
#define WQ_GTEST_COMPARISON_(name, helper)                                                        \
  template <class A, class B>                                                                     \
  [[gnu::noinline]] bool name(const char* a_text, const char* b_text, const A& a, const B& b) {   \
    const ::testing::AssertionResult r = ::testing::internal::helper(a_text, b_text, a, b);       \
    return r ? true : failed(r);                                                                  \
  }
WQ_GTEST_COMPARISON_(ne, CmpHelperNE)
WQ_GTEST_COMPARISON_(lt, CmpHelperLT)
WQ_GTEST_COMPARISON_(le, CmpHelperLE)
WQ_GTEST_COMPARISON_(gt, CmpHelperGT)
WQ_GTEST_COMPARISON_(ge, CmpHelperGE)
#undef WQ_GTEST_COMPARISON_

[[gnu::noinline]] inline bool truth_failed(const ::testing::AssertionResult& result, const char* text, const char* actual,
                                           const char* expected) {
  pending().failure = ::testing::internal::GetBoolAssertionFailureMessage(result, text, actual, expected);
  return false;
}
// A predicate's own result keeps its message, as in GoogleTest.
inline bool truth(const ::testing::AssertionResult& r, const char* text, const char* actual, const char* expected) {
  return r ? true : truth_failed(r, text, actual, expected);
}
template <class T>
  requires(!std::is_convertible_v<const T&, ::testing::AssertionResult>)
inline bool truth(const T& value, const char* text, const char* actual, const char* expected) {
  return value ? true : truth_failed(::testing::AssertionResult(false), text, actual, expected);
}

// What is streamed after a failing check.
struct Note {
  [[gnu::noinline]] Note() { pending().note.emplace(); }
  template <class T>
  Note& operator<<(const T& value) {
    *pending().note << value;
    return *this;
  }
  Note& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    *pending().note << manipulator;
    return *this;
  }
};

// Reports the failure kept by the check, with its note, at the check's place.
struct Report {
  ::testing::TestPartResult::Type type;
  const char* file;
  int line;
  [[gnu::noinline]] void operator=(const Note&) const {
    Pending& p = pending();
    ::testing::internal::AssertHelper(type, file, line, p.failure.c_str()) = *p.note;
    p.note.reset();
  }
};

}  // namespace wq::test_checks

#define WQ_GTEST_CHECK_(check, type) \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_      \
  if (check)                         \
    ;                                \
  else                               \
    ::wq::test_checks::Report{type, __FILE__, __LINE__} = ::wq::test_checks::Note()
#define WQ_GTEST_EXPECT_(check) WQ_GTEST_CHECK_(check, ::testing::TestPartResult::kNonFatalFailure)
#define WQ_GTEST_ASSERT_(check) \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_ \
  if (check)                    \
    ;                           \
  else                          \
    return ::wq::test_checks::Report{::testing::TestPartResult::kFatalFailure, __FILE__, __LINE__} = ::wq::test_checks::Note()

#undef EXPECT_EQ
#undef EXPECT_NE
#undef EXPECT_LT
#undef EXPECT_LE
#undef EXPECT_GT
#undef EXPECT_GE
#undef EXPECT_TRUE
#undef EXPECT_FALSE
#undef ASSERT_EQ
#undef ASSERT_NE
#undef ASSERT_LT
#undef ASSERT_LE
#undef ASSERT_GT
#undef ASSERT_GE
#undef ASSERT_TRUE
#undef ASSERT_FALSE
#define EXPECT_EQ(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::eq(#a, #b, a, b))
#define EXPECT_NE(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::ne(#a, #b, a, b))
#define EXPECT_LT(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::lt(#a, #b, a, b))
#define EXPECT_LE(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::le(#a, #b, a, b))
#define EXPECT_GT(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::gt(#a, #b, a, b))
#define EXPECT_GE(a, b) WQ_GTEST_EXPECT_(::wq::test_checks::ge(#a, #b, a, b))
#define EXPECT_TRUE(c) WQ_GTEST_EXPECT_(::wq::test_checks::truth(c, #c, "false", "true"))
#define EXPECT_FALSE(c) WQ_GTEST_EXPECT_(::wq::test_checks::truth(!(c), #c, "true", "false"))
#define ASSERT_EQ(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::eq(#a, #b, a, b))
#define ASSERT_NE(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::ne(#a, #b, a, b))
#define ASSERT_LT(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::lt(#a, #b, a, b))
#define ASSERT_LE(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::le(#a, #b, a, b))
#define ASSERT_GT(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::gt(#a, #b, a, b))
#define ASSERT_GE(a, b) WQ_GTEST_ASSERT_(::wq::test_checks::ge(#a, #b, a, b))
#define ASSERT_TRUE(c) WQ_GTEST_ASSERT_(::wq::test_checks::truth(c, #c, "false", "true"))
#define ASSERT_FALSE(c) WQ_GTEST_ASSERT_(::wq::test_checks::truth(!(c), #c, "true", "false"))
