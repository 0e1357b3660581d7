// The Wanderburg's walk: an eight-way search over land inside a box around the
// start and the goal that widens only when a flood shows the goal out of reach.

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "wq_base/panic.h"
#include "wq_base/zeroed.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/rails/rail.h"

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
// `at` is the tile's place in the padded box (below) counted row by row like
// the tiles, so its order is the tiles' order.
struct OpenItem {
  u64 key = 0;
  u32 at = 0;
  u32 g = 0;
};

struct Earlier {
  bool operator()(const OpenItem& a, const OpenItem& b) const {
    return a.key != b.key ? a.key < b.key : a.at < b.at;
  }
};

// The later item of the heap's order: std heaps keep the greatest on top, so
// this puts the least (deviation, h, tile) there.
struct Later {
  bool operator()(const OpenItem& a, const OpenItem& b) const { return Earlier{}(b, a); }
};

// A cell of the box, valid while its stamp is the search's: the best cost
// found, whether the tile may be entered (1 passable, 2 barred or outside the
// box) and the step it was reached by (an index of the search's steps).
struct BoxCell {
  u32 best = NO_COST;
  u16 stamp = 0;
  u8 passable = 0;
  u8 came = 0;
};
constexpr u16 LAST_STAMP = std::numeric_limits<u16>::max();

// Stamped cells kept between searches of a thread, on a zeroed table: a
// search in a large box pays for the cells it reaches, not for the whole box
// (writing out a box of the world map took longer than the search in it). A
// cell of stamp 0 was never written; no search uses stamp 0.
template <class Cell>
class StampedCells {
 public:
  // Room for `count` cells, and the stamp of a new search.
  u16 begin(usize count) {
    if (count > cells_.size()) {
      cells_.assign_zeroed(count);
      stamp_ = 0;
    }
    if (stamp_ == LAST_STAMP) {
      cells_.clear_all();
      stamp_ = 0;
    }
    return ++stamp_;
  }
  Cell* data() { return cells_.data(); }

 private:
  ZeroedTable<Cell> cells_;
  u16 stamp_ = 0;
};

// The cells and the open lists, kept between searches of a thread so that a
// search pays only for the cells it touches.
struct BoxScratch {
  StampedCells<BoxCell> cells;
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

// A cell of the search from the goal back towards the start (below): its
// distance to the goal and whether that distance is final, valid while its
// stamp is the search's. Passability is read from the walk's own cells.
struct BackCell {
  u32 dist = NO_COST;
  u16 stamp = 0;
  u8 settled = 0;
};

struct BackItem {
  u32 at = 0;
  u32 g = 0;
};

struct BackScratch {
  StampedCells<BackCell> cells;
  std::array<std::vector<BackItem>, BoxScratch::RING> ring;
};

// After this many tiles taken the walk starts the search back from the goal:
// shorter walks never pay for it. The search back gives up after BACK_BUDGET
// tiles of its own: where the goal's side is no more open than the start's
// it would not be done before the walk is.
constexpr usize BACK_AFTER = 4096;
constexpr usize BACK_BUDGET = 98304;

// A* inside the box; none when the open list runs dry. The cells form the box
// with a frame of one cell around it, never entered, so that a step needs no
// test of the box's edges: cell (lx, ly) is tile (x0 + lx - 1, y0 + ly - 1).
//
// A walk that takes many tiles is helped by a second search run beside it, a
// tile for each tile the walk takes: A* from the goal towards the start that
// finds only distances to the goal. Where the two meet they give the cost of
// some walk, `bound`, never less than the cheapest walk's cost C; and each tile
// has a least distance to the goal (its own once the search back settles it).
// The walk offers no step whose cost plus that least distance passes `bound`.
// Such a step never reaches a tile of a cheapest walk at its least cost, and
// only such steps decide when a tile of a cheapest walk is taken and from
// where: those tiles are taken in the same order as without the search back
// and keep the same steps, so the walk found is the same. Once the search back
// has settled every tile whose distance plus its estimate is at most C, the
// walk takes only tiles of cheapest walks and their near neighbours.
std::optional<std::vector<u32>> search_box(const Match& match, u32 start, u32 goal, const SearchBox& box) {
  const TileMap& map = *match.map;
  thread_local BoxScratch scratch;
  const i64 bw = box.x1 - box.x0 + 1, bh = box.y1 - box.y0 + 1;
  const i64 pw = bw + 2, ph = bh + 2;
  // The cells lie in blocks of 8 x 8, the blocks row by row: a search touches
  // memory (and pages new to the process) for the part of the box it reaches,
  // where rows of a wide box would each take a page of their own. `at`, the
  // order of the tiles, stays the cell's place row by row in the padded box.
  const i64 nbx = (pw + 7) / 8, nby = (ph + 7) / 8;
  const usize cells = static_cast<usize>(nbx * nby * 64);
  const auto slot = [nbx](i64 x, i64 y) {
    return static_cast<usize>((((y >> 3) * nbx + (x >> 3)) << 6) | ((y & 7) << 3) | (x & 7));
  };
  const auto slot_of = [pw, slot](u32 at) {
    const i64 y = at / static_cast<u64>(pw);
    return slot(at - y * pw, y);
  };
  const u16 stamp = scratch.cells.begin(cells);
  BoxCell* grid = scratch.cells.data();
  const bool may_bar = routes_may_be_barred(match);
  const i64 width = map.width;
  // The cell of box tile (lx, ly) (frame coordinates), its passability looked
  // up the first time the search touches it.
  const auto cell = [&](i64 lx, i64 ly) -> BoxCell& {
    BoxCell& c = grid[slot(lx, ly)];
    if (c.stamp != stamp) {
      u8 passable = 2;
      if (lx >= 1 && lx <= bw && ly >= 1 && ly <= bh) {
        const u32 t = static_cast<u32>((box.y0 + ly - 1) * width + box.x0 + lx - 1);
        passable = map.is_land(t) && !(may_bar && route_barred(match, t)) ? 1 : 2;
      }
      c = BoxCell{.best = NO_COST, .stamp = stamp, .passable = passable, .came = 0};
    }
    return c;
  };
  const i64 sx = map.x_of(start) - box.x0 + 1, sy = map.y_of(start) - box.y0 + 1;
  const i64 gx = map.x_of(goal) - box.x0 + 1, gy = map.y_of(goal) - box.y0 + 1;
  const u32 goal_at = static_cast<u32>(gy * pw + gx);
  // The estimate and the deviation do not change with the origin, so they are
  // taken in the frame's coordinates.
  const auto item = [&](u32 g, i64 x, i64 y) {
    const u32 h = octile(gx - x, gy - y);
    i64 dev = (gx - sx) * (y - sy) - (gy - sy) * (x - sx);
    dev = dev < 0 ? -dev : dev;
    return OpenItem{.key = u64{static_cast<u32>(dev & 0xFFFFFFFF)} << 32 | h, .at = static_cast<u32>(y * pw + x),
                    .g = g};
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
  // The search back from the goal: off until the walk has taken BACK_AFTER
  // tiles, then one tile per tile the walk takes until it is done.
  thread_local BackScratch back_scratch;
  enum class Back : u8 { Off, Running, Stopped };
  Back back_state = Back::Off;
  usize taken = 0;       // tiles the walk took before the search back began
  usize back_taken = 0;  // tiles the search back took
  BackCell* back_grid = nullptr;
  u16 back_stamp = 0;
  u32 bf = 0;             // the level being taken
  usize back_waiting = 0;  // items in its ring
  u32 cheapest = NO_COST;  // C, once the start is settled
  // The least cost of a walk known so far, a tile the walk has reached with
  // its cost joined to that tile's distance found back from the goal: C or more.
  u32 bound = NO_COST;
  const u32 start_at = static_cast<u32>(sy * pw + sx);
  const auto back_cell = [&](usize at) -> BackCell& {
    BackCell& c = back_grid[at];
    if (c.stamp != back_stamp) c = BackCell{.dist = NO_COST, .stamp = back_stamp, .settled = 0};
    return c;
  };
  const auto back_push = [&](u32 at, u32 g, i64 x, i64 y) {
    const u32 level = g + octile(sx - x, sy - y);
    back_scratch.ring[level % BoxScratch::RING].push_back(BackItem{.at = at, .g = g});
    back_waiting += 1;
  };
  const auto back_begin = [&] {
    back_stamp = back_scratch.cells.begin(cells);
    back_grid = back_scratch.cells.data();
    for (std::vector<BackItem>& level : back_scratch.ring) level.clear();
    back_waiting = 0;
    back_cell(slot(gx, gy)).dist = 0;
    bf = octile(sx - gx, sy - gy);
    back_push(goal_at, 0, gx, gy);
    back_state = Back::Running;
  };
  // One tile of the search back; done once every level up to C is taken.
  const auto back_step = [&] {
    std::vector<BackItem>* level = &back_scratch.ring[bf % BoxScratch::RING];
    while (level->empty()) {
      if (back_waiting == 0) {
        back_state = Back::Stopped;
        return;
      }
      bf += 1;
      if (bf > cheapest) {
        back_state = Back::Stopped;
        return;
      }
      level = &back_scratch.ring[bf % BoxScratch::RING];
    }
    if (++back_taken > BACK_BUDGET) {
      back_state = Back::Stopped;
      return;
    }
    const BackItem it = level->back();
    level->pop_back();
    back_waiting -= 1;
    const i64 y = it.at / static_cast<u64>(pw), x = it.at - y * pw;
    BackCell& here = back_grid[slot(x, y)];
    if (it.g > here.dist || here.settled != 0) return;
    here.settled = 1;
    if (it.at == start_at) cheapest = bound = it.g;
    std::array<bool, 4> open{};
    for (usize i = 0; i < SIDES.size(); ++i) open[i] = cell(x + SIDES[i].first, y + SIDES[i].second).passable == 1;
    for (const Step& s : STEPS) {
      const bool diagonal = s.dx != 0 && s.dy != 0;
      if (diagonal ? !open[s.a] || !open[s.b] || cell(x + s.dx, y + s.dy).passable != 1 : !open[s.a]) continue;
      const u32 at = static_cast<u32>((y + s.dy) * pw + x + s.dx);
      const u32 ng = it.g + (diagonal ? 14 : 10);
      const usize here_slot = slot(x + s.dx, y + s.dy);
      BackCell& c = back_cell(here_slot);
      if (c.dist <= ng) continue;
      if (grid[here_slot].best != NO_COST) bound = std::min(bound, grid[here_slot].best + ng);
      c.dist = ng;
      back_push(at, ng, x + s.dx, y + s.dy);
    }
  };
  // Whether a step reaching the tile at `at` (frame cell (x, y)) at cost `g`
  // may lie on a cheapest walk: g plus a least distance to the goal is at most
  // `bound`. A tile the search back has settled has its distance; any other
  // has its level or more as its distance plus its estimate to the start, as
  // every tile below the level being taken is settled.
  const auto may_lie_on_cheapest = [&](u32 g, i64 x, i64 y) {
    const BackCell& b = back_grid[slot(x, y)];
    const bool known = b.stamp == back_stamp;
    if (known && b.dist != NO_COST) bound = std::min(bound, g + b.dist);
    if (bound == NO_COST) return true;
    u32 least = 0;
    if (known && b.settled != 0) {
      least = b.dist;
    } else {
      const u32 to_start = octile(sx - x, sy - y);
      least = bf > to_start ? bf - to_start : 0;
    }
    return g + least <= bound;
  };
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
      // No push lands below the f being taken, so an item whose tile has
      // since been reached more cheaply stays stale: it would only be taken
      // and passed over, and leaves the list before the sort.
      std::erase_if(sorted, [grid, slot_of](const OpenItem& it) { return it.g > grid[slot_of(it.at)].best; });
      std::sort(sorted.begin(), sorted.end(), Earlier{});
      continue;
    }
    const u32 g = top.g;
    const i64 y = top.at / static_cast<u64>(pw), x = top.at - y * pw;
    if (g > grid[slot(x, y)].best) continue;
    if (back_state == Back::Running) {
      back_step();
    } else if (back_state == Back::Off && ++taken == BACK_AFTER) {
      back_begin();
    }
    if (top.at == goal_at) {
      std::vector<u32> path;
      for (i64 px = x, py = y;;) {
        path.push_back(static_cast<u32>((box.y0 + py - 1) * width + box.x0 + px - 1));
        if (px == sx && py == sy) break;
        const Step& back = STEPS[grid[slot(px, py)].came];
        px -= back.dx;
        py -= back.dy;
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    std::array<BoxCell*, 4> side{};
    for (usize i = 0; i < SIDES.size(); ++i) {
      BoxCell& c = cell(x + SIDES[i].first, y + SIDES[i].second);
      side[i] = c.passable == 1 ? &c : nullptr;
    }
    for (u8 k = 0; k < STEPS.size(); ++k) {
      const Step& s = STEPS[k];
      const bool diagonal = s.dx != 0 && s.dy != 0;
      BoxCell* c = nullptr;
      if (!diagonal) {
        c = side[s.a];
      } else {
        if (side[s.a] == nullptr || side[s.b] == nullptr) continue;
        BoxCell& d = cell(x + s.dx, y + s.dy);
        if (d.passable == 1) c = &d;
      }
      if (c == nullptr) continue;
      const u32 ng = g + (diagonal ? 14 : 10);
      if (c->best <= ng) continue;
      if (back_state != Back::Off) {
        if (!may_lie_on_cheapest(ng, x + s.dx, y + s.dy)) continue;
      }
      c->best = ng;
      c->came = k;
      push(item(ng, x + s.dx, y + s.dy));
    }
  }
  return std::nullopt;
}

// Whether the goal lies in the start's part of the box: land four ways round
// that nothing bars (the rail's `land_reachable`, the same answer). The flood
// takes a row's whole run of such land at once and leaves one seed for each
// run of it on the rows above and below, the row nearer the goal taken first.
bool reachable_in_box(const Match& match, u32 start, u32 goal, const SearchBox& box) {
  const TileMap& map = *match.map;
  const bool may_bar = routes_may_be_barred(match);
  if (may_bar && route_barred(match, start)) return false;
  if (map.land_labels.size() == map.tile_count() && map.land_labels[goal] != map.land_labels[start]) return false;
  if (start == goal) return true;
  const i64 width = map.width, bw = box.x1 - box.x0 + 1;
  const usize cells = static_cast<usize>(bw * (box.y1 - box.y0 + 1));
  thread_local std::vector<u8> seen;
  thread_local std::vector<std::pair<i64, i64>> seeds;
  seen.assign(cells, 0);
  seeds.clear();
  const u8* terrain = map.terrain.data();
  const auto open = [&](i64 x, i64 y) {
    const usize t = static_cast<usize>(y * width + x);
    return (terrain[t] & LAND_BIT) != 0 && !(may_bar && route_barred(match, static_cast<u32>(t)));
  };
  const auto at = [&](i64 x, i64 y) { return static_cast<usize>((y - box.y0) * bw + (x - box.x0)); };
  const i64 gx = map.x_of(goal), gy = map.y_of(goal);
  const bool goal_in = gx >= box.x0 && gx <= box.x1 && gy >= box.y0 && gy <= box.y1;
  seeds.emplace_back(map.x_of(start), map.y_of(start));
  // Seeds for the runs of open, unseen land of row y between x = l and r.
  const auto seed_row = [&](i64 y, i64 l, i64 r) {
    if (y < box.y0 || y > box.y1) return;
    bool in_run = false;
    for (i64 x = l; x <= r; ++x) {
      const bool free = seen[at(x, y)] == 0 && open(x, y);
      if (free && !in_run) seeds.emplace_back(x, y);
      in_run = free;
    }
  };
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    if (seen[at(x, y)] != 0) continue;
    i64 l = x, r = x;
    while (l > box.x0 && seen[at(l - 1, y)] == 0 && open(l - 1, y)) --l;
    while (r < box.x1 && seen[at(r + 1, y)] == 0 && open(r + 1, y)) ++r;
    std::fill_n(seen.begin() + static_cast<std::ptrdiff_t>(at(l, y)), r - l + 1, u8{1});
    if (goal_in && y == gy && gx >= l && gx <= r) return true;
    if (gy > y) {
      seed_row(y - 1, l, r);
      seed_row(y + 1, l, r);
    } else {
      seed_row(y + 1, l, r);
      seed_row(y - 1, l, r);
    }
  }
  return false;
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
    if (!reachable_in_box(match, start, goal, box)) continue;
    if (auto path = search_box(match, start, goal, box)) return path;
  }
  return std::nullopt;
}

}  // namespace wq::sim
