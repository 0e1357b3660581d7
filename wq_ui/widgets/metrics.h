#pragma once
// UI metrics and font ladders: the frame's spacing and size metrics, kept in the
// GUI context and written into its styles when they change, and the body,
// display and serif fonts whose sizes snap to short ladders.

#include <optional>

#include "wq_ui/gui/context.h"

namespace wq::ui {

// The spacing and size metrics of one frame.
struct UiMetrics {
  f32 interact_width = 40;
  f32 interact_height = 28;
  f32 button_padding_x = 12;
  f32 button_padding_y = 6;
  f32 item_spacing_x = 8;
  f32 item_spacing_y = 6;
  f32 interact_radius = 5;
  f32 control_height = 30;
  f32 control_text_size = 13;
  f32 control_padding = 9;
  f32 small_button_size = 24;
  f32 aux_text_size = 12;
  f32 aux_gap = 7;
  f32 card_row_height = 30;
  f32 stat_box_height = 28;
  f32 body_text_size = 13;
  f32 small_text_size = 12;
  f32 heading_text_size = 20;
  f32 min_text_size = 0;
  i8 panel_margin = 12;
  i8 panel_margin_y = 10;
  bool is_touch = false;

  static UiMetrics desktop() { return UiMetrics{}; }
  // The touch metrics at a scale clamped to 0.5..3.
  static UiMetrics touch(f32 scale);
  friend bool operator==(const UiMetrics&, const UiMetrics&) = default;
};

// A standard text role: desktop size, size per unit of touch scale, and the font
// (1 = body, anything else = display).
struct TextRole {
  f32 size;
  f32 touch_factor;
  u8 font;
};
inline constexpr TextRole TEXT_CAPTION{11, 12, 2};
inline constexpr TextRole TEXT_SMALL{12, 13, 1};
inline constexpr TextRole TEXT_BODY{13, 15, 1};
inline constexpr TextRole TEXT_HEADING{16, 16, 2};

// The UI thread's cells. Each returns its cell on the calling thread; a scope
// sets it and restores the saved value when it ends (`CellScope`).
f32& ui_min_text_size();
f32& ui_text_scale();
bool& ui_compact_flag();
bool& touch_layout_flag();

// Sets a cell for the life of the scope, restoring the old value however the scope ends.
template <class T>
class CellScope {
 public:
  CellScope(T& cell, T value) : cell_(cell), saved_(cell) { cell_ = value; }
  ~CellScope() { cell_ = saved_; }
  CellScope(const CellScope&) = delete;
  CellScope& operator=(const CellScope&) = delete;

 private:
  T& cell_;
  T saved_;
};

// The named font families.
const ui::FontFamily& body_family();
const ui::FontFamily& display_family();
const ui::FontFamily& serif_family();

ui::FontId body_font(f32 size);
ui::FontId display_font(f32 size);
ui::FontId serif_font(f32 size);
ui::FontId font_for_style(const TextRole& role, bool touch, f32 touch_scale);

// The memory slot of the metrics record.
ui::Id ui_metrics_id();
// Stores the frame's metrics, writing them into the styles only when they change.
void set_ui_metrics(ui::Context& ctx, const UiMetrics& m);
std::optional<UiMetrics> ui_metrics(const ui::Context& ctx);
// Writes the metrics into both styles (spacing, padding, interactive size, hit
// radius and the four text styles); nothing else changes.
void apply_ui_metrics(ui::Context& ctx, const UiMetrics& m);
void style_from_ui_metrics(const UiMetrics& m, ui::Style& style);
void store_ui_metrics(ui::Context& ctx, ui::Id id, const UiMetrics& m);
// Stores the desktop metrics under the metrics slot.
void install_default_ui_metrics(ui::Context& ctx);

// The style set when fonts are installed, with the menu margins given (rounded,
// clamped to a signed byte).
void install_style(f32 margin_x, f32 margin_y, ui::Style& style);
void apply_install_style(ui::Context& ctx, f32 margin_x, f32 margin_y);
// The same with the theme's margins, 12 across and 8 down.
void install_theme_style(ui::Context& ctx);

// Hold-to-repeat record of a held widget: when the hold began, when it last repeated.
struct HoldRecord {
  f64 began = 0;
  f64 last_repeat = 0;
  friend bool operator==(const HoldRecord&, const HoldRecord&) = default;
};
ui::Id hold_key(ui::Id widget);
void store_hold_record(ui::Context& ctx, ui::Id key, HoldRecord record);
std::optional<HoldRecord> get_hold_record(const ui::Context& ctx, ui::Id key);
void remove_hold_record(ui::Context& ctx, ui::Id key);

}  // namespace wq::ui
