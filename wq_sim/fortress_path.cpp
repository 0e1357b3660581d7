// The Wanderburg's walk: an eight-way search over land inside a box around the
// start and the goal that widens only when a flood shows the goal out of reach.

#include <algorithm>
#include <array>
#include <limits>
#include <queue>
#include <vector>

#include "wq_sim/fortress.h"
#include "wq_sim/rail.h"

namespace wq::sim {

namespace {

constexpr std::array<i64, 4> MARGINS{25, 120, 400, 536'870'911};
constexpr u32 NO_COST = std::numeric_limits<u32>::max();

struct OpenItem {
  u64 key1 = 0;  // f << 32 | deviation from the straight line
  u64 key2 = 0;  // h << 32 | tile
  friend bool operator>(const OpenItem& a, const OpenItem& b) {
    return a.key1 != b.key1 ? a.key1 > b.key1 : a.key2 > b.key2;
  }
};

u32 octile(i64 dx, i64 dy) {
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  return static_cast<u32>(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
}

// A* inside the box; none when the open list runs dry.
std::optional<std::vector<u32>> search_box(const Match& match, u32 start, u32 goal, const SearchBox& box) {
  const TileMap& map = *match.map;
  const i64 bw = box.x1 - box.x0 + 1;
  const usize cells = static_cast<usize>(bw * (box.y1 - box.y0 + 1));
  const auto cell = [&](i64 x, i64 y) { return static_cast<usize>((y - box.y0) * bw + (x - box.x0)); };
  std::vector<u32> best(cells, NO_COST);
  std::vector<u32> parent(cells, 0);
  const i64 sx = map.x_of(start), sy = map.y_of(start), gx = map.x_of(goal), gy = map.y_of(goal);
  const auto passable = [&](i64 x, i64 y) {
    if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1) return false;
    const u32 t = static_cast<u32>(y * i64{map.width} + x);
    return map.is_land(t) && !route_barred(match, t);
  };
  const auto item = [&](u32 g, i64 x, i64 y) {
    const u32 h = octile(gx - x, gy - y);
    i64 dev = (gx - sx) * (y - sy) - (gy - sy) * (x - sx);
    dev = dev < 0 ? -dev : dev;
    const u32 tile = static_cast<u32>(y * i64{map.width} + x);
    return OpenItem{.key1 = (u64{g} + h) << 32 | static_cast<u64>(dev & 0xFFFFFFFF),
                    .key2 = u64{h} << 32 | tile};
  };
  std::priority_queue<OpenItem, std::vector<OpenItem>, std::greater<>> open;
  best[cell(sx, sy)] = 0;
  open.push(item(0, sx, sy));
  constexpr std::array<std::pair<i64, i64>, 8> STEPS{
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  while (!open.empty()) {
    const OpenItem top = open.top();
    open.pop();
    const u32 tile = static_cast<u32>(top.key2 & 0xFFFFFFFF);
    const u32 h = static_cast<u32>(top.key2 >> 32);
    const u32 g = static_cast<u32>(top.key1 >> 32) - h;
    const i64 x = map.x_of(tile), y = map.y_of(tile);
    if (g > best[cell(x, y)]) continue;
    if (tile == goal) {
      std::vector<u32> path{goal};
      for (u32 t = goal; t != start;) {
        t = parent[cell(map.x_of(t), map.y_of(t))];
        path.push_back(t);
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    for (const auto& [dx, dy] : STEPS) {
      const i64 nx = x + dx, ny = y + dy;
      if (!passable(nx, ny)) continue;
      const bool diagonal = dx != 0 && dy != 0;
      if (diagonal && (!passable(x + dx, y) || !passable(x, y + dy))) continue;
      const u32 ng = g + (diagonal ? 14 : 10);
      const usize at = cell(nx, ny);
      if (best[at] <= ng) continue;
      best[at] = ng;
      parent[at] = tile;
      open.push(item(ng, nx, ny));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<u32>> fortress_path(const Match& match, u32 start, u32 goal) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  if (start >= tiles || goal >= tiles || !map.is_land(start) || !map.is_land(goal)) return std::nullopt;
  const i64 sx = map.x_of(start), sy = map.y_of(start), gx = map.x_of(goal), gy = map.y_of(goal);
  for (const i64 m : MARGINS) {
    const SearchBox box{std::max<i64>(std::min(sx, gx) - m, 0), std::min<i64>(std::max(sx, gx) + m, map.width - 1),
                        std::max<i64>(std::min(sy, gy) - m, 0), std::min<i64>(std::max(sy, gy) + m, map.height - 1)};
    if (!land_reachable(match, start, goal, box)) continue;
    if (auto path = search_box(match, start, goal, box)) return path;
  }
  return std::nullopt;
}

}  // namespace wq::sim
