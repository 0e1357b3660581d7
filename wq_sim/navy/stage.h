#pragma once
// The steps of the naval phase that its files share.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"

namespace wq::sim {

// The slots the warships' looks over the units visit, taken once a naval
// phase: `ships` the warships, landing boats, trade ships and fortresses,
// `shells` the shells, both of the slots below `end`. A slot never changes its
// kind and new units are appended, so a list followed by every slot from `end`
// on visits the units of interest a walk over all of them meets, in its order.
//
// The listed ships are also kept by the cell of the map (SEA_CELL tiles
// square) of the tile each stood on when the lists were taken, so that a look
// within a reach visits the cells near it and not every ship. Ships move while
// the phase steps them: `moved` is the most tiles, along a row or a column,
// any listed ship has gone from its tile since (the phase raises it after each
// step; a ship moves only in its own step), and a look widens its cells by it.
inline constexpr u32 SEA_CELL = 64;
struct SeaUnits {
  std::vector<u32> ships;
  std::vector<u32> shells;
  u32 end = 0;
  u32 cols = 0;
  u32 rows = 0;
  std::vector<u32> cell_start;  // per cell, the first place in `by_cell`; one more at the end
  std::vector<u32> by_cell;     // the listed ships by cell, each cell's in slot order
  std::vector<u32> start_tile;  // per slot below `end`: its tile when the lists were taken
  u32 moved = 0;
  // The listed shells by owner (a shell never changes hands), each realm's in
  // slot order: `shells_start[r]..shells_start[r + 1]` of `shells_by_owner`.
  std::vector<u32> shells_start;
  std::vector<u32> shells_by_owner;
};
SeaUnits sea_units(const Match& match);
// The positions of the listed ships, by slot below `end` (those of the other
// slots left at the origin): a warship's look asks the position of itself and
// of the listed ships near it, and of none of the other slots below `end`, so
// with the lists it answers as with the positions of every unit.
Positions sea_positions(const Match& match, const SeaUnits& sea);
// The realm's port of the list nearest the tile (the earlier on equal
// distance) that touches the water body and, when a free berth is wanted,
// has fewer of the realm's warships docked than its level; the docked ships
// are counted from the lists when they are given.
std::optional<u32> nearest_dock_port(const Match& match, std::span<const DockPort> ports, u16 realm, u32 body, u32 tile,
                                     bool free_berth, const SeaUnits* sea);
// The listed shells of the realm, in slot order.
std::span<const u32> sea_shells_of(const SeaUnits& sea, u16 realm);
// Notes how far the unit in the slot has gone from its tile when the lists were taken.
void note_sea_move(SeaUnits& sea, const Match& match, u32 slot);
// The listed ships whose tile may lie within `reach` tiles along both the row
// and the column of the tile, or of the second tile when there is one, in
// slot order: every listed ship that does is among them.
void sea_ships_near(const Match& match, const SeaUnits& sea, u32 tile, u32 reach, std::optional<std::pair<u32, u32>> also,
                    std::vector<u32>& out);

// Calls `visit(slot)` for each slot of `listed` below the unit count, then for
// every slot from `end` on, while it returns true; without a list, for every slot.
template <class Visit>
void each_sea_slot(const Match& match, const std::vector<u32>* listed, u32 end, Visit&& visit) {
  const usize count = match.units.size();
  usize from = 0;
  if (listed != nullptr) {
    for (u32 slot : *listed) {
      if (slot < count && !visit(slot)) return;
    }
    from = end;
  }
  for (usize i = from; i < count; ++i) {
    if (!visit(static_cast<u32>(i))) return;
  }
}

WarshipPlan warship_plan(const Match& match, u32 ship, std::span<const DockPort> ports, bool hunting, bool chasing,
                         const Positions* positions, const SeaUnits* sea);

// `sea_route` between the waters of two ports, which merchants ask again and
// again: the routes found are kept beside the map (at most 512 KiB of them,
// the longest unused forgotten first). The route is a function of the map's
// water and its two ends alone, and a terrain change replaces the map, so a
// kept route holds for as long as its map is played. Under a Greek realm's
// ration of searches every question is asked, so that it counts.
std::optional<SeaRoute> port_sea_route(Match& match, u32 from, u32 to);
// Forgets every kept answer (for tests and benchmarks that time a first search).
void forget_kept_sea_routes();

// The warship in the slot: mending, retreat and docking, then aiming and movement.
void warship_step(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions,
                  const SeaUnits& sea);
// Every ready port may send a trade ship.
void merchants_out(Match& match);
void trade_ship_step(Match& match, u32 slot);
void landing_boat_step(Match& match, u32 slot);

}  // namespace wq::sim
