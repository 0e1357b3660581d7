#pragma once
// The icon kinds' names as the code spells them ("ChevronRight"), for the test
// messages and the gallery pictures that name each icon.

#include <cstddef>

#include "wq_ui/widgets/icons.h"

namespace wq::ui {

inline const char* icon_kind_name(IconKind kind) {
  static constexpr const char* NAMES[ICON_KIND_COUNT] = {
      "Warship", "City",     "Port",       "DefensePost",  "MissileSilo", "SamLauncher",    "Factory",   "Airport", "Reactor",
      "Laboratory", "LaunchPad", "Fortress", "Trefoil",   "TrefoilRing", "Mirv",           "Coin",      "Person",  "Shield",
      "Mountains", "Satellite", "Figure",   "Jet",        "LaserSatellite", "Broadcast",   "Castle",    "Target",  "ChevronRight",
      "Lock",      "Close",     "Grid",     "Sliders",    "ChevronDown", "ChevronLeft",    "Star",      "Play",    "Check",
      "Fronts",    "Share",     "Retreat",  "Alliance",   "Hourglass",   "Bell",           "Flag",      "Cards",   "Speaker",
      "Forbidden", "Mouse",     "Touch",    "Branch"};
  const auto k = static_cast<std::size_t>(kind);
  return k < ICON_KIND_COUNT ? NAMES[k] : "?";
}

}  // namespace wq::ui
