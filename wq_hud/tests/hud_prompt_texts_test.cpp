// The shared prompt phrases: the bunker prompt, the plating thresholds, a
// realm's colour in bytes.
#include <gtest/gtest.h>

#include <vector>

#include <fmt/format.h>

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

#include "wq_hud/prompts/gun_lines.h"
#include "wq_hud/tests/three_realms.h"

namespace wq::hud {
namespace {

TEST(GunLines, TheAimNextAndLastShotLines) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.tick = 1000;
  const std::string bern = m.players[2].name;
  using F = GunForecast;
  struct Case {
    const char* what;
    F forecast;
    std::optional<LastShot> last;
    std::vector<std::string> texts;
    std::vector<Rgba> colours;
  };
  const Case cases[] = {
      {"nothing at all", {}, std::nullopt, {"NEXT: nothing in reach"}, {PROMPT_SLATE}},
      {"aimed in reach, next shot elsewhere",
       {.aim = F::Aim{20, true}, .next = F::NextShot{"their ground", 1015, false}},
       std::nullopt,
       {"AIMED \u00b7 nothing to burn there yet", "NEXT: their ground \u00b7 fires in 0:02"},
       {PROMPT_SLATE, BRIGHT_TEXT}},
      {"aimed out of reach",
       {.aim = F::Aim{72.4, false}},
       std::nullopt,
       {"AIMED \u00b7 out of reach \u00b7 72 tiles, it reaches 60", "NEXT: nothing in reach"},
       {PROMPT_RED, PROMPT_SLATE}},
      {"the aimed shot is next: no aim line",
       {.aim = F::Aim{20, true}, .next = F::NextShot{"their ground", 1600, true}},
       std::nullopt,
       {"AIMED: their ground \u00b7 fires in 1:00"},
       {PROMPT_AMBER}},
      {"held fire",
       {.next = F::NextShot{"their ground", 1600, false}, .hold = true},
       std::nullopt,
       {"NEXT: their ground \u00b7 when you release it"},
       {BRIGHT_TEXT}},
      {"nothing worth a shot, and a last shot from a later tick",
       {.unworthy = F::Unworthy{2, 900, 2500}},
       LastShot{12000, 1200, 2},
       {fmt::format("NEXT: nothing worth a shot \u00b7 {}'s 900 is under 2.5K", bern),
        fmt::format("LAST SHOT 12K of {} \u00b7 0:00 ago", bern)},
       {PROMPT_SLATE, PROMPT_SLATE}},
  };
  for (const Case& c : cases) {
    const std::vector<PromptLine> lines = aimed_weapon_status(m, c.forecast, c.last);
    std::vector<std::string> texts;
    std::vector<Rgba> colours;
    for (const PromptLine& l : lines) {
      texts.push_back(l.text);
      colours.push_back(l.colour.value_or(Rgba{}));
    }
    EXPECT_EQ(texts, c.texts) << c.what;
    EXPECT_EQ(colours, c.colours) << c.what;
  }
  EXPECT_EQ(fires_in_text(1000, false, 999), "fires in 0:00") << "past";
  EXPECT_EQ(fires_in_text(1000, false, 1601), "fires in 1:01");
}

}  // namespace
}  // namespace wq::hud

#include "wq_hud/prompts/threat_lines.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

TEST(ThreatLines, SamAndSiloLinesInOrderAndRed) {
  std::vector<ThreatLine> out;
  sam_threat_lines({{80, 1, 1}, {80, 1, 10}, {80.6, 2, 11}, {50, 3, 0}}, out);
  silo_threat_lines({{2, 0}, {1, 11}}, out);
  const std::vector<ThreatLine> want{
      {"their SAM Lv1 \u00b7 reach 80 \u00b7 reloading 1s", PROMPT_RED},
      {"their SAM Lv1 \u00b7 reach 80 \u00b7 reloading 1s", PROMPT_RED},
      {"their SAM Lv2 \u00b7 reach 81 \u00b7 reloading 2s", PROMPT_RED},
      {"their SAM Lv3 \u00b7 reach 50 \u00b7 ready", PROMPT_RED},
      {"their Silo \u00b7 2 loaded", PROMPT_RED},
      {"their Silo \u00b7 1 loaded \u00b7 reloading 2s", PROMPT_RED},
  };
  EXPECT_EQ(out, want);
}

TEST(ThreatLines, TheBadgesKnobStaysOnTheBarAndShowsTheRawFigure) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    f32 fraction;
    f32 knob_x;
    std::string figure;
  };
  const ui::Rect rect{{100, 50}, {300, 90}};  // the bar runs from 112 to 288
  const Case cases[] = {{0.5f, 200, "50"}, {-0.25f, 112, "-25"}, {1.5f, 288, "150"}};
  for (const Case& c : cases) {
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("badge")};
      ui::Painter p = ctx.layer_painter(layer);
      progress_badge(ctx, p, rect, c.fraction);
      std::optional<ui::Pos2> knob;
      std::string figure;
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) {
        if (const auto* circle = std::get_if<ui::CircleShape>(&s.shape); circle && !knob) knob = circle->center;
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) figure = t->galley->text();
      }
      ASSERT_TRUE(knob) << c.figure;
      EXPECT_FLOAT_EQ(knob->x, c.knob_x) << c.figure;
      EXPECT_FLOAT_EQ(knob->y, 70) << c.figure;
      EXPECT_EQ(figure, c.figure);
    });
  }
}

}  // namespace
}  // namespace wq::hud
