#include "wq_base/quote.h"

#include <gtest/gtest.h>

namespace wq {
namespace {

TEST(DebugQuoted, Escapes) {
  struct Case {
    std::string_view in;
    const char* out;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"l1\nl2\r\tx", R"("l1\nl2\r\tx")"},
      {"nul\0end"sv, R"("nul\0end")"},
      {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
      {"it's", R"("it's")"},
      // Printing characters beyond ASCII stay as they are.
      {"Zürich – 東京 🚀", R"("Zürich – 東京 🚀")"},
      // C1 controls, a soft hyphen, a zero-width space, a line separator, a BOM,
      // a private-use character, a non-character.
      {"\u0085\u00ad\u200b\u2028\ufeff\ue000\U0010FFFF", R"("\u{85}\u{ad}\u{200b}\u{2028}\u{feff}\u{e000}\u{10ffff}")"},
      // Bytes that are not UTF-8: a stray continuation, a cut sequence, an
      // overlong form, an encoded surrogate.
      {"a\x80z", R"("a\x80z")"},
      {"\xe6\x9d", R"("\xe6\x9d")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(debug_quoted(c.in), c.out);
  }
}

TEST(DebugQuoted, Appends) {
  std::string out = "reason: ";
  append_debug_quoted(out, "x");
  EXPECT_EQ(out, R"(reason: "x")");
}

TEST(DebugQuoted, PrintingCodePoints) {
  EXPECT_TRUE(code_point_prints(U' '));
  EXPECT_TRUE(code_point_prints(U'\u00a0'));
  EXPECT_TRUE(code_point_prints(U'\u00ff'));
  EXPECT_FALSE(code_point_prints(U'\u009f'));
  EXPECT_FALSE(code_point_prints(0x1FFFE));
  EXPECT_TRUE(code_point_prints(0x1F680));
}

}  // namespace
}  // namespace wq
