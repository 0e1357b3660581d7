#pragma once
// The rows of the phone's arms drawer for one realm: the landing boat, the
// airlift, the warships, the three bombs and the two satellites, each with its
// figure, its state and what a tap on it arms or sends. Made from the match
// each frame; nothing here draws.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/panels/dock_trays.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

inline constexpr std::array<u8, 4> ARMS_GREY{132, 142, 166, 255};
inline constexpr std::array<u8, 4> ARMS_GOLD{255, 205, 82, 255};
inline constexpr std::array<u8, 4> ARMS_AMBER{255, 179, 71, 255};

inline constexpr std::array<u8, 4> ARMS_GREEN{94, 227, 111, 255};

// The rows in their order for the realm, with the armed aim (mode and sub-value).
// A tapped row goes to `phone_select_action` as its tray entry
// (`arms_row_entry`): a tool row and a direct satellite row arm their aim, any
// other satellite row launches its craft.
std::vector<BuildSheetEntry> arms_dock_rows(const sim::Match& match, u16 realm, u8 aim_mode, u8 aim_kind);
TrayEntry arms_row_entry(const BuildSheetEntry& row);

}  // namespace wq::hud
