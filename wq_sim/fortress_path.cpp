// The Wanderburg's walk: an eight-way search over land inside a box around the
// start and the goal that widens only when a flood shows the goal out of reach.

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "wq_base/panic.h"
#include "wq_sim/fortress.h"
#include "wq_sim/rail.h"

namespace wq::sim {

namespace {

constexpr std::array<i64, 4> MARGINS{25, 120, 400, 536'870'911};
constexpr u32 NO_COST = std::numeric_limits<u32>::max();

u32 octile(i64 dx, i64 dy) {
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  return static_cast<u32>(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
}

// An open tile; tiles are taken by the least (f, deviation from the straight
// line, h, tile), all four known when it is pushed.
struct OpenItem {
  u32 dev = 0;
  u32 h = 0;
  u32 tile = 0;
  u32 g = 0;
};

// The later item of the heap's order: std heaps keep the greatest on top, so
// this puts the least (deviation, h, tile) there.
bool later(const OpenItem& a, const OpenItem& b) {
  if (a.dev != b.dev) return a.dev > b.dev;
  if (a.h != b.h) return a.h > b.h;
  return a.tile > b.tile;
}

// A cell of the box, valid while its stamp is the search's.
struct BoxCell {
  u32 stamp = 0;
  u32 best = NO_COST;
  u32 parent = 0;
  u8 passable = 0;  // 0 not asked yet, 1 passable, 2 barred
};

// The cells and the open lists, kept between searches of a thread so that a
// search pays only for the cells it touches.
struct BoxScratch {
  std::vector<BoxCell> cells;
  u32 stamp = 0;
  // A step costs 10 or 14 and moves the octile estimate by at most as much,
  // so f never falls and a push lies at most 28 above the f being taken: the
  // open tiles wait in a ring of lists by f, the one being taken a heap.
  static constexpr usize RING = 32;
  std::array<std::vector<OpenItem>, RING> ring;
  std::vector<OpenItem> now;
};

// A* inside the box; none when the open list runs dry.
std::optional<std::vector<u32>> search_box(const Match& match, u32 start, u32 goal, const SearchBox& box) {
  const TileMap& map = *match.map;
  thread_local BoxScratch scratch;
  const i64 bw = box.x1 - box.x0 + 1;
  const usize cells = static_cast<usize>(bw * (box.y1 - box.y0 + 1));
  if (scratch.cells.size() < cells) scratch.cells.resize(cells);
  if (scratch.stamp == UINT32_MAX) {
    for (BoxCell& c : scratch.cells) c.stamp = 0;
    scratch.stamp = 0;
  }
  const u32 stamp = ++scratch.stamp;
  BoxCell* grid = scratch.cells.data();
  const auto cell = [&](i64 x, i64 y) -> BoxCell& {
    BoxCell& c = grid[static_cast<usize>((y - box.y0) * bw + (x - box.x0))];
    if (c.stamp != stamp) c = BoxCell{.stamp = stamp, .best = NO_COST, .parent = 0, .passable = 0};
    return c;
  };
  const i64 sx = map.x_of(start), sy = map.y_of(start), gx = map.x_of(goal), gy = map.y_of(goal);
  const auto passable = [&](i64 x, i64 y) {
    if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1) return false;
    BoxCell& c = cell(x, y);
    if (c.passable == 0) {
      const u32 t = static_cast<u32>(y * i64{map.width} + x);
      c.passable = map.is_land(t) && !route_barred(match, t) ? 1 : 2;
    }
    return c.passable == 1;
  };
  const auto item = [&](u32 g, i64 x, i64 y) {
    const u32 h = octile(gx - x, gy - y);
    i64 dev = (gx - sx) * (y - sy) - (gy - sy) * (x - sx);
    dev = dev < 0 ? -dev : dev;
    return OpenItem{.dev = static_cast<u32>(dev & 0xFFFFFFFF), .h = h, .tile = static_cast<u32>(y * i64{map.width} + x), .g = g};
  };
  std::vector<OpenItem>& now = scratch.now;
  now.clear();
  for (std::vector<OpenItem>& level : scratch.ring) level.clear();
  usize waiting = 0;  // items in the ring
  cell(sx, sy).best = 0;
  const OpenItem first = item(0, sx, sy);
  u32 f = first.g + first.h;
  now.push_back(first);
  const auto push = [&](const OpenItem& it) {
    const u32 at = it.g + it.h;
    WQ_ASSERT(at >= f && at - f < BoxScratch::RING, "a step moves f by 0 to 28");
    if (at == f) {
      now.push_back(it);
      std::push_heap(now.begin(), now.end(), later);
    } else {
      scratch.ring[at % BoxScratch::RING].push_back(it);
      waiting += 1;
    }
  };
  constexpr std::array<std::pair<i64, i64>, 8> STEPS{
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  while (true) {
    if (now.empty()) {
      if (waiting == 0) break;
      do {
        f += 1;
      } while (scratch.ring[f % BoxScratch::RING].empty());
      now.swap(scratch.ring[f % BoxScratch::RING]);
      waiting -= now.size();
      std::make_heap(now.begin(), now.end(), later);
    }
    std::pop_heap(now.begin(), now.end(), later);
    const OpenItem top = now.back();
    now.pop_back();
    const u32 tile = top.tile;
    const u32 g = top.g;
    const i64 x = map.x_of(tile), y = map.y_of(tile);
    if (g > cell(x, y).best) continue;
    if (tile == goal) {
      std::vector<u32> path{goal};
      for (u32 t = goal; t != start;) {
        t = cell(map.x_of(t), map.y_of(t)).parent;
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
      BoxCell& c = cell(nx, ny);
      if (c.best <= ng) continue;
      c.best = ng;
      c.parent = tile;
      push(item(ng, nx, ny));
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
