// The HUD pass's orders and small gatherings: who is drawn first, and the
// rectangles later labels keep clear of.
#include <gtest/gtest.h>

#include <limits>

#include "wq_hud/frame/pass_orders.h"
#include "wq_hud/warboard/threats.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

constexpr f32 KEY_NAN = std::numeric_limits<f32>::quiet_NaN();

TEST(PassOrders, TheLocalRealmFirstThenTheHighestKey) {
  const std::vector<FrontLabel> entries{{1, 0, 0, 3}, {5, 0, 0, 2}, {2, 0, 0, 4}, {4, 0, 0, 2}, {5, 0, 0, 7}};
  struct Case {
    const char* name;
    std::optional<u16> local;
    std::vector<usize> expected;
  };
  const Case cases[] = {
      {"no local realm: highest key first, equals in their order", std::nullopt, {1, 4, 3, 2, 0}},
      {"the local realm's two keep their key order ahead of the rest", 2, {1, 3, 4, 2, 0}},
      {"a local realm with no entry changes nothing", 9, {1, 4, 3, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(order_local_first(entries, c.local), c.expected) << c.name;
  // Past twenty entries the merge sort keeps the same rule and stays stable.
  std::vector<FrontLabel> many;
  for (u32 i = 0; i < 30; ++i) many.push_back({static_cast<f64>(i % 4), 0, 0, static_cast<u16>(i % 3 == 0 ? 2 : 5)});
  const std::vector<usize> order = order_local_first(many, 2);
  ASSERT_EQ(order.size(), many.size());
  for (usize i = 1; i < order.size(); ++i) {
    const FrontLabel &a = many[order[i - 1]], &b = many[order[i]];
    const bool a_own = a.attacker == 2, b_own = b.attacker == 2;
    EXPECT_TRUE(a_own > b_own ||
                (a_own == b_own && (a.troops > b.troops || (a.troops == b.troops && order[i - 1] < order[i]))))
        << i;
  }
}

TEST(PassOrders, KeysLowestFirst) {
  const std::vector<CountdownMark> a{{0, 3}, {0, KEY_NAN}, {0, 1}, {0, 2}};
  EXPECT_EQ(order_by_key_a(a), (std::vector<usize>{0, 1, 2, 3})) << "nothing moves past the NaN";
  const std::vector<CountdownMark> plain{{0, 3}, {0, 1}, {0, 2}, {0, 1}};
  EXPECT_EQ(order_by_key_a(plain), (std::vector<usize>{1, 3, 2, 0})) << "equal keys keep their order";
  const std::vector<CaptionMark> b{{0, 0, 0.0f}, {0, 0, -0.0f}, {0, 0, KEY_NAN}, {0, 0, -KEY_NAN}, {0, 0, -1}};
  EXPECT_EQ(order_by_key_b(b), (std::vector<usize>{3, 4, 1, 0, 2})) << "-NaN, -1, -0, +0, NaN";
  EXPECT_TRUE(order_by_key_b({}).empty());
  std::vector<ThreatRow> jams{{"a", 0, 0, 30}, {"b", 0, 0, 10}, {"c", 0, 0, 30}, {"d", 0, 0, 5}};
  order_jam_entries(jams);
  EXPECT_EQ(jams, (std::vector<ThreatRow>{{"d", 0, 0, 5}, {"b", 0, 0, 10}, {"a", 0, 0, 30}, {"c", 0, 0, 30}}));
  std::vector<ThreatRow> long_list;
  for (u32 i = 0; i < 25; ++i) long_list.push_back({std::to_string(i), 0, 0, (25 - i) / 2});
  order_jam_entries(long_list);
  for (usize i = 1; i < long_list.size(); ++i) {
    const ThreatRow &x = long_list[i - 1], &y = long_list[i];
    EXPECT_TRUE(x.seconds < y.seconds || (x.seconds == y.seconds && std::stoi(x.text) < std::stoi(y.text)))
        << "stable past twenty, at " << i;
  }
}

TEST(PassOrders, TheGatherings) {
  EXPECT_TRUE(padded_rects({}).empty());
  const std::vector<OptionalRect> none{{0, {{1, 2}, {3, 4}}}};
  EXPECT_TRUE(padded_rects(none).empty()) << "no present rectangle";
  const std::vector<OptionalRect> some{{1, {{1, 2}, {3, 4}}}, {0, {{5, 5}, {6, 6}}}, {1, {{0, 0}, {10, 10}}}};
  EXPECT_EQ(padded_rects(some), (std::vector<ui::Rect>{{{1, 2}, {3, 11}}, {{0, 0}, {10, 17}}}));

  const std::vector<TaggedRect> tagged{{7, {{0, 0}, {1, 1}}}, {0, {{2, 2}, {3, 3}}}};
  const std::vector<ui::Rect> more{{{4, 4}, {5, 5}}};
  EXPECT_EQ(chained_rects(tagged, more),
            (std::vector<ui::Rect>{{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}, {{4, 4}, {5, 5}}}));

  const std::vector<std::pair<u64, u32>> pairs{{1, 2}, {3, 4}, {5, 6}};
  const std::vector<std::array<f32, 4>> values{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  const std::vector<PairedEntry> paired = paired_entries(pairs, values);
  ASSERT_EQ(paired.size(), 3u) << "up to the shorter list";
  EXPECT_EQ(paired[2], (PairedEntry{5, 6, {3, 3, 3, 3}}));

  const std::vector<std::array<u64, 3>> words{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(tagged_entries(words, 9), (std::vector<TaggedEntry>{{{1, 2, 3}, 9}, {{4, 5, 6}, 9}}));

  std::vector<sim::Unit> units(4);
  units[0] = {.owner = 2, .alive = true, .kind = sim::UnitKind::Satellite};
  units[1] = {.owner = 3, .alive = true, .kind = sim::UnitKind::Satellite};
  units[2] = {.owner = 2, .alive = false, .kind = sim::UnitKind::Satellite};
  units[3] = {.owner = 2, .alive = true, .kind = sim::UnitKind::Satellite};
  const std::vector<const sim::Unit*> sats = realm_satellites(units, 2);
  ASSERT_EQ(sats.size(), 2u);
  EXPECT_EQ(sats[0], &units[0]);
  EXPECT_EQ(sats[1], &units[3]);
}

TEST(PassOrders, TimerChipsAreSizedFromTheirTexts) {
  struct Case {
    TimerChip chip;
    const char* text;
  };
  const Case cases[] = {
      {{1, 12.4f, 0, 0}, "12s"},
      {{0, -3, 0, 0}, "0s"},
      {{2, 7, 0, 0}, "x2 \u00b7 7s"},
  };
  ui::testing::Harness h{ui::Vec2{640, 360}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  for (const Case& c : cases) {
    std::vector<ui::Rect> rects;
    const TimerChip at{c.chip.count, c.chip.seconds, 100, 50};
    for (int i = 0; i < 2; ++i)  // the first frame bakes the font
      h.frame_ctx([&](ui::Context& ctx) { rects = timer_chip_rects(ctx, std::span(&at, 1)); });
    ASSERT_EQ(rects.size(), 1u);
    ui::Vec2 size;
    h.frame_ctx([&](ui::Context& ctx) { size = ctx.layout_no_wrap(c.text, ui::display_font(11), ui::WHITE)->size(); });
    EXPECT_NEAR(rects[0].center().x, 100, 1e-3) << c.text;
    EXPECT_NEAR(rects[0].center().y, 50, 1e-3) << c.text;
    EXPECT_NEAR(rects[0].width(), size.x + 8, 1e-3) << c.text;
    EXPECT_NEAR(rects[0].height(), size.y + 3, 1e-3) << c.text;
  }
}

}  // namespace
}  // namespace wq::hud
