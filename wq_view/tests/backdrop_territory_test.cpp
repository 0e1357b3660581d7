// The territory rules of the backdrop world: set_owner's bookkeeping, the
// share rule, can_take, the direction of a push, the square-rim order and the
// searches for a realm's land.
#include "wq_view/backdrop/territory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;
using test::world_from_text;

TEST(BackdropSetOwner, BooksTalliesHistoryStampAndDirt) {
  BackdropWorld w = world_from_text(
      "11..\n"
      "11..\n"
      "....");
  w.tick = 40;
  const u32 t = tile_of(w, 2, 1);
  w.marks[t] = 0x1000 | 0x0081;  // a front tile with fallout and a crater
  set_owner(w, t, 1);
  EXPECT_EQ(w.owner[t], 1);
  EXPECT_EQ(w.realm(1).tile_count, 5u);
  EXPECT_EQ(w.realm(1).sum_x, 0 + 1 + 0 + 1 + 2);
  EXPECT_EQ(w.realm(1).sum_y, 0 + 0 + 1 + 1 + 1);
  EXPECT_EQ(w.history[40 % 150][0], 1);
  EXPECT_EQ(w.marks[t], (capture_stamp(40) << 16) | 0x0081) << "the front bit goes, the other flags stay";
  EXPECT_EQ(w.dirty, (DirtyRect{true, 2, 1, 3, 2}));
  EXPECT_EQ(w.dirty_tiles, std::vector<u32>{t});

  // Giving it to nobody books only the loss; the rectangle grows.
  set_owner(w, tile_of(w, 0, 0), 0);
  EXPECT_EQ(w.realm(1).tile_count, 4u);
  EXPECT_EQ(w.history[40 % 150], (std::array<u16, 4>{1, 0, 0, 0}));
  EXPECT_EQ(w.dirty, (DirtyRect{true, 0, 0, 3, 2}));
  EXPECT_EQ(w.dirty_tiles.size(), 2u);

  // Giving a tile to its owner leaves no trace.
  const BackdropWorld before = w;
  set_owner(w, t, 1);
  EXPECT_EQ(w, before);
}

TEST(BackdropSetOwner, HistorySaturatesAndStampsWrap) {
  BackdropWorld w = world_from_text("...");
  w.tick = 32737;
  w.history[32737 % 150][1] = 65534;
  set_owner(w, 0, 2);
  set_owner(w, 1, 2);
  EXPECT_EQ(w.history[32737 % 150][1], 65535);
  EXPECT_EQ(w.marks[0] >> 16, 65535u);
  w.tick = 32738;
  set_owner(w, 2, 2);
  EXPECT_EQ(w.marks[2] >> 16, 1u);
  EXPECT_EQ(capture_stamp(0), 61u);
}

TEST(BackdropShareRule, TenPercentFloorAndUnclaimedLand) {
  struct Case {
    const char* name;
    std::array<u32, 4> tiles;
    u16 exclude, realm;
    bool holds;
  };
  const Case cases[] = {
      {"11 of 100 keeps going (10 >= 10)", {11, 89, 0, 0}, 2, 1, true},
      {"10 of 100 stops", {10, 90, 0, 0}, 2, 1, false},
      {"an empty realm never holds", {0, 0, 0, 0}, 2, 1, false},
      {"unclaimed land: every other realm above (total + 1) / 10", {30, 30, 30, 11}, 1, 0, true},
      {"unclaimed land: one realm below the floor", {30, 30, 31, 9}, 1, 0, false},
      {"unclaimed land: the attacker itself is not tested", {5, 40, 40, 40}, 1, 0, true},
      {"unclaimed land: no exclusion tests all four", {5, 40, 40, 40}, 0, 0, false},
      {"unclaimed land with no tiles at all", {0, 0, 0, 0}, 1, 0, false},
  };
  for (const Case& c : cases) {
    BackdropWorld w = world_from_text("....");
    for (u16 k = 1; k <= 4; ++k) w.realm(k).tile_count = c.tiles[k - 1u];
    EXPECT_EQ(realm_holds_share(w, c.exclude, c.realm), c.holds) << c.name;
  }
}

TEST(BackdropTerritory, CanTakeAndAdvanceDirection) {
  const BackdropWorld w = world_from_text(
      "1122.~\n"
      "1122.~\n"
      "~~22.~");
  Attack a;
  a.attacker = 1;
  a.defender = 2;
  EXPECT_TRUE(can_take(w, a, tile_of(w, 2, 0)));
  EXPECT_FALSE(can_take(w, a, tile_of(w, 3, 0))) << "no neighbour of the attacker";
  EXPECT_FALSE(can_take(w, a, tile_of(w, 2, 2))) << "its only attacker-side neighbour is water";
  EXPECT_FALSE(can_take(w, a, tile_of(w, 1, 0))) << "the attacker's own tile";
  a.attacker = 2;
  a.defender = 0;
  EXPECT_TRUE(can_take(w, a, tile_of(w, 4, 1)));
  EXPECT_FALSE(can_take(w, a, tile_of(w, 5, 1))) << "water of nobody";

  // Realm 1 lies west and north of (2, 1): the mean offset is (−1.5, −0.5), the
  // push points the other way.
  const Point east = advance_dir(w, tile_of(w, 2, 1), 1);
  EXPECT_NEAR(east.x, 0.9486833f, 1e-6f);
  EXPECT_NEAR(east.y, 0.3162278f, 1e-6f);
  // Realm 2 lies to the south-west of (4, 0): away is north-east.
  const Point ne = advance_dir(w, tile_of(w, 4, 0), 2);
  EXPECT_GT(ne.x, 0.0f);
  EXPECT_LT(ne.y, 0.0f);
  EXPECT_NEAR(ne.x * ne.x + ne.y * ne.y, 1.0f, 1e-5f);
  // No tile of the realm in the window, or tiles spread evenly: (1, 0).
  BackdropWorld ring = world_from_text(
      ".......\n"
      "...3...\n"
      ".......\n"
      ".3...3.\n"
      ".......\n"
      "...3...\n"
      ".......");
  EXPECT_EQ(advance_dir(ring, tile_of(ring, 3, 3), 3), (Point{1.0f, 0.0f}));
  EXPECT_EQ(advance_dir(ring, tile_of(ring, 3, 3), 4), (Point{1.0f, 0.0f}));
}

TEST(BackdropTerritory, RimSearchVisitsClockwiseFromTheTopLeft) {
  std::vector<std::pair<i64, i64>> seen;
  const auto none = rim_search(5, 5, 2, 2, 1, [&](u32 t) {
    seen.emplace_back(t % 5, t / 5);
    return false;
  });
  EXPECT_FALSE(none);
  const std::vector<std::pair<i64, i64>> order{{2, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2},
                                               {3, 3}, {2, 3}, {1, 3}, {1, 2}};
  EXPECT_EQ(seen, order);
  // Positions outside the crop are skipped; a centre outside still reaches in.
  seen.clear();
  rim_search(5, 5, -1, 0, 1, [&](u32 t) {
    seen.emplace_back(t % 5, t / 5);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::pair<i64, i64>>{{0, 0}, {0, 1}}));
  // The first passing tile ends the search.
  const auto found = rim_search(5, 5, 2, 2, 2, [](u32 t) { return t % 5 == 3; });
  EXPECT_EQ(found, 3u + 5u * 1u);
}

TEST(BackdropTerritory, LandingPointAndNearestLand) {
  // Realm 2's land: a block at x 10..13 and a lone tile at (6, 2).
  BackdropWorld w = test::blank_world(16, 6, LAND);
  test::give(w, 10, 0, 14, 6, 2);
  test::give(w, 6, 2, 7, 3, 2);
  struct Case {
    const char* name;
    Point p, d;
    f32 reach;
    Point want;
  };
  const Case cases[] = {
      {"the far point itself, unsnapped", {1.25f, 3.25f}, {1, 0}, 10.0f, {11.25f, 3.25f}},
      {"a nearer fraction of the reach", {0.5f, 2.5f}, {1, 0}, 8.6f, {6.52f, 2.5f}},
      {"two rims before three: snapped to a tile centre", {0.5f, 0.5f}, {1, 0}, 7.8f, {10.5f, 0.5f}},
      {"nothing within three rims: halfway along the direction", {0.5f, 5.5f}, {0, -1}, 2.0f, {0.5f, 5.0f}},
  };
  for (const Case& c : cases) {
    const Point got = landing_point(w, 2, c.p, c.d, c.reach);
    EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.name;
  }
  EXPECT_FALSE(nearest_land_of(16, 6, 10, 0, -1, 2, 2, w)) << "a negative radius finds nothing";
  EXPECT_EQ(nearest_land_of(16, 6, 10, 0, 0, 2, 2, w), 10u) << "radius 0: the centre";
  EXPECT_FALSE(nearest_land_of(16, 6, 9, 0, 0, 2, 2, w)) << "radius 0 tests only the centre";
  // From (8, 2) the rim of radius 2 meets (10, 0) in its top row before the
  // lone tile (6, 2) in its left column.
  EXPECT_EQ(nearest_land_of(16, 6, 8, 2, 3, 3, 2, w), tile_of(w, 10, 0)) << "either realm, rim order";
}

}  // namespace
}  // namespace wq::view::backdrop
