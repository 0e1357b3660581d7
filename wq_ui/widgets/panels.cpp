#include "wq_ui/widgets/panels.h"

#include <cmath>

#include "wq_base/numeric.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::ui {

namespace {

constexpr Color32 GLASS_FILL = Color32::from_rgba_premultiplied(16, 20, 34, 248);

// The three lists, each under its own slot.
struct PanelList {
  PanelRects rects;
};
struct ControlList {
  PanelRects rects;
};
struct GuideList {
  PanelRects rects;
};
Id panel_list_id() { return Id::make("wq_ui::panel_rects"); }
Id control_list_id() { return Id::make("wq_ui::control_rects"); }
Id guide_list_id() { return Id::make("wq_ui::guide_targets"); }

f32 anchor_at(f32 min, f32 max, Align a) {
  switch (a) {
    case Align::Min: return min;
    case Align::Center: return (min + max) * 0.5f;
    case Align::Max: return max;
  }
  return min;
}

}  // namespace

u8 box_radius_byte(f32 radius) { return sat_cast<u8>(std::round(static_cast<f64>(radius))); }
i8 box_margin_byte(f32 margin) { return sat_cast<i8>(std::round(static_cast<f64>(margin))); }

Color32 sheen_strip_colour(Color32 sheen) {
  auto times = [](u8 v) { return static_cast<u8>(std::lround(v * 160.0 / 255.0)); };
  return Color32::from_rgba_premultiplied(times(sheen.r), times(sheen.g), times(sheen.b), 160);
}

Response panel_frame_show(const BoxStyle& style, Ui& ui, const std::function<void(Ui&)>& body) {
  Frame frame;
  frame.inner_margin = Margin::symmetric(box_margin_byte(style.margin.x), box_margin_byte(style.margin.y));
  frame.corner_radius = CornerRadius::same(box_radius_byte(style.corner_radius));
  frame.fill = style.fill;
  frame.stroke = style.stroke;
  const Response r = frame.show(ui, [&](Ui& inner) { body(inner); }).response;
  if (style.sheen) {
    const Rect box = r.rect();
    ui.painter().rect_filled(Rect{{box.min.x + style.corner_radius, box.min.y}, {box.max.x - style.corner_radius, box.min.y + 2}},
                             CornerRadius::same(0), sheen_strip_colour(style.sheen_colour));
  }
  return r;
}

BoxStyle hud_panel_style(const Context& ctx, Order order, Color32 accent) {
  Vec2 margin{12, 10};
  if (const std::optional<UiMetrics> m = ui_metrics(ctx)) margin = {f32(m->panel_margin), f32(m->panel_margin_y)};
  return BoxStyle{.stroke = {1.5f, ui::RIM},
                  .margin = margin,
                  .fill = order == Order::Foreground ? ui::PANEL_FILL : GLASS_FILL,
                  .corner_radius = 10,
                  .sheen_colour = accent,
                  .kind = 2,
                  .sheen = true};
}

Rect anchored_panel_with(Context& ctx, std::string_view name, Align2 align, Vec2 offset, Order order, Color32 accent,
                         const std::function<void(Ui&)>& body) {
  const Rect screen = hud_screen_rect(ctx);
  const Pos2 pivot{anchor_at(screen.min.x, screen.max.x, align.x) + offset.x,
                   anchor_at(screen.min.y, screen.max.y, align.y) + offset.y};
  const Area area = Area(Id::make(name)).order(order).pivot(align).fixed_pos(pivot).sense(Sense::hover()).constrain_to(screen);
  note_hud_layer(ctx, area.layer());
  const BoxStyle style = hud_panel_style(ctx, order, accent);
  Rect rect = Rect::nothing();
  area.show(ctx, [&](Ui& ui) { rect = panel_frame_show(style, ui, body).rect(); });
  // The frame fills the area: it stands where the area's new size placed it.
  if (const std::optional<Rect> placed = remembered_area(ctx, name); placed && std::isfinite(rect.min.x))
    rect = rect.translate(placed->min - rect.min);
  register_anchor_rect(ctx, name, rect);
  return rect;
}

Rect anchored_panel(Context& ctx, std::string_view name, Align2 align, Vec2 offset, const std::function<void(Ui&)>& body) {
  return anchored_panel_with(ctx, name, align, offset, Order::Middle, ui::AMBER, body);
}

void register_anchor_rect(Context& ctx, std::string_view name, Rect rect) {
  ctx.data().get_temp_mut_or_default<PanelList>(panel_list_id()).rects.push_back({std::string(name), rect});
}

PanelRects take_hud_lists(Context& ctx) {
  PanelRects last;
  if (PanelList* list = ctx.data().find_mut<PanelList>(panel_list_id())) last = std::move(list->rects);
  ctx.data().insert_temp(panel_list_id(), PanelList{});
  ctx.data().insert_temp(control_list_id(), ControlList{});
  ctx.data().insert_temp(guide_list_id(), GuideList{});
  return last;
}

PanelRects anchor_rects(const Context& ctx) {
  const PanelList* list = ctx.data().find<PanelList>(panel_list_id());
  return list ? list->rects : PanelRects{};
}

void register_anchor(Context& ctx, std::string_view name, Rect rect) {
  ctx.data().get_temp_mut_or_default<ControlList>(control_list_id()).rects.push_back({std::string(name), rect});
}

std::optional<PanelRects> read_control_list(const Context& ctx) {
  const ControlList* list = ctx.data().find<ControlList>(control_list_id());
  if (!list) return std::nullopt;
  return list->rects;
}

void register_guide_target(Context& ctx, std::string_view id, Rect rect) {
  ctx.data().get_temp_mut_or_default<GuideList>(guide_list_id()).rects.push_back({std::string(id), rect});
}

PanelRects guide_targets(const Context& ctx) {
  const GuideList* list = ctx.data().find<GuideList>(guide_list_id());
  return list ? list->rects : PanelRects{};
}

std::optional<Rect> find_named_rect(const PanelRects& list, std::string_view name) {
  for (const NamedRect& r : list)
    if (r.name == name) return r.rect;
  return std::nullopt;
}

ui::BoxStyle popup_style() {
  return ui::BoxStyle{.stroke = {1.5f, ui::RIM},
                      .margin = {24, 24},
                      .fill = ui::PANEL_FILL,
                      .corner_radius = 14,
                      .sheen_colour = ui::AMBER,
                      .kind = 1,
                      .sheen = false};
}

ui::Ui popup_shell(ui::Context& ctx, std::string_view id, ui::Rect sheet) {
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make(id)};
  ui::Ui ui(ctx, layer, layer.id, sheet);
  ui.interact(sheet, layer.id.with("sheet"), ui::Sense{.clicks = true});
  paint_panel_box(popup_style(), ui.painter(), sheet);
  register_anchor_rect(ctx, id, sheet);
  return ui;
}

}  // namespace wq::ui
