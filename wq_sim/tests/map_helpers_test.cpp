// The match's small tile tests: distances, landmass comparisons and the free
// and usable tile filters.
#include "wq_sim/game/map_helpers.h"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;
using testing::put_unit;

TEST(MapHelpers, DistanceTests) {
  const u32 w = 100;
  struct Case {
    u32 a, b;
    bool within;
  };
  const Case cases[] = {{0, 30, true}, {0, 30 + w, false}, {5 * w + 50, 5 * w + 20, true}, {0, 21 * w + 21, true},
                        {0, 22 * w + 22, false}};
  for (const Case& c : cases) EXPECT_EQ(within_thirty(w, c.a, c.b), c.within) << c.a << " " << c.b;

  const TileMap map = synthetic_map(400, 10);
  EXPECT_TRUE(point_within_150(map, 0.5, 0.5, 0));  // its own centre
  EXPECT_TRUE(point_within_150(map, 0.5, 0.5, 149));
  EXPECT_FALSE(point_within_150(map, 0.5, 0.5, 150));
  EXPECT_TRUE(point_within_150(map, std::nan(""), 0.0, 300));
}

TEST(MapHelpers, LandmassesCompareByHalfTheSize) {
  TileMap map = synthetic_map(4, 1);
  map.land_labels = {1, 2, 3, 0};
  map.land_sizes = {0, 100, 49, 50};
  struct Case {
    u32 a, b;
    bool comparable;
  };
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, true}, {0, 3, false}, {3, 1, true}, {1, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(landmass_comparable(map, c.a, c.b), c.comparable) << c.a << " " << c.b;
  const std::vector<Circle> circle{{2, 0, 0}};
  EXPECT_FALSE(landmass_outside_circles(map, circle, 0, 2));
  EXPECT_TRUE(landmass_outside_circles(map, {}, 0, 2));
  EXPECT_FALSE(landmass_outside_circles(map, {}, 0, 1));
}

TEST(MapHelpers, FreeAndUsableTiles) {
  Match m = drawn_realms({"aaab..", "......"}, 2);
  const u32 city = at(m, 0, 0), keep = at(m, 1, 0), plain = at(m, 2, 0), theirs = at(m, 3, 0), free = at(m, 4, 0);
  put_unit(m, 1, UnitKind::City, city, UnitData::Structure{});
  put_unit(m, 1, UnitKind::Stronghold, keep, UnitData::Stronghold{});
  struct Case {
    u32 tile;
    u32 flags;
    bool usable;
  };
  const Case cases[] = {{plain, 0, true}, {city, 0, false}, {city, 1, true}, {keep, 1, false}, {theirs, 1, false},
                        {free, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(tile_usable_by(m, 1, c.flags, c.tile), c.usable) << c.tile;
  m.units[0].alive = false;
  EXPECT_TRUE(tile_usable_by(m, 1, 0, city));

  EXPECT_TRUE(free_open_tile(m, 12, free));
  EXPECT_FALSE(free_open_tile(m, free, free));  // past the bound
  EXPECT_FALSE(free_open_tile(m, 12, theirs));
  const std::vector<u32> closed{free, plain};
  close_tiles(m, closed);
  EXPECT_FALSE(free_open_tile(m, 12, free));
  EXPECT_FALSE(tile_usable_by(m, 1, 0, plain));
}

TEST(MapHelpers, ANationsLineFollowsTheTickAndTheNationAndDrawsNothing) {
  Match m = drawn_realms({"ab"}, 2);
  m.players[1].kind = RealmKind::Nation;
  constexpr std::array<std::string_view, 3> lines{"one", "two", "three"};
  const MatchRng before = m.rng;
  std::set<std::string> said;
  for (u32 tick = 0; tick < 12; ++tick) {
    m.tick = tick;
    m.events.clear();
    nation_reply_line(m, 1, lines, 2);
    nation_reply_line(m, 1, lines, 0);
    nation_reply_line(m, 2, lines, 1);  // not a nation: says nothing
    ASSERT_EQ(m.events.size(), 2u);
    const auto* a = m.events[0].get_if<events::Emote>();
    const auto* b = m.events[1].get_if<events::Emote>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->player, 1);
    EXPECT_EQ(a->to, std::optional<u16>(2));
    said.insert(a->text);
  }
  EXPECT_GT(said.size(), 1u);
  EXPECT_EQ(m.rng, before);
}

}  // namespace
}  // namespace wq::sim
