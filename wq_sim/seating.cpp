#include "wq_sim/seating.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "wq_base/numeric.h"

namespace wq::sim {

bool seat_nearer(const SeatDistance& a, const SeatDistance& b) {
  return std::tie(a.distance2, a.seat) < std::tie(b.distance2, b.seat);
}

bool anchor_more_covered(const AnchorCover& a, const AnchorCover& b) {
  if (a.covers != b.covers) return a.covers > b.covers;
  return a.anchor < b.anchor;
}

bool standing_ahead(const StandingKey& a, const StandingKey& b) {
  if (a.score != b.score) return a.score > b.score;
  return std::tie(a.side.solo, a.side.id) < std::tie(b.side.solo, b.side.id);
}

bool value_then_id_before(const IdValue& a, const IdValue& b) {
  const i64 ka = total_order_key(a.value), kb = total_order_key(b.value);
  if (ka != kb) return ka < kb;
  return a.id < b.id;
}

}  // namespace wq::sim

// ---------------------------------------------------------------- seat balancing

namespace wq::sim {

namespace {

constexpr f64 PI = 3.141592653589793;
// 2^63 as an f64: the nearest other seat when there is none.
constexpr f64 NO_OTHER_SEAT = 9.223372036854776e18;

bool below(i64 d2, f64 d) { return static_cast<f64>(d2) < d * d; }
bool within(i64 d2, f64 d) { return static_cast<f64>(d2) <= d * d; }

// The ranking of a candidate for a seat's move; smaller is better.
struct MoveKey {
  u8 landmass_change = 0;
  u8 far = 0;
  u8 crowded = 0;
  u8 exposed = 0;
  i64 f = 0;
  u32 tile = 0;
  friend auto operator<=>(const MoveKey&, const MoveKey&) = default;
};

u32 landmass_of(const TileMap& map, u32 tile) { return tile < map.land_labels.size() ? map.land_labels[tile] : 0; }

// The mask of the first 64 anchors within reach of a tile.
u64 anchor_mask_at(const SeatBalance& b, SeatPoint p) {
  u64 mask = 0;
  const usize n = std::min<usize>(b.anchors.size(), 64);
  for (usize k = 0; k < n; ++k) {
    if (within(seat_distance2(p, b.anchors[k]), b.params.reach)) mask |= u64{1} << k;
  }
  return mask;
}

// Whether another seat, at squared distance d2, bars a candidate (nearer than
// `spacing`) or crowds it (nearer than `anchor_gap`).
bool bars(const SeatBalance& b, i64 d2) { return static_cast<f64>(d2) < b.params.spacing * b.params.spacing; }
bool crowds(const SeatBalance& b, i64 d2) { return static_cast<f64>(d2) < b.params.anchor_gap * b.params.anchor_gap; }

// Calls `visit` with every candidate within `radius` tiles of the point along
// both axes (a square, so also some farther ones).
template <class Visit>
void for_candidates_near(const SeatBalance& b, SeatPoint p, f64 radius, Visit&& visit) {
  const SeatCrowding& c = b.crowding;
  if (c.at.empty()) return;
  const i64 step = std::max(b.params.grid_step, 1);
  const i64 start = b.params.grid_step / 2;
  const i64 r = std::min<i64>(sat_cast<i64>(std::ceil(std::max(radius, 0.0))), i64{b.map->width} + b.map->height);
  const auto first_cell = [&](i64 v) { return std::max<i64>(0, (v - r - start + step - 1) / step); };
  const i64 gy0 = first_cell(p.y), gx0 = first_cell(p.x);
  const i64 gy1 = std::min<i64>(c.rows - 1, (p.y + r - start) / step), gx1 = std::min<i64>(c.cols - 1, (p.x + r - start) / step);
  for (i64 gy = gy0; gy <= gy1; ++gy) {
    for (i64 gx = gx0; gx <= gx1; ++gx) {
      const u32 i = c.at[static_cast<usize>(gy * c.cols + gx)];
      if (i != NO_CANDIDATE) visit(i);
    }
  }
}

void set_open(SeatCrowding& c, u32 i, bool open) {
  const u64 bit = u64{1} << (i % 64);
  if (open)
    c.open[i / 64] |= bit;
  else
    c.open[i / 64] &= ~bit;
}

// Adds a seat standing on `tile` to the counts of the candidates near it
// (`delta` 1), or takes it away (`delta` -1).
void count_seat(SeatBalance& b, u32 tile, i32 delta) {
  SeatCrowding& c = b.crowding;
  const SeatPoint p = seat_point(*b.map, tile);
  // Every candidate that a seat can bar or crowd lies within this many tiles.
  const f64 radius = std::max(b.params.spacing, b.params.anchor_gap);
  for_candidates_near(b, p, radius, [&](u32 i) {
    const i64 d2 = seat_distance2(p, SeatPoint{b.candidates[i].x, b.candidates[i].y});
    if (bars(b, d2)) {
      c.barring[i] = static_cast<u32>(static_cast<i64>(c.barring[i]) + delta);
      set_open(c, i, c.barring[i] == 0);
    }
    if (crowds(b, d2)) c.crowding[i] = static_cast<u32>(static_cast<i64>(c.crowding[i]) + delta);
  });
}

void move_seat(SeatBalance& b, usize seat, u32 tile) {
  count_seat(b, b.tiles[seat], -1);
  b.tiles[seat] = tile;
  count_seat(b, tile, 1);
}

// The move key of candidate `ci` for seat i, when it is eligible within `limit`
// (none: no limit).
std::optional<MoveKey> move_key(const SeatBalance& b, usize seat, usize ci, std::optional<f64> limit) {
  const TileMap& map = *b.map;
  const SeatCandidate& c = b.candidates[ci];
  const u32 first = b.first_tiles[seat];
  const SeatPoint cp{c.x, c.y};
  const i64 f = seat_distance2(cp, seat_point(map, first));
  if (limit && !within(f, *limit)) return std::nullopt;
  // The other seats near the candidate: the counts less the seat itself. (With
  // no other seat, the nearest one stands at NO_OTHER_SEAT.)
  bool barred = false, crowded = false;
  if (b.tiles.size() > 1) {
    const i64 own = seat_distance2(cp, seat_point(map, b.tiles[seat]));
    barred = b.crowding.barring[ci] > (bars(b, own) ? 1u : 0u);
    crowded = b.crowding.crowding[ci] > (crowds(b, own) ? 1u : 0u);
  } else {
    barred = NO_OTHER_SEAT < b.params.spacing * b.params.spacing;
    crowded = NO_OTHER_SEAT < b.params.anchor_gap * b.params.anchor_gap;
  }
  if (barred) return std::nullopt;
  if (!b.filter(map, first, c.tile)) return std::nullopt;
  const u32 lf = landmass_of(map, first);
  MoveKey key;
  key.landmass_change = lf != 0 && lf == landmass_of(map, c.tile) ? 0 : 1;
  const f64 half = b.params.drift / 2.0;
  key.far = static_cast<f64>(f) > half * half ? 1 : 0;
  key.crowded = crowded ? 1 : 0;
  key.exposed = c.clear ? 0 : 1;
  key.f = f;
  key.tile = c.tile;
  return key;
}

// The best candidate for a seat among those that pass `extra`, within `limit`.
// Only candidates that no other seat bars can be eligible: the open ones, and
// those that the seat itself alone bars. The smallest key wins whatever the
// order of the visit, since keys differ at least in their tiles.
template <class Extra>
std::optional<MoveKey> best_move(const SeatBalance& b, usize seat, std::optional<f64> limit, Extra&& extra) {
  std::optional<MoveKey> best;
  const auto consider = [&](usize ci) {
    if (!extra(b.candidates[ci])) return;
    const std::optional<MoveKey> key = move_key(b, seat, ci, limit);
    if (key && (!best || *key < *best)) best = key;
  };
  const std::vector<u64>& open = b.crowding.open;
  for (usize w = 0; w < open.size(); ++w) {
    for (u64 bits = open[w]; bits != 0; bits &= bits - 1) consider(w * 64 + static_cast<usize>(std::countr_zero(bits)));
  }
  const SeatPoint own = seat_point(*b.map, b.tiles[seat]);
  for_candidates_near(b, own, b.params.spacing, [&](u32 ci) {
    const SeatCandidate& c = b.candidates[ci];
    if (b.crowding.barring[ci] == 1 && bars(b, seat_distance2(own, SeatPoint{c.x, c.y}))) consider(ci);
  });
  return best;
}

std::vector<u32> cover_counts(const SeatBalance& b) {
  std::vector<u32> cover(b.anchors.size(), 0);
  for (usize k = 0; k < b.anchors.size(); ++k) {
    for (u32 t : b.tiles) {
      if (within(seat_distance2(seat_point(*b.map, t), b.anchors[k]), b.params.reach)) cover[k] += 1;
    }
  }
  return cover;
}

}  // namespace

SeatPoint seat_point(const TileMap& map, u32 tile) {
  return {static_cast<i32>(tile % map.width), static_cast<i32>(tile / map.width)};
}

i64 seat_distance2(SeatPoint a, SeatPoint b) {
  const i64 dx = i64{a.x} - b.x, dy = i64{a.y} - b.y;
  return dx * dx + dy * dy;
}

bool landmass_allows(const TileMap& map, u32 first, u32 candidate) {
  const u32 lf = landmass_of(map, first);
  const u32 lc = landmass_of(map, candidate);
  if (lf != 0 && lf == lc) return true;
  if (lf == 0 || lf >= map.land_sizes.size()) return true;
  const u64 size_c = lc == 0 || lc >= map.land_sizes.size() ? 0 : map.land_sizes[lc];
  return 2 * size_c >= map.land_sizes[lf];
}

SeatFilter landmass_filter() { return landmass_allows; }

SeatFilter landmass_and_circles_filter(std::vector<Circle> circles) {
  return [circles = std::move(circles)](const TileMap& map, u32 first, u32 candidate) {
    if (!landmass_allows(map, first, candidate)) return false;
    const SeatPoint p = seat_point(map, candidate);
    for (const Circle& c : circles) {
      const i64 r = c.r;
      if (seat_distance2(p, SeatPoint{c.x, c.y}) <= r * r) return false;
    }
    return true;
  };
}

SeatBalance new_seat_balance(std::shared_ptr<const TileMap> map, const SeatBalanceParams& params,
                             std::span<const u32> anchors, std::span<const u32> others, std::span<const u32> seats,
                             SeatFilter filter) {
  SeatBalance b;
  b.map = std::move(map);
  b.params = params;
  b.filter = std::move(filter);
  const TileMap& m = *b.map;
  for (u32 t : anchors) b.anchors.push_back(seat_point(m, t));
  std::vector<SeatPoint> other_points;
  for (u32 t : others) other_points.push_back(seat_point(m, t));
  b.first_tiles.assign(seats.begin(), seats.end());
  b.tiles = b.first_tiles;

  const i64 step = std::max(params.grid_step, 1);
  const i64 start = params.grid_step / 2;
  for (i64 y = start; y < i64{m.height}; y += step) {
    for (i64 x = start; x < i64{m.width}; x += step) {
      const u32 tile = static_cast<u32>(y * m.width + x);
      if (!m.is_land(tile)) continue;
      const SeatPoint p{static_cast<i32>(x), static_cast<i32>(y)};
      bool skip = false;
      for (const SeatPoint& a : b.anchors) {
        if (below(seat_distance2(p, a), params.anchor_gap)) {
          skip = true;
          break;
        }
      }
      if (skip) continue;
      bool clear = true;
      for (const SeatPoint& o : other_points) {
        const i64 d2 = seat_distance2(p, o);
        if (below(d2, params.min_gap)) {
          skip = true;
          break;
        }
        if (below(d2, params.spacing)) clear = false;
      }
      if (skip) continue;
      b.candidates.push_back(SeatCandidate{p.x, p.y, anchor_mask_at(b, p), tile, clear});
    }
  }

  SeatCrowding& crowding = b.crowding;
  const auto points = [step, start](u32 size) { return i64{size} > start ? (i64{size} - start + step - 1) / step : 0; };
  crowding.cols = points(m.width);
  crowding.rows = points(m.height);
  crowding.at.assign(static_cast<usize>(crowding.cols * crowding.rows), NO_CANDIDATE);
  for (usize i = 0; i < b.candidates.size(); ++i) {
    const SeatCandidate& c = b.candidates[i];
    crowding.at[static_cast<usize>((c.y - start) / step * crowding.cols + (c.x - start) / step)] = static_cast<u32>(i);
  }
  crowding.barring.assign(b.candidates.size(), 0);
  crowding.crowding.assign(b.candidates.size(), 0);
  crowding.open.assign((b.candidates.size() + 63) / 64, 0);
  for (usize i = 0; i < b.candidates.size(); ++i) set_open(crowding, static_cast<u32>(i), true);
  for (u32 t : b.tiles) count_seat(b, t, 1);

  const f64 land = static_cast<f64>(std::max<u32>(params.land_tiles, 1));
  const f64 disc = PI * (params.reach * params.reach);
  const f64 limit = std::max(std::ceil(std::min(disc, land) * static_cast<f64>(seats.size()) / land), 2.0);
  b.cover_limit = sat_cast<u32>(std::clamp(limit, 0.0, 4294967295.0));
  return b;
}

void reseat(SeatBalance& b, usize seat) {
  const std::array<std::optional<f64>, 3> limits{b.params.drift, 2.0 * b.params.drift, std::nullopt};
  for (const std::optional<f64>& limit : limits) {
    const std::optional<MoveKey> best = best_move(b, seat, limit, [](const SeatCandidate&) { return true; });
    if (best) {
      move_seat(b, seat, best->tile);
      return;
    }
  }
}

bool grow_anchor_cover(SeatBalance& b, usize k, std::span<const u32> cover, u32 hi) {
  if (cover[k] >= b.cover_limit) return false;
  const TileMap& map = *b.map;
  const u64 bit = u64{1} << k;
  const f64 span = b.params.drift + b.params.reach;
  std::optional<MoveKey> best;
  usize best_seat = 0;
  for (usize i = 0; i < b.tiles.size(); ++i) {
    const u64 now = anchor_mask_at(b, seat_point(map, b.tiles[i]));
    if ((now & bit) != 0) continue;
    if (!within(seat_distance2(seat_point(map, b.first_tiles[i]), b.anchors[k]), span)) continue;
    bool others_spare = true;
    for (usize j = 0; j < 64 && j < b.anchors.size(); ++j) {
      if ((now >> j & 1) != 0 && cover[j] < cover[k] + 2) others_spare = false;
    }
    if (!others_spare) continue;
    const auto fits = [&](const SeatCandidate& c) {
      if ((c.anchor_mask & bit) == 0) return false;
      const u64 fresh = c.anchor_mask & ~now & ~bit;
      for (usize j = 0; j < 64; ++j) {
        if ((fresh >> j & 1) != 0 && !(cover[j] < b.cover_limit && cover[j] + 1 < hi)) return false;
      }
      return true;
    };
    const std::optional<MoveKey> key = best_move(b, i, b.params.drift, fits);
    if (key && (!best || *key < *best)) {
      best = key;
      best_seat = i;
    }
  }
  if (!best) return false;
  move_seat(b, best_seat, best->tile);
  return true;
}

bool relieve_anchor(SeatBalance& b, usize k, std::span<const u32> cover) {
  const TileMap& map = *b.map;
  std::vector<SeatDistance> near;
  for (usize i = 0; i < b.tiles.size(); ++i) {
    const i64 d2 = seat_distance2(seat_point(map, b.tiles[i]), b.anchors[k]);
    if (within(d2, b.params.reach)) near.push_back(SeatDistance{d2, static_cast<u32>(i)});
  }
  sort_seats_nearest_first(near);
  const u64 bit = k < 64 ? u64{1} << k : 0;
  for (const SeatDistance& s : near) {
    const u64 now = anchor_mask_at(b, seat_point(map, b.tiles[s.seat]));
    const auto fits = [&](const SeatCandidate& c) {
      if ((c.anchor_mask & bit) != 0) return false;
      const u64 fresh = c.anchor_mask & ~now;
      for (usize j = 0; j < 64; ++j) {
        if ((fresh >> j & 1) != 0 && !(cover[j] < b.cover_limit && cover[j] + 1 < cover[k])) return false;
      }
      return true;
    };
    const std::optional<MoveKey> key = best_move(b, s.seat, b.params.drift, fits);
    if (key) {
      move_seat(b, s.seat, key->tile);
      return true;
    }
  }
  return false;
}

void balance_seats(SeatBalance& b) {
  const TileMap& map = *b.map;
  const usize seats = b.tiles.size();
  for (usize i = 0; i < seats; ++i) {
    for (usize j = 0; j < i; ++j) {
      if (below(seat_distance2(seat_point(map, b.tiles[j]), seat_point(map, b.tiles[i])), b.params.min_gap)) {
        reseat(b, i);
        break;
      }
    }
  }
  for (usize i = 0; i < seats; ++i) {
    for (const SeatPoint& a : b.anchors) {
      if (below(seat_distance2(a, seat_point(map, b.tiles[i])), b.params.anchor_gap)) {
        reseat(b, i);
        break;
      }
    }
  }
  const usize rounds = 4 * seats + 8;
  for (usize round = 0; round < rounds; ++round) {
    if (b.anchors.empty()) return;
    const std::vector<u32> cover = cover_counts(b);
    const usize n = std::min<usize>(b.anchors.size(), 64);
    const u32 hi = *std::max_element(cover.begin(), cover.begin() + static_cast<std::ptrdiff_t>(n));
    const u32 lo = *std::min_element(cover.begin(), cover.begin() + static_cast<std::ptrdiff_t>(n));
    if (hi <= b.cover_limit && hi <= lo + 1) return;
    std::vector<AnchorCover> over;
    for (usize k = 0; k < n; ++k) {
      if (cover[k] > b.cover_limit || (cover[k] == hi && lo + 1 < hi)) {
        over.push_back(AnchorCover{static_cast<u32>(k), cover[k]});
      }
    }
    sort_anchors_by_cover(over);
    usize under = 0;
    while (cover[under] != lo) ++under;
    u32 sum = 0;
    for (usize k = 0; k < n; ++k) sum += cover[k];

    const auto relieve_first = [&] {
      for (const AnchorCover& a : over) {
        if (relieve_anchor(b, a.anchor, cover)) return true;
      }
      return false;
    };
    bool moved = false;
    const i64 high_side = i64{hi} * static_cast<i64>(n) - i64{sum};
    const i64 low_side = i64{sum} - i64{lo} * static_cast<i64>(n);
    if (hi <= b.cover_limit && high_side < low_side) {
      if (lo + 1 < hi) moved = grow_anchor_cover(b, under, cover, hi);
      if (!moved) moved = relieve_first();
    } else {
      moved = relieve_first();
      if (!moved && lo + 1 < hi) moved = grow_anchor_cover(b, under, cover, hi);
    }
    if (!moved) return;
  }
}

usize pick_farthest_candidate(std::span<const u32> tiles, std::span<const SeatPoint> points, const TileMap& map) {
  WQ_ASSERT(!tiles.empty(), "no candidate to pick from");
  usize best = 0;
  i64 best_d2 = 0;
  for (usize i = 0; i < tiles.size(); ++i) {
    const SeatPoint p = seat_point(map, tiles[i]);
    i64 nearest = std::numeric_limits<i64>::max();
    for (const SeatPoint& q : points) nearest = std::min(nearest, seat_distance2(p, q));
    if (i == 0 || nearest > best_d2) {
      best = i;
      best_d2 = nearest;
    }
  }
  return best;
}

}  // namespace wq::sim
