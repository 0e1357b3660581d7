#pragma once
// The dock bar's tile: one square-ish button of the build and weapons bars
// with the action's icon and name, a hotkey badge (not in the touch layout), a
// count badge and up to two short rows of coloured-dot facts. It draws and
// returns the response; the caller attaches the hover text and acts.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {

class Context;
class Ui;

// One fact of a tile's rows: a coloured dot and a short text.
struct TilePiece {
  Color32 colour;
  std::string text;
  friend bool operator==(const TilePiece&, const TilePiece&) = default;
};

struct DockTile {
  std::string_view hotkey;
  std::string_view label;
  std::span<const TilePiece> pieces;  // the first is the upper row, the rest the bottom row
  u32 count = 0;                      // 0: no count badge
  IconKind icon = IconKind::City;
  bool enabled = true;
  bool selected = false;
};

// The tile's colours by state.
inline constexpr Color32 DOCK_TILE_FILL_DISABLED = Color32::from_rgb(20, 24, 34);
inline constexpr Color32 DOCK_TILE_FILL_SELECTED = Color32::from_rgb(24, 30, 46);
inline constexpr Color32 DOCK_TILE_FILL_HOVERED = Color32::from_rgb(46, 56, 80);
inline constexpr Color32 DOCK_TILE_FILL = Color32::from_rgb(30, 37, 54);
inline constexpr Color32 DOCK_TILE_COUNT_FILL = Color32::from_rgb(14, 18, 32);

// A fact row's width: per piece 9 and its text's width in the body font of 11,
// and 6 between neighbours; 0 for no pieces.
f32 pieces_row_width(Context& ctx, std::span<const TilePiece> pieces);
// The pieces with every digit of their texts replaced by 0 (what rows are measured on).
std::vector<TilePiece> zero_digit_tile_pieces(std::span<const TilePiece> pieces);

// Claims 92 x scale by 86 x max(scale, 1), paints the tile and gives its response (clicks, focus).
Response dock_tile(Ui& ui, const DockTile& tile, f32 scale);

}  // namespace wq::ui
