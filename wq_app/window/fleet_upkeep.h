#pragma once
// The fleet and the selected unit kept valid from frame to frame: the fleet is
// carried over by unit id, lost ships fall out, a new selection replaces the
// fleet, and a selection left alone follows the fleet's first ship. Runs once a
// frame before the world view is updated; both live in the window's session,
// outside the match's state.

#include <optional>

#include "wq_app/window/fleet.h"

namespace wq::app {

void fleet_upkeep(FleetSelection& fleet, std::optional<u32>& selected, const sim::Match& match,
                  std::optional<u16> local);

}  // namespace wq::app
