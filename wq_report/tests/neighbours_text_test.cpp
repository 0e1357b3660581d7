// The neighbours-mode text helpers: grouped counts, kit items and the small
// per-realm items.
#include <gtest/gtest.h>

#include "wq_base/numfmt.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/modes_record.h"

namespace wq::report {
namespace {

using namespace testing;

TEST(NeighboursText, GroupedCounts) {
  const std::vector<std::pair<u64, std::string_view>> table{
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}};
  for (const auto& [n, text] : table) EXPECT_EQ(group_thousands(n), text);
}

TEST(NeighboursText, KitItems) {
  struct Case {
    sim::Kit kit;
    bool levels;
    std::vector<std::string> items;
  };
  const std::vector<Case> table{
      {{}, true, {}},
      {{.cities = 2, .airports = 1, .silos = 3, .warheads = 1, .fighters = 2},
       true,
       {"2 cities (level 1)", "1 airport (2 fighters)", "3 silos (1 warhead)"}},
      {{.silos = 1, .warheads = 4}, false, {"1 silo", "4 warheads"}},
      {{.airports = 2, .fighters = 5}, false, {"2 airports"}},
      {{.fighters = 6}, true, {}},
      {{.fighters = 1}, false, {"1 fighter"}},
      {{.warheads = 2}, true, {}},
      {{.cities = 1, .posts = 1, .sams = 2, .silos = 1, .ports = 1, .warships = 3},
       true,
       {"1 city (level 1)", "1 post", "2 SAMs", "1 silo (0 warheads)", "1 port", "3 warships"}},
  };
  for (const Case& c : table) EXPECT_EQ(kit_item_texts(1, c.kit, c.levels), c.items);
}

TEST(NeighboursText, RealmItemsAndCheckpoints) {
  const std::vector<std::pair<u32, u32>> checkpoints{{4500, 0}, {7500, 1}, {30000, 3}, {0, 0}, {6000, 1}};
  for (const auto& [tick, row] : checkpoints) EXPECT_EQ(nearest_arrival_checkpoint(tick), row) << tick;

  Match m = small_match(3);
  m.players[1].name = "Great Lakes";
  m.players[1].kind = sim::RealmKind::Nation;
  m.players[2].kind = sim::RealmKind::Tribe;
  m.players[3].kind = sim::RealmKind::Player;
  m.players[1].troops = 12.5;
  EXPECT_EQ(seat_place_items(m, {{1, tile_xy(m, 7, 3)}}), std::vector<std::string>{"Great Lakes (seat 1) at (7, 3)"});
  EXPECT_EQ(realm_kind_items(m, {1, 2, 3}),
            (std::vector<std::string>{"Great_Lakes:nation", "R2:nation", "R3:human"}));
  EXPECT_EQ(attach_troops(m, {{1, 40}}), (std::vector<std::tuple<u32, u16, f64>>{{40, 1, 12.5}}));
  const f64 land = m.map->land_tiles;
  EXPECT_EQ(invader_share_items(m, {{1, static_cast<u64>(land / 4)}}).front().substr(0, 12), "Great Lakes=");
  // In the Neighbours mode the land the mode holds back is left out of the
  // counted land; held back past the map's land, every share divides by 1.
  m.settings.mode = sim::Mode::Neighbours;
  m.land_reserve = m.map->land_tiles / 2;
  const u64 half = m.map->land_tiles / 2;
  const std::string want =
      "Great Lakes=" + fmt_fixed(static_cast<f64>(half) * 100.0 / static_cast<f64>(m.map->land_tiles - m.land_reserve), 1);
  EXPECT_EQ(invader_share_items(m, {{1, half}}), std::vector<std::string>{want});
  m.land_reserve = m.map->land_tiles + 5;
  EXPECT_EQ(report_land(m), 1.0);
  EXPECT_EQ(invader_share_items(m, {{1, 3}}), std::vector<std::string>{"Great Lakes=300.0"});
}

TEST(NeighboursText, LandWinsOpenThreeMinutesAfterTheLastArrival) {
  Match m = small_match(3, 19000);
  EXPECT_FALSE(land_win_text(m, 19000)) << "a classic match";
  m.settings.mode = sim::Mode::Neighbours;
  m.modes->outsider_state = {sim::LiveOutsider{.realm = 3, .arrival_tick = 18000}, sim::LiveOutsider{.realm = 2, .arrival_tick = 16000}};
  EXPECT_EQ(land_win_text(m, 19000), "land wins open at 33:00");
  m.winner = 1;
  m.end_reason = 0;
  const std::vector<std::pair<u32, std::string_view>> table{{19000, "land wins open at 33:00, the win 1:20 before"},
                                                             {19800, "land wins open at 33:00, the win 0:00 after"}};
  for (const auto& [tick, text] : table) EXPECT_EQ(land_win_text(m, tick), text);
  m.end_reason = 1;  // at the bell: no comparison
  EXPECT_EQ(land_win_text(m, 19000), "land wins open at 33:00");
}

}  // namespace
}  // namespace wq::report
