#pragma once
// The steps of a named nation's mode plan: the answer to a hegemon, the
// humans' side against the AI, team play, doomsday, the Whiteout storm, the
// flag, the tour and the outsiders; and the least helpers they share (hostile neighbours, the strike candidate test and
// the tiles offered for a Defense Post).

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The weight factor of the match's difficulty.
f64 diff_factor(const Match& match);
// The land the shares are measured against: the map's land, less closed land
// in the Neighbours mode.
u64 plan_land_total(const Match& match);
// The nation leaves the realm alone as a strike: a friend, in its start grace,
// spared by its strategy, or already under the nation's attack.
bool spares_as_strike(const Match& match, u16 nation, u16 other);
// The realm's own land within `r` of (x, y) clear of every building, unless it
// already has a Defense Post within `r`; none without such tiles.
std::optional<std::vector<u32>> post_sites_near(const Match& match, u16 realm, i64 x, i64 y, i64 r);

// Against the realm that holds the hegemony (`match.hegemony_holder`).
void hegemony_response(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
// The tiles, in order, that carry no building and are not scorched, lie at least 4 tiles from every
// building and 18 from every Defense Post of the realm.
std::vector<u32> post_site_filter(const Match& match, u16 realm, const std::vector<u32>& tiles);
// The tile (x + dx, y + dy), within `r` of (x, y) and on the map, is closed
// and in one of the sorted lists.
bool closed_listed_tile_near(const Match& match, i64 x, i64 y, i64 r, i64 dy,
                             std::span<const std::span<const u32>> lists, i64 dx);
void versus_ai_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void team_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void doomsday_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void whiteout_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void flag_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void neighbours_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);
void tour_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan);

}  // namespace wq::sim
