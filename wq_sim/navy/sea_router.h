#pragma once
// The working state of the searches over water, kept in the match beside the
// rules: the water body of every tile, the kept floods of the coarse block
// grid, the per-tile search records, the memo of answered routes and the
// per-realm ration of searches. None of it is game state (a route is a pure
// function of the map and its two ends), so none of it is hashed; every map is
// ordered and every queue first-in first-out so that it behaves the same on
// every machine.

#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/map.h"

namespace wq::sim {

using SeaRoute = std::vector<u32>;

// One kept flood of the coarse grid from a source block: per block the step
// that leads one block nearer the source (0 unvisited, 1 right, 2 left, 3 down,
// 4 up, 5 the source, 6 a block without water), the queue of the blocks it marked (`filled` of them;
// its room grows with the flood) and how far it was read.
struct CoarseFlood {
  u32 source = 0;
  std::vector<u8> dir;
  std::vector<u32> queue;
  usize filled = 0;
  usize read = 0;
  u64 used = 0;
};

inline constexpr usize SEA_MEMO_ENTRIES = 256;
inline constexpr usize SEA_MEMO_TILES = 0x40000;

// Answered searches by (from, to), the oldest first out.
struct SeaMemo {
  std::map<std::pair<u32, u32>, std::optional<SeaRoute>> entries;
  std::deque<std::pair<u32, u32>> order;
  usize tiles = 0;
};

// The pairs whose search found no route, each as from << 32 | to (a search
// between one tile and itself always has one, so no key is 0, the empty
// slot): a table with open addressing, emptied whole when three quarters
// full. It is only asked whether it holds a pair, never walked, and lives
// with the router, so a new map starts it empty. It outlasts the memo, whose
// few entries the hunts' searches push out within some ticks.
inline constexpr usize SEA_MISS_SLOTS = 1 << 15;
struct SeaMisses {
  std::vector<u64> slots;  // sized at the first pair
  usize held = 0;
};

// One tile's record in a search: the generation of the search that last
// reached it, and its cost beside the step that reached it (`SEA_STEP_*`: from
// the tile's right, left, lower or upper neighbour). One record a tile keeps a
// visit to one cache line.
enum : u32 { SEA_STEP_LEFT = 0, SEA_STEP_RIGHT = 1, SEA_STEP_UP = 2, SEA_STEP_DOWN = 3 };
struct SeaMark {
  u32 stamp = 0;
  u32 packed = 0;  // cost << 2 | step
  constexpr u32 cost() const { return packed >> 2; }
  constexpr u32 step() const { return packed & 3; }
};
constexpr SeaMark sea_mark(u32 stamp, u32 cost, u32 step = 0) { return {stamp, cost << 2 | step}; }

// The working lists of the route search (see `sea_astar`): the tiles of the
// sum of cost and estimate being flooded, and those one step away from it,
// each as y << 32 | x.
struct SeaFlood {
  std::vector<u64> level;
  std::vector<u64> next;
};

struct SeaRouter {
  const TileMap* map = nullptr;  // the map it was prepared for
  std::vector<u32> bodies;       // per tile: its water body from 1, 0 on land
  std::vector<CoarseFlood> floods;
  std::vector<u8> fresh_flood;  // a flood's marks before it starts: dry blocks, the rest unvisited
  u64 flood_uses = 0;
  // Sized with the bodies, once for the map.
  std::vector<u32> corridor;  // per block: the generation that last put it in a corridor
  std::vector<SeaMark> marks;  // per tile
  SeaFlood flood;              // the search's lists, reused
  u32 generation = 0;
  SeaMemo memo;
  SeaMisses misses;
};

// Whether the router remembers that the search from `from` to `to` found no route.
bool remembers_no_route(const SeaRouter& r, u32 from, u32 to);

// A Greek realm's ration of fresh searches within one tick.
struct RouteCacheEntry {
  u32 from = 0;
  u32 to = 0;
  std::optional<SeaRoute> route;
};
struct RouteGroup {
  std::vector<RouteCacheEntry> cache;
  u32 searches = 0;
  u32 asks = 0;
  u32 cache_hits = 0;
  u16 realm = 0;
};
struct RouteBudget {
  bool window = false;
  u16 window_realm = 0;
  u32 budget_tick = 0;
  std::vector<RouteGroup> groups;
};

struct Match;

// The route over the whole water body that an A* taking tiles by the least
// (estimate + cost, cost, tile), with the Manhattan estimate, finds when it
// takes at most `budget` tiles besides `to`; none past that, or between land
// or other bodies. The last search that `find_sea_path` tries, with a budget of
// 30000 tiles, when both ends lie on one body.
std::optional<SeaRoute> open_sea_route(Match& match, u32 from, u32 to, u32 budget);

// The water bodies of a map, ready for searches. Refused when the map is too
// large for the packed search keys (see `check_water_route_limits`).
Result<SeaRouter> prepare_sea_router(const TileMap& map);

}  // namespace wq::sim
