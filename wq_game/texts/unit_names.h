#pragma once
// The display names of the unit kinds, as reports, refusals and the interface
// print them ("SAM Launcher", "Cargo Plane", "Wanderburg").

#include <array>
#include <optional>
#include <string_view>

#include "wq_sim/kinds.h"

namespace wq::game {

// One name per `UnitKind`, in kind order.
inline constexpr std::array<std::string_view, sim::UNIT_KIND_COUNT> unit_kind_names{
    "City",        "Port",        "Defense Post", "Missile Silo", "SAM Launcher",   "Factory",
    "Airport",     "Train",       "Cargo Plane",  "Warship",      "Transport",      "Trade Ship",
    "Nuke",        "Shell",       "Fighter Wing", "Reactor",      "Laboratory",     "Launch Pad",
    "Wanderburg",  "Satellite",   "Warhead Convoy", "Stronghold", "Supreme Leader"};

constexpr std::string_view unit_kind_display_name(sim::UnitKind kind) {
  return unit_kind_names[static_cast<usize>(kind)];
}

// The kind whose display name or identifier name ("MissileSilo") equals the text
// when both are cut to their letters and digits and lower-cased ("Missile Silo",
// "MissileSilo" and "missile_silo" all name MissileSilo); kinds are tried in
// order. Bytes beyond ASCII are kept, so they match nothing. None when no kind
// matches.
std::optional<sim::UnitKind> unit_kind_from_name(std::string_view text);

}  // namespace wq::game
