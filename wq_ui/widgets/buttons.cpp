#include "wq_ui/widgets/buttons.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui {

namespace {

constexpr f32 INF = std::numeric_limits<f32>::infinity();

struct Look {
  ui::Color32 fill_from;
  ui::Color32 fill_to;
  ui::Color32 text;
  ui::Stroke outline;
  bool outline_at_rest;
};

Look look_of(ButtonKind kind, bool touch) {
  switch (kind) {
    case ButtonKind::Plain: return {CONTROL_FILL, CONTROL_HOVER_FILL, LIGHT_TEXT, {1.0f, SOFT_OUTLINE}, false};
    case ButtonKind::Primary: return {DEEP_BLUE, DEEP_BLUE, BLUE_ACCENT, {2.0f, BLUE_ACCENT}, true};
    case ButtonKind::Danger: return {CONTROL_FILL, CONTROL_HOVER_FILL, WARNING_RED, {1.5f, WARNING_RED}, true};
    case ButtonKind::Gold: return {CONTROL_FILL, CONTROL_HOVER_FILL, GOLD, {touch ? 2.0f : 1.5f, GOLD}, true};
    case ButtonKind::Muted: return {DARK_FILL, DARK_FILL, DIM_TEXT, {1.0f, RIM}, true};
  }
  return {};
}

// The part of the content row that a badge or a chevron takes (with its gap).
f32 badge_part(const ButtonMetrics& m) { return m.badge_text ? m.badge_width + m.gap : 0; }
f32 chevron_part(const ButtonMetrics& m) { return m.chevron > 0 ? m.chevron + m.gap : 0; }

}  // namespace

ButtonMetrics button_metrics(ui::Painter& painter, ui::Context& ctx, const ButtonSpec& spec) {
  (void)painter;
  const UiMetrics um = ui_metrics(ctx).value_or(UiMetrics::desktop());
  ButtonMetrics m;
  m.touch = um.is_touch || spec.scale.has_value();
  m.scale = spec.scale ? *spec.scale : (um.is_touch ? um.interact_height / 44 : 1.0f);
  const f32 s = m.scale;
  const bool primary = spec.kind == ButtonKind::Primary;

  f32 label_size = 0;
  f32 padding = 0;
  if (std::holds_alternative<button_size::Standard>(spec.size)) {
    label_size = um.control_text_size;
    padding = um.control_padding;
  } else if (std::holds_alternative<button_size::Compact>(spec.size)) {
    label_size = um.aux_text_size;
    padding = um.aux_gap;
  } else {
    label_size = m.touch ? (primary ? 18 : 15) * s : (primary ? 18.0f : 13.0f);
    padding = (primary ? 16 : 12) * s;
  }
  m.label_font = body_font(label_size);
  m.second_font = body_font(m.touch ? 13 * s : 12);
  m.gap = 8 * s;

  if (!m.touch && !spec.hotkey.empty()) {
    m.badge_text = ctx.layout_no_wrap(spec.hotkey, display_font(11), BADGE_TEXT);
    m.badge_width = std::max(16.0f, m.badge_text->size().x + 8);
  }
  m.chevron = primary ? label_size / 2 : 0;

  f32 text_w = ctx.layout_no_wrap(spec.label, m.label_font, LIGHT_TEXT)->size().x;
  if (spec.second_line) text_w = std::max(text_w, ctx.layout_no_wrap(*spec.second_line, m.second_font, LIGHT_TEXT)->size().x);
  const f32 natural_w = 2 * padding + text_w + badge_part(m) + chevron_part(m);

  std::visit(
      [&](const auto& rule) {
        using R = std::decay_t<decltype(rule)>;
        if constexpr (std::is_same_v<R, button_size::Natural>) {
          if (primary) {
            const f32 usable = ctx.screen_rect().width();
            m.visual_size = {m.touch ? std::max(natural_w, 160 * s) : std::max(natural_w, 200.0f),
                             m.touch ? 48 * s : (usable >= 800 ? 48.0f : 44.0f)};
          } else {
            m.visual_size = {natural_w, m.touch ? 48 * s : 32.0f};
          }
        } else if constexpr (std::is_same_v<R, button_size::Standard>) {
          m.visual_size = {m.touch ? std::max(natural_w, um.control_height) : natural_w, um.control_height};
        } else if constexpr (std::is_same_v<R, button_size::Compact>) {
          m.visual_size = {rule.height > 24 ? std::max(natural_w, rule.height) : natural_w, rule.height};
        } else if constexpr (std::is_same_v<R, button_size::Fixed>) {
          m.visual_size = {rule.width, rule.height};
          m.wrap_width = std::max(24.0f, rule.width - badge_part(m) - chevron_part(m) - 16 * s);
        } else {
          m.visual_size = {std::max(natural_w, rule.width), rule.height};
        }
      },
      spec.size);

  m.alloc_size = m.visual_size;
  if (m.touch) m.alloc_size = {std::max(m.alloc_size.x, 44 * s), std::max(m.alloc_size.y, 44 * s)};
  return m;
}

f32 button_width(ui::Context& ctx, const ButtonSpec& spec) {
  ButtonSpec natural = spec;
  natural.size = button_size::MinWidth{0, 0};
  ui::Painter painter(ctx, ui::LayerId::background(), ctx.screen_rect());
  return std::max(button_metrics(painter, ctx, natural).visual_size.x, 24.0f);
}

ui::Id button_light_id(ui::Id button) { return button.with("button_lit"); }

void button_widget_info(const ui::Response& response, bool enabled, std::string_view label) {
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, enabled, std::string(label)));
}

ui::Response lit_button(ui::Ui& ui, const ButtonSpec& spec) {
  ui::Context& ctx = ui.ctx();
  const ButtonMetrics m = button_metrics(ui.painter(), ctx, spec);
  const auto [automatic, room] = ui.allocate_space(m.alloc_size);
  const ui::Rect claimed = ui::Rect::from_center_size(room.center(), m.alloc_size);
  const ui::Response response = ui.interact(claimed, spec.id.value_or(automatic), ui::Sense::click());
  const ui::Rect rect = ui::Rect::from_center_size(claimed.center(), m.visual_size);

  const bool pressed = response.is_pointer_button_down_on();
  const bool lit_target = ui.is_enabled() && (response.hovered() || pressed);
  const f32 light = ctx.animate_bool_with_time(button_light_id(response.id()), lit_target, 0.08f);

  const Look look = look_of(spec.kind, m.touch);
  const f32 radius = (spec.kind == ButtonKind::Primary ? 10.0f : 8.0f) * (m.touch ? m.scale : 1.0f);
  const ui::CornerRadius corners = ui::CornerRadius::same(ui::CornerRadius::clamp_round(radius));
  ui::Painter& p = ui.painter();
  p.rect_filled(rect, corners, lerp_colour(look.fill_from, look.fill_to, light));
  if (look.outline_at_rest || lit_target) p.rect_stroke_inside(rect, corners, look.outline);

  const ui::Color32 text_colour = spec.kind == ButtonKind::Primary && pressed ? LIGHT_TEXT : look.text;
  std::shared_ptr<const ui::Galley> label;
  if (m.wrap_width) {
    label = ctx.layout_wrapped(spec.label, m.label_font, text_colour, *m.wrap_width);
  } else {
    label = ctx.layout_no_wrap(spec.label, m.label_font, text_colour);
  }
  std::shared_ptr<const ui::Galley> second;
  if (spec.second_line) {
    second = ctx.layout_no_wrap(*spec.second_line, m.second_font, spec.kind == ButtonKind::Muted ? DIM_TEXT : SOFT_OUTLINE);
  }
  const f32 text_w = std::max(label->size().x, second ? second->size().x : 0.0f);

  const f32 row_w = badge_part(m) + text_w + chevron_part(m);
  f32 x0 = rect.center().x - row_w / 2;
  const f32 cy = rect.center().y;
  if (m.badge_text) {
    const ui::Rect badge{{x0, cy - 8}, {x0 + m.badge_width, cy + 8}};
    p.rect_filled(badge, ui::CornerRadius::same(4), spec.kind == ButtonKind::Muted ? RIM : AMBER);
    p.galley(badge.center() - m.badge_text->size() / 2 - m.badge_text->rect.min.to_vec2(), m.badge_text, BADGE_TEXT);
    x0 += m.badge_width + m.gap;
  }
  const f32 label_h = label->size().y;
  const f32 top = cy - (label_h + (second ? second->size().y : 0.0f)) / 2;
  p.galley(ui::Pos2{x0 + (text_w - label->size().x) / 2, top} - label->rect.min.to_vec2(), label, text_colour);
  if (second) {
    p.galley(ui::Pos2{x0 + (text_w - second->size().x) / 2, top + label_h} - second->rect.min.to_vec2(), second,
             spec.kind == ButtonKind::Muted ? DIM_TEXT : SOFT_OUTLINE);
  }
  if (m.chevron > 0) {
    const f32 side = m.label_font.size;
    const ui::Pos2 c{x0 + text_w + m.gap + m.chevron / 2, top + label_h / 2};
    draw_icon(p, ui::Rect::from_center_size(c, {side, side}), IconKind::ChevronRight, text_colour);
  }

  button_widget_info(response, ui.is_enabled(), spec.label);
  paint_focus_ring(ui, response, rect, radius, m.touch, m.scale, spec.label, spec.kind == ButtonKind::Gold);
  return response;
}

ui::Id kind_button_enabled_id() { return ui::Id::make("wq_app::kind_button_enabled"); }

ui::Response kind_button(ui::Ui& ui, std::string_view label, std::optional<std::string_view> detail, u8 kind, f32 scale, f32 min_width) {
  f32 min_w = min_width;
  if (kind == 3 || kind == 4) min_w = std::max(min_w, 160.0f);
  ButtonSpec spec;
  spec.scale = scale;
  spec.label = std::string(label);
  if (detail) spec.second_line = std::string(*detail);
  const f32 h = 48 * scale;
  switch (kind) {
    case 1: spec.size = button_size::Fixed{min_w * scale, h}; break;
    case 2: spec.size = button_size::Compact{h}; break;
    case 3:
    case 4: spec.size = button_size::Standard{}; break;
    case 5: spec.size = button_size::MinWidth{min_w * scale, h}; break;
    default: spec.size = button_size::Natural{}; break;
  }
  const f32 w = button_metrics(ui.painter(), ui.ctx(), spec).visual_size.x;

  bool enabled = ui.is_enabled();
  if (!enabled) enabled = ui.ctx().data().get_temp<bool>(kind_button_enabled_id()).value_or(false);
  ButtonKind look = ButtonKind::Plain;
  switch (kind) {
    case 1: look = ButtonKind::Gold; break;
    case 2: look = enabled ? ButtonKind::Danger : ButtonKind::Muted; break;
    case 3:
    case 4: look = enabled ? ButtonKind::Primary : ButtonKind::Muted; break;
    case 5: look = ButtonKind::Muted; break;
    default: look = enabled ? ButtonKind::Plain : ButtonKind::Muted; break;
  }
  spec.kind = look;
  spec.size = button_size::Fixed{std::max(min_w * scale, std::max(w, 24.0f)), h};
  return lit_button(ui, spec);
}

}  // namespace wq::ui
