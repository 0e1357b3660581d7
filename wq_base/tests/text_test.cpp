#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wq_base/text.h"

namespace wq {
namespace {

TEST(CapitalizeFirst, TheFirstCharacterOnly) {
  struct Case {
    std::string_view text;
    std::string_view capitalized;
  };
  const Case cases[] = {
      {"", ""},
      {"not enough gold", "Not enough gold"},
      {"Already", "Already"},
      {"\u00e9lan", "\u00c9lan"},
      {"\u00dfe", "SSe"},
      {"\u00df", "SS"},
      {"\ufb01rst", "FIrst"},
      {"\u03b1\u03b2", "\u0391\u03b2"},
      {"9 tiles", "9 tiles"},
      {"\xff" "abc", "\xff" "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(capitalize_first(c.text), c.capitalized) << c.text;
}

// A path in a closing line stays on that line.
TEST(OneLineText, ControlCharactersAreWrittenOut) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"h.txt", "h.txt"},
      {"my \"best\" run\\h.txt", "my \"best\" run\\h.txt"},  // nothing to escape: as it is
      {"\u00e9t\u00e9.png", "\u00e9t\u00e9.png"},
      {"a\nb.txt", "\"a\\nb.txt\""},
      {"tab\there\r", "\"tab\\there\\r\""},
      {"q\"\n\\", "\"q\\\"\\n\\\\\""},
      {std::string_view("nul\0\x1b\x7f", 6), "\"nul\\x00\\x1b\\x7f\""},
  };
  for (const Case& c : cases) EXPECT_EQ(one_line_text(c.text), c.shown) << c.text;
}

// A quoted text is kept short, never cut inside a code point.
TEST(CutText, ALongTextIsCutAtAWholeCodePoint) {
  struct Case {
    std::string text;
    usize most;
    std::string cut;
  };
  const Case cases[] = {
      {"seven", 5, "seven"},
      {"sevens", 5, "se\u2026"},
      {std::string(100000, '7'), 10, "7777777\u2026"},
      // The cut would fall inside "é" (two bytes at 6 and 7): it goes before it.
      {"abcdef\u00e9gh", 10, "abcdef\u00e9gh"},
      {"abcdef\u00e9ghij", 10, "abcdef\u2026"},
      {"abcdefg\u00e9hij", 10, "abcdefg\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(cut_text(c.text, c.most), c.cut) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace wq
