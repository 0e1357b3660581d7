#include "wq_ui/widgets/labels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {

constexpr f32 LABELS_INF = std::numeric_limits<f32>::infinity();

// The galley's top-left placed so that the galley's own frame starts at `pos`.
void paint_galley_at(ui::Painter& p, ui::Pos2 pos, const std::shared_ptr<const ui::Galley>& g, ui::Color32 colour) {
  p.galley(pos - g->rect.min.to_vec2(), g, colour);
}

}  // namespace

ui::LayoutJob dim_caption_job(std::string_view text, bool touch, f32 scale) {
  ui::LayoutJob job;
  ui::TextFormat f = ui::TextFormat::simple(body_font(touch ? 12 * scale : 11), DIM_TEXT);
  f.extra_letter_spacing = touch ? scale : 1;
  job.append(text, 0, std::move(f));
  job.wrap.max_width = LABELS_INF;
  return job;
}

ui::Response dim_caption_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  return ui::Label(dim_caption_job(text, touch, scale)).ui(ui);
}

ui::Response dim_caption(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  return dim_caption_label(ui, text, touch, scale);
}

f32 tag_width(ui::Context& ctx, std::string_view text) {
  return ctx.layout_no_wrap(std::string(text), display_font(11), LIGHT_TEXT)->size().x + 16;
}

ui::Color32 heading_tone(ui::Color32 tone) {
  if (tone == AMBER || tone == DIM_TEXT || tone == SOFT_OUTLINE || tone == BLUE_ACCENT) return DIM_TEXT;
  return tone;
}

ui::Response section_heading(ui::Ui& ui, std::string_view text, ui::Color32 tone) {
  ui::Context& ctx = ui.ctx();
  const f32 w = tag_width(ctx, text);
  const f32 h = ctx.layout_no_wrap("A", display_font(11), LIGHT_TEXT)->size().y + 6;
  auto [rect, response] = ui.allocate_exact_size({w, h}, ui::Sense::hover());
  const ui::Color32 c = heading_tone(tone);
  ui.painter().rect_stroke_inside(rect, ui::CornerRadius::same(6), ui::Stroke{1, c});
  auto g = ctx.layout_no_wrap(std::string(text), display_font(11), c);
  paint_galley_at(ui.painter(), {rect.min.x + 8, rect.center().y - g->size().y / 2}, g, c);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, ui.is_enabled(), std::string(text)));
  return response;
}

ui::Response ladder_label(ui::Ui& ui, std::string_view text, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple(std::string(text), body_font(13), colour, LABELS_INF)).ui(ui);
}

ui::Response round_glyph_button(ui::Ui& ui, std::string_view glyph, bool active, f32 size) {
  const UiMetrics m = ui_metrics(ui.ctx()).value_or(UiMetrics::desktop());
  f32 side = size;
  if (m.is_touch && !std::isnan(size) && !std::isnan(m.interact_height)) side = std::max(size, m.interact_height);
  auto [rect, response] = ui.allocate_exact_size({side, side}, ui::Sense::click());
  const f32 radius = size / 2;
  const ui::Pos2 c = rect.center();
  const bool lit = response.hovered() || response.is_pointer_button_down_on();
  ui.painter().circle_filled(c, radius, lit ? CONTROL_HOVER_FILL : CONTROL_FILL);
  ui::Stroke ring;
  if (active) {
    ring = {m.is_touch ? 2.0f : 1.5f, GOLD};
  } else {
    ring = lit ? ui::Stroke{1, SOFT_OUTLINE} : ui::Stroke{1.5f, RIM};
  }
  ui.painter().circle_stroke(c, radius, ring);
  ui.painter().text(c, ui::Align2::center_center(), std::string(glyph), body_font(13), active ? GOLD : LIGHT_TEXT);
  response.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::Button, ui.is_enabled(), active, std::string(glyph)));
  const f32 scale = m.is_touch ? m.interact_height / 44 : 1;
  paint_focus_ring(ui, response, rect, radius, m.is_touch, scale, glyph, active);
  return response;
}

ui::Response close_button(ui::Ui& ui, f32 side) {
  const UiMetrics m = ui_metrics(ui.ctx()).value_or(UiMetrics::desktop());
  const f32 hit = m.is_touch && !std::isnan(m.interact_height) ? std::max(side, m.interact_height) : side;
  auto [rect, response] = ui.allocate_exact_size({hit, hit}, ui::Sense::click());
  paint_close_glyph(ui.painter(), ui::Rect::from_center_size(rect.center(), {side, side}),
                    response.hovered() || response.has_focus());
  describe_close(response);
  return hover_text(response, "Close");
}

void paint_close_glyph(ui::Painter& painter, ui::Rect rect, bool hovered) {
  const f32 r = std::min(rect.width(), rect.height()) / 2;
  const ui::Pos2 c = rect.center();
  painter.circle_filled(c, r, hovered ? CONTROL_HOVER_FILL : CONTROL_FILL);
  painter.circle_stroke(c, r - 0.75f, ui::Stroke{1.5f, RIM});
  draw_icon(painter, ui::Rect::from_center_size(c, {r, r}), IconKind::Close, LIGHT_TEXT);
}

void describe_selectable(const ui::Response& response, bool selected, std::string_view text) {
  response.widget_info(
      ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, response.enabled(), selected, std::string(text)));
}

void describe_selectable_value(const ui::Response& response, bool selected, f64 value) {
  describe_selectable(response, selected, fmt::format("{}", value));
}

void describe_close(const ui::Response& response) {
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Close"));
}

namespace {

struct Pill {
  std::shared_ptr<const ui::Galley> text;
  ui::Vec2 size;
  f32 s = 1;
};

Pill pill(ui::Context& ctx, std::string_view text, bool touch, f32 scale) {
  const f32 s = touch ? scale : 1;
  auto g = ctx.layout_no_wrap(std::string(text), body_font(touch ? 13 * scale : 12), DIM_TEXT);
  return Pill{g, {g->size().x + 16 * s, g->size().y + 6 * s}, s};
}

}  // namespace

ui::Vec2 coming_soon_pill_size(ui::Context& ctx, bool touch, f32 scale) { return pill(ctx, "Coming soon", touch, scale).size; }

ui::Vec2 tag_pill_size(ui::Context& ctx, std::string_view text, bool touch, f32 scale) {
  return pill(ctx, text, touch, scale).size;
}

std::string_view pill_text_within(ui::Context& ctx, std::string_view text, f32 room, bool touch, f32 scale) {
  while (pill(ctx, text, touch, scale).size.x > room) {
    const usize dot = text.find(" \u00b7 ");
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + std::string_view(" \u00b7 ").size());
  }
  return text;
}

ui::Rect paint_tag_pill(ui::Painter& painter, f32 left, f32 centre_y, std::string_view text, bool touch, f32 scale) {
  const Pill p = pill(painter.ctx(), text, touch, scale);
  const ui::Rect r = ui::Rect::from_min_size({left, centre_y - p.size.y / 2}, p.size);
  const ui::CornerRadius radius = ui::CornerRadius::same(ui::CornerRadius::clamp_round(6 * p.s));
  painter.rect_filled(r, radius, DARK_FILL);
  painter.rect_stroke_inside(r, radius, ui::Stroke{1, RIM});
  paint_galley_at(painter, {left + 8 * p.s, centre_y - p.text->size().y / 2}, p.text, DIM_TEXT);
  return r;
}

}  // namespace wq::ui
