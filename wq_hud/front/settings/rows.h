#pragma once
// The row widgets of the settings pages, all following one layout record: a
// switch row (switch, optional key badge, label), a grid of switch rows, a
// choice row (a label and its options), a volume slider row and a caption
// under a row. The bound values belong to the caller; no row keeps state.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/switches.h"

namespace wq::hud {

using ui::SwitchMode;

struct RowLayout {
  u32 touch = 0;
  f32 scale = 1;
  f32 row_height = 40;
  f32 label_width = 120;
  f32 gap = 12;
  f32 heading_height = 20;
  f32 section_gap = 24;
  bool stacked = false;

  f32 g() const { return touch != 0 ? scale : 1.0f; }
};

struct SwitchRow {
  u32 touch = 0;
  f32 scale = 1;
  std::string_view label;
  std::string_view key_badge;  // desktop only; empty: none
  std::string_view hover;      // desktop only; empty: none
  SwitchMode mode = SwitchMode::Normal;
};

enum class CaptionKind : u8 { None = 0, Hint = 1, Below = 2 };
struct RowCaption {
  CaptionKind kind = CaptionKind::None;
  std::string_view text;
};

struct SwitchItem {
  SwitchRow row;
  bool* value = nullptr;
  RowCaption caption;
};

struct ChoiceOption {
  std::string label;
  bool selected = false;
};

inline constexpr ui::Color32 CAPTION_COLOUR = ui::Color32::from_rgb(196, 204, 222);

// A text painted at a point and filed in the widget-info log as a label.
ui::Response painted_label(ui::Ui& ui, ui::Pos2 at, const std::shared_ptr<const ui::Galley>& galley, ui::Color32 colour,
                           ui::Id id);

// Where the ui's cursor stands.
inline f32 cursor_x_of(const ui::Ui& ui) { return ui.available_rect_before_wrap().min.x; }
inline f32 cursor_y_of(const ui::Ui& ui) { return ui.available_rect_before_wrap().min.y; }

// A space added to the cursor: taken to the nearest multiple of 1/32 point.
f32 space_q(f32 points);

// One switch row; flips `value` when clicked while interactive. `label_x` is
// where the label starts (captions align to it).
struct SwitchRowResult {
  ui::Response response;
  f32 label_x = 0;
};
SwitchRowResult settings_rows(ui::Ui& ui, bool& value, const SwitchRow& row);

// A switch row and its caption; whether the value changed.
bool settings_switch_row(ui::Ui& ui, bool touch, f32 scale, bool& value, const SwitchRow& row, const RowCaption& caption);

// Every item (two columns on the desktop, the first filled first); the indices
// of the items that changed, in item order.
std::vector<usize> settings_switch_grid(ui::Ui& ui, const RowLayout& layout, std::vector<SwitchItem>& items);

// One entry of an option grid: its label, whether it is the current choice,
// and an optional second line.
struct OptionEntry {
  std::string label;
  bool current = false;
  std::optional<std::string> detail;
};

// The entries as large buttons in a grid, rows as even as the width allows,
// every cell as wide as the row leaves it, all in one keyboard focus group;
// (true, index) for the entry clicked this frame.
std::pair<bool, usize> option_grid(ui::Ui& ui, f32 scale, const std::vector<OptionEntry>& entries);

// A label and its options; (true, index) for the option clicked this frame.
std::pair<bool, usize> settings_choice_row(ui::Ui& ui, const RowLayout& layout, std::string_view label,
                                           const RowCaption& caption, const std::vector<ChoiceOption>& options);

// A volume slider in percent bound to a value in 0..1; whether it changed.
// A switch with its label (body font of 14s, light) and the hint under it as a
// body paragraph; true when a click flipped `value` this frame.
bool toggle_with_hint(ui::Ui& ui, f32 s, std::string_view label, std::string_view hint, bool& value);
// One choice chip: with a scale a touch-sized chip at that scale, without one
// the toolkit's choice chip (in the touch metrics the controls' size).
ui::Response scaled_choice_chip(ui::Ui& ui, std::string_view label, bool selected, std::optional<f32> scale);
// A row of choice chips at the scale, each (label, selected); the index of the
// chip chosen this frame, if any.
std::optional<usize> choice_chips(ui::Ui& ui, f32 scale, std::span<const std::pair<std::string, bool>> choices);
// The choices as one row of choice chips, each with its selected flag; the
// index of the chip clicked this frame, if any. `scale` sizes the chips for
// the touch layout (`choice_chips`); none keeps the desktop size.
std::optional<usize> choice_row(ui::Ui& ui, std::optional<f32> scale,
                                std::span<const std::pair<std::string, bool>> choices);
bool settings_slider_row(ui::Ui& ui, const RowLayout& layout, std::string_view label, f32& value);

// The percent a volume shows: the value x 100 rounded, 0..100 (0 for NaN).
u32 volume_percent(f32 value);

// A wrapped caption whose top lies 4 x g below `y`.
void settings_caption(ui::Ui& ui, bool touch, f32 scale, f32 x, f32 y, std::string_view text, ui::Color32 colour);

}  // namespace wq::hud
