#pragma once
// Route searches over the land for rails and convoys: a flood that proves a goal
// reachable inside a box, and the cheapest route between two tiles.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Inclusive grid bounds.
struct SearchBox {
  i64 x0 = 0;
  i64 x1 = 0;
  i64 y0 = 0;
  i64 y1 = 0;
  friend bool operator==(const SearchBox&, const SearchBox&) = default;
};

// No route passes a closed tile or a tile inside a protected circle.
bool route_barred(const Match& match, u32 tile);

// Some tile may be barred: closed regions are on or the scenario keeps
// protected circles. Without either, `route_barred` is false for every tile.
bool routes_may_be_barred(const Match& match);

// A flood over land that is not barred, inside the box (clamped to the map),
// from `start` reaches `goal`.
bool land_reachable(const Match& match, u32 start, u32 goal, SearchBox box);

// The cheapest route from `from` to `to` (both included) inside a box 25 tiles
// around the two: land steps cost 3 to 5 by the height, water steps (only with
// `water`) `water_cost`. Without `water` both tiles must be land and joined over
// land. None when there is no route.
std::optional<std::vector<u32>> rail_route(const Match& match, u32 from, u32 to, bool water, u32 water_cost);

// The routes with water steps of `water_cost` from each of `froms` to one goal,
// each the answer of `rail_route(match, from, to, true, water_cost)`: the
// searches share the goal's cost field over all their boxes, kept for the
// routes asked of the same goal later.
std::vector<std::optional<std::vector<u32>>> rail_routes_to(const Match& match, std::span<const u32> froms, u32 to,
                                                            u32 water_cost);

// The routes over land from each of `froms` to one goal, each the answer of
// `rail_route(match, from, to, false, 0)`: asked together, the searches share
// the goal's cost field over land.
std::vector<std::optional<std::vector<u32>>> rail_land_routes_to(const Match& match, std::span<const u32> froms,
                                                                 u32 to);

}  // namespace wq::sim
