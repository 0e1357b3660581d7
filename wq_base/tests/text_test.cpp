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

}  // namespace
}  // namespace wq
