#pragma once
// The entries of the dock's Build and Arsenal trays for a realm, made from the
// match: the key sheet's buildings and weapons that the realm may use now, with
// their looks, their hover lines and what a click does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/panels/dock_trays.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The Build tray's entries of the realm, in tray order: the key sheet's
// buildings, the Launch Pad once Satellites are known and the Wanderburg once
// researched and not yet built. `touch` drops the key badges.
// The Laboratory's tile shows the realm's lab levels: at the cap of four,
// those going up counted, it reads "4/4 max" and cannot be used.
// `selected` (the selected unit's slot) lights the touch tray's own Wanderburg while it is the one selected.
std::vector<TrayEntry> build_sheet_entries(const sim::Match& match, u16 realm, ArmedPair armed, bool touch,
                                                std::optional<u32> selected = std::nullopt);
// The Laboratory's lab line before its description: the levels counting those
// going up (`building`) against the cap, and the speed the finished ones give.
std::string lab_cap_sentence(u32 building, u32 finished, std::string_view description);
// The Arsenal tray's: the landing boat, the warship with a port, the bombs
// with a silo (hydrogen and MIRV once researched), the laser and jam
// satellites with a Launch Pad.
std::vector<TrayEntry> arsenal_tray_entries(const sim::Match& match, u16 realm, ArmedPair armed);

}  // namespace wq::hud
