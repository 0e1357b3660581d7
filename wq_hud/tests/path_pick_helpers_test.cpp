// The small path helpers: a building's path facts, the buildings still free
// for a path, the feed's weight of the path events, the count badge and the
// buildings one path spreads over at once.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/picks/pick_helpers.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;
namespace ev = sim::events;

u32 helper_tile(u32 x, u32 y) { return y * 300 + x; }

TEST(PathPickHelpers, FactsOfABuildingsPath) {
  sim::Match m = test_support::three_realms_in_a_row();
  sim::testing::grant(m, 1, TechId::Engineering);
  sim::testing::grant(m, 1, TechId::Fortification);
  const u32 slot = sim::testing::put_structure(m, 1, UnitKind::DefensePost, helper_tile(20, 20));
  PathCardFacts f = path_card_facts(m, m.units[slot]);
  EXPECT_EQ(f.kind, UnitKind::DefensePost);
  EXPECT_TRUE(f.research_met);
  EXPECT_FALSE(f.entry);
  EXPECT_TRUE(f.mark_two);
  EXPECT_FALSE(f.pending);
  EXPECT_DOUBLE_EQ(f.first_path_price, sim::pick_price(m, 1, PickKind::Bastion));
  sim::testing::fit(m, slot, PickKind::Bastion);
  f = path_card_facts(m, m.units[slot]);
  ASSERT_TRUE(f.entry);
  EXPECT_EQ(f.entry->kind, PickKind::Bastion);
  // A record left by a destroyed predecessor on the same tile is not this building's.
  m.picks[helper_tile(20, 20)].serial = 987654;
  f = path_card_facts(m, m.units[slot]);
  EXPECT_FALSE(f.entry);
  EXPECT_EQ(f.ready_in, 0u);
  m.settings.infinite_gold = true;
  EXPECT_TRUE(std::isinf(path_card_facts(m, m.units[slot]).gold));
}

TEST(PathPickHelpers, OpenPathSlots) {
  sim::Match m = test_support::three_realms_in_a_row();
  for (u32 i = 0; i < 3; ++i) sim::testing::put_structure(m, 1, UnitKind::City, helper_tile(10 + 10 * i, 10));
  sim::testing::put_structure(m, 1, UnitKind::City, helper_tile(60, 10), 1, 1);  // still going up
  sim::testing::put_structure(m, 2, UnitKind::City, helper_tile(150, 10));
  EXPECT_EQ(open_path_slots(m, 1, UnitKind::City), 0u) << "without the research, free buildings count nothing";
  sim::testing::grant(m, 1, TechId::Engineering);
  EXPECT_EQ(open_path_slots(m, 1, UnitKind::City), 3u);
  sim::testing::fit(m, m.units.size() - 5, PickKind::Garrison);
  EXPECT_EQ(open_path_slots(m, 1, UnitKind::City), 2u);
}

TEST(PathPickHelpers, TheFeedsWeightOfPathEvents) {
  struct Case {
    std::string name;
    sim::Event event;
    std::optional<u16> local;
    std::optional<u8> tone;
  };
  const std::vector<Case> cases{
      {"a rival's Jet Age", ev::ResearchDone{.owner = 2, .tech = TechId::JetAge}, 1, 2},
      {"one's own Jet Age", ev::ResearchDone{.owner = 1, .tech = TechId::JetAge}, 1, std::nullopt},
      {"a rival's Rocketry", ev::ResearchDone{.owner = 2, .tech = TechId::Rocketry}, 1, std::nullopt},
      {"a fuse lit on one's post", ev::FuseLit{.tile = 5, .old = 1, .captor = 2}, 1, 3},
      {"a fuse put out by one", ev::FuseOut{.tile = 5, .old = 2, .captor = 1}, 1, 2},
      {"a charge blown under one", ev::ChargeBlown{.tile = 5, .old = 2, .captor = 1}, 1, 3},
      {"one's charge blown", ev::ChargeBlown{.tile = 5, .old = 1, .captor = 2}, 1, 2},
      {"one's path fitted", ev::PickFitted{.tile = 5, .owner = 1}, 1, 1},
      {"another's path fitted", ev::PickFitted{.tile = 5, .owner = 2}, 1, std::nullopt},
      {"a cable cut at one's end", ev::CableCut{.a_owner = 2, .b_owner = 1}, 1, 2},
      {"one's trench dug", ev::TrenchDug{.owner = 1}, 1, 1},
      {"one's trench cut", ev::TrenchCut{.owner = 1}, 1, 2},
      {"ten crates", ev::CrateDelivered{.owner = 1, .crates = 10}, 1, 1},
      {"seven crates", ev::CrateDelivered{.owner = 1, .crates = 7}, 1, std::nullopt},
      {"a bomber on one", ev::BomberLaunched{.owner = 2, .victim = 1}, 1, 3},
      {"one's bomber launched", ev::BomberLaunched{.owner = 1, .victim = 2}, 1, std::nullopt},
      {"one's bomber down", ev::BomberDown{.owner = 1}, 1, 2},
      {"no local realm", ev::PickFitted{.owner = 1}, std::nullopt, std::nullopt},
      {"another event", ev::SpawnPhaseEnded{}, 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pick_event_tone(c.event, c.local), c.tone) << c.name;
}

TEST(PathPickHelpers, BulkTilesAsFarAsTheGoldGoes) {
  sim::Match m = test_support::three_realms_in_a_row();
  sim::testing::grant(m, 1, TechId::Engineering);
  std::vector<u32> posts;
  for (u32 x : {10u, 30u, 50u, 70u, 90u}) {
    sim::testing::put_structure(m, 1, UnitKind::DefensePost, helper_tile(x, 50));
    posts.push_back(helper_tile(x, 50));
  }
  m.players[1].gold = 2.5 * sim::pick_price(m, 1, PickKind::Battery);
  EXPECT_EQ(bulk_pick_tiles(m, 1, PickKind::Battery, posts[2], 88.5f, 50.5f), (std::vector<u32>{posts[2], posts[4]}))
      << "the chosen post, then the nearest to the point";
  m.settings.infinite_gold = true;
  EXPECT_EQ(bulk_pick_tiles(m, 1, PickKind::Battery, posts[2], 88.5f, 50.5f).size(), 5u);
  m.settings.infinite_gold = false;
  m.players[1].gold = 0;
  EXPECT_TRUE(bulk_pick_tiles(m, 1, PickKind::Battery, posts[2], 88.5f, 50.5f).empty());
}

TEST(PathPickHelpers, TheCountBadgeStopsAt99) {
  ui::Context ctx;
  ui::RawInput in;
  in.screen_size_px = {200, 200};
  in.time = 1;
  std::vector<std::string> texts;
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("badge_test")};
  ctx.run(std::move(in), [&](ui::Context& c) {
    ui::Painter p(c, layer, c.screen_rect());
    count_badge(p, {50, 50}, 10, 150);
    count_badge(p, {100, 50}, 10, 7);
    for (const auto& clipped : c.graphics().list(layer))
      if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"99", "7"}));
}

}  // namespace
}  // namespace wq::hud::paths
