#pragma once
// The leaderboard's faces: the "MOST WINS" card under the home page's menu
// column and the board panel that a sheet shows, with the rules they share
// (which rows are shown, which one is the player's own, the date of an old
// copy, each state's note).
//
// The home page calls `home_board` once a frame with its layout; the
// card is drawn only where it fits under the menu column.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

struct SheetHead;

inline constexpr std::string_view BOARD_CARD_TITLE = "MOST WINS";
inline constexpr std::string_view BOARD_FRESH_CAPTION = "Online matches \u00b7 by player name";
inline constexpr std::string_view BOARD_NO_WINS = "No wins yet. Win an online match to be on the board.";
inline constexpr std::string_view BOARD_NOT_ASKED = "Play online to see the board.";
inline constexpr std::string_view BOARD_LOADING = "Loading the board\u2026";
inline constexpr std::string_view BOARD_OFFLINE = "No connection to the server.";
inline constexpr std::string_view BOARD_NOT_OFFERED = "The board is not on this server yet.";
// The name the Multiplayer form gives a player who typed none.
inline constexpr std::string_view BOARD_DEFAULT_NAME = "Player";

// "21 Oct": the UTC day of the month without a leading zero and the month's
// three letters, for seconds since 1970.
std::string board_date_text(u64 seconds);

// Whether a row's name is the player's: both trimmed and lower-cased, and never
// for the default name.
bool is_own_row(std::string_view player, std::string_view row);

// The note a state shows in place of rows; none when it shows rows.
std::optional<std::string> board_state_note(const BoardState& state);

// The board a state shows rows of (a fresh board or an old copy with rows).
const net::Cached* board_with_rows(const BoardState& state);

// The first `limit` rows, in the server's order.
std::vector<net::BoardRow> board_shown_rows(const net::Cached& board, usize limit);
// The player's own row under the list: `you`, unless the player has the default
// name or a shown row has the same name.
std::optional<net::BoardRow> board_own_row(const net::Cached& board, std::span<const net::BoardRow> shown);

// The caption lines under the rows: one line, or two when `split`.
std::vector<std::string> board_caption_lines(const BoardState& state, bool split);

// A name of more than 24 characters cut to 23 and "…".
std::string board_row_name(std::string_view name);

struct BoardColumns {
  f32 rank = 0;
  f32 wins = 0;
  f32 games = 0;
};
BoardColumns board_columns(ui::Painter& painter, std::span<const net::BoardRow> rows, bool touch, f32 scale);
// One row painted across the rectangle: rank, name, wins and "of {games}".
void board_row(ui::Painter& painter, ui::Rect rect, const net::BoardRow& row, bool own, const BoardColumns& columns,
               bool touch, f32 scale, f32 gap);
// The rows in the board's order, each in a strip of `row_size` from the
// layout, the player's own marked (never under the default name).
void board_rows(ui::Ui& ui, std::span<const net::BoardRow> rows, ui::Vec2 row_size, std::string_view player,
                const BoardColumns& columns, bool touch, f32 scale, f32 gap);

// A sheet's content: the note of a state without rows, else the first ten
// rows in a scrolling list, the player's own row under a line, and the captions.
void board_panel(ui::Ui& ui, const BoardState& state, bool touch, f32 scale, f32 row_height, bool split_captions,
                 f32 height);

// What the home page tells the board of its layout.
struct HomeBoardLayout {
  u8 layout_class = 0;                // 0 the desktop
  std::optional<ui::Rect> anchor;     // the menu column's last door
  std::optional<ui::Rect> lower;      // what lies under it
  f32 scale = 1;                      // the menu's scale
  // The version line's anchor point and the version label's width: the
  // "Most wins" button goes to the left of that column when the card does not fit.
  std::optional<ui::Pos2> version_anchor;
  f32 version_width = 0;
  // The home column's left and right edges (the narrow layout centres the
  // button on it when it would come too near its right edge).
  f32 column_left = 0;
  f32 column_right = 0;
};

inline constexpr std::string_view BOARD_BUTTON_LABEL = "Most wins";
inline constexpr std::string_view BOARD_SHEET_TITLE = "Most wins";

// Where the "Most wins" button goes: 28 high, as wide as its label plus 46.3,
// left of the version column (at least 172 wide) and 14 above the anchor point.
ui::Rect board_button_rect(const HomeBoardLayout& layout, f32 label_width);
// The "Most wins" button over the rectangle; whether it was clicked.
bool most_wins_button(ui::Ui& ui, ui::Rect rect, bool touch, f32 scale);
// The dark layer under the sheet; whether it was clicked.
bool board_scrim_layer(ui::Context& ctx);
// "Most wins" inside its desktop sheet: the sheet head, then the board panel
// with rows 28 high, its list at most `max_height` tall.
void board_sheet_body(ui::Ui& ui, const SheetHead& head, const BoardState& state, f32 max_height);
// The phone sheet's content: the title row with its close button (which sets
// `close`), a space of 8 s and the board panel, rows 22 s high and the captions
// on two lines.
void touch_board_sheet_body(ui::Ui& ui, f32 width, f32 scale, bool& close, const BoardState& state, f32 height_left);
// The desktop sheet while its flag is set: the scrim and the sheet; the scrim,
// Escape or the close button clear the flag.
void board_sheet(ui::Context& ctx, BoardUpkeep& upkeep);

// The phone home page's "Most wins" button, 128 s by 440/9 s from `at`; a tap
// opens the sheet. Its rectangle.
ui::Rect phone_home_board_button(ui::Ui& ui, BoardUpkeep& upkeep, ui::Pos2 at, f32 scale);
// The phone sheet while its flag is set: the scrim and the sheet
// "board_sheet_phone"; the scrim, Escape or the close button clear the flag.
void phone_board_sheet(ui::Context& ctx, BoardUpkeep& upkeep, f32 scale);
// Where the home card goes, when it fits: under the anchor by 0.32 of its
// height, 2.5 heights tall, as wide as the anchor, leaving 0.3 heights above
// the lower rectangle.
std::optional<ui::Rect> board_card_rect(const HomeBoardLayout& layout);

// The home page's board: the card where it fits (the sheet then closes), else
// the "Most wins" button and, while it is open, the sheet. Nothing without an
// upkeep. Returns whether the card was drawn.
bool home_board(ui::Ui& ui, BoardUpkeep* upkeep, const HomeBoardLayout& layout);

}  // namespace wq::hud
