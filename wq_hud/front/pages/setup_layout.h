#pragma once
// Where every caption, control and text of the match set-up panel sits: one
// pure layout from the panel's left, top and right, whether it serves a lobby,
// the width class and a few of the set-up's choices; and the tallest panel a
// width can need over every mode and option, so that the panel keeps one
// height while the player changes them.

#include <optional>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

struct LayoutOptions {
  u32 map_rows = 1;  // 0 counts as 1
  u8 mode = 0;
  bool teams = false;
  bool cultures = false;
};

using Slot = std::optional<ui::Rect>;

// A row of the set-up: its label (96 wide at the column's left) and its
// control (from the column's left + 108 to its right).
struct RowSlot {
  ui::Rect label;
  ui::Rect control;
};
using Row = std::optional<RowSlot>;

struct PanelLayout {
  ui::Rect panel;
  bool two_columns = false;
  f32 height = 0;
  f32 match_bottom = 0;
  f32 settings_bottom = 0;
  f32 advanced_bottom = 0;
  ui::Rect tabs;
  // the Match page
  Slot mode_caption, mode_strip;
  ui::Rect hero, map_caption, map_grid, map_info;
  Slot lobby_note;
  ui::Rect real_look;
  // the Settings page
  ui::Rect opponents_header;
  Row ai_players, difficulty, protection, sides, teams, your_team;
  ui::Rect opponents_hints;  // the hint lines under the opponents' control
  u32 hint_lines = 1;
  Slot sides_line, roster_line;
  Slot rules_header;
  Row extra_win, match_length, arrival, strength, peace;
  ui::Rect cultures_header;
  ui::Rect cultures_switch;
  Row culture_choices;
  // the Advanced page
  Row name, world, detail;
  ui::Rect detail_hint;
  RowSlot options;
};

inline constexpr f32 TWO_COLUMN_WIDTH = 1176;
inline constexpr f32 WIDE_PANEL_WIDTH = 800;

PanelLayout compute_panel_layout(ui::Rect panel, bool lobby, bool wide, const LayoutOptions& options);
f32 tallest_panel_height(f32 width, bool lobby, bool wide);

}  // namespace wq::hud
