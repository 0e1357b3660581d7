// The culture choice screen's layout: margins and bands by screen size, the fan
// of three and of seven cards, the low screen, the hit test with its held
// card, the title's name factor and the content fit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "wq_hud/cultures/deal.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr f32 DEGREE = std::numbers::pi_v<f32> / 180;

TEST(CultureLayout, BandsAndMarginsByScreen) {
  struct Case {
    f32 w, h;
    f32 margin, footer, panel, header;
  };
  for (const Case& c : {Case{1920, 1080, 24, 58, 113.4F, 84.24F}, Case{1280, 720, 16, 40, 110, 56.16F},
                        Case{960, 540, 12, 40, 110, 54}, Case{3000, 2000, 28, 58, 118, 88}}) {
    const CultureScreenLayout l = culture_screen_layout(ui::Rect{{0, 0}, {c.w, c.h}}, 3);
    EXPECT_NEAR(l.footer.min.x, c.margin, 1e-3) << c.w;
    EXPECT_NEAR(l.footer.max.x, c.w - c.margin, 1e-3) << c.w;
    EXPECT_NEAR(l.footer.min.y, c.h - c.footer, 1e-3) << c.w;
    EXPECT_NEAR(l.footer.max.y, c.h - 4, 1e-3) << c.w;
    EXPECT_NEAR(l.rules_panel.height(), c.panel, 1e-3) << c.w;
    EXPECT_NEAR(l.rules_panel.max.y, c.h - c.footer - 6, 1e-3) << c.w;
    EXPECT_NEAR(l.rules_panel.width(), std::min(c.w - 2 * c.margin, 1500.0F), 1e-3) << c.w;
    EXPECT_NEAR(l.rules_panel.center().x, c.w / 2, 1e-3) << c.w;
    EXPECT_NEAR(l.header, c.header, 1e-3) << c.w;
  }
}

TEST(CultureLayout, ThreeCardsFanAtThreePointSixDegrees) {
  const CultureScreenLayout l = culture_screen_layout(ui::Rect{{0, 0}, {1920, 1080}}, 3);
  ASSERT_EQ(l.slots.size(), 3u);
  EXPECT_NEAR(l.slots[0].angle, -3.6F * DEGREE, 1e-5);
  EXPECT_NEAR(l.slots[1].angle, 0, 1e-7);
  EXPECT_NEAR(l.slots[2].angle, 3.6F * DEGREE, 1e-5);
  EXPECT_NEAR(l.slots[1].rect.center().x, 960, 1e-3);
  // The cards stand inside the card area (84.24 to 894.6), wider apart than wide.
  for (const CardSlot& s : l.slots) {
    EXPECT_GE(s.rect.min.y, 84.24F - 1e-3);
    EXPECT_LE(s.rect.max.y, 894.6F + 1e-3);
    EXPECT_NEAR(s.rect.width(), l.slots[0].rect.width(), 1e-2);
  }
  EXPECT_NEAR(l.slots[2].rect.center().x - l.slots[1].rect.center().x, 1.05F * l.slots[1].rect.width(), 1e-2);
  EXPECT_LT(l.slots[1].rect.center().y, l.slots[0].rect.center().y);
}

TEST(CultureLayout, SevenCardsOverlapAtTwoPointTwoDegrees) {
  const CultureScreenLayout l = culture_screen_layout(ui::Rect{{0, 0}, {1920, 1080}}, 7);
  ASSERT_EQ(l.slots.size(), 7u);
  for (usize i = 0; i < 7; ++i) EXPECT_NEAR(l.slots[i].angle, (static_cast<f32>(i) - 3) * 2.2F * DEGREE, 1e-5) << i;
  const f32 w = l.slots[3].rect.width();
  EXPECT_NEAR(l.slots[4].rect.center().x - l.slots[3].rect.center().x, 0.98F * w, 1e-2);
  for (usize i = 0; i < 7; ++i)
    if (i != 3) {
      EXPECT_GT(l.slots[i].rect.center().y, l.slots[3].rect.center().y) << i;
    }
}

TEST(CultureLayout, ALowScreenGetsTheSmallestCardsAndEverySlot) {
  const CultureScreenLayout l = culture_screen_layout(ui::Rect{{0, 0}, {1280, 200}}, 3);
  ASSERT_EQ(l.slots.size(), 3u);
  EXPECT_FLOAT_EQ(l.slots[0].rect.height(), 100);
  EXPECT_FLOAT_EQ(l.slots[0].rect.width(), 66);  // 0.66 x the height, above the floor of 60
  const CultureScreenLayout none = culture_screen_layout(ui::Rect{{0, 0}, {1280, 720}}, 0);
  ASSERT_EQ(none.slots.size(), 1u);
  EXPECT_NEAR(none.slots[0].rect.center().x, 640, 1e-3);
}

TEST(CultureLayout, TheHitTestPrefersTheHeldCardAndThenTheHigherIndex) {
  const CultureScreenLayout l = culture_screen_layout(ui::Rect{{0, 0}, {1920, 1080}}, 7);
  const ui::Rect& r = l.slots[3].rect;
  // Just left of card 3's flat edge, inside its raised outline (1.06 x, 3.2% up)
  // and inside the turned card 2.
  const ui::Pos2 margin{r.center().x - 1.03F * r.width() / 2 + 0.5F, r.center().y - 0.032F * r.height()};
  EXPECT_EQ(card_at_point(l.slots, margin, std::nullopt), std::optional<usize>(2));
  EXPECT_EQ(card_at_point(l.slots, margin, 3), std::optional<usize>(3));
  // Where cards 3 and 4 overlap, the higher index wins.
  const ui::Pos2 overlap{r.max.x - 2, r.center().y};
  EXPECT_EQ(card_at_point(l.slots, overlap, std::nullopt), std::optional<usize>(4));
  EXPECT_EQ(card_at_point(l.slots, ui::Pos2{5, 5}, std::nullopt), std::nullopt);
  EXPECT_EQ(card_at_point(l.slots, ui::Pos2{5, 5}, 3), std::nullopt);
  EXPECT_DEATH(card_at_point(l.slots, margin, 7), "held card");
}

TEST(CultureLayout, RoundedSizesSaturate) {
  EXPECT_EQ(rounded_card_size({200.5F, 99.4F}), (std::array<i32, 2>{201, 99}));
  EXPECT_EQ(rounded_card_size({std::nanf(""), 1e20F}), (std::array<i32, 2>{0, 2147483647}));
  EXPECT_EQ(rounded_card_size({-1e20F, 0}), (std::array<i32, 2>{-2147483647 - 1, 0}));
}

TEST(CultureLayout, ATitleExactlyTheInnerWidthFitsAndAHairMoreShrinksIt) {
  ui::testing::Harness h;
  h.frame_ctx([&](ui::Context& ctx) {
    const std::vector<u8> deal{3, 5, 4};  // SWITZERLAND is the widest
    const f32 size = 30;
    const f32 wide = ctx.layout_no_wrap("SWITZERLAND", ui::display_font(size), ui::Color32::from_rgb(242, 244, 248))
                         ->size().x;
    EXPECT_FLOAT_EQ(fit_name_factor(ctx, deal, size, wide), 1.0F);
    EXPECT_FLOAT_EQ(fit_name_factor(ctx, deal, size, wide - 0.01F), 0.97F);
    EXPECT_FLOAT_EQ(fit_name_factor(ctx, deal, 12.5F, 1), 1.0F);  // no shrinking at the floor
    const f32 floor = fit_name_factor(ctx, deal, 13, 1);          // stops once under 12.5
    EXPECT_LE(floor * 13, 12.5F);
    EXPECT_GT((floor + 0.03F) * 13, 12.5F);
  });
}

TEST(CultureLayout, TheContentFitStopsAtTheFirstScaleThatFitsOrGoesNegative) {
  ui::testing::Harness h;
  h.frame_ctx([&](ui::Context& ctx) {
    CultureChoiceState roomy = deal_cultures(254, true, 0, false);
    fit_card_contents(ctx, roomy, {420, 760});
    EXPECT_GE(roomy.slack, 0);
    EXPECT_LE(roomy.content_scale, 1.4F);
    EXPECT_EQ(roomy.measured_size, (std::array<i32, 2>{420, 760}));
    EXPECT_GE(roomy.name_scale, 0.5F);
    CultureChoiceState cramped = deal_cultures(254, true, 0, false);
    fit_card_contents(ctx, cramped, {66, 100});
    EXPECT_LT(cramped.slack, 0);
    EXPECT_NEAR(cramped.content_scale, 0.6F, 1e-4);
  });
}

}  // namespace
}  // namespace wq::hud
