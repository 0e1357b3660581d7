// Routes over water: a flood over the coarse block grid finds a band of blocks
// between the two ends, an A* over tiles runs inside the band (a narrow band
// first, then a wide one), and only when both fail an A* without a band and
// with a small budget. Answers, no route included, are remembered.

#include <algorithm>
#include <bit>
#include <deque>

#include "wq_base/panic.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/prof.h"

namespace wq::sim {

namespace {

constexpr u32 CORRIDOR_BUDGET = 200000;
constexpr u32 OPEN_SEA_BUDGET = 30000;
constexpr usize KEPT_FLOODS = 16;
constexpr u8 FROM_SOURCE = 5;

bool is_water(const TileMap& map, u32 tile) { return (map.terrain[tile] & LAND_BIT) == 0; }

u32 manhattan(const TileMap& map, u32 a, u32 b) {
  const u32 ax = map.x_of(a), ay = map.y_of(a), bx = map.x_of(b), by = map.y_of(b);
  return (ax > bx ? ax - bx : bx - ax) + (ay > by ? ay - by : by - ay);
}

void size_search_state(SeaRouter& r, const TileMap& map) {
  if (r.marks.size() == map.tile_count()) return;
  r.marks.assign(map.tile_count(), SeaMark{});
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
    // Every block a flood marked is in its queue: clearing those clears it.
    if (flood->dir.size() == wb.water.size()) {
      for (u32 b : flood->queue) flood->dir[b] = 0;
    } else {
      flood->dir.assign(wb.water.size(), 0);
    }
    flood->dir[source] = FROM_SOURCE;
    flood->queue.assign(1, source);
    flood->read = 0;
  }
  flood->used = r.flood_uses;
  const BlockColumn column(wb.cols, wb.water.size());
  while (flood->dir[goal] == 0 && flood->read < flood->queue.size()) {
    const u32 m = flood->queue[flood->read++];
    const u32 x = column(m);
    const auto visit = [&](u32 n, u8 dir) {
      if (flood->dir[n] == 0 && wb.water[n] != 0) {
        flood->dir[n] = dir;
        flood->queue.push_back(n);
      }
    };
    if (x > 0) visit(m - 1, 1);
    if (x + 1 < wb.cols) visit(m + 1, 2);
    if (m >= wb.cols) visit(m - wb.cols, 3);
    if (m + wb.cols < wb.water.size()) visit(m + wb.cols, 4);
  }
  return flood->dir[goal] != 0 ? flood : nullptr;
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

// Takes the open tile with the least (estimate, cost, tile) from `open`, or
// none when it is empty; `f` and `g` hold the estimate and cost being taken.
// Exact because a pushed key never sorts before the last one taken (see `SeaOpen`).
std::optional<u32> take_open(SeaOpen& open, usize& now_at, usize& level_at, u32& f, u32& g) {
  while (now_at == open.now.size()) {
    if (open.later.empty() && level_at == open.level.size()) {
      if (open.next_level.empty()) return std::nullopt;
      // The next level was filled in the order its tiles were reached, from
      // tiles taken by rising cost, so its costs already ascend: each cost's
      // tiles are sorted below as they are taken.
      open.level.swap(open.next_level);
      open.next_level.clear();
      level_at = 0;
      f += 2;
      g = static_cast<u32>(open.level.front() >> 24);
    } else {
      g = open.later.empty() ? static_cast<u32>(open.level[level_at] >> 24) : g + 1;
    }
    open.now.swap(open.later);
    open.later.clear();
    for (; level_at < open.level.size() && open.level[level_at] >> 24 == g; ++level_at) {
      open.now.push_back(static_cast<u32>(open.level[level_at] & 0xFFFFFF));
    }
    if (open.now.size() > 1) std::sort(open.now.begin(), open.now.end());
    now_at = 0;
  }
  return open.now[now_at++];
}

// A* over water tiles; with `corridor_gen` only tiles of blocks of that corridor.
//
// Every step costs one and the estimate is the Manhattan distance, so a step
// keeps a key's estimate or adds two: the open tiles hold two estimates only,
// and `take_open` hands them out in the order of one heap over (estimate,
// cost, tile).
std::optional<SeaRoute> sea_astar(Match& match, u32 from, u32 to, std::optional<u32> corridor_gen, u32 budget) {
  const TileMap& map = *match.map;
  SeaRouter& r = match.navy->sea_router;
  const u32 t = next_generation(r);
  const u32 shift = static_cast<u32>(std::countr_zero(map.water_blocks.block));
  SeaOpen& open = r.open;
  open.level.clear();
  open.next_level.clear();
  open.later.clear();
  open.now.assign(1, from);
  usize now_at = 0, level_at = 0;
  u32 f = manhattan(map, from, to), g = 0;
  r.marks[from] = sea_mark(t, 0);
  u32 expansions = 0;
  // Coordinates follow the step taken, so the search divides once a tile.
  const u32 to_x = map.x_of(to), to_y = map.y_of(to);
  const auto gap = [](u32 a, u32 b) { return a > b ? a - b : b - a; };
  // The tables the loop reads, held apart from the lists it grows.
  const u8* terrain = map.terrain.data();
  const u32* corridor = r.corridor.data();
  SeaMark* marks = r.marks.data();
  const u32 width = map.width, height = map.height, cols = map.water_blocks.cols;
  const bool banded = corridor_gen.has_value();
  const u32 band = corridor_gen.value_or(0);
  while (const std::optional<u32> taken = take_open(open, now_at, level_at, f, g)) {
    const u32 tile = *taken;
    if (g > marks[tile].cost()) continue;  // a stale key
    if (tile == to) {
      SeaRoute route;
      for (u32 at = to; at != from;) {
        route.push_back(at);
        switch (marks[at].step()) {
          case SEA_STEP_LEFT: at += 1; break;
          case SEA_STEP_RIGHT: at -= 1; break;
          case SEA_STEP_UP: at += width; break;
          default: at -= width; break;
        }
      }
      route.push_back(from);
      std::reverse(route.begin(), route.end());
      return route;
    }
    if (++expansions > budget) return std::nullopt;
    const u32 x = tile % width, y = tile / width;
    const auto visit = [&](u32 n, u32 nx, u32 ny, u32 step) __attribute__((always_inline)) {
      if ((terrain[n] & LAND_BIT) != 0) return;
      if (banded && corridor[(nx >> shift) + cols * (ny >> shift)] != band) return;
      const u32 ng = g + 1;
      SeaMark& mark = marks[n];
      if (mark.stamp == t && ng >= mark.cost()) return;
      mark = sea_mark(t, ng, step);
      // The estimate stays or grows by two.
      if (ng + gap(nx, to_x) + gap(ny, to_y) == f) {
        open.later.push_back(n);
      } else {
        open.next_level.push_back(u64{ng} << 24 | n);
      }
    };
    if (x > 0) visit(tile - 1, x - 1, y, SEA_STEP_LEFT);
    if (x + 1 < width) visit(tile + 1, x + 1, y, SEA_STEP_RIGHT);
    if (y > 0) visit(tile - width, x, y - 1, SEA_STEP_UP);
    if (y + 1 < height) visit(tile + width, x, y + 1, SEA_STEP_DOWN);
  }
  return std::nullopt;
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
    if (!corridor_reaches(match, from, to, gen)) {
      next_generation(r);
      continue;
    }
    if (auto route = sea_astar(match, from, to, gen, CORRIDOR_BUDGET)) return route;
  }
  if (body != 0 && body == goal_body) return sea_astar(match, from, to, std::nullopt, OPEN_SEA_BUDGET);
  next_generation(r);
  return std::nullopt;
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

Result<SeaRouter> prepare_sea_router(const TileMap& map) {
  WQ_CHECK(check_water_route_limits(map.width, map.height));
  SeaRouter r;
  r.map = &map;
  r.bodies = label_components(map.width, map.height, map.terrain, false).labels;
  return r;
}

void sync_map_tables(Match& match) {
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

std::optional<SeaRoute> find_sea_path(Match& match, u32 from, u32 to) {
  sync_map_tables(match);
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
  const auto kept = r.memo.entries.find({from, to});
  if (kept != r.memo.entries.end()) {
    answer = kept->second;
  } else {
    size_search_state(r, map);
    if (match.water_routes.node_scratch.size() != match.water_routes.node_count()) {
      match.water_routes.node_scratch.assign(match.water_routes.node_count(), 0);
    }
    answer = search(match, from, to);
    sea_memo_put(r.memo, from, to, answer);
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
  sync_map_tables(match);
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
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !is_water(map, tile)) return std::nullopt;
  std::vector<u8> seen(map.tile_count(), 0);
  std::deque<u32> queue{tile};
  seen[tile] = 1;
  u32 taken = 0;
  while (!queue.empty() && taken < 20000) {
    const u32 t = queue.front();
    queue.pop_front();
    ++taken;
    const NeighbourList list = neighbour_list(map, t);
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

u32 greedy_water_step(const TileMap& map, u32 tile, u32 goal) {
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
