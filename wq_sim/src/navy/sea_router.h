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
// 4 up, 5 the source), the queue of blocks and how far it was read.
struct CoarseFlood {
  u32 source = 0;
  std::vector<u8> dir;
  std::vector<u32> queue;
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

struct SeaRouter {
  const TileMap* map = nullptr;  // the map it was prepared for
  std::vector<u32> bodies;       // per tile: its water body from 1, 0 on land
  // Sized on the first search.
  std::vector<CoarseFlood> floods;
  u64 flood_uses = 0;
  std::vector<u32> corridor;  // per block: the generation that last put it in a corridor
  std::vector<u32> stamp;     // per tile: the generation of the search that last touched it
  std::vector<u32> cost;
  std::vector<u32> parent;
  std::vector<u64> open;  // the A* heap's storage, reused
  u32 generation = 0;
  SeaMemo memo;
};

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

// The water bodies of a map, ready for searches. Refused when the map is too
// large for the packed search keys (see `check_water_route_limits`).
Result<SeaRouter> prepare_sea_router(const TileMap& map);

}  // namespace wq::sim
