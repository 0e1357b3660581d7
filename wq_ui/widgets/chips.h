#pragma once
// Chips: the program's small rounded labels. A choice in a row of options (a
// selectable, clickable chip lit like the themed button), a static coloured tag
// in capitals, the "Coming soon" tag; and the stat chip of the side panels, an
// icon with a figure whose width does not move as its digits change.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {

class Ui;
class Painter;

enum class ChipStyle : u8 { Chip = 0, Tag = 1, ComingSoon = 2, Inert = 3 };

// A chip's lock: a padlock at its right end, or the "Coming soon" tag.
struct ChipLock {
  bool coming_soon = false;
};

struct ChipSpec {
  std::optional<f32> scale;      // present: sized for touch
  std::optional<f32> font_size;  // the Chip style's label size
  std::optional<f32> padding;    // horizontal padding
  bool dot = false;
  Color32 dot_colour;
  ChipStyle style = ChipStyle::Chip;
  u8 selected = 0;  // Chip: bit 0 the selected flag; Tag: the colour index 0 to 3
  std::optional<ChipLock> lock;
  std::string_view label;
  std::optional<std::pair<f32, f32>> fixed_size;
};

// How a chip is painted.
struct ChipPaint {
  std::optional<Color32> fill;
  std::optional<Stroke> stroke;
  Color32 text;
  f32 radius = 0;
  friend bool operator==(const ChipPaint&, const ChipPaint&) = default;
};

// The tag colours by index (3 and above: the red one).
Color32 tag_colour(u8 index);

// The chip's size; lays text out, paints nothing.
Vec2 measure_themed_button(Painter& painter, const ChipSpec& spec);
// The colours of a chip in its state; `light` is the hover light, 0 to 1.
ChipPaint chip_paint(const ChipSpec& spec, bool hovered, bool pressed, f32 light);
// Paints a chip into the rectangle in the given colours: fill and outline, then
// the "Coming soon" tag alone, or the label (a capitals tag's, or a row's with
// its dot before it and its padlock or tag at the right end). Returns the colours.
ChipPaint paint_chip_row(Painter& painter, Rect rect, const ChipSpec& spec, const ChipPaint& paint);
// Claims the chip's space, paints it and gives the response; only the Chip
// style takes clicks.
Response lit_chip(Ui& ui, const ChipSpec& spec);
// A chip of a row of options; in the touch metrics it takes the controls' text
// size, padding and height (never narrower than high).
Response choice_chip(Ui& ui, std::string_view label, bool selected, std::optional<ChipLock> lock = std::nullopt);

// ---- the stat chip

inline constexpr Color32 STAT_CHIP_FILL = Color32::from_rgb(30, 37, 54);
inline constexpr Color32 STAT_CHIP_RIM = Color32::from_rgb(58, 68, 92);

// A change beside a stat chip's value: its text and colour. A text that begins
// with the up mark gets a painted triangle instead of the mark.
struct StatChange {
  std::string_view text;
  Color32 colour;
};
// The change as drawn: whether it began with the up mark, and the text without
// its leading marks.
std::pair<bool, std::string_view> strip_up_marks(std::string_view text);
// The value with every digit replaced by "0": what the chip's width is measured on.
std::string zero_digits(std::string_view value);

// A stat chip: `left` is the value's offset from the chip's left edge and
// `trail` the space after it; `height` the chip's height when the caller
// fixes it, else the stored touch metrics' chip height, or 30 without them.
// Hover only.
Response stat_chip(Ui& ui, f32 left, f32 trail, IconKind icon, Color32 icon_colour, std::string_view value,
                   Color32 value_colour, std::optional<StatChange> change = std::nullopt,
                   std::optional<f32> height = std::nullopt);

}  // namespace wq::ui
