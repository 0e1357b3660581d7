#include "wq_ui/widgets/metrics.h"

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"

namespace wq::ui {

namespace {

i8 round_margin(f32 v) { return sat_cast<i8>(std::round(static_cast<f64>(v))); }

// The larger of the two; a NaN gives way to the other.
f32 at_least_min(f32 size) { return std::fmax(size, ui_min_text_size()); }

}  // namespace

UiMetrics UiMetrics::touch(f32 scale) {
  const f32 s = std::min(std::max(0.5f, scale), 3.0f);
  UiMetrics m;
  m.interact_width = 44 * s;
  m.interact_height = 44 * s;
  m.button_padding_x = 14 * s;
  m.button_padding_y = 10 * s;
  m.item_spacing_x = 8 * s;
  m.item_spacing_y = 8 * s;
  m.interact_radius = 12 * s;
  m.control_height = 44 * s;
  m.control_text_size = 15 * s;
  m.control_padding = 14 * s;
  m.small_button_size = 36 * s;
  m.aux_text_size = 13 * s;
  m.aux_gap = 10 * s;
  m.card_row_height = 36 * s;
  m.stat_box_height = 34 * s;
  m.body_text_size = 15 * s;
  m.small_text_size = 13 * s;
  m.heading_text_size = 20 * s;
  m.min_text_size = 12 * s;
  m.panel_margin = round_margin(14 * s);
  m.panel_margin_y = round_margin(12 * s);
  m.is_touch = true;
  return m;
}

f32& ui_min_text_size() {
  thread_local f32 cell = 0;
  return cell;
}
f32& ui_text_scale() {
  thread_local f32 cell = 0;
  return cell;
}
bool& ui_compact_flag() {
  thread_local bool cell = false;
  return cell;
}
bool& touch_layout_flag() {
  thread_local bool cell = false;
  return cell;
}

const ui::FontFamily& body_family() {
  thread_local const ui::FontFamily f = ui::FontFamily::name("body");
  return f;
}
const ui::FontFamily& display_family() {
  thread_local const ui::FontFamily f = ui::FontFamily::name("display");
  return f;
}
const ui::FontFamily& serif_family() {
  thread_local const ui::FontFamily f = ui::FontFamily::name("serif");
  return f;
}

ui::FontId body_font(f32 size) {
  f32 s = size;
  const f32 scale = ui_text_scale();
  if (ui_compact_flag()) {
    const f32 x = size + 0.01f;
    s = x < 12 ? 11 : x < 13 ? 12 : x < 15 ? 13 : x < 18 ? 15 : 18;
  } else if (scale > 0) {
    const f32 x = size / scale + 0.01f;
    const f32 step = x < 13 ? 12 : x < 15 ? 13 : x < 16 ? 15 : x < 18 ? 16 : 18;
    s = step * scale;
  }
  return ui::FontId{at_least_min(s), body_family()};
}

ui::FontId display_font(f32 size) {
  f32 s = size;
  const f32 scale = ui_text_scale();
  if (ui_compact_flag()) {
    const f32 x = size + 0.01f;
    s = x < 16 ? 11 : x < 20 ? 16 : x < 22 ? 20 : x < 28 ? 22 : x < 34 ? 28 : 34;
  } else if (scale > 0) {
    const f32 x = size / scale + 0.01f;
    const f32 step = x < 16 ? 12 : x < 20 ? 16 : x < 22 ? 20 : x < 24 ? 22 : x < 28 ? 24 : 28;
    s = step * scale;
  }
  return ui::FontId{at_least_min(s), display_family()};
}

ui::FontId serif_font(f32 size) { return ui::FontId{at_least_min(size), serif_family()}; }

ui::FontId font_for_style(const TextRole& role, bool touch, f32 touch_scale) {
  const f32 size = touch ? touch_scale * role.touch_factor : role.size;
  return role.font == 1 ? body_font(size) : display_font(size);
}

ui::Id ui_metrics_id() { return ui::Id::make("wq_app::ui_metrics"); }

std::optional<UiMetrics> ui_metrics(const ui::Context& ctx) { return ctx.data().get_temp<UiMetrics>(ui_metrics_id()); }

void store_ui_metrics(ui::Context& ctx, ui::Id id, const UiMetrics& m) { ctx.data().insert_temp(id, m); }

void install_default_ui_metrics(ui::Context& ctx) { store_ui_metrics(ctx, ui_metrics_id(), UiMetrics::desktop()); }

void style_from_ui_metrics(const UiMetrics& m, ui::Style& style) {
  style.spacing.item_spacing = {m.item_spacing_x, m.item_spacing_y};
  style.spacing.button_padding = {m.button_padding_x, m.button_padding_y};
  style.spacing.interact_size = {m.interact_width, m.interact_height};
  style.interaction.interact_radius = m.interact_radius;
  style.text_styles[ui::TextStyle::Heading] = display_font(m.heading_text_size);
  style.text_styles[ui::TextStyle::Body] = body_font(m.body_text_size);
  style.text_styles[ui::TextStyle::Button] = body_font(m.body_text_size);
  style.text_styles[ui::TextStyle::Small] = body_font(m.small_text_size);
}

void apply_ui_metrics(ui::Context& ctx, const UiMetrics& m) {
  ctx.all_styles_mut([&](ui::Style& s) { style_from_ui_metrics(m, s); });
}

void set_ui_metrics(ui::Context& ctx, const UiMetrics& m) {
  ui_min_text_size() = m.min_text_size;
  const std::optional<UiMetrics> stored = ui_metrics(ctx);
  if (!stored) {
    store_ui_metrics(ctx, ui_metrics_id(), m);
    if (m == UiMetrics::desktop()) return;
  } else {
    if (*stored == m) return;
    store_ui_metrics(ctx, ui_metrics_id(), m);
  }
  apply_ui_metrics(ctx, m);
}

void install_style(f32 margin_x, f32 margin_y, ui::Style& style) {
  style.interaction.selectable_labels = false;
  const i8 mx = round_margin(margin_x);
  const i8 my = round_margin(margin_y);
  style.spacing.menu_margin = ui::Margin{mx, mx, my, my};
  style.spacing.item_spacing = {8, 6};
  style.spacing.button_padding = {12, 6};
  style.spacing.interact_size.y = 28;
  style.text_styles[ui::TextStyle::Heading] = display_font(20);
  style.text_styles[ui::TextStyle::Body] = body_font(13);
  style.text_styles[ui::TextStyle::Button] = body_font(13);
  style.text_styles[ui::TextStyle::Small] = body_font(12);
}

void apply_install_style(ui::Context& ctx, f32 margin_x, f32 margin_y) {
  ctx.all_styles_mut([&](ui::Style& s) { install_style(margin_x, margin_y, s); });
}

void install_theme_style(ui::Context& ctx) { apply_install_style(ctx, 12, 8); }

ui::Id hold_key(ui::Id widget) { return widget.with("held"); }
void store_hold_record(ui::Context& ctx, ui::Id key, HoldRecord record) { ctx.data().insert_temp(key, record); }
std::optional<HoldRecord> get_hold_record(const ui::Context& ctx, ui::Id key) { return ctx.data().get_temp<HoldRecord>(key); }
void remove_hold_record(ui::Context& ctx, ui::Id key) { ctx.data().remove<HoldRecord>(key); }

}  // namespace wq::ui
