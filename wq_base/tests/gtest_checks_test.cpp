// The tests' lighter assertions report what GoogleTest's own expansion reports:
// each case runs a failing check both ways and compares the recorded failures.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/testing/gtest_checks.h"

namespace wq {
namespace {

struct Recorded {
  ::testing::TestPartResult::Type type;
  std::string message;
  bool after_the_check = false;  // the code after the check ran
};

std::vector<Recorded> record(const std::function<void(bool&)>& body) {
  ::testing::TestPartResultArray results;
  bool after = false;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body(after);
  }
  std::vector<Recorded> out;
  for (int i = 0; i < results.size(); ++i)
    out.push_back({results.GetTestPartResult(i).type(), results.GetTestPartResult(i).message(), after});
  return out;
}

::testing::AssertionResult is_even(int n) {
  if (n % 2 == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << n << " is odd";
}

TEST(GtestChecks, FailuresReadAsGoogleTestsOwn) {
  const int two = 2;
  const std::string word = "velmora";
  const std::optional<int> none;
  const std::unique_ptr<int> null;
  struct Case {
    const char* name;
    std::function<void(bool&)> ours;
    std::function<void(bool&)> googletest;
  };
  // GoogleTest's own expansions, through the internal macros its EXPECT_* and
  // ASSERT_* are made of.
  const Case cases[] = {
      {"eq",
       [&](bool& after) { EXPECT_EQ(two + 1, 4) << "note " << two; after = true; },
       [&](bool& after) {
         GTEST_PRED_FORMAT2_(::testing::internal::EqHelper::Compare, two + 1, 4, GTEST_NONFATAL_FAILURE_) << "note " << two;
         after = true;
       }},
      {"eq strings",
       [&](bool&) { EXPECT_EQ(word, "velmorb"); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::EqHelper::Compare, word, "velmorb", GTEST_NONFATAL_FAILURE_); }},
      {"ne", [&](bool&) { EXPECT_NE(two, 2); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::CmpHelperNE, two, 2, GTEST_NONFATAL_FAILURE_); }},
      {"lt", [&](bool&) { EXPECT_LT(two, 1); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::CmpHelperLT, two, 1, GTEST_NONFATAL_FAILURE_); }},
      {"le", [&](bool&) { EXPECT_LE(two, 1); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::CmpHelperLE, two, 1, GTEST_NONFATAL_FAILURE_); }},
      {"gt", [&](bool&) { EXPECT_GT(two, 3); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::CmpHelperGT, two, 3, GTEST_NONFATAL_FAILURE_); }},
      {"ge", [&](bool&) { EXPECT_GE(two, 3); },
       [&](bool&) { GTEST_PRED_FORMAT2_(::testing::internal::CmpHelperGE, two, 3, GTEST_NONFATAL_FAILURE_); }},
      {"true", [&](bool&) { EXPECT_TRUE(two == 3) << "why"; },
       [&](bool&) { GTEST_TEST_BOOLEAN_(two == 3, "two == 3", false, true, GTEST_NONFATAL_FAILURE_) << "why"; }},
      {"true of an optional", [&](bool&) { EXPECT_TRUE(none); },
       [&](bool&) { GTEST_TEST_BOOLEAN_(none, "none", false, true, GTEST_NONFATAL_FAILURE_); }},
      {"false", [&](bool&) { EXPECT_FALSE(two == 2); },
       [&](bool&) { GTEST_TEST_BOOLEAN_(!(two == 2), "two == 2", true, false, GTEST_NONFATAL_FAILURE_); }},
      {"a predicate's message", [&](bool&) { EXPECT_TRUE(is_even(3)); },
       [&](bool&) { GTEST_TEST_BOOLEAN_(is_even(3), "is_even(3)", false, true, GTEST_NONFATAL_FAILURE_); }},
      {"assert eq stops",
       [&](bool& after) {
         [&] {
           ASSERT_EQ(two, 3) << "stop";
           after = true;
         }();
       },
       [&](bool& after) {
         [&] {
           GTEST_PRED_FORMAT2_(::testing::internal::EqHelper::Compare, two, 3, GTEST_FATAL_FAILURE_) << "stop";
           after = true;
         }();
       }},
      {"assert true of a pointer stops",
       [&](bool& after) {
         [&] {
           ASSERT_TRUE(null);
           after = true;
         }();
       },
       [&](bool& after) {
         [&] {
           GTEST_TEST_BOOLEAN_(null, "null", false, true, GTEST_FATAL_FAILURE_);
           after = true;
         }();
       }},
      {"assert false stops",
       [&](bool& after) {
         [&] {
           ASSERT_FALSE(two == 2);
           after = true;
         }();
       },
       [&](bool& after) {
         [&] {
           GTEST_TEST_BOOLEAN_(!(two == 2), "two == 2", true, false, GTEST_FATAL_FAILURE_);
           after = true;
         }();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Recorded> ours = record(c.ours);
    const std::vector<Recorded> theirs = record(c.googletest);
    ASSERT_EQ(ours.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(ours[0].type, theirs[0].type);
    EXPECT_EQ(ours[0].message, theirs[0].message);
    EXPECT_EQ(ours[0].after_the_check, theirs[0].after_the_check);
  }
}

// A passing check reports nothing and evaluates its operands once; a note is
// only made when the check fails.
TEST(GtestChecks, APassingCheckEvaluatesOnceAndReportsNothing) {
  int calls = 0;
  int notes = 0;
  auto next = [&] { return ++calls; };
  auto note = [&] { return ++notes; };
  const std::vector<Recorded> r = record([&](bool&) {
    EXPECT_EQ(next(), 1) << note();
    EXPECT_TRUE(next() == 2) << note();
    EXPECT_FALSE(next() == 0) << note();
    EXPECT_LT(next(), 5) << note();
  });
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(notes, 0);
}

}  // namespace
}  // namespace wq
