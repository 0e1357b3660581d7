// The text of a number that may be missing.
#include <gtest/gtest.h>

#include "wq_game/texts/optional_numbers.h"

namespace wq::game {
namespace {

TEST(OptionalCountText, DigitsOrNone) {
  struct Case {
    std::optional<u32> n;
    std::string_view text;
  };
  const Case cases[] = {{std::nullopt, "none"}, {0, "0"}, {4294967295u, "4294967295"}};
  for (const Case& c : cases) EXPECT_EQ(optional_count_text(c.n), c.text);
}

}  // namespace
}  // namespace wq::game
