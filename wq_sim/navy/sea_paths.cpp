// Routes over water: a flood over the coarse block grid finds a band of blocks
// between the two ends, an A* over tiles runs inside the band (a narrow band
// first, then a wide one), and only when both fail an A* without a band and
// with a small budget. Answers, no route included, are remembered.

#include <algorithm>
#include <bit>

#include "wq_base/large_pages.h"
#include "wq_base/panic.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/prof.h"

namespace wq::sim {

namespace {

constexpr u32 CORRIDOR_BUDGET = 200000;
constexpr u32 OPEN_SEA_BUDGET = 30000;
constexpr usize KEPT_FLOODS = 16;
constexpr u8 FROM_SOURCE = 5;
constexpr u8 DRY_BLOCK = 6;
constexpr usize SEA_LOOKAHEAD = 16;
constexpr usize SEA_LEVEL_KEPT = 4096;

bool is_water(const TileMap& map, u32 tile) { return (map.terrain[tile] & LAND_BIT) == 0; }

u32 manhattan(const TileMap& map, u32 a, u32 b) {
  const u32 ax = map.x_of(a), ay = map.y_of(a), bx = map.x_of(b), by = map.y_of(b);
  return (ax > bx ? ax - bx : bx - ax) + (ay > by ? ay - by : by - ay);
}

void size_search_state(SeaRouter& r, const TileMap& map) {
  if (r.marks.size() == map.tile_count()) return;
  r.marks.assign(map.tile_count(), SeaMark{});
  onto_large_pages(r.marks);
  r.corridor.assign(map.water_blocks.water.size(), 0);
}

// The next generation of the corridor stamps and node records.
u32 next_generation(SeaRouter& r) {
  if (r.generation == UINT32_MAX) {
    std::fill(r.marks.begin(), r.marks.end(), SeaMark{});
    for (u32& c : r.corridor) c = c == UINT32_MAX ? c : 0;
    r.generation = 1;
    return r.generation;
  }
  r.generation += 1;
  if (r.generation == UINT32_MAX) {
    for (u32& c : r.corridor) c = c == UINT32_MAX ? 0 : c;
  }
  return r.generation;
}

u32 block_of(const TileMap& map, u32 tile) {
  const WaterBlocks& wb = map.water_blocks;
  return map.x_of(tile) / wb.block + wb.cols * (map.y_of(tile) / wb.block);
}

// The column of a block number, `m % cols`, by a multiply and a shift in place
// of the division the flood would otherwise do at every block it takes. With
// `magic` = ceil(2^32 / cols) the quotient m * magic >> 32 is exact while
// m * cols < 2^32; a larger grid divides.
class BlockColumn {
 public:
  BlockColumn(u32 cols, usize blocks)
      : cols_(cols), magic_(cols > 1 ? ((u64{1} << 32) + cols - 1) / cols : 0),
        exact_(cols > 1 && static_cast<u64>(blocks) * cols < (u64{1} << 32)) {}
  u32 operator()(u32 m) const {
    if (cols_ <= 1) return 0;
    if (!exact_) return m % cols_;
    const u32 q = static_cast<u32>((u64{m} * magic_) >> 32);
    return m - q * cols_;
  }

 private:
  u32 cols_;
  u64 magic_;
  bool exact_;
};

// The kept flood from the source block that reached the goal block, or none.
const CoarseFlood* coarse_flood(SeaRouter& r, const WaterBlocks& wb, u32 source, u32 goal) {
  r.flood_uses += 1;
  CoarseFlood* flood = nullptr;
  for (CoarseFlood& f : r.floods) {
    if (f.source == source) flood = &f;
  }
  if (flood == nullptr) {
    if (r.floods.size() == KEPT_FLOODS) {
      flood = &r.floods.front();
      for (CoarseFlood& f : r.floods) {
        if (f.used < flood->used) flood = &f;
      }
    } else {
      flood = &r.floods.emplace_back();
    }
    flood->source = source;
    // Blocks without water are marked dry from the start, so that the flood
    // asks one table whether it may enter a block. Every block a flood marked
    // is in its queue: clearing those clears it, while they are few; a flood
    // that spread over much of the grid is laid anew from a copy of a fresh
    // one, made once for the map.
    if (flood->dir.size() != wb.water.size()) {
      flood->dir.resize(wb.water.size());
      flood->queue.assign(std::min<usize>(wb.water.size(), 1024), 0);
      flood->filled = flood->dir.size();
    }
    if (flood->filled * 8 < flood->dir.size()) {
      for (usize i = 0; i < flood->filled; ++i) flood->dir[flood->queue[i]] = 0;
    } else {
      if (r.fresh_flood.size() != wb.water.size()) {
        r.fresh_flood.resize(wb.water.size());
        for (usize i = 0; i < wb.water.size(); ++i) r.fresh_flood[i] = wb.water[i] != 0 ? 0 : DRY_BLOCK;
      }
      std::copy(r.fresh_flood.begin(), r.fresh_flood.end(), flood->dir.begin());
    }
    flood->dir[source] = FROM_SOURCE;
    flood->queue[0] = source;
    flood->filled = 1;
    flood->read = 0;
  }
  flood->used = r.flood_uses;
  // A block enters the queue once, so the queue never holds more than every
  // block; it grows before a block whose four neighbours might not fit. The
  // loop works on plain pointers and counters, kept in the flood when it stops.
  const BlockColumn column(wb.cols, wb.water.size());
  u8* dir = flood->dir.data();
  u32* queue = flood->queue.data();
  usize room = flood->queue.size();
  const u32 cols = wb.cols;
  const usize blocks = wb.water.size();
  usize read = flood->read, filled = flood->filled;
  while (dir[goal] == 0 && read < filled) {
    if (filled + 4 > room && room < blocks) {
      flood->queue.resize(std::min(blocks, std::max<usize>(room * 2, filled + 4)));
      queue = flood->queue.data();
      room = flood->queue.size();
    }
    const u32 m = queue[read++];
    const u32 x = column(m);
    const auto visit = [&](u32 n, u8 step) __attribute__((always_inline)) {
      if (dir[n] == 0) {
        dir[n] = step;
        queue[filled++] = n;
      }
    };
    if (x > 0) visit(m - 1, 1);
    if (x + 1 < cols) visit(m + 1, 2);
    if (m >= cols) visit(m - cols, 3);
    if (m + cols < blocks) visit(m + cols, 4);
  }
  flood->read = read;
  flood->filled = filled;
  return flood->dir[goal] != 0 && flood->dir[goal] != DRY_BLOCK ? flood : nullptr;
}

// Stamps the blocks within `radius` of every block on the flood's way back from the goal.
void stamp_corridor(SeaRouter& r, const WaterBlocks& wb, const CoarseFlood& flood, u32 goal, u32 radius, u32 gen) {
  u32 m = goal;
  const i64 cols = wb.cols, rows = wb.rows, rad = radius;
  while (true) {
    const i64 bx = m % wb.cols, by = m / wb.cols;
    for (i64 y = std::max<i64>(by - rad, 0); y <= std::min<i64>(by + rad, rows - 1); ++y) {
      for (i64 x = std::max<i64>(bx - rad, 0); x <= std::min<i64>(bx + rad, cols - 1); ++x) {
        r.corridor[static_cast<usize>(y * cols + x)] = gen;
      }
    }
    switch (flood.dir[m]) {
      case 1: m += 1; break;
      case 2: m -= 1; break;
      case 3: m += wb.cols; break;
      case 4: m -= wb.cols; break;
      default: return;  // the source
    }
  }
}

u32 component_of(const Match& match, u32 tile) {
  const WaterRoutes& w = match.water_routes;
  return w.first_node[block_of(*match.map, tile)] + w.tile_cell[tile];
}

// Whether the goal's component is reached from the start's over components
// whose blocks lie in the corridor.
bool corridor_reaches(Match& match, u32 from, u32 to, u32 gen) {
  const u32 start = component_of(match, from), goal = component_of(match, to);
  if (start == goal) return true;
  WaterRoutes& w = match.water_routes;
  const std::vector<u32>& corridor = match.navy->sea_router.corridor;
  if (w.scratch_stamp == UINT32_MAX) {
    std::fill(w.node_scratch.begin(), w.node_scratch.end(), 0);
    w.scratch_stamp = 0;
  }
  const u32 seen = ++w.scratch_stamp;
  w.scratch_list.clear();
  w.scratch_list.push_back(start);
  w.node_scratch[start] = seen;
  for (usize i = 0; i < w.scratch_list.size(); ++i) {
    for (u32 n : w.edges_of(w.scratch_list[i])) {
      if (w.node_scratch[n] == seen || corridor[w.node_block[n]] != gen) continue;
      if (n == goal) return true;
      w.node_scratch[n] = seen;
      w.scratch_list.push_back(n);
    }
  }
  return false;
}

// Whether a search may enter a tile: water, and with a corridor, in one of
// its blocks.
struct BandTest {
  const u8* terrain = nullptr;
  const u32* corridor = nullptr;
  u32 shift = 0;
  u32 cols = 0;
  bool banded = false;
  u32 band = 0;
  // The rule on a tile's terrain byte and its block's corridor stamp, the
  // stamp read only for water.
  bool admits(const u8& tile, const u32& stamp) const __attribute__((always_inline)) {
    return (tile & LAND_BIT) == 0 && (!banded || stamp == band);
  }
  bool operator()(u32 n, u32 nx, u32 ny) const __attribute__((always_inline)) {
    return admits(terrain[n], corridor[(nx >> shift) + cols * (ny >> shift)]);
  }
};

BandTest band_test(const Match& match, std::optional<u32> corridor_gen) {
  const TileMap& map = *match.map;
  return {.terrain = map.terrain.data(),
          .corridor = match.navy->sea_router.corridor.data(),
          .shift = static_cast<u32>(std::countr_zero(map.water_blocks.block)),
          .cols = map.water_blocks.cols,
          .banded = corridor_gen.has_value(),
          .band = corridor_gen.value_or(0)};
}

// The reach of the steps toward a route's end alone, row by row of the
// rectangle between its two ends: each row's tiles from `first` to `last`
// (rectangle columns counted from the start's), reached or not, from `at` on
// in `reached`.
struct TowardRow {
  u32 first = 0;
  u32 last = 0;
  usize at = 0;
};
struct TowardScratch {
  std::vector<TowardRow> rows;
  std::vector<u8> reached;
};

// `sea_astar`'s answer when `to` is reached by steps toward it alone, or none
// when the search must go on past them. Its first sum is the Manhattan length
// of the rectangle between the two ends, and it takes at that sum exactly the
// tiles of the rectangle that steps toward `to` reach from `from` (every other
// tile costs more than its distance from `from` allows). With `to` among
// them, the route is one of those steps, and the way back from `to` takes,
// of the two tiles one step nearer `from`, those reached; of two, both as near
// `to`, the lower tile. The reach is read row after row (a tile is reached
// when it may be entered and the tile before it in its row or the one above
// it in its column is), over the columns from the row above's first reached
// tile to the last its run reaches: a few reads of memory a tile, where the
// search keeps lists and records. More than `budget` tiles other than `to`
// reached, the search answers none, as it would.
std::optional<std::optional<SeaRoute>> toward_route(const TileMap& map, u32 from, u32 to, u32 budget,
                                                    const BandTest& may_enter) {
  thread_local TowardScratch scratch;
  std::vector<TowardRow>& rows = scratch.rows;
  std::vector<u8>& reached = scratch.reached;
  const u32 width = map.width;
  const u32 fx = map.x_of(from), fy = map.y_of(from), tx = map.x_of(to), ty = map.y_of(to);
  const bool right = tx >= fx, down = ty >= fy;
  const u32 w = (right ? tx - fx : fx - tx) + 1, h = (down ? ty - fy : fy - ty) + 1;
  rows.clear();
  reached.clear();
  usize count = 0;
  const i64 step_x = right ? 1 : -1;
  for (u32 v = 0; v < h; ++v) {
    const u32 y = down ? fy + v : fy - v;
    const TowardRow* above = v > 0 ? &rows.back() : nullptr;
    const u32 begin = above != nullptr ? above->first : 0;
    // The columns the row above reaches to (the start's own on the first row);
    // past them only the run from the left goes on.
    const u32 ends = above != nullptr ? above->last + 1 : 1;
    const usize at = reached.size();
    reached.resize(at + (ends - begin));
    u8* flags = reached.data();
    const u8* terrain = may_enter.terrain + usize{y} * width;
    const u32* corridor = may_enter.corridor + usize{may_enter.cols} * (y >> may_enter.shift);
    const auto enters = [&](u32 x) __attribute__((always_inline)) {
      return may_enter.admits(terrain[x], corridor[x >> may_enter.shift]);
    };
    TowardRow row{.first = UINT32_MAX, .last = begin, .at = at};
    bool left = false;
    u32 u = begin;
    i64 x = i64{fx} + step_x * i64{begin};
    const auto reach = [&]() __attribute__((always_inline)) {
      if (row.first == UINT32_MAX) row.first = u;
      row.last = u;
      return ++count > budget && !(v + 1 == h && u + 1 == w);
    };
    for (; u < ends; ++u, x += step_x) {
      const bool up = above != nullptr ? flags[above->at + (u - above->first)] != 0 : true;
      const bool in = (up || left) && (above == nullptr || enters(static_cast<u32>(x)));
      flags[at + (u - begin)] = in ? 1 : 0;
      left = in;
      if (in && reach()) return std::optional<SeaRoute>{};
    }
    for (; left && u < w; ++u, x += step_x) {
      left = enters(static_cast<u32>(x));
      reached.push_back(left ? 1 : 0);
      if (left && reach()) return std::optional<SeaRoute>{};
    }
    if (row.first == UINT32_MAX) return std::nullopt;
    // The row's reached flags start at its first reached column.
    row.at += row.first - begin;
    rows.push_back(row);
  }
  const TowardRow& last = rows.back();
  if (last.last != w - 1) return std::nullopt;
  // Walked back from `to`: the tile one row nearer `from` is the lower one
  // when `from` lies above, the one in the row when below.
  const auto is_reached = [&](u32 u, u32 v) {
    const TowardRow& row = rows[v];
    return u >= row.first && u <= row.last && reached[row.at + (u - row.first)] != 0;
  };
  SeaRoute route(usize{w} + h - 1);
  u32 u = w - 1, v = h - 1;
  for (usize k = route.size(); k-- > 0;) {
    const u32 x = right ? fx + u : fx - u, y = down ? fy + v : fy - v;
    route[k] = y * width + x;
    if (k == 0) break;
    const bool across = u > 0 && is_reached(u - 1, v), upward = v > 0 && is_reached(u, v - 1);
    WQ_ASSERT(across || upward, "a reached tile has a reached tile before it");
    if (upward && (!across || down)) {
      v -= 1;
    } else {
      u -= 1;
    }
  }
  return route;
}

// A* over water tiles; with `corridor_gen` only tiles of blocks of that corridor.
//
// Every step costs one and the estimate is the Manhattan distance to `to`, so
// a step toward `to` keeps a tile's sum of cost and estimate and a step away
// adds two. An A* taking tiles by the least (estimate + cost, cost, tile) then
// takes, before `to`, exactly the tiles whose least sum is at most the least
// sum of `to` (its length): every tile of a smaller sum, and every tile of the
// same sum, whose cost is below the length. The search below takes the same
// tiles a sum at a time, as a flood over the steps toward `to` from the tiles
// one step away from the last sum, so it answers as that A* does: the route
// when at most `budget` tiles other than `to` were taken, else none.
//
// The A* marks each tile with the step from the first tile taken that reached
// it at its least cost: of the tiles one step nearer the start, the one with
// the least (estimate, tile). The route is read back from `to` by that rule.
//
// Within one sum a tile's cost is the sum less its estimate, whatever reached
// it, so the order in which the tiles of a sum are taken changes neither the
// tiles taken nor the route read back: they are taken first in, first out,
// and the records of the rows above and below a tile some places behind the
// one taken are fetched ahead, out of the way of the loop.
//
// With `try_toward` false the caller has found already that steps toward `to`
// alone do not answer.
std::optional<SeaRoute> sea_astar(Match& match, u32 from, u32 to, std::optional<u32> corridor_gen, u32 budget,
                                  bool try_toward = true) {
  const TileMap& map = *match.map;
  SeaRouter& r = match.navy->sea_router;
  const u32 t = next_generation(r);
  if (from == to) return SeaRoute{from};
  SeaFlood& flood = r.flood;
  flood.level.clear();
  flood.next.clear();
  const u32 width = map.width, height = map.height;
  const u32 to_x = map.x_of(to), to_y = map.y_of(to);
  const auto at_xy = [](u32 x, u32 y) { return u64{y} << 32 | x; };
  const u8* terrain = map.terrain.data();
  SeaMark* marks = r.marks.data();
  const BandTest in_band = band_test(match, corridor_gen);
  if (std::optional<std::optional<SeaRoute>> answer;
      try_toward && (answer = toward_route(map, from, to, budget, in_band))) {
    return std::move(*answer);
  }
  marks[from] = sea_mark(t, 0);
  flood.level.push_back(at_xy(map.x_of(from), map.y_of(from)));
  // The flood runs as one loop for a search within a corridor and another for
  // the open sea, which asks no corridor; true when it reached `to` within
  // the budget.
  const auto flood_sums = [&]<bool Banded>() -> bool {
    u32 sum = manhattan(map, from, to), taken = 0;
    bool reached = false;
    while (true) {
      for (usize head = 0; head < flood.level.size(); ++head) {
        if (head >= SEA_LEVEL_KEPT && head * 2 >= flood.level.size()) {
          // The list drops the tiles it took, so that it holds about the front
          // of the sum and not all of it.
          flood.level.erase(flood.level.begin(), flood.level.begin() + static_cast<std::ptrdiff_t>(head));
          head = 0;
        }
        if (head + SEA_LOOKAHEAD < flood.level.size()) {
          const u64 ahead = flood.level[head + SEA_LOOKAHEAD];
          const u32 ax = static_cast<u32>(ahead), ay = static_cast<u32>(ahead >> 32);
          const u32 up = ay > 0 ? (ay - 1) * width + ax : ax, down = ay + 1 < height ? (ay + 1) * width + ax : ax;
          __builtin_prefetch(marks + up, 1);
          __builtin_prefetch(marks + down, 1);
          __builtin_prefetch(terrain + up);
          __builtin_prefetch(terrain + down);
        }
        const u64 xy = flood.level[head];
        const u32 x = static_cast<u32>(xy), y = static_cast<u32>(xy >> 32), tile = y * width + x;
        if (tile == to) {
          reached = true;
          continue;
        }
        if (++taken > budget) return false;
        const u32 ng = marks[tile].cost() + 1;
        const auto visit = [&](u32 n, u32 nx, u32 ny, bool toward) __attribute__((always_inline)) {
          if (Banded ? !in_band(n, nx, ny) : (terrain[n] & LAND_BIT) != 0) return;
          SeaMark& mark = marks[n];
          if (mark.stamp == t && ng >= mark.cost()) return;
          mark = sea_mark(t, ng);
          (toward ? flood.level : flood.next).push_back(at_xy(nx, ny));
        };
        if (x > 0) visit(tile - 1, x - 1, y, x > to_x);
        if (x + 1 < width) visit(tile + 1, x + 1, y, x < to_x);
        if (y > 0) visit(tile - width, x, y - 1, y > to_y);
        if (y + 1 < height) visit(tile + width, x, y + 1, y < to_y);
      }
      flood.level.clear();
      if (reached) return true;
      if (flood.next.empty()) return false;
      // The tiles one step away that no step toward `to` reached at less cost.
      sum += 2;
      for (const u64 xy : flood.next) {
        const u32 x = static_cast<u32>(xy), y = static_cast<u32>(xy >> 32);
        const u32 gap = (x > to_x ? x - to_x : to_x - x) + (y > to_y ? y - to_y : to_y - y);
        if (marks[y * width + x].cost() + gap == sum) flood.level.push_back(xy);
      }
      flood.next.clear();
    }
  };
  const bool reached = corridor_gen ? flood_sums.template operator()<true>() : flood_sums.template operator()<false>();
  if (!reached) return std::nullopt;
  SeaRoute route;
  u32 at = to;
  while (at != from) {
    route.push_back(at);
    const u32 x = map.x_of(at), y = map.y_of(at), before = marks[at].cost() - 1;
    u32 best = 0, best_gap = UINT32_MAX;
    const auto weigh = [&](u32 n, u32 nx, u32 ny) {
      if (marks[n].stamp != t || marks[n].cost() != before) return;
      const u32 gap = (nx > to_x ? nx - to_x : to_x - nx) + (ny > to_y ? ny - to_y : to_y - ny);
      if (gap < best_gap || (gap == best_gap && n < best)) {
        best = n;
        best_gap = gap;
      }
    };
    if (x > 0) weigh(at - 1, x - 1, y);
    if (x + 1 < width) weigh(at + 1, x + 1, y);
    if (y > 0) weigh(at - width, x, y - 1);
    if (y + 1 < height) weigh(at + width, x, y + 1);
    WQ_ASSERT(best_gap != UINT32_MAX, "a searched tile has a tile before it");
    at = best;
  }
  route.push_back(from);
  std::reverse(route.begin(), route.end());
  return route;
}

std::optional<SeaRoute> search(Match& match, u32 from, u32 to) {
  const TileMap& map = *match.map;
  SeaRouter& r = match.navy->sea_router;
  const WaterBlocks& wb = map.water_blocks;
  // A route steps between four-neighbours over water, so both its ends lie in
  // one water body: between two bodies every search below ends without one
  // (the block flood and the corridors only see blocks that hold some water).
  const u32 body = water_body(match, from), goal_body = water_body(match, to);
  if (body != 0 && goal_body != 0 && body != goal_body) return std::nullopt;
  const u32 start = block_of(map, from), goal = block_of(map, to);
  for (u32 radius : {1u, 3u}) {
    const u32 gen = next_generation(r);
    const CoarseFlood* flood = coarse_flood(r, wb, start, goal);
    if (flood == nullptr) return std::nullopt;
    stamp_corridor(r, wb, *flood, goal, radius, gen);
    // Steps toward `to` alone answer as the corridor's search would, and ahead
    // of the look at the corridor's water: a route of them runs through water
    // the corridor joins, and a corridor that joins none of it goes on to the
    // next corridor as a search over too many tiles does. The search's record
    // generation is taken as the search would take it.
    if (const std::optional<std::optional<SeaRoute>> answer =
            toward_route(map, from, to, CORRIDOR_BUDGET, band_test(match, gen))) {
      next_generation(r);
      if (*answer) return *answer;
      continue;
    }
    if (!corridor_reaches(match, from, to, gen)) {
      next_generation(r);
      continue;
    }
    if (auto route = sea_astar(match, from, to, gen, CORRIDOR_BUDGET, false)) return route;
  }
  if (body != 0 && body == goal_body) return open_sea_route(match, from, to, OPEN_SEA_BUDGET);
  next_generation(r);
  return std::nullopt;
}

// The route kept for (from, to), a copy: absent when the memo holds no answer
// for the pair, else the kept answer (none when no route was found).
std::optional<std::optional<SeaRoute>> sea_memo_get(const SeaMemo& memo, u32 from, u32 to) {
  const auto kept = memo.entries.find({from, to});
  if (kept == memo.entries.end()) return std::nullopt;
  return kept->second;
}

void sea_memo_put(SeaMemo& memo, u32 from, u32 to, const std::optional<SeaRoute>& route) {
  const usize tiles = route ? route->size() : 0;
  if (tiles > SEA_MEMO_TILES) return;
  const auto key = std::pair{from, to};
  if (memo.entries.contains(key)) return;
  while (memo.entries.size() > SEA_MEMO_ENTRIES - 1 || memo.tiles + tiles > SEA_MEMO_TILES) {
    WQ_ASSERT(!memo.order.empty(), "a bounded memo entry");
    const auto oldest = memo.entries.find(memo.order.front());
    WQ_ASSERT(oldest != memo.entries.end(), "the FIFO names a memo entry");
    memo.tiles -= oldest->second ? oldest->second->size() : 0;
    memo.entries.erase(oldest);
    memo.order.pop_front();
  }
  memo.entries.emplace(key, route);
  memo.tiles += tiles;
  memo.order.push_back(key);
}

usize miss_slot(u64 key) { return static_cast<usize>((key * 0x9E3779B97F4A7C15ull) >> 49) & (SEA_MISS_SLOTS - 1); }

bool sea_missed(const SeaMisses& misses, u64 key) {
  if (misses.held == 0) return false;
  for (usize i = miss_slot(key);; i = (i + 1) & (SEA_MISS_SLOTS - 1)) {
    if (misses.slots[i] == key) return true;
    if (misses.slots[i] == 0) return false;
  }
}

void sea_miss_put(SeaMisses& misses, u64 key) {
  if (misses.slots.size() != SEA_MISS_SLOTS) misses.slots.assign(SEA_MISS_SLOTS, 0);
  if (misses.held >= SEA_MISS_SLOTS / 4 * 3) {
    std::fill(misses.slots.begin(), misses.slots.end(), 0);
    misses.held = 0;
  }
  usize i = miss_slot(key);
  while (misses.slots[i] != 0 && misses.slots[i] != key) i = (i + 1) & (SEA_MISS_SLOTS - 1);
  if (misses.slots[i] == 0) misses.held += 1;
  misses.slots[i] = key;
}

RouteGroup* group_of(RouteBudget& b, u16 realm) {
  for (RouteGroup& g : b.groups) {
    if (g.realm == realm) return &g;
  }
  return nullptr;
}

bool sea_paths_greek(const Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].culture == Culture::Greece;
}

}  // namespace

bool remembers_no_route(const SeaRouter& r, u32 from, u32 to) { return sea_missed(r.misses, u64{from} << 32 | to); }

Result<SeaRouter> prepare_sea_router(const TileMap& map) {
  WQ_CHECK(check_water_route_limits(map.width, map.height));
  SeaRouter r;
  r.map = &map;
  r.bodies = label_components(map.width, map.height, map.terrain, false).labels;
  onto_large_pages(r.bodies);
  // The per-tile records are sized here, with the match, and not by the first
  // search: on a large map that is a pass over every tile, too long for a tick.
  size_search_state(r, map);
  return r;
}

void refresh_map_after_terrain_change(Match& match) {
  const TileMap& map = *match.map;
  if (match.navy->sea_router.map == &map && match.navy->sea_router.bodies.size() == map.tile_count()) return;
  Result<SeaRouter> router = prepare_sea_router(map);
  WQ_ASSERT(router.has_value(), "the match's map was refused for the water routes");
  match.navy->sea_router = std::move(*router);
  match.water_routes = build_water_routes(map);
}

u32 fresh_search_generation(Match& match) {
  size_search_state(match.navy->sea_router, *match.map);
  return next_generation(match.navy->sea_router);
}

u32 water_body(const Match& match, u32 tile) {
  if (match.navy->sea_router.map != match.map.get()) return 0;
  const std::vector<u32>& bodies = match.navy->sea_router.bodies;
  return tile < bodies.size() ? bodies[tile] : 0;
}

std::optional<SeaRoute> open_sea_route(Match& match, u32 from, u32 to, u32 budget) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  if (from >= map.tile_count() || to >= map.tile_count() || !is_water(map, from) || !is_water(map, to)) {
    return std::nullopt;
  }
  size_search_state(match.navy->sea_router, map);
  return sea_astar(match, from, to, std::nullopt, budget);
}

std::optional<SeaRoute> find_sea_path(Match& match, u32 from, u32 to) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  if (from >= map.tile_count() || to >= map.tile_count()) return std::nullopt;
  ProfScope scope = prof_scope(TickStage::WaterRoutes);
  std::optional<SeaRoute> answer;
  if (!is_water(map, from) || !is_water(map, to)) {
    prof_scope_end(scope);
    return std::nullopt;
  }
  if (from == to) {
    prof_scope_end(scope);
    return SeaRoute{from};
  }
  SeaRouter& r = match.navy->sea_router;
  const u64 pair = u64{from} << 32 | to;
  if (remembers_no_route(r, from, to)) {
    prof_scope_end(scope);
    return std::nullopt;
  }
  if (std::optional<std::optional<SeaRoute>> kept = sea_memo_get(r.memo, from, to)) {
    answer = std::move(*kept);
  } else {
    size_search_state(r, map);
    if (match.water_routes.node_scratch.size() != match.water_routes.node_count()) {
      match.water_routes.node_scratch.assign(match.water_routes.node_count(), 0);
    }
    answer = search(match, from, to);
    sea_memo_put(r.memo, from, to, answer);
    if (!answer) sea_miss_put(r.misses, pair);
  }
  prof_scope_end(scope);
  return answer;
}

void open_route_budget(Match& match, u16 realm) {
  RouteBudget& b = match.navy->route_budget;
  if (b.budget_tick != match.tick) {
    b.groups.clear();
    b.window = false;
    b.budget_tick = match.tick;
  }
  b.window = false;
  if (!match.settings.cultures) return;
  if (!sea_paths_greek(match, realm)) return;
  if (group_of(b, realm) == nullptr) b.groups.push_back(RouteGroup{.realm = realm});
  b.window = true;
  b.window_realm = realm;
}

void open_route_budget_for_order(Match& match, u16 realm) {
  RouteBudget& b = match.navy->route_budget;
  if (b.budget_tick != match.tick || !match.settings.cultures || !sea_paths_greek(match, realm)) return;
  if (group_of(b, realm) == nullptr) return;
  b.window = true;
  b.window_realm = realm;
}

void close_route_budget(Match& match) { match.navy->route_budget.window = false; }

std::optional<SeaRoute> sea_route(Match& match, u32 from, u32 to) {
  refresh_map_after_terrain_change(match);
  RouteBudget& b = match.navy->route_budget;
  RouteGroup* group = b.window ? group_of(b, b.window_realm) : nullptr;
  if (group == nullptr) return find_sea_path(match, from, to);
  group->asks += 1;
  for (const RouteCacheEntry& e : group->cache) {
    if (e.from == from && e.to == to) {
      group->cache_hits += 1;
      return e.route;
    }
  }
  if (group->searches >= 3) return std::nullopt;
  group->searches += 1;
  std::optional<SeaRoute> route = find_sea_path(match, from, to);
  group->cache.push_back(RouteCacheEntry{.from = from, .to = to, .route = route});
  return route;
}

std::optional<u32> water_neighbour(const TileMap& map, u32 tile) {
  if (tile >= map.tile_count()) return std::nullopt;
  const NeighbourList list = neighbour_list(map, tile);
  std::optional<u32> water;
  for (u32 n : neighbour_slice(list)) {
    if ((map.terrain[n] & OCEAN_BIT) != 0 && is_water(map, n)) return n;
    if (!water && is_water(map, n)) water = n;
  }
  return water;
}

std::optional<u32> water_neighbour_in(const Match& match, u32 tile, u32 body) {
  const TileMap& map = *match.map;
  if (tile >= map.tile_count()) return std::nullopt;
  const NeighbourList list = neighbour_list(map, tile);
  for (u32 n : neighbour_slice(list)) {
    if (is_water(map, n) && water_body(match, n) == body) return n;
  }
  return std::nullopt;
}

std::optional<u32> coast_on_body(const Match& match, u16 realm, u32 body) {
  if (realm >= match.players.size()) return std::nullopt;
  const TileMap& map = *match.map;
  for (u32 tile : border_tiles(match, realm)) {
    const NeighbourList list = neighbour_list(map, tile);
    for (u32 n : neighbour_slice(list)) {
      if (is_water(map, n) && water_body(match, n) == body) return n;
    }
  }
  return std::nullopt;
}

std::vector<u32> coast_bodies(const Match& match, u16 realm) {
  std::vector<u32> bodies;
  if (realm >= match.players.size()) return bodies;
  const TileMap& map = *match.map;
  for (u32 tile : border_tiles(match, realm)) {
    const NeighbourList list = neighbour_list(map, tile);
    for (u32 n : neighbour_slice(list)) {
      const u32 body = water_body(match, n);
      if (body == 0 || !is_water(map, n)) continue;
      if (!bodies.empty() && bodies.back() == body) continue;
      const auto at = std::lower_bound(bodies.begin(), bodies.end(), body);
      if (at == bodies.end() || *at != body) bodies.insert(at, body);
    }
  }
  return bodies;
}

std::optional<u32> foreign_coast_by_sea(const Match& match, u16 realm, u32 tile) {
  constexpr u32 TAKEN_MOST = 20000;
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !is_water(map, tile)) return std::nullopt;
  std::vector<u8> seen(map.tile_count(), 0);
  std::vector<u32> queue{tile};  // first in, first out: `next` is the front
  seen[tile] = 1;
  for (usize next = 0; next < queue.size() && next < TAKEN_MOST; ++next) {
    const NeighbourList list = neighbour_list(map, queue[next]);
    for (u32 n : neighbour_slice(list)) {
      if (!is_water(map, n)) {
        if (match.tile_owner[n] != realm) return n;
        continue;
      }
      if (seen[n] == 0) {
        seen[n] = 1;
        queue.push_back(n);
      }
    }
  }
  return std::nullopt;
}

std::vector<u32> realm_port_tiles(const Match& match, u16 realm) {
  std::vector<u32> tiles;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Port && u.owner == realm) tiles.push_back(u.tile);
  }
  return tiles;
}

u32 water_step_toward(const TileMap& map, u32 tile, u32 goal) {
  u32 best = tile;
  f64 best_d = tile_distance(map, tile, goal);
  const NeighbourList list = neighbour_list(map, tile);
  for (u32 n : neighbour_slice(list)) {
    if (!is_water(map, n)) continue;
    const f64 d = tile_distance(map, n, goal);
    if (d < best_d) {
      best = n;
      best_d = d;
    }
  }
  return best;
}

}  // namespace wq::sim
