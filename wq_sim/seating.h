#pragma once
// Orderings of simulation records: each list that the rules put in order is
// sorted with the standard stable sort and one of the orderings below, so that
// the result is the same on every machine. Real-valued keys compare in the IEEE
// total order (−0.0 before +0.0, NaNs by their bits: negative ones first,
// positive ones last).
//
// Every sort takes the list and, for lists of other records, a projection that
// gives the key of a record (by default the record is its own key).

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// A seat and its squared distance to an anchor: nearest first, then the smaller seat.
struct SeatDistance {
  i64 distance2;
  u32 seat;
};
bool seat_nearer(const SeatDistance& a, const SeatDistance& b);

// An anchor and how many seats cover it: most covered first, then the smaller anchor.
struct AnchorCover {
  u32 anchor;
  u32 covers;
};
bool anchor_more_covered(const AnchorCover& a, const AnchorCover& b);

// The side that a standing counts for: a team (by team number) or a realm alone
// (by realm id). Every team comes before every solo realm.
struct SideKey {
  bool solo;
  u16 id;  // team number (fits in a byte) or realm id
};
struct StandingKey {
  SideKey side;
  u32 score;
};
// Highest score first, then by side.
bool standing_ahead(const StandingKey& a, const StandingKey& b);

// An id with a real value: smallest value first, then the smaller id.
struct IdValue {
  u16 id;
  f64 value;
};
bool value_then_id_before(const IdValue& a, const IdValue& b);

namespace detail {
template <class T, class Proj, class Less>
void stable_sort_by(std::vector<T>& items, Proj& proj, Less less) {
  std::stable_sort(items.begin(), items.end(),
                   [&](const T& a, const T& b) { return less(std::invoke(proj, a), std::invoke(proj, b)); });
}
}  // namespace detail

// Seats covering an over-covered anchor, nearest first.
template <class T, class Proj = std::identity>
void sort_seats_nearest_first(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, seat_nearer);
}

// Over-covered anchors, most covered first.
template <class T, class Proj = std::identity>
void sort_anchors_by_cover(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, anchor_more_covered);
}

// Standings per team or solo realm: highest score first, then by side.
template <class T, class Proj = std::identity>
void sort_standings(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, standing_ahead);
}

// (id, value) records: smallest value first, then the smaller id.
template <class T, class Proj = std::identity>
void sort_by_value_then_id(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, value_then_id_before);
}

}  // namespace wq::sim

// ---------------------------------------------------------------- seat balancing
//
// Start placement first draws a start tile for every named AI nation (a seat).
// Seat balancing then moves the seats over a grid of candidate tiles so that
// every human player's start (an anchor) has about the same number of nations
// within reach, no anchor has more than a limit derived from the land area,
// nations keep their distance from each other, the players and the tribes, stay
// on a landmass of comparable size and stay near their first tile. It works on
// its own `SeatBalance` record and never touches a match.
//
// Positions are (x, y) = (tile mod width, tile div width); distances are handled
// squared in 64-bit integers and compared with a distance d as f64 against d × d.

namespace wq::sim {

struct SeatBalanceParams {
  f64 anchor_gap = 0.0;  // no candidate nearer an anchor; a seat nearer is reseated
  f64 reach = 0.0;       // a seat covers an anchor within this distance
  f64 drift = 0.0;       // a moved seat stays this near its first tile
  f64 spacing = 0.0;     // a moved seat keeps this far from the other seats
  f64 min_gap = 0.0;     // no candidate nearer an other-point (a tribe's start)
  i32 grid_step = 0;     // spacing of the candidate grid
  u32 land_tiles = 0;    // the land area the cover limit is derived from
  friend bool operator==(const SeatBalanceParams&, const SeatBalanceParams&) = default;
};

struct SeatPoint {
  i32 x = 0;
  i32 y = 0;
  friend bool operator==(const SeatPoint&, const SeatPoint&) = default;
};

SeatPoint seat_point(const TileMap& map, u32 tile);
i64 seat_distance2(SeatPoint a, SeatPoint b);

struct SeatCandidate {
  i32 x = 0;
  i32 y = 0;
  u64 anchor_mask = 0;  // bit k: anchor k (k < 64) lies within reach
  u32 tile = 0;
  bool clear = false;  // no other-point nearer than `spacing`
  friend bool operator==(const SeatCandidate&, const SeatCandidate&) = default;
};

// Whether a seat whose first tile is `first` may move to `candidate`.
using SeatFilter = std::function<bool(const TileMap& map, u32 first, u32 candidate)>;

// Allowed on the first tile's own landmass, anywhere when the first tile has no
// landmass, else on a landmass at least half the size of the first tile's.
bool landmass_allows(const TileMap& map, u32 first, u32 candidate);
SeatFilter landmass_filter();
// The landmass rule, and strictly outside every circle.
SeatFilter landmass_and_circles_filter(std::vector<Circle> circles);

// How many seats stand near each candidate: nearer than `spacing` (the
// candidate is barred) and nearer than `anchor_gap` (it is crowded). Kept by
// the steps as they move seats, so that judging a move never walks all seats.
struct SeatCrowding {
  std::vector<u32> barring;   // per candidate
  std::vector<u32> crowding;  // per candidate
  std::vector<u64> open;      // bit i: no seat bars candidate i
  // The candidate at each point of the candidate grid, row-major, or NO_CANDIDATE.
  std::vector<u32> at;
  i64 cols = 0;
  i64 rows = 0;
};
inline constexpr u32 NO_CANDIDATE = 0xFFFF'FFFF;

struct SeatBalance {
  std::vector<SeatPoint> anchors;
  std::vector<u32> first_tiles;  // the seats as handed in
  std::vector<u32> tiles;        // the seats' current tiles: the result, changed only by the steps below
  std::vector<SeatCandidate> candidates;  // row-major, so tiles ascend
  std::shared_ptr<const TileMap> map;
  SeatFilter filter;
  SeatBalanceParams params;
  u32 cover_limit = 0;  // the most seats that may cover one anchor
  SeatCrowding crowding;
};

// Builds the candidate grid and the cover limit; `first_tiles` and `tiles` start
// as copies of `seats`. The other-points are used for the grid only.
SeatBalance new_seat_balance(std::shared_ptr<const TileMap> map, const SeatBalanceParams& params,
                             std::span<const u32> anchors, std::span<const u32> others, std::span<const u32> seats,
                             SeatFilter filter);

// The spread pass, the anchor pass and the cover iterations; `tiles` holds the
// final tile of every seat afterwards.
void balance_seats(SeatBalance& balance);

// The steps of `balance_seats`, for tests: each reports whether a seat moved.
bool grow_anchor_cover(SeatBalance& balance, usize anchor, std::span<const u32> cover, u32 hi);
bool relieve_anchor(SeatBalance& balance, usize anchor, std::span<const u32> cover);
void reseat(SeatBalance& balance, usize seat);

// The candidate whose nearest point is farthest (the earliest on a tie; with no
// points the first). `tiles` must not be empty; returns its index.
usize pick_farthest_candidate(std::span<const u32> tiles, std::span<const SeatPoint> points, const TileMap& map);

}  // namespace wq::sim
