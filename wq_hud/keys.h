#pragma once
// The key sheet: each handled key of a match, its label, its line in the sheet
// and what it does. The HUD draws the sheet; the window handles the keys.

#include <array>
#include <string_view>

#include "wq_base/types.h"

namespace wq::hud {

enum class KeyKind : u8 { Build, Bomb, Warship, Jam, Lasers, LandingBoat, Panel, Command };

// The commands of the Command rows.
enum class KeyCommand : u8 {
  Pause,
  Faster,
  Slower,
  FrameWorld,
  Back,
  ShareUp,
  ShareDown,
  Centre,
  Upgrade,
  Sound,
  CallOff,
  Retaliate,
  CultureItem,
  RealmCard,
  AnswerAlliance,
  FullScreen,
};

struct KeySheetRow {
  std::string_view key;   // the label shown for the key
  std::string_view text;  // its line in the sheet
  KeyKind kind;
  u8 argument;  // the structure kind, bomb, panel or command
  u32 code;     // the physical key
  u8 section;   // 0 building keys, 1 orders, 2 panels, 3 view and game
};

inline constexpr usize KEY_SHEET_ROWS = 38;
extern const std::array<KeySheetRow, KEY_SHEET_ROWS> KEY_SHEET;

// The sheet's row of a physical key.
const KeySheetRow* key_sheet_row(u32 code);

}  // namespace wq::hud
