#pragma once
// The top of a card and its figure tiles: `header_with_chips` draws the title
// row (title, "LV {}" badge, state chips, the "?" and close controls) and moves
// the chips to a second, wrapping row when they do not fit beside the title;
// `child_ui_scope` draws one figure tile per stat row. `paint_chip_button` is
// the face of the small "Go" and "?" text buttons.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/response.h"

namespace wq::ui {
class Ui;
class Painter;

// One state chip of a header: its text, colour and optional hover text.
struct HeaderChip {
  std::string text;
  Color32 colour;
  std::optional<std::string> hover;
  friend bool operator==(const HeaderChip&, const HeaderChip&) = default;
};

// The level badge "LV {}" and its optional hover text.
struct HeaderLevel {
  u32 level = 0;
  std::optional<std::string> hover;
};

// Which of the header's controls was clicked this frame.
struct HeaderClicks {
  bool help = false;
  bool close = false;
};

// The widths the header's fit rule adds up.
struct HeaderMeasure {
  f32 spacing = 0;
  f32 title = 0;
  f32 level = 0;  // the badge plus a spacing; 0 without a level
  f32 chips = 0;  // each chip's badge plus a spacing
  f32 buttons = 0;
};
// The room the two controls take: 3 spacings and 56, or twice the touch
// metrics' interaction height (at least 28) in the touch layout.
f32 header_button_room(f32 spacing, bool touch, f32 interact_height);
// The chips stay on the title's line when the available width holds them all.
bool header_fits(const HeaderMeasure& m, f32 available);

// The header's two controls at `size`: the "?" mark ("How it works") sets
// `help`, the close cross sets `close`; neither flag is ever cleared here.
void how_it_works_header(Ui& ui, f32 size, HeaderClicks& clicks);

HeaderClicks header_with_chips(Ui& ui, std::string_view title, std::string_view tag_line,
                               const std::optional<HeaderLevel>& level, std::span<const HeaderChip> chips);

inline constexpr u8 NO_ICON = 255;
// One figure tile: the big value, an optional dim secondary text after it
// (such as "/4"), the caption under it, the value's colour and the icon number
// of a unit kind (255 for none).
struct StatRow {
  std::string value;
  std::string hover;
  std::optional<std::string> secondary;
  std::string_view label;
  Color32 colour = Color32::from_rgb(242, 244, 248);
  u8 icon = NO_ICON;
  friend bool operator==(const StatRow&, const StatRow&) = default;
};
// The tiles side by side, 16 apart, on one line (wrapping onto further lines in
// the touch layout): the row's response and the tiles' in order.
struct StatRowOutput {
  Response row;
  std::vector<Response> tiles;
};
StatRowOutput stat_row(Ui& ui, std::span<const StatRow> rows);
// One line of tiles, 16 apart: every tile, or with `wrap` those that fit the
// line's width (always at least one); their responses in order. `first` is the
// first tile's index in the whole row (the tiles' widget ids).
std::vector<Response> stat_tiles_body(Ui& row, std::span<const StatRow> tiles, bool wrap, usize first = 0);
// The tiles' responses alone.
std::vector<Response> child_ui_scope(Ui& ui, std::span<const StatRow> rows);

// The face of a small rounded text button from its interaction flags (bit 2
// hovered, bit 10 pressed); the rectangle the text took.
inline constexpr u32 CHIP_HOVERED = 1u << 2;
inline constexpr u32 CHIP_PRESSED = 1u << 10;
// The face's flags of a response: hovered, pointer held down on it.
u32 chip_button_flags(const Response& response);
Rect paint_chip_button(Painter& painter, Rect rect, u32 flags, std::string_view text, f32 text_fade, f32 fill_fade);
// The colours the face uses: fill, outline (none when idle) and text.
struct ChipButtonColours {
  Color32 fill;
  std::optional<Color32> outline;
  Color32 text;
  friend bool operator==(const ChipButtonColours&, const ChipButtonColours&) = default;
};
ChipButtonColours chip_button_colours(u32 flags, f32 text_fade, f32 fill_fade);

}  // namespace wq::ui
