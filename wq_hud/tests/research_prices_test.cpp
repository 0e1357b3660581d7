// The warhead price tags and the research fee tag of the research cards, and the
// names their rectangles are listed under.
#include <gtest/gtest.h>

#include "wq_hud/research/prices.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using test_support::research_match;

TEST(ResearchPrices, TheLaunchPriceOfAProject) {
  const ui::Color32 gold = ui::Color32::from_rgb(255, 205, 82);
  const ui::Color32 korean = ui::lerp_colour(ui::Color32::from_rgb(232, 116, 42), ui::Color32::from_rgb(255, 255, 255), 0.32f);
  struct Case {
    const char* name;
    sim::Mode mode;
    u32 mirvs;
    bool discount;
    u8 project;
    u8 kind;
    f64 price;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {"Rocketry opens no warhead", sim::Mode::Classic, 0, false, 1, NO_WARHEAD, 0, {}},
      {"the atom bomb", sim::Mode::Classic, 0, false, 0, 0, 500'000, gold},
      {"the hydrogen bomb", sim::Mode::Classic, 0, false, 4, 1, 3'000'000, gold},
      {"the doomsday atom bomb", sim::Mode::Doomsday, 0, false, 0, 0, 50'000, gold},
      {"the doomsday hydrogen bomb", sim::Mode::Doomsday, 0, false, 4, 1, 1'500'000, gold},
      {"after two MIRVs", sim::Mode::Classic, 2, false, 9, 2, 23'760'000, gold},
      {"the culture's discount", sim::Mode::Classic, 0, true, 0, 0, 400'000, korean},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match({.cultures = true, .culture = Culture::NorthKorea});
    m.settings.mode = c.mode;
    m.mirvs_fired = c.mirvs;
    if (c.discount) sim::testing::grant(m, 1, sim::TechId::Heritage);
    const LaunchPrice p = launch_price_for(m, 1, c.project);
    EXPECT_EQ(p.kind, c.kind) << c.name;
    if (c.kind == NO_WARHEAD) continue;
    EXPECT_NEAR(p.price, c.price, 1e-6) << c.name;
    EXPECT_EQ(p.colour, c.colour) << c.name;
  }
}

struct Tag {
  std::string text;
  ui::FontId font;
  ui::Rect text_rect;
  ui::Rect result;
  usize icons = 0;  // shapes besides the text
};

TEST(ResearchPrices, TheTagsTexts) {
  struct Case {
    const char* name;
    f64 price;
    f32 s;
    bool compact;
    bool fee;
    std::string_view text;
    f32 font;
  };
  const Case cases[] = {
      {"500K", 500'000, 1, false, false, "500K", 11},
      {"3.00M", 3'000'000, 1, false, false, "3.00M", 11},
      {"size 10 at scale 0.8", 50'000, 0.8f, false, false, "50K", 10},
      {"compact at 1.5", 1'500'000, 1.5f, true, false, "1.50M", 18},
      {"a fee", 250'000, 1, false, true, "250K", 11},
      {"a long fee", 23'760'000, 1, true, true, "23.76M", 12},
  };
  ui::testing::Harness h({400, 300});
  for (const Case& c : cases) {
    Tag tag;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("tags")};
      ui::Painter p = ctx.layer_painter(layer);
      const ui::Color32 ink = ui::Color32::from_rgb(255, 205, 82);
      tag.result = c.fee ? paint_research_fee(p, {c.price, ink}, 300, 100, c.s, c.compact, 0)
                         : paint_launch_price(p, {c.price, ink, 0}, 50, 100, c.s, c.compact);
      for (const auto& clipped : ctx.graphics().list(layer)) {
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) {
          tag.text = t->galley->text();
          tag.font = t->galley->job->sections.at(0).format.font_id;
          tag.text_rect = ui::Rect::from_min_size(t->pos, t->galley->size());
        } else {
          ++tag.icons;
        }
      }
    });
    EXPECT_EQ(tag.text, c.text) << c.name;
    EXPECT_EQ(tag.font, ui::body_font(c.font)) << c.name;
    EXPECT_GT(tag.icons, 0u) << c.name;
    if (c.fee) {
      EXPECT_FLOAT_EQ(tag.text_rect.max.x, 300) << c.name << ": the fee ends at the right edge";
      EXPECT_LT(tag.result.min.x, tag.text_rect.min.x) << c.name << ": the icon before it";
    } else {
      EXPECT_FLOAT_EQ(tag.result.min.x, 50) << c.name << ": the icon's left edge at x";
      EXPECT_FLOAT_EQ(tag.text_rect.min.x, 50 + 11 * c.s) << c.name;
    }
    EXPECT_NEAR(tag.text_rect.center().y, 100, 1e-3) << c.name;
    EXPECT_TRUE(tag.result.contains(tag.text_rect.min) && tag.result.contains(tag.text_rect.max)) << c.name;
  }
}

TEST(ResearchPrices, ACompactFeeStaysBelowItsTopLimit) {
  ui::testing::Harness h({400, 300});
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("tags")});
    const ui::Rect r = paint_research_fee(p, {100'000, ui::Color32::from_rgb(255, 205, 82)}, 300, 10, 1, true, 40);
    EXPECT_GE(r.min.y, 40.5f - 1e-3f);
    const ui::Rect loose = paint_research_fee(p, {100'000, ui::Color32::from_rgb(255, 205, 82)}, 300, 10, 1, false, 40);
    EXPECT_LT(loose.min.y, 10) << "the limit holds only for the compact form";
  });
}

TEST(ResearchPrices, TheRectanglesByName) {
  ui::testing::Harness h({400, 300});
  h.frame_ctx([&](ui::Context& ctx) {
    (void)ui::take_hud_lists(ctx);
    register_launch_rects(ctx, 9, {{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}, {{5, 5}, {6, 6}});
    register_fee_rects(ctx, 7, {{7, 7}, {8, 8}}, {{9, 9}, {10, 10}});
    register_fee_rects(ctx, 15, {{7, 7}, {8, 8}}, {{9, 9}, {10, 10}});
    std::vector<std::string> names;
    for (const ui::NamedRect& r : ui::anchor_rects(ctx)) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"launch_price_Mirv", "launch_opens_Mirv", "launch_state_Mirv",
                                               "research_fee_JetAge", "research_name_JetAge", "research_fee_WarningShots",
                                               "research_name_WarningShots"}));
    EXPECT_EQ(ui::find_named_rect(ui::anchor_rects(ctx), "launch_opens_Mirv"), (ui::Rect{{3, 3}, {4, 4}}));
  });
}

}  // namespace
}  // namespace wq::hud::research
