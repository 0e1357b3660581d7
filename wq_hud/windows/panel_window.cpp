#include "wq_hud/windows/panel_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

// The box's sheen colour: its strip runs along the top edge at alpha 160.
constexpr ui::Color32 SHEEN = ui::Color32::from_rgb(255, 179, 71);
constexpr f32 BORDER = 1.5f;
constexpr f32 SMALLEST_CONTENT = 40;
constexpr f32 SMALLEST_VIEWPORT = 20;
constexpr f32 SCROLL_BAR_WIDE = 10, SCROLL_BAR_DORMANT = 2, SCROLL_HANDLE_LEAST = 12;

f32 g_page_scroll = 0;

ui::Id panel_close_id() { return ui::Id::make("wq_hud::panel_close"); }

// The insets inside the box (left and right, top, bottom) from the stored UI
// metrics, the border's width included.
struct Insets {
  f32 side = 13.5f, top = 1.5f, bottom = 6.5f;
};
Insets window_insets(const ui::Context& ctx) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ctx);
  if (!m) return {};
  // Half the vertical margin in whole points, cut toward zero.
  const int half = m->panel_margin_y / 2;
  return {f32(m->panel_margin) + BORDER, BORDER, f32(half) + BORDER};
}

u8 radius_byte(f32 r) {
  if (!(r > 0)) return 0;
  return static_cast<u8>(std::min(std::round(r), 255.0f));
}

// What the body's scroll area keeps between frames.
struct BodyScroll {
  f32 offset = 0;
  f32 content = 0;  // the content's height last frame
};

}  // namespace

f32 scrolled_body(ui::Ui& region, ui::Id id, f32 height, f32 width, f32 bar_room,
                  const std::function<void(ui::Ui&)>& body) {
  ui::Context& ctx = region.ctx();
  BodyScroll state = ctx.data().get_temp<BodyScroll>(id).value_or(BodyScroll{});
  const ui::Pos2 corner = region.available_rect_before_wrap().min;
  const ui::Rect view = ui::Rect::from_min_size(corner, {width, height});
  const ui::InputState& input = ctx.input();
  const std::optional<ui::Pos2> pointer = input.pointer.hover_pos;
  const bool over = pointer && view.contains(*pointer) && ctx.layer_id_at(*pointer) == region.layer_id();
  if (over) state.offset -= input.wheel_delta.y;
  if (panel_page_scroll() > 0) state.offset = panel_page_scroll();
  state.offset = std::clamp(state.offset, 0.0f, std::max(0.0f, state.content - height));

  const f32 top = view.min.y - state.offset;
  const f32 inner_width = std::max(0.0f, width - bar_room);
  ui::Ui inside = region.child_ui_with_id(
      ui::Rect{{view.min.x, top}, {view.min.x + inner_width, std::numeric_limits<f32>::infinity()}},
      ui::Layout::top_down(), id);
  inside.set_clip_rect(view.intersect(region.clip_rect()));
  body(inside);
  const ui::Rect used = inside.min_rect();
  state.content = used.max.y >= top && std::isfinite(used.max.y) ? used.max.y - top : 0.0f;
  region.advance_cursor_after_rect(ui::Rect::from_min_size(corner, {width, std::min(state.content, height)}));

  if (state.content > height) {
    // A floating bar at the right edge: thin while the pointer is away.
    const bool on_bar = pointer && pointer->x >= view.max.x - SCROLL_BAR_WIDE && view.contains(*pointer);
    const f32 bar = over ? SCROLL_BAR_WIDE : SCROLL_BAR_DORMANT;
    const f32 handle = std::max(height * height / state.content, SCROLL_HANDLE_LEAST);
    const f32 travel = std::max(0.0f, height - handle);
    const f32 at = view.min.y + travel * state.offset / (state.content - height);
    const f32 alpha = on_bar ? 0.6f : 1.0f;
    ui::Painter p = region.painter().with_clip_rect(view.intersect(region.clip_rect()));
    p.set_opacity(alpha);
    const ui::Visuals& v = region.visuals();
    p.rect_filled(ui::Rect{{view.max.x - bar, view.min.y}, {view.max.x, view.max.y}}, ui::CornerRadius::same(radius_byte(bar / 2)),
                  v.extreme_bg_color);
    p.rect_filled(ui::Rect{{view.max.x - bar, at}, {view.max.x, at + handle}}, ui::CornerRadius::same(radius_byte(bar / 2)),
                  v.widgets.inactive.fg_stroke.color);
  }
  ctx.data().insert_temp(id, state);
  return state.content;
}

f32 panel_body_room(const ui::Ui& body, ui::Rect given) {
  const ui::Rect content = body.max_rect();
  const f32 window_top = content.min.y - BORDER;
  return std::max(0.0f, content.max.y - body.available_rect_before_wrap().min.y + (window_top - given.min.y));
}

void set_panel_page_scroll(f32 points) { g_page_scroll = points > 0 ? points : 0.0f; }
f32 panel_page_scroll() { return g_page_scroll; }

void record_body_need(ui::Context& ctx, std::string_view id, f32 height) {
  ctx.data().insert_temp(ui::Id::make(id).with("body_need"), height);
}

bool take_panel_close(ui::Context& ctx) {
  const std::optional<bool> flag = ctx.data().get_temp<bool>(panel_close_id());
  ctx.data().remove<bool>(panel_close_id());
  return flag.value_or(false);
}

void paint_close_disc(ui::Painter& painter, ui::Rect square, bool highlighted) {
  if (painter.opacity() <= 0) return;
  ui::paint_close_glyph(painter, square, highlighted);
}

std::optional<ui::Response> panel_window_frame(ui::Ui& region, ui::Rect rect, ui::Id id, std::string_view title,
                                               bool show_close, bool scaled, f32 scale) {
  const f32 middle = rect.center().y;
  std::optional<ui::Response> button;
  ui::Rect square;
  f32 limit = rect.max.x;
  if (show_close) {
    const f32 half = scaled ? 22 * scale : 16;
    const f32 gap = scaled ? 8 * scale : 8;
    square = ui::Rect{{rect.max.x - 2 * half, middle - half}, {rect.max.x, middle + half}};
    button = region.interact(square, id, ui::Sense::click());
    limit = square.min.x - gap;
  }

  ui::LayoutJob job = ui::LayoutJob::simple(std::string(title), ui::display_font(scaled ? 20 * scale : 20),
                                            ui::LIGHT_TEXT, std::max(limit - rect.min.x, 1.0f));
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  const std::shared_ptr<const ui::Galley> galley = region.ctx().layout(std::move(job));
  const ui::Pos2 at{rect.min.x, middle - galley->size().y / 2};
  region.painter().galley(at, galley, ui::LIGHT_TEXT);
  region.interact(ui::Rect::from_min_size(at, galley->size()), id.with("title"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, region.is_enabled(), galley->text()));

  if (button) {
    paint_close_disc(region.painter(), square, button->hovered() || button->is_pointer_button_down_on());
    ui::hover_text(*button, "Close (Esc)");
    button->widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, button->enabled(), "Close"));
  }
  return button;
}

std::optional<ui::Response> sheet_title_bar(ui::Ui& ui, std::string_view title, bool close, bool touch, f32 scale) {
  const f32 title_height =
      ui.ctx().layout_no_wrap(std::string(title), ui::display_font(touch ? 20 * scale : 20), ui::LIGHT_TEXT)->size().y;
  const f32 least = close ? (touch ? 44 * scale : 32.0f) : 0.0f;
  const ui::Rect row =
      ui.allocate_exact_size({ui.available_width(), std::max(title_height, least)}, ui::Sense::hover()).first;
  return panel_window_frame(ui, row, ui.id().with("sheet_close").with(title), title, close, touch, scale);
}

PanelWindowOutput hud_panel_window(ui::Context& ctx, std::string_view id_text, ui::Rect rect, std::optional<std::string_view> title,
                                   f32 s, bool scroll, bool compact_rows, const std::function<void(ui::Ui&)>& body) {
  const ui::Id id = ui::Id::make(id_text);
  const ui::Id need_id = id.with("need");
  const ui::Id drag_id = id.with("drag");
  const Insets insets = window_insets(ctx);
  const f32 grip_height = (title ? 44.0f : 22.0f) * s;

  // Placement: the bottom edge stays, the top rises to what the content needed
  // last frame, never above the given top.
  ui::Rect window = rect;
  if (const std::optional<f32> need = ctx.data().get_temp<f32>(need_id); need && !std::isnan(*need))
    window.min.y = std::max(rect.max.y - *need, rect.min.y);

  const ui::LayerId layer{ui::Order::Foreground, id};
  ui::Ui root(ctx, layer, id, window);
  root.allocate_rect(window, ui::Sense::hover());
  const f32 radius = 14 * s;
  // The box: fill and border; its amber strip is painted after the body, over it.
  const ui::BoxStyle box{.stroke = {BORDER, ui::RIM},
                         .fill = ui::PANEL_FILL,
                         .corner_radius = radius,
                         .sheen_colour = SHEEN,
                         .sheen = false};
  ui::paint_panel_box(box, root.painter(), window);

  const ui::Rect inner{{window.min.x + insets.side, window.min.y + insets.top},
                       {window.max.x - insets.side, window.max.y - insets.bottom}};
  const f32 content_width = std::max(inner.width(), SMALLEST_CONTENT);
  const f32 content_height = std::max(inner.height(), SMALLEST_CONTENT);
  ui::Ui content = root.child_ui_with_id(ui::Rect::from_min_size(inner.min, {content_width, content_height}),
                                         ui::Layout::top_down(), id.with("content"));
  content.set_clip_rect(inner.intersect(root.clip_rect()));

  // The grip row, and its bar.
  const ui::Rect grip = ui::Rect::from_min_size(inner.min, {content_width, grip_height});
  const ui::Response grip_row = content.allocate_rect_with_id(grip, id.with("grip"), ui::Sense::drag());
  const ui::Rect bar = ui::Rect::from_center_size({grip.center().x, grip.min.y + 9 * s}, {40 * s, 4 * s});
  content.painter().rect_filled(bar, ui::CornerRadius::same(radius_byte(2 * s)),
                                ui::Color32::from_rgba_unmultiplied(242, 244, 248, grip_row.dragged() ? 200 : 110));

  std::optional<ui::Rect> close_rect;
  bool close = false;
  if (title) {
    ui::Rect row = grip;
    row.min.y += 4 * s;
    if (const std::optional<ui::Response> button = panel_window_frame(content, row, id.with("x"), *title, true, true, s)) {
      close_rect = button->rect();
      close = button->clicked();
    }
  }

  // A swipe to the right or downward closes; its distance counts from the drag's
  // start. The frame the drag starts adds nothing: on a touch screen its
  // movement is the jump to where the finger came down, no swipe.
  ui::Vec2 swipe = ctx.data().get_temp<ui::Vec2>(drag_id).value_or(ui::Vec2{});
  if (grip_row.drag_started()) {
    swipe = {};
  } else if (grip_row.dragged()) {
    ui::Vec2 moved = grip_row.drag_delta();
    if (const ui::TSTransform t = ctx.layer_transform(layer); !t.is_identity()) moved = moved * (1 / t.scaling);
    swipe += moved;
  }
  if (swipe.x > 60 * s || swipe.y > 36 * s) {
    close = true;
    swipe = {};
  }
  ctx.data().insert_temp(drag_id, swipe);

  // The body, under the chrome whose height does not depend on it.
  const f32 spacing = content.spacing().item_spacing.y;
  const f32 viewport = std::max(content_height - grip_height - spacing, SMALLEST_VIEWPORT);
  const f32 chrome = window.height() - content_height + grip_height + spacing;
  auto style = std::make_shared<ui::Style>(content.style());
  if (compact_rows) style->spacing.interact_size.y = 26 * s;
  content.set_style(std::move(style));
  if (scroll) {
    const f32 used = scrolled_body(content, id.with("scroll"), viewport, content_width, SCROLL_BAR_WIDE * s, body);
    ctx.data().insert_temp(need_id, std::ceil(chrome + used));
  } else {
    body(content);
    const ui::Id body_need_id = id.with("body_need");
    const std::optional<f32> body_need = ctx.data().get_temp<f32>(body_need_id);
    ctx.data().remove<f32>(body_need_id);
    if (body_need) ctx.data().insert_temp(need_id, std::ceil(chrome + *body_need));
    else ctx.data().remove<f32>(need_id);
  }

  root.painter().rect_filled(ui::Rect{{window.min.x + radius, window.min.y}, {window.max.x - radius, window.min.y + 2}},
                             ui::CornerRadius::same(0), ui::sheen_strip_colour(box.sheen_colour));
  ui::register_anchor_rect(ctx, id_text, window);
  if (close) ctx.data().insert_temp(panel_close_id(), true);
  return {close_rect, window};
}

f32 scroll_body_width(f32 available, f32 body_width) {
  const f32 w = std::min(available, body_width);
  return std::isnan(w) || std::isnan(body_width) ? available : w;
}

std::function<void(ui::Ui&)> scroll_body_closure(const f32* body_width, std::function<void(ui::Ui&)> body) {
  return [body_width, body = std::move(body)](ui::Ui& ui) {
    const f32 available = ui.available_width();
    const f32 w = scroll_body_width(available, body_width ? *body_width : available);
    const ui::Rect at = ui.available_rect_before_wrap();
    ui::Ui inner = ui.child_ui_with_id(ui::Rect{at.min, {at.min.x + w, at.max.y}}, ui::Layout::top_down(),
                                       ui.id().with("scroll_body"));
    body(inner);
    ui.advance_cursor_after_rect(inner.min_rect());
  };
}

f32 pause_menu_body_width(bool phone, f32 ui_scale, bool how_mode_works) {
  if (phone) return 260 * ui_scale;
  return how_mode_works ? 460.0f : 300.0f;
}

}  // namespace wq::hud
