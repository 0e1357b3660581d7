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

// A coloured run of a row's figure (the colour's bytes R, G, B, A).
struct ArmsRun {
  std::string text;
  std::array<u8, 4> colour{};
  friend bool operator==(const ArmsRun&, const ArmsRun&) = default;
};

struct ArmsDockRow {
  std::string name;
  std::vector<ArmsRun> runs;  // one or none
  std::optional<std::string> status;
  std::string description;
  u8 aim = 0;   // the aim mode a tap arms
  u8 kind = 0;  // its sub-value (a bomb's index)
  u8 row_type = 0;      // 0 a tool row, 1 a satellite row
  bool direct = false;  // a satellite row whose tap arms its aim instead of launching
  u8 order = 0;         // a satellite row's launch: 0 laser, 1 propaganda
  bool can_build = false;
  bool selected = false;
  u8 slot = 0;
  std::string hotkey;
  bool short_of_gold = false;
  f32 progress = 0;  // gold over the price
  friend bool operator==(const ArmsDockRow&, const ArmsDockRow&) = default;
};

inline constexpr std::array<u8, 4> ARMS_GREY{132, 142, 166, 255};
inline constexpr std::array<u8, 4> ARMS_GOLD{255, 205, 82, 255};
inline constexpr std::array<u8, 4> ARMS_AMBER{255, 179, 71, 255};

inline constexpr std::array<u8, 4> ARMS_GREEN{94, 227, 111, 255};

// The rows in their order for the realm, with the armed aim (mode and sub-value).
// A tapped row goes to `phone_select_action` as its tray entry
// (`arms_row_entry`): a tool row and a direct satellite row arm their aim, any
// other satellite row launches its craft.
std::vector<ArmsDockRow> arms_dock_rows(const sim::Match& match, u16 realm, u8 aim_mode, u8 aim_kind);
BuildSheetEntry arms_row_entry(const ArmsDockRow& row);

}  // namespace wq::hud
