#pragma once
// A scenario's seats on the map: the start tile of a scenario point, the start
// areas that grow around the seats' and the human's starts, what a seat's
// `Start` hands out (gold, troops and buildings), a seat that enters the match
// later, the structures that a scenario places without a price, and the land
// census of a disc that the region conditions read.
//
// Scenario positions and radii are written for the full grid: a point is divided
// by the scenario's scale (1, 2 or 4) as signed integers truncated toward zero,
// and a radius r above 0 becomes the larger of r / scale and 1.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/scenario.h"

namespace wq::sim {

// 0 stays 0; any other radius becomes max(r / scale, 1).
u32 scenario_radius(u32 r, i32 scale);
// The tile of a scenario position, divided by the match's scenario scale (1
// without a scenario); none when it falls off the map. No land search.
std::optional<u32> scenario_tile(const Match& match, Position at);

// The start tile of a scenario point: its scaled tile when that is land, else
// the nearest land within 40 tiles; none off the map or far from land.
std::optional<u32> seat_start_tile(const Match& match, Position at);

// One source of starting land: a tile and the realm it grows for.
struct StartSeed {
  u32 tile = 0;
  u16 realm = 0;
  friend auto operator<=>(const StartSeed&, const StartSeed&) = default;
};
// Grows every seed together, ring after ring, each up to its realm's budget of
// rings (`budgets` by realm id; a realm past the list has 0), over land that is
// Nobody's, not closed and outside every wild circle; where two reach one tile
// in the same ring, the lower tile, then the lower realm, takes it. One byte per
// realm id: 1 when the realm got at least its seed tile.
std::vector<u8> claim_start_areas(Match& match, std::span<const StartSeed> seeds, std::span<const u32> budgets);

// The realm's gold becomes the start's gold; troops above 0 are split between
// troops and workers by the realm's troop ratio; the start's structures are
// placed on the realm's own free tiles (their points divided by `scale`).
void apply_seat_start(Match& match, u16 realm, const Start& start, i32 scale);

// Places a complete structure of a placeable kind (City, Port, DefensePost,
// MissileSilo, SamLauncher, Factory, Airport, Reactor, Laboratory, LaunchPad) at
// max(level, 1) on a tile that the realm owns and on which nothing stands, with
// no price; its levels count as bought. False, and nothing changes, otherwise.
bool scenario_place_structure(Match& match, u16 realm, UnitKind kind, u32 tile, u32 level);

// Lets a waiting seat enter now: its waiting flag is cleared; when its point
// gives a start tile, its realm takes its start area there (or the ordinary
// start) and its `Start`. Nothing happens for a seat that is not waiting.
void enter_seat(Match& match, usize seat);

// The land tiles of the disc (edge included, clipped to the map) and, by realm
// id, how many of them each realm owns (one entry per realm of the match; an
// owner id past the realm list is not counted).
struct DiscCensus {
  u32 land = 0;
  std::vector<u32> owned;
};
DiscCensus land_in_disc(const Match& match, i64 cx, i64 cy, u32 radius);
// The realm's share of the disc's land around the tile, in permille (0 when the
// disc holds no land).
u32 realm_permille_in_disc(const Match& match, u16 realm, u32 centre, u32 radius);

}  // namespace wq::sim
