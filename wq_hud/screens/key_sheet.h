#pragma once
// The key sheet (F1): every key the match handles, with its line, in four
// groups side by side over the world. It opens from the key or the pause
// menu's "How to play", and with or without a match.

#include <string_view>

#include "wq_base/types.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

inline constexpr std::string_view KEY_SHEET_TITLE = "Keys";
inline constexpr std::string_view KEY_SHEET_CLOSE = "Close";

// The heading of a group of the sheet: 0 building keys, 1 orders, 2 panels,
// 3 view and game.
std::string_view key_sheet_heading(u8 section);

// The sheet, while the open panel is the key sheet (4); Close puts it away.
void key_sheet_panel(ui::Context& ctx, Hud& hud);

}  // namespace wq::hud
