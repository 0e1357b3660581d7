#pragma once
// The main menu's calls into the leaderboard: the card or its button on the
// desktop page, and the touch page's button and sheet. Without a board (a HUD
// made without one) each draws nothing and gives back an empty rectangle where the
// caller needs one.

#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/leaderboard/board_card.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/hud.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

// The leaderboard under the status box on wide layouts, else under Quit: the
// card where it fits, else the "Most wins" button beside the version line.
inline void leaderboard_panel(ui::Ui& ui, Hud& hud, const MenuLayout& layout) {
  HomeBoardLayout board;
  board.anchor = layout.status_box ? *layout.status_box : layout.quit_rect;
  board.lower = ui::Rect{{layout.footer[0].x, layout.footer[0].y}, {layout.footer[1].x, layout.footer[1].y + 1}};
  board.scale = layout.scale;
  board.layout_class = layout.mode;
  board.version_anchor = layout.footer[1];
  board.version_width = ui.painter().layout_no_wrap(platform::menu_version_line(), ui::body_font(12), ui::WHITE)->size().x;
  const ui::Rect column = layout.mode == MENU_NARROW ? layout.phone_column : layout.card_rects[0];
  board.column_left = column.min.x;
  board.column_right = column.max.x;
  home_board(ui, hud.board.get(), board);
}
// The touch form of the leaderboard entry from a top-left point, the "Most
// wins" button; its rectangle (empty without a board). The menu stays inert
// while the sheet it opens is up.
inline ui::Rect phone_leaderboard_entry(ui::Ui& ui, Hud& hud, ui::Pos2 at, f32 scale) {
  if (!hud.board) return ui::Rect{at, at};
  const ui::Rect rect = phone_home_board_button(ui, *hud.board, at, scale);
  hud.board_open = hud.board->sheet_open;
  return rect;
}
// The touch form of the leaderboard sheet while it is open.
inline void phone_leaderboard_sheet(ui::Ui& ui, Hud& hud, f32 scale) {
  if (!hud.board) {
    hud.board_open = false;
    return;
  }
  phone_board_sheet(ui.ctx(), *hud.board, scale);
  hud.board_open = hud.board->sheet_open;
}

}  // namespace wq::hud
