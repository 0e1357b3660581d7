#pragma once
// Geometry of the lobby screens' match panel: the spans of its map column, the
// whole panel's rectangles in one or two columns, the height the lobby screen
// reserves for it (the tallest of the six modes), and the caption of the
// Multiplayer form's Advanced fold.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

struct MapColumnSizes {
  f32 first_block = 0;   // under the head
  f32 second_block = 0;  // with room for two rows of map chips
  f32 row = 0;           // one row of map chips
};

// Every span reaches across the column; absent spans are empty rectangles.
struct MapColumnSpans {
  ui::Rect head;
  ui::Rect first_block;
  ui::Rect second_block;
  ui::Rect caption;
  ui::Rect rows;
  ui::Rect line;
  ui::Rect compact_line;
  ui::Rect foot;
  f32 bottom = 0;
};

// The map column from `top` down; `rows` counts as 1 at least. What more rows
// take, the second block gives up, so the bottom does not depend on them.
MapColumnSpans map_column_layout(f32 left, f32 right, f32 top, MapColumnSizes sizes, bool compact, usize rows);

// The rows of map chips a mode's maps take, five to a row; one at least.
usize map_chip_rows(u8 mode);

struct MatchPanelRects {
  bool two_columns = false;
  MapColumnSpans column;                 // the left (or upper) column
  ui::Rect right;                        // the right (or lower) part
  std::array<ui::Rect, 4> captions{};    // the four lines' captions
  std::array<ui::Rect, 4> cells{};       // and their cells
  std::optional<ui::Rect> extra;         // the optional last line
  f32 bottom = 0;
};

// The match panel at (x, y), `width` wide; tall for a screen at least 800
// high; `extra` adds the last line.
MatchPanelRects match_panel_layout(f32 x, f32 y, f32 width, bool tall, u8 mode, bool extra);
// The height the lobby screen reserves: the tallest of the six modes, 0 at least.
f32 match_panel_height(f32 width, bool tall, bool extra);

// "Advanced" while the section is open or for the default server, else
// "Advanced · server {address}" with the trimmed address cut to 48 characters and "…".
std::string advanced_label(std::string_view server, bool open);
// The caption of the Multiplayer form's Advanced section: the label above,
// plain while `plain` is set.
inline std::string advanced_caption(std::string_view server, bool plain) { return advanced_label(server, plain); }

// The newer-version line of a listed lobby is due: with the lobby's version,
// only when it is newer than this game's and the offered version is not older
// than it (an unreadable version counts as not older); without it, always.
bool update_line_due(std::string_view offered, std::optional<std::string_view> lobby_version);
// The newer-version line in a lobby row while the update check offers a newer
// build and the line is due: "Velmora {} is out. Get the newest version.", the
// update's status line under it and the answer the update asks for, which goes
// to the update banner's handling.
void update_line(ui::Ui& ui, Hud& hud, std::optional<std::string_view> lobby_version);

}  // namespace wq::hud
