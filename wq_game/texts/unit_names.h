#pragma once
// The display names of the unit kinds, as reports, refusals and the interface
// print them ("SAM Launcher", "Cargo Plane", "Wanderburg").

#include <optional>
#include <string_view>

#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"

namespace wq::game {

// The table and its lookup live beside the unit record, where the simulation
// and the reports read them too.
using sim::unit_kind_display_name;
using sim::unit_kind_names;

// The kind whose display name or identifier name ("MissileSilo") equals the text
// when both are cut to their letters and digits and lower-cased ("Missile Silo",
// "MissileSilo" and "missile_silo" all name MissileSilo); kinds are tried in
// order. Bytes beyond ASCII are kept, so they match nothing. None when no kind
// matches.
std::optional<sim::UnitKind> unit_kind_from_name(std::string_view text);

}  // namespace wq::game
