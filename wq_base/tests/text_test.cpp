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

}  // namespace
}  // namespace wq
