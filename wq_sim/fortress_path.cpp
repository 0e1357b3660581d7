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
// line, h, tile), all four known when it is pushed. Among the tiles of one f the
// order is that of `key` (the deviation above the estimate), then the tile's.
struct OpenItem {
  u64 key = 0;
  u32 tile = 0;
  u32 g = 0;
};

struct Earlier {
  bool operator()(const OpenItem& a, const OpenItem& b) const {
    return a.key != b.key ? a.key < b.key : a.tile < b.tile;
  }
};

// The later item of the heap's order: std heaps keep the greatest on top, so
// this puts the least (deviation, h, tile) there.
struct Later {
  bool operator()(const OpenItem& a, const OpenItem& b) const { return Earlier{}(b, a); }
};

// A cell of the box, valid while its stamp is the search's: the best cost
// found, whether the tile may be entered (0 not asked yet, 1 passable, 2
// barred) and the step it was reached by (an index of the search's steps).
struct BoxCell {
  u32 best = NO_COST;
  u16 stamp = 0;
  u8 passable = 0;
  u8 came = 0;
};
constexpr u16 LAST_STAMP = std::numeric_limits<u16>::max();

// The cells and the open lists, kept between searches of a thread so that a
// search pays only for the cells it touches.
struct BoxScratch {
  std::vector<BoxCell> cells;
  u16 stamp = 0;
  // A step costs 10 or 14 and moves the octile estimate by at most as much,
  // so f never falls and a push lies at most 28 above the f being taken: the
  // open tiles wait in a ring of lists by f. The f being taken is read from
  // its list, sorted once when it comes up, and from a heap of the tiles
  // pushed at that same f while it is taken, the least of the two first.
  static constexpr usize RING = 32;
  std::array<std::vector<OpenItem>, RING> ring;
  std::vector<OpenItem> sorted;
  std::vector<OpenItem> now;
};

// A* inside the box; none when the open list runs dry.
std::optional<std::vector<u32>> search_box(const Match& match, u32 start, u32 goal, const SearchBox& box) {
  const TileMap& map = *match.map;
  thread_local BoxScratch scratch;
  const i64 bw = box.x1 - box.x0 + 1;
  const usize cells = static_cast<usize>(bw * (box.y1 - box.y0 + 1));
  if (scratch.cells.size() < cells) scratch.cells.resize(cells);
  if (scratch.stamp == LAST_STAMP) {
    for (BoxCell& c : scratch.cells) c.stamp = 0;
    scratch.stamp = 0;
  }
  const u16 stamp = ++scratch.stamp;
  BoxCell* grid = scratch.cells.data();
  const auto fresh = [&](BoxCell& c) -> BoxCell& {
    if (c.stamp != stamp) c = BoxCell{.best = NO_COST, .stamp = stamp, .passable = 0, .came = 0};
    return c;
  };
  const auto cell = [&](i64 x, i64 y) -> BoxCell& {
    return fresh(grid[static_cast<usize>((y - box.y0) * bw + (x - box.x0))]);
  };
  const i64 sx = map.x_of(start), sy = map.y_of(start), gx = map.x_of(goal), gy = map.y_of(goal);
  const bool may_bar = routes_may_be_barred(match);
  // The cell of a tile of the box, or none outside it or barred.
  const auto open_cell = [&](i64 x, i64 y) -> BoxCell* {
    if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1) return nullptr;
    BoxCell& c = cell(x, y);
    if (c.passable == 0) {
      const u32 t = static_cast<u32>(y * i64{map.width} + x);
      c.passable = map.is_land(t) && !(may_bar && route_barred(match, t)) ? 1 : 2;
    }
    return c.passable == 1 ? &c : nullptr;
  };
  const auto item = [&](u32 g, i64 x, i64 y) {
    const u32 h = octile(gx - x, gy - y);
    i64 dev = (gx - sx) * (y - sy) - (gy - sy) * (x - sx);
    dev = dev < 0 ? -dev : dev;
    return OpenItem{.key = u64{static_cast<u32>(dev & 0xFFFFFFFF)} << 32 | h,
                    .tile = static_cast<u32>(y * i64{map.width} + x), .g = g};
  };
  std::vector<OpenItem>& now = scratch.now;
  std::vector<OpenItem>& sorted = scratch.sorted;
  now.clear();
  sorted.clear();
  usize next_sorted = 0;
  for (std::vector<OpenItem>& level : scratch.ring) level.clear();
  usize waiting = 0;  // items in the ring
  cell(sx, sy).best = 0;
  const OpenItem first = item(0, sx, sy);
  u32 f = first.g + static_cast<u32>(first.key);
  now.push_back(first);
  const auto push = [&](const OpenItem& it) {
    const u32 at = it.g + static_cast<u32>(it.key);
    WQ_ASSERT(at >= f && at - f < BoxScratch::RING, "a step moves f by 0 to 28");
    if (at == f) {
      now.push_back(it);
      std::push_heap(now.begin(), now.end(), Later{});
    } else {
      scratch.ring[at % BoxScratch::RING].push_back(it);
      waiting += 1;
    }
  };
  constexpr std::array<std::pair<i64, i64>, 4> SIDES{{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};
  // The eight steps in the order they are offered (the row above, the row's
  // own, the row below, each from the left), by the sides each one needs open.
  struct Step {
    i64 dx, dy;
    u8 a, b;  // the sides (SIDES' indexes) a diagonal needs open; a == b for a side
  };
  constexpr std::array<Step, 8> STEPS{{{-1, -1, 1, 0},
                                       {0, -1, 0, 0},
                                       {1, -1, 2, 0},
                                       {-1, 0, 1, 1},
                                       {1, 0, 2, 2},
                                       {-1, 1, 1, 3},
                                       {0, 1, 3, 3},
                                       {1, 1, 2, 3}}};
  while (true) {
    OpenItem top;
    if (next_sorted < sorted.size() && (now.empty() || Earlier{}(sorted[next_sorted], now.front()))) {
      top = sorted[next_sorted++];
    } else if (!now.empty()) {
      std::pop_heap(now.begin(), now.end(), Later{});
      top = now.back();
      now.pop_back();
    } else {
      if (waiting == 0) break;
      do {
        f += 1;
      } while (scratch.ring[f % BoxScratch::RING].empty());
      sorted.swap(scratch.ring[f % BoxScratch::RING]);
      scratch.ring[f % BoxScratch::RING].clear();
      next_sorted = 0;
      waiting -= sorted.size();
      std::sort(sorted.begin(), sorted.end(), Earlier{});
      continue;
    }
    const u32 tile = top.tile;
    const u32 g = top.g;
    const i64 x = map.x_of(tile), y = map.y_of(tile);
    if (g > cell(x, y).best) continue;
    if (tile == goal) {
      std::vector<u32> path{goal};
      for (i64 px = x, py = y; px != sx || py != sy;) {
        const Step& back = STEPS[cell(px, py).came];
        px -= back.dx;
        py -= back.dy;
        path.push_back(static_cast<u32>(py * i64{map.width} + px));
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    std::array<BoxCell*, 4> side{};
    for (usize i = 0; i < SIDES.size(); ++i) side[i] = open_cell(x + SIDES[i].first, y + SIDES[i].second);
    for (u8 k = 0; k < STEPS.size(); ++k) {
      const Step& s = STEPS[k];
      const bool diagonal = s.dx != 0 && s.dy != 0;
      BoxCell* c = nullptr;
      if (!diagonal) {
        c = side[s.a];
      } else {
        if (side[s.a] == nullptr || side[s.b] == nullptr) continue;
        c = open_cell(x + s.dx, y + s.dy);
      }
      if (c == nullptr) continue;
      const u32 ng = g + (diagonal ? 14 : 10);
      if (c->best <= ng) continue;
      c->best = ng;
      c->came = k;
      push(item(ng, x + s.dx, y + s.dy));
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
