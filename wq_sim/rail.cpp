#include "wq_sim/rail.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

constexpr u32 RAIL_NO_COST = std::numeric_limits<u32>::max();
constexpr i64 ROUTE_MARGIN = 25;
// The dearest land step of a rail: 3 and a twelfth of the terrain's height.
constexpr u32 LAND_STEP_MAX = 3 + MAGNITUDE_MASK / 12u;

SearchBox clamped(const TileMap& map, SearchBox b) {
  return {std::max<i64>(b.x0, 0), std::min<i64>(b.x1, i64{map.width} - 1), std::max<i64>(b.y0, 0),
          std::min<i64>(b.y1, i64{map.height} - 1)};
}

bool inside(const SearchBox& b, i64 x, i64 y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

// The box's own numbering of its tiles, for the flood's scratch.
struct BoxIndex {
  SearchBox box;
  i64 width = 0;
  usize size() const { return static_cast<usize>(width * (box.y1 - box.y0 + 1)); }
  usize of(i64 x, i64 y) const { return static_cast<usize>((y - box.y0) * width + (x - box.x0)); }
};

BoxIndex index_of(SearchBox box) { return {box, box.x1 - box.x0 + 1}; }

}  // namespace

bool route_barred(const Match& match, u32 tile) { return tile_closed_or_protected(match, tile); }

bool land_reachable(const Match& match, u32 start, u32 goal, SearchBox box) {
  const TileMap& map = *match.map;
  box = clamped(map, box);
  if (box.x0 > box.x1 || box.y0 > box.y1) return false;
  const i64 sx = map.x_of(start), sy = map.y_of(start);
  if (!inside(box, sx, sy) || !map.is_land(start) || route_barred(match, start)) return false;
  // Land masses are the map's four-connected land: no flood crosses from one to
  // another, so a goal on another mass (or on water) is out of reach at once.
  if (map.land_labels.size() == map.tile_count() &&
      (goal >= map.tile_count() || map.land_labels[goal] != map.land_labels[start])) {
    return false;
  }
  const BoxIndex index = index_of(box);
  std::vector<u8> seen(index.size(), 0);
  std::vector<u32> stack{start};
  seen[index.of(sx, sy)] = 1;
  while (!stack.empty()) {
    const u32 t = stack.back();
    stack.pop_back();
    if (t == goal) return true;
    const i64 x = map.x_of(t), y = map.y_of(t);
    const std::pair<i64, i64> steps[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : steps) {
      if (!inside(box, nx, ny)) continue;
      const usize at = index.of(nx, ny);
      if (seen[at] != 0) continue;
      const u32 n = static_cast<u32>(ny * map.width + nx);
      if (!map.is_land(n) || route_barred(match, n)) continue;
      seen[at] = 1;
      stack.push_back(n);
    }
  }
  return false;
}

std::optional<std::vector<u32>> rail_route(const Match& match, u32 from, u32 to, bool water, u32 water_cost) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  if (from >= tiles || to >= tiles) return std::nullopt;
  const i64 fx = map.x_of(from), fy = map.y_of(from), tx = map.x_of(to), ty = map.y_of(to);
  const SearchBox wide{std::min(fx, tx) - ROUTE_MARGIN, std::max(fx, tx) + ROUTE_MARGIN,
                       std::min(fy, ty) - ROUTE_MARGIN, std::max(fy, ty) + ROUTE_MARGIN};
  if (!water) {
    if (!map.is_land(from) || !map.is_land(to) || !land_reachable(match, from, to, wide)) return std::nullopt;
  }
  const SearchBox box = clamped(map, wide);
  // The search runs on the box's own numbering, framed by a border of tiles
  // that cannot be entered: row by row like the map's, so the lower box index
  // is the lower tile. Each tile's step, the cost of entering it, is read once.
  const u32 bw = static_cast<u32>(box.x1 - box.x0 + 1), bh = static_cast<u32>(box.y1 - box.y0 + 1);
  const u32 pw = bw + 2;
  const usize size = usize{pw} * (bh + 2);
  constexpr u8 NO_STEP = 0xFF;
  std::vector<u8> step(size, NO_STEP);
  const bool railed = match.rail_count.size() >= tiles;
  const u8 wet_step = water ? static_cast<u8>(std::min<u32>(water_cost, NO_STEP - 1)) : NO_STEP;
  for (u32 y = 0; y < bh; ++y) {
    const usize row = (static_cast<usize>(box.y0) + y) * map.width + static_cast<usize>(box.x0);
    u8* out = step.data() + usize{y + 1} * pw + 1;
    for (u32 x = 0; x < bw; ++x) {
      const usize n = row + x;
      const u8 byte = map.terrain[n];
      if ((byte & LAND_BIT) == 0) {
        out[x] = wet_step;
        continue;
      }
      const bool rail = railed ? match.rail_count[n] != 0 : n < match.rail_count.size() && match.rail_count[n] != 0;
      out[x] = rail ? 1 : static_cast<u8>(3 + (byte & MAGNITUDE_MASK) / 12u);
    }
  }
  const auto local_of = [&](i64 x, i64 y) { return static_cast<u32>((y - box.y0 + 1) * pw + (x - box.x0 + 1)); };
  const auto tile_of = [&](u32 local) {
    return static_cast<u32>((static_cast<u32>(box.y0) + local / pw - 1) * map.width + static_cast<u32>(box.x0) +
                            local % pw - 1);
  };
  const u32 start = local_of(fx, fy), goal = local_of(tx, ty);
  std::vector<u32> cost(size, RAIL_NO_COST);
  // Which neighbour a tile was reached from.
  enum : u8 { FROM_LEFT, FROM_RIGHT, FROM_UP, FROM_DOWN };
  std::vector<u8> came(size, FROM_LEFT);
  // Tiles are taken the cheaper first, then the lower tile. A step costs at
  // most `widest`, so every waiting tile costs between the current cost and
  // that much more: one bucket a cost in a ring. With every step at least 1 a
  // bucket is whole once its cost is reached and is sorted then; free water
  // steps add to the bucket being taken, which is then kept as a heap.
  const u32 widest = std::max<u32>(LAND_STEP_MAX, wet_step == NO_STEP ? 0 : wet_step);
  const bool free_steps = wet_step == 0;
  std::vector<std::vector<u32>> ring(widest + 1);
  usize waiting = 0;
  const auto relax = [&](u32 c, u32 n, u8 from_side) __attribute__((always_inline)) {
    const u8 s = step[n];
    if (s == NO_STEP) return;
    const u32 next = c + s;
    if (next >= cost[n]) return;
    cost[n] = next;
    came[n] = from_side;
    std::vector<u32>& bucket = ring[next % ring.size()];
    bucket.push_back(n);
    if (free_steps) std::push_heap(bucket.begin(), bucket.end(), std::greater<>{});
    waiting += 1;
  };
  // Takes one tile: true when it is the goal.
  const auto settle = [&](u32 c, u32 local) __attribute__((always_inline)) {
    if (local == goal) return true;
    relax(c, local - 1, FROM_RIGHT);
    relax(c, local + 1, FROM_LEFT);
    relax(c, local - pw, FROM_DOWN);
    relax(c, local + pw, FROM_UP);
    return false;
  };
  cost[start] = 0;
  ring[0].push_back(start);
  waiting = 1;
  bool found = false;
  for (u32 c = 0; waiting != 0 && !found;) {
    std::vector<u32>& bucket = ring[c % ring.size()];
    if (bucket.empty()) {
      c += 1;
      continue;
    }
    if (free_steps) {
      std::pop_heap(bucket.begin(), bucket.end(), std::greater<>{});
      const u32 local = bucket.back();
      bucket.pop_back();
      waiting -= 1;
      if (c > cost[local]) continue;
      found = settle(c, local);
      continue;
    }
    std::sort(bucket.begin(), bucket.end());
    for (const u32 local : bucket) {
      if (c > cost[local]) continue;
      if (settle(c, local)) {
        found = true;
        break;
      }
    }
    waiting -= bucket.size();
    bucket.clear();
    c += 1;
  }
  if (!found) return std::nullopt;
  std::vector<u32> path{to};
  for (u32 at = goal; at != start;) {
    switch (came[at]) {
      case FROM_LEFT: at -= 1; break;
      case FROM_RIGHT: at += 1; break;
      case FROM_UP: at -= pw; break;
      default: at += pw; break;
    }
    path.push_back(tile_of(at));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace wq::sim
