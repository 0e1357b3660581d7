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

// The box's own numbering of its tiles, for the searches' scratch.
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
  const BoxIndex index = index_of(box);
  std::vector<u32> cost(index.size(), RAIL_NO_COST);
  std::vector<u32> parent(index.size(), 0);
  // Tiles are taken the cheaper first, then the lower tile. A step costs at
  // most `widest`, so every waiting tile costs between the current cost and
  // that much more: one bucket a cost in a ring, each a heap of tiles.
  const u32 widest = std::max<u32>(LAND_STEP_MAX, water ? water_cost : 0);
  std::vector<std::vector<u32>> ring(widest + 1);
  usize waiting = 0;
  const auto push = [&ring, &waiting](u32 at_cost, u32 tile) {
    std::vector<u32>& bucket = ring[at_cost % ring.size()];
    bucket.push_back(tile);
    std::push_heap(bucket.begin(), bucket.end(), std::greater<>{});
    waiting += 1;
  };
  cost[index.of(fx, fy)] = 0;
  push(0, from);
  for (u32 c = 0; waiting != 0;) {
    std::vector<u32>& bucket = ring[c % ring.size()];
    if (bucket.empty()) {
      c += 1;
      continue;
    }
    std::pop_heap(bucket.begin(), bucket.end(), std::greater<>{});
    const u32 t = bucket.back();
    bucket.pop_back();
    waiting -= 1;
    const i64 x = map.x_of(t), y = map.y_of(t);
    if (c > cost[index.of(x, y)]) continue;
    if (t == to) {
      std::vector<u32> path{to};
      for (u32 at = to; at != from;) {
        at = parent[index.of(map.x_of(at), map.y_of(at))];
        path.push_back(at);
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    const std::pair<i64, i64> steps[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : steps) {
      if (!inside(box, nx, ny)) continue;
      const u32 n = static_cast<u32>(ny * map.width + nx);
      u32 step = 0;
      if (map.is_land(n)) {
        step = n < match.rail_count.size() && match.rail_count[n] != 0 ? 1 : 3 + (map.terrain[n] & MAGNITUDE_MASK) / 12;
      } else if (water) {
        step = water_cost;
      } else {
        continue;
      }
      const u32 next = c + step;
      u32& known = cost[index.of(nx, ny)];
      if (known != RAIL_NO_COST && next >= known) continue;
      known = next;
      parent[index.of(nx, ny)] = t;
      push(next, n);
    }
  }
  return std::nullopt;
}

}  // namespace wq::sim
