#include "wq_sim/bots/neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::attack_record;
using testing::drawn_match;
using testing::tile_at;

TEST(LandNeighbours, OneEntryPerOwnerInBorderOrder) {
  Match m = drawn_match({"-----",
                         "-115-",
                         "---5.",
                         "..5.."}, 5);
  const auto got = land_neighbours(m, 1);
  // Tile (1,1) meets free land on its left first; realm 5 comes from (2,1)'s right.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (LandNeighbour{0, tile_at(m, 0, 1)}));
  EXPECT_EQ(got[1], (LandNeighbour{5, tile_at(m, 3, 1)}));
}

TEST(LandNeighbours, ClosedAndProtectedTilesAreNotSeen) {
  struct Case {
    const char* name;
    bool close;
    bool circle;
    u32 expected_x, expected_y;
  };
  const std::array cases{
      Case{"open", false, false, 0, 1},
      Case{"closed", true, false, 2, 1},
      Case{"protected", false, true, 2, 1},
  };
  for (const Case& c : cases) {
    Match m = drawn_match({"-----",
                           "-1---",
                           "-----"}, 1);
    land_neighbours(m, 1);  // a walk kept from before the filters came in is not used
    if (c.close) {
      m.closed_on = 1;
      m.closed_mask[tile_at(m, 0, 1)] = 1;
    }
    if (c.circle) {
      m.scenario_state.emplace();
      m.scenario_state->wild.push_back(WildCircle{0, 1, 0});
    }
    const auto got = land_neighbours(m, 1);
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(got[0], (LandNeighbour{0, tile_at(m, c.expected_x, c.expected_y)})) << c.name;
  }
}

// The walk a realm keeps beside its border answers as a fresh walk of the owner
// plane after every kind of owner change; one away from the realm keeps it.
TEST(LandNeighbours, AKeptWalkAnswersAsAFreshWalkAfterOwnerChanges) {
  Match m = drawn_match({"11-22.--",
                         "11-22-3-",
                         "-1--.-3-",
                         "44-..-3-",
                         "4-----5-"}, 5);
  struct Step {
    const char* what;
    u32 x, y;
    u16 owner;
    bool realm_1_kept;
  };
  const std::array steps{
      Step{"free land beside realm 1 taken", 2, 1, 2, false},
      Step{"land beside realm 1 passing between two others", 2, 1, 3, false},
      Step{"realm 1 taking a tile", 2, 0, 1, false},
      Step{"realm 1 losing a tile", 1, 2, 0, false},
      Step{"a change away from realm 1", 7, 4, 5, true},
      Step{"a change at a corner of realm 1", 2, 2, 4, true},
      Step{"a change beside realm 1 by a realm touching it elsewhere", 0, 2, 4, false},
  };
  for (u16 r = 1; r <= 5; ++r) land_neighbours(m, r);
  for (const Step& s : steps) {
    tile_owner_change(m, tile_at(m, s.x, s.y), s.owner);
    EXPECT_EQ(kept_land_neighbours(m, 1) != nullptr, s.realm_1_kept) << s.what;
    Match fresh = m;
    rebuild_borders(fresh);
    for (u16 r = 1; r <= 5; ++r) {
      const std::vector<LandNeighbour> walked = land_neighbours(fresh, r);
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r;
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r << ", kept";
    }
  }
}

// A walk dropped by owner changes low on a long border keeps answering for
// the border above them: the next walk takes that part and walks the rest,
// and answers as a fresh walk, whether the changes bring an owner in, take
// one away, meet one earlier than before or move realm 1's own border.
TEST(LandNeighbours, APartlyKeptWalkAnswersAsAFreshWalk) {
  Match m = drawn_match({"1111111-",
                         "1111112-",
                         "1111111.",
                         "3111111-",
                         "1111111-",
                         "1111114-",
                         "1111111-",
                         "1111111-",
                         "--5-----"}, 6);
  struct Step {
    const char* what;
    u32 x, y;
    u16 owner;
    bool part_kept;  // a part of realm 1's walk is still kept before it walks again
  };
  const std::array steps{
      Step{"a new owner at the bottom", 3, 8, 6, true},
      Step{"an owner met earlier than before", 7, 3, 4, true},
      Step{"realm 1 losing a tile low on its border", 6, 7, 0, true},
      Step{"realm 1 taking a tile low on its border", 7, 6, 1, true},
      Step{"the only tile of an owner met from the top going", 6, 1, 1, false},
      Step{"an owner on the left passing to another", 0, 3, 5, true},
      Step{"an owner leaving the bottom row", 2, 8, 0, true},
  };
  for (u16 r = 1; r <= 6; ++r) land_neighbours(m, r);
  for (const Step& s : steps) {
    tile_owner_change(m, tile_at(m, s.x, s.y), s.owner);
    EXPECT_EQ(kept_land_neighbours(m, 1), nullptr) << s.what;
    EXPECT_EQ(kept_land_neighbours_below(m, 1).count != 0, s.part_kept) << s.what;
    Match fresh = m;
    rebuild_borders(fresh);
    for (u16 r = 1; r <= 6; ++r) {
      const std::vector<LandNeighbour> walked = land_neighbours(fresh, r);
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r;
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r << ", kept";
    }
  }
  // Two changes far apart: only the border above the higher one is kept.
  tile_owner_change(m, tile_at(m, 7, 7), 6);
  tile_owner_change(m, tile_at(m, 7, 1), 6);
  EXPECT_EQ(kept_land_neighbours_below(m, 1).below, tile_at(m, 7, 0));
  Match fresh = m;
  rebuild_borders(fresh);
  EXPECT_EQ(land_neighbours(m, 1), land_neighbours(fresh, 1));
}

// A walk dropped by owner changes in the middle of a long border keeps
// answering for the border past them as well, as long as every owner met
// before them is met again by then: the next walk takes both parts and walks
// only the tiles between, and answers as a fresh walk. It walks on past the
// changes when an owner met among them is met there no more (realm 2's next
// tile lies far below), and skips an owner met past them that it meets
// among them now.
TEST(LandNeighbours, AWalkKeptPastTheChangesAnswersAsAFreshWalk) {
  Match m = drawn_match({"111111-.",
                         "1111112-",
                         "111111--",
                         "1111113-",
                         "111111--",
                         "111111--",
                         "111111--",
                         "1111112-",
                         "111111--",
                         "1111114-",
                         "--------"}, 6);
  struct Step {
    const char* what;
    u32 x, y;
    u16 owner;
    bool past_kept;  // realm 1's border past the changes is not walked again
  };
  const std::array steps{
      Step{"a new owner in the middle", 6, 5, 5, true},
      Step{"the only tile met first of an owner met again far below going", 6, 1, 0, true},
      Step{"an owner met first past the changes met among them now", 6, 6, 4, true},
      Step{"realm 1 taking a tile in the middle", 6, 5, 1, true},
      Step{"realm 1 losing a tile in the middle", 5, 4, 0, true},
      Step{"a new owner on the top row", 6, 0, 3, true},
      Step{"a new owner on the bottom row", 3, 10, 6, false},
  };
  for (u16 r = 1; r <= 6; ++r) land_neighbours(m, r);
  for (const Step& s : steps) {
    tile_owner_change(m, tile_at(m, s.x, s.y), s.owner);
    const KeptNearPart part = kept_land_neighbours_below(m, 1);
    EXPECT_EQ(kept_land_neighbours(m, 1), nullptr) << s.what;
    const std::span<const u32> border = border_tiles(m, 1);
    EXPECT_EQ(part.kept && std::upper_bound(border.begin(), border.end(), part.above) != border.end(), s.past_kept)
        << s.what;
    Match fresh = m;
    rebuild_borders(fresh);
    for (u16 r = 1; r <= 6; ++r) {
      const std::vector<LandNeighbour> walked = land_neighbours(fresh, r);
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r;
      EXPECT_EQ(land_neighbours(m, r), walked) << s.what << ", realm " << r << ", kept";
    }
  }
  // Two changes far apart: only the border between them is walked again.
  tile_owner_change(m, tile_at(m, 6, 2), 6);
  tile_owner_change(m, tile_at(m, 6, 6), 6);
  const KeptNearPart part = kept_land_neighbours_below(m, 1);
  EXPECT_EQ(part.below, tile_at(m, 6, 1));
  EXPECT_EQ(part.above, tile_at(m, 6, 7));
  Match fresh = m;
  rebuild_borders(fresh);
  EXPECT_EQ(land_neighbours(m, 1), land_neighbours(fresh, 1));
}

TEST(RunningFront, MostTroopsEarliestOnTiesAndOnlyRealFronts) {
  Match m = drawn_match({"11..22",
                         "11..33"}, 4);
  const u32 west = tile_at(m, 1, 0), east = tile_at(m, 4, 0);
  m.diplomacy->alliances.push_back(Alliance{.a = 4, .b = 1});
  m.attacks.push_back(attack_record(1, 1, 2, 50.0, {}));       // no front yet
  m.attacks.push_back(attack_record(2, 1, 2, 10.0, {east}));
  m.attacks.push_back(attack_record(3, 3, 1, 10.0, {west}));
  m.attacks.push_back(attack_record(4, 1, 4, 90.0, {west}));   // an ally
  m.attacks.push_back(attack_record(5, 3, 1, 99.0, {west}));
  testing::call_off(m.attacks.back());

  const AttackState* any = running_front_of(m, 1, false, 0);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->id, 2u);
  const AttackState* in_west = running_front_of(m, 1, true, m.map->land_labels[west]);
  ASSERT_NE(in_west, nullptr);
  EXPECT_EQ(in_west->id, 3u);
  EXPECT_EQ(running_front_of(m, 2, true, m.map->land_labels[west]), nullptr);
}

// Any computer player speaks, whatever its kind: one line per tick, the same to
// every listener, chosen without a draw of the match's generator.
TEST(BotSays, OneLineATickForEveryListenerWithoutADraw) {
  Match m = drawn_match({"12"}, 2);
  m.players[2].kind = RealmKind::Tribe;
  constexpr std::array<std::string_view, 4> lines{"one", "two", "three", "four"};
  const MatchRng before = m.rng;
  std::set<std::string> said;
  for (u32 tick = 0; tick < 16; ++tick) {
    m.tick = tick;
    m.events.clear();
    bot_says(m, 2, lines, 1);
    bot_says(m, 2, lines, 0);
    ASSERT_EQ(m.events.size(), 2u);
    const auto* a = m.events[0].get_if<events::Emote>();
    const auto* b = m.events[1].get_if<events::Emote>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->player, 2);
    EXPECT_EQ(a->to, std::optional<u16>(1));
    EXPECT_EQ(b->to, std::optional<u16>(0));
    EXPECT_EQ(a->text, b->text);
    said.insert(a->text);
  }
  EXPECT_GT(said.size(), 1u);
  EXPECT_EQ(m.rng, before);
  // One line is always that line.
  m.events.clear();
  constexpr std::array<std::string_view, 1> only{"only"};
  bot_says(m, 1, only, 2);
  ASSERT_EQ(m.events.size(), 1u);
  EXPECT_EQ(m.events[0].get_if<events::Emote>()->text, "only");
}

TEST(BorderRegionCentres, RegionWithMostBorderThenLowerId) {
  // Three columns of land: region 1 at x 0, region 2 at x 2 (free), region 3 at x 4.
  std::vector<std::string_view> full(10, "1.-.1");
  Match m = drawn_match(full, 1);
  const RegionCentre even = border_region_centres(m, 1);
  EXPECT_EQ(even, (RegionCentre{true, 0, m.map->land_labels[0], 4}));

  tile_owner_change(m, tile_at(m, 0, 9), 0);
  const RegionCentre east = border_region_centres(m, 1);
  EXPECT_EQ(east, (RegionCentre{true, 4, m.map->land_labels[4], 4}));

  Match empty = drawn_match({"---"}, 1);
  EXPECT_FALSE(border_region_centres(empty, 1).found);
}

// The centre kept beside the border answers as a walk does: asked again, on a
// copy of the match, after a tile left the border and after the borders were
// built afresh.
TEST(BorderRegionCentres, TheKeptCentreFollowsEveryChangeOfTheBorder) {
  std::vector<std::string_view> full(10, "1.-.1");
  Match m = drawn_match(full, 1);
  const RegionCentre even{true, 0, m.map->land_labels[0], 4};
  const RegionCentre east{true, 4, m.map->land_labels[4], 4};
  EXPECT_EQ(border_region_centres(m, 1), even);
  EXPECT_EQ(border_region_centres(m, 1), even);
  Match copy = m;
  EXPECT_EQ(border_region_centres(copy, 1), even);
  tile_owner_change(copy, tile_at(copy, 0, 9), 0);
  EXPECT_EQ(border_region_centres(copy, 1), east);
  EXPECT_EQ(border_region_centres(m, 1), even);
  tile_owner_change(m, tile_at(m, 0, 9), 0);
  EXPECT_EQ(border_region_centres(m, 1), east);
  tile_owner_change(m, tile_at(m, 0, 9), 1);
  rebuild_borders(m);
  EXPECT_EQ(border_region_centres(m, 1), even);
}

TEST(NearestBorderTile, OwnPointThenNearestBorderTileOfTheRegion) {
  std::vector<std::string_view> full(10, "1.-.1");
  Match m = drawn_match(full, 1);
  const u32 west = m.map->land_labels[0], middle = m.map->land_labels[2], east = m.map->land_labels[4];
  EXPECT_EQ(nearest_border_tile_in_region(m, 1, 0, 3, west), tile_at(m, 0, 3));
  EXPECT_EQ(nearest_border_tile_in_region(m, 1, 1, 3, west), tile_at(m, 0, 3));
  EXPECT_EQ(nearest_border_tile_in_region(m, 1, -5, 20, east), tile_at(m, 4, 9));
  EXPECT_EQ(nearest_border_tile_in_region(m, 1, 0, 3, middle), std::nullopt);
}

TEST(AreaOwnedShare, DiscSamplesOffTheMapCountAsNotOwned) {
  Match m = drawn_match({"11-",
                         "1--",
                         "---"}, 1);
  EXPECT_DOUBLE_EQ(area_owned_share(m, 1, 0, 1), 0.6);
  EXPECT_DOUBLE_EQ(area_owned_share(m, 1, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(area_owned_share(m, 1, 0, -1), 0.0);

  // From radius 40 on the disc is sampled every radius / 20 tiles.
  std::vector<std::string> rows(100, std::string(100, '1'));
  std::vector<std::string_view> views(rows.begin(), rows.end());
  Match big = drawn_match(views, 1);
  EXPECT_DOUBLE_EQ(area_owned_share(big, 1, tile_at(big, 50, 50), 45), 1.0);
  const f64 corner = area_owned_share(big, 1, tile_at(big, 0, 0), 40);
  EXPECT_GT(corner, 0.24);
  EXPECT_LT(corner, 0.27);
}

}  // namespace
}  // namespace wq::sim
