#pragma once
// The player's fleet: several of the local realm's warships selected at once
// (by a dragged box, or added and removed one by one) beside the single
// selected unit, and the orders that send them to the sea. The selection keeps
// the ships' ids as well as their slots, so that it outlives changes of slot;
// ships that sank, changed hands or were never the player's warships drop out
// when the fleet is read.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::app {

struct FleetSelection {
  std::vector<u32> fleet_slots;  // ascending, without repeats
  std::vector<u32> fleet_ids;    // the ids of `fleet_slots` when the selection was set
  std::optional<u32> fleet_lead;  // the selected unit when the selection was set
};

enum class FleetMode : u8 { Replace, Add, Toggle };

// A live warship of the local realm in that slot.
bool own_warship_slot(const sim::Match& match, std::optional<u16> local, u32 slot);

// Sets the selection from the given slots by the mode; the selected unit becomes
// the lowest slot of the result (none when it is empty). Toggling removes a slot
// already selected and adds one that is not.
void select_fleet(FleetSelection& fleet, std::optional<u32>& selected, const sim::Match& match,
                  std::optional<u16> local, std::span<const u32> slots, FleetMode mode);
// The fleet now, as unit slots ascending: the ships kept by id while the
// selected unit is still the one the fleet was set with; a single own warship
// once another unit was selected; nothing when that unit is not the player's
// warship.
std::vector<u32> selected_fleet(const FleetSelection& fleet, std::optional<u32> selected, const sim::Match& match,
                                std::optional<u16> local);

// The orders that send warships (ids) to a water tile: one MoveWarship for a
// single ship, else SendFleet orders of at most 64 ships each, in order. None
// for land or no ships.
std::vector<sim::Action> fleet_orders(const sim::Match& match, std::span<const u32> ids, u32 tile);

}  // namespace wq::app
