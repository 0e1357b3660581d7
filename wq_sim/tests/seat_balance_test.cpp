#include <gtest/gtest.h>

#include <memory>

#include "wq_sim/seating.h"

namespace wq::sim {
namespace {

std::shared_ptr<const TileMap> land(u32 w, u32 h) {
  std::vector<u8> bytes(usize{w} * h, LAND_BIT | 1);
  return std::make_shared<const TileMap>(*build_tile_map("land", w, h, std::move(bytes), {}));
}

u32 seat_balance_at(const TileMap& m, u32 x, u32 y) { return y * m.width + x; }

SeatBalanceParams params() {
  return SeatBalanceParams{
      .anchor_gap = 20.0, .reach = 60.0, .drift = 150.0, .spacing = 15.0, .min_gap = 11.0, .grid_step = 4, .land_tiles = 40'000};
}

std::vector<u32> covers(const SeatBalance& b) {
  std::vector<u32> c(b.anchors.size(), 0);
  for (usize k = 0; k < b.anchors.size(); ++k) {
    for (u32 t : b.tiles) {
      if (seat_distance2(seat_point(*b.map, t), b.anchors[k]) <= 3600) c[k] += 1;
    }
  }
  return c;
}

TEST(SeatBalance, CandidateGridAndCoverLimit) {
  const auto map = land(40, 20);
  const std::vector<u32> anchors{seat_balance_at(*map, 2, 2)}, others{seat_balance_at(*map, 30, 10)}, seats{seat_balance_at(*map, 20, 10)};
  SeatBalanceParams p = params();
  p.anchor_gap = 5.0;
  p.spacing = 8.0;
  p.min_gap = 3.0;
  const SeatBalance b = new_seat_balance(map, p, anchors, others, seats, landmass_filter());
  for (const SeatCandidate& c : b.candidates) {
    EXPECT_EQ((c.x - 2) % 4, 0);
    EXPECT_EQ((c.y - 2) % 4, 0);
    EXPECT_GE((c.x - 2) * (c.x - 2) + (c.y - 2) * (c.y - 2), 25);
    EXPECT_GE((c.x - 30) * (c.x - 30) + (c.y - 10) * (c.y - 10), 9);
    EXPECT_EQ(c.clear, (c.x - 30) * (c.x - 30) + (c.y - 10) * (c.y - 10) >= 64);
    EXPECT_EQ(c.anchor_mask, 1u);
  }
  EXPECT_TRUE(std::is_sorted(b.candidates.begin(), b.candidates.end(),
                             [](const SeatCandidate& x, const SeatCandidate& y) { return x.tile < y.tile; }));
  EXPECT_EQ(b.cover_limit, 2u);  // one seat's reach disc covers more than the whole map
  EXPECT_EQ(b.first_tiles, seats);
  EXPECT_EQ(b.tiles, seats);
}

TEST(SeatBalance, WithoutAnchorsOnlyTheSpreadPassMoves) {
  const auto map = land(200, 100);
  const std::vector<u32> seats{seat_balance_at(*map, 50, 50), seat_balance_at(*map, 54, 50), seat_balance_at(*map, 150, 50)};
  SeatBalance b = new_seat_balance(map, params(), {}, {}, seats, landmass_filter());
  balance_seats(b);
  EXPECT_EQ(b.tiles[0], seats[0]);
  EXPECT_EQ(b.tiles[2], seats[2]);
  const SeatPoint moved = seat_point(*map, b.tiles[1]);
  EXPECT_GE(seat_distance2(moved, seat_point(*map, seats[0])), 225);  // the spacing
  EXPECT_LE(seat_distance2(moved, seat_point(*map, seats[1])), 150 * 150);
}

TEST(SeatBalance, BalancedSeatsStayAndASeatWithoutCandidatesKeepsItsTile) {
  const auto map = land(400, 100);
  const std::vector<u32> anchors{seat_balance_at(*map, 50, 50), seat_balance_at(*map, 250, 50)};
  const std::vector<u32> seats{seat_balance_at(*map, 90, 50), seat_balance_at(*map, 290, 50)};
  SeatBalance b = new_seat_balance(map, params(), anchors, {}, seats, landmass_filter());
  balance_seats(b);
  EXPECT_EQ(b.tiles, seats);

  // Too near an anchor, but nowhere to go.
  const std::vector<u32> near{seat_balance_at(*map, 55, 50)};
  SeatBalance stuck =
      new_seat_balance(map, params(), anchors, {}, near, [](const TileMap&, u32, u32) { return false; });
  balance_seats(stuck);
  EXPECT_EQ(stuck.tiles, near);
}

TEST(SeatBalance, AnUncoveredAnchorGrowsItsCover) {
  const auto map = land(400, 100);
  const std::vector<u32> anchors{seat_balance_at(*map, 50, 50), seat_balance_at(*map, 200, 50), seat_balance_at(*map, 350, 50)};
  const std::vector<u32> seats{seat_balance_at(*map, 80, 40), seat_balance_at(*map, 80, 60), seat_balance_at(*map, 320, 40), seat_balance_at(*map, 320, 60)};
  SeatBalance b = new_seat_balance(map, params(), anchors, {}, seats, landmass_filter());
  ASSERT_EQ(b.cover_limit, 2u);
  ASSERT_EQ(covers(b), (std::vector<u32>{2, 0, 2}));
  balance_seats(b);
  const std::vector<u32> after = covers(b);
  EXPECT_EQ(after[1], 1u);
  EXPECT_EQ(after[0] + after[2], 3u);
  for (usize i = 0; i < seats.size(); ++i) {
    EXPECT_LE(seat_distance2(seat_point(*map, b.tiles[i]), seat_point(*map, seats[i])), 150 * 150);
  }
}

TEST(SeatBalance, AnOverCoveredAnchorIsRelieved) {
  const auto map = land(400, 100);
  const std::vector<u32> anchors{seat_balance_at(*map, 50, 50), seat_balance_at(*map, 250, 50)};
  const std::vector<u32> seats{seat_balance_at(*map, 80, 50), seat_balance_at(*map, 80, 70), seat_balance_at(*map, 80, 30)};
  SeatBalance b = new_seat_balance(map, params(), anchors, {}, seats, landmass_filter());
  ASSERT_EQ(covers(b), (std::vector<u32>{3, 0}));
  balance_seats(b);
  const std::vector<u32> after = covers(b);
  const u32 hi = std::max(after[0], after[1]), lo = std::min(after[0], after[1]);
  EXPECT_LE(hi, b.cover_limit);
  EXPECT_LE(hi, lo + 1);
}

TEST(SeatBalance, TheCrowdingCountsFollowEveryMove) {
  // Forty nations on one point and two anchors: every step moves seats, and the
  // counts that judge the moves must match a count over all the seats.
  const auto map = land(300, 200);
  const std::vector<u32> anchors{seat_balance_at(*map, 60, 100), seat_balance_at(*map, 240, 100)};
  const std::vector<u32> seats(40, seat_balance_at(*map, 150, 100));
  SeatBalance b = new_seat_balance(map, params(), anchors, {}, seats, landmass_filter());
  balance_seats(b);
  const f64 spacing2 = b.params.spacing * b.params.spacing, gap2 = b.params.anchor_gap * b.params.anchor_gap;
  for (usize i = 0; i < b.candidates.size(); ++i) {
    const SeatPoint c{b.candidates[i].x, b.candidates[i].y};
    u32 barring = 0, crowding = 0;
    for (u32 t : b.tiles) {
      const f64 d2 = static_cast<f64>(seat_distance2(c, seat_point(*map, t)));
      barring += d2 < spacing2 ? 1 : 0;
      crowding += d2 < gap2 ? 1 : 0;
    }
    ASSERT_EQ(b.crowding.barring[i], barring) << i;
    ASSERT_EQ(b.crowding.crowding[i], crowding) << i;
    ASSERT_EQ((b.crowding.open[i / 64] >> (i % 64) & 1) == 1, barring == 0) << i;
  }
  // The seats spread out: none is left within the spread pass's gap of another.
  for (usize i = 0; i < b.tiles.size(); ++i) {
    for (usize j = 0; j < i; ++j) {
      EXPECT_GE(seat_distance2(seat_point(*map, b.tiles[i]), seat_point(*map, b.tiles[j])), 121) << i << " " << j;
    }
  }
}

TEST(SeatBalance, LandmassFilter) {
  std::vector<u8> bytes(30 * 10, OCEAN_BIT);
  for (u32 y = 0; y < 10; ++y) {
    for (u32 x = 0; x < 30; ++x) {
      if (x < 10 || (x >= 12 && x < 16) || (x >= 18 && x < 25)) bytes[y * 30 + x] = LAND_BIT;
    }
  }
  const TileMap map = *build_tile_map("three", 30, 10, std::move(bytes), {});
  // Land masses of 100, 40 and 70 tiles.
  EXPECT_TRUE(landmass_allows(map, seat_balance_at(map, 1, 1), seat_balance_at(map, 5, 5)));
  EXPECT_FALSE(landmass_allows(map, seat_balance_at(map, 1, 1), seat_balance_at(map, 13, 5)));  // 2 × 40 < 100
  EXPECT_TRUE(landmass_allows(map, seat_balance_at(map, 1, 1), seat_balance_at(map, 20, 5)));   // 2 × 70 ≥ 100
  EXPECT_TRUE(landmass_allows(map, seat_balance_at(map, 11, 1), seat_balance_at(map, 13, 5)));  // the first tile is water
  const SeatFilter circles = landmass_and_circles_filter({Circle{5, 5, 2}});
  EXPECT_FALSE(circles(map, seat_balance_at(map, 1, 1), seat_balance_at(map, 7, 5)));  // on the rim
  EXPECT_TRUE(circles(map, seat_balance_at(map, 1, 1), seat_balance_at(map, 8, 5)));
}

TEST(PickFarthestCandidate, LargestNearestDistanceFirstOnTies) {
  const auto map = land(20, 20);
  const std::vector<u32> tiles{seat_balance_at(*map, 5, 0), seat_balance_at(*map, 0, 5), seat_balance_at(*map, 9, 9)};
  const std::vector<SeatPoint> points{{0, 0}};
  EXPECT_EQ(pick_farthest_candidate(std::span(tiles).first(2), points, *map), 0u);
  EXPECT_EQ(pick_farthest_candidate(tiles, points, *map), 2u);
  EXPECT_EQ(pick_farthest_candidate(tiles, {}, *map), 0u);
  EXPECT_EQ(pick_farthest_candidate(std::span(tiles).last(1), points, *map), 0u);
}

}  // namespace
}  // namespace wq::sim
