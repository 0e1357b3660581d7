// The shared prompt phrases: the bunker prompt, the plating thresholds, a
// realm's colour in bytes.
#include <gtest/gtest.h>

#include <vector>

#include "wq_hud/prompts/prompt_texts.h"
#include "wq_sim/game/match.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

TEST(PromptTexts, TheBunkerPromptInBothWordings) {
  EXPECT_EQ(bunker_prompt("him", false),
            "Walk him to the bunker and in: safe from the land and from bombs while it stands, and your defenders "
            "everywhere lose 10% fewer (not 20% near him).");
  EXPECT_EQ(bunker_prompt("him", true),
            "Send him in, walking him here first: safe from the land and from bombs while it stands, and your "
            "defenders everywhere lose 10% fewer (not 20% near him).");
}

TEST(PromptTexts, ThePlatingThresholdsAsAPhrase) {
  struct Case {
    std::vector<u32> levels;
    std::string text;
  };
  const Case cases[] = {{{75, 50, 25}, "75, 50 and 25%"}, {{50, 25}, "50 and 25%"}, {{50}, "50%"}, {{}, ""}};
  for (const Case& c : cases) EXPECT_EQ(plating_warning_text(c.levels), c.text) << c.text;
}

TEST(PromptTexts, ARealmsColourInBytes) {
  sim::Realm r;
  const ui::Rgba c = ui::realm_colour(r);
  const std::array<u8, 4> got = realm_colour_rgba(r);
  for (usize i = 0; i < 3; ++i) EXPECT_EQ(got[i], static_cast<u8>(c[i] * 255.0f)) << i;
  EXPECT_EQ(got[3], 255);
}

}  // namespace
}  // namespace wq::hud
