#include "wq_ui/gui/area.h"

#include <algorithm>
#include <array>

#include "wq_ui/gui/label.h"

namespace wq::ui {

namespace {

f32 anchor_coord(f32 lo, f32 hi, Align a) {
  switch (a) {
    case Align::Min: return lo;
    case Align::Center: return (lo + hi) / 2;
    case Align::Max: return hi;
  }
  return lo;
}

// Moves the rectangle into `bounds` (its top-left wins when it is larger).
Rect keep_inside(Rect r, Rect bounds) {
  Vec2 shift;
  if (r.max.x > bounds.max.x) shift.x = bounds.max.x - r.max.x;
  if (r.min.x + shift.x < bounds.min.x) shift.x = bounds.min.x - r.min.x;
  if (r.max.y > bounds.max.y) shift.y = bounds.max.y - r.max.y;
  if (r.min.y + shift.y < bounds.min.y) shift.y = bounds.min.y - r.min.y;
  return r.translate(shift);
}

}  // namespace

std::optional<Rect> remembered_area(const Context& ctx, std::string_view id) {
  const std::optional<AreaState> state = ctx.data().get_temp<AreaState>(Id::make(id));
  if (!state || !state->size) return std::nullopt;
  return state->rect();
}

std::optional<Vec2> remembered_area_size(const Context& ctx, Id id) {
  const std::optional<AreaState> state = ctx.data().get_temp<AreaState>(id);
  return state ? state->size : std::nullopt;
}

void keep_areas_above(Context& ctx, f32 bottom) {
  const f32 top = ctx.screen_rect().min.y;
  ctx.data().for_each_mut<AreaState>([&](Id, AreaState& state) {
    if (!state.size) return;
    const Rect r = state.rect();
    if (!(r.max.y > bottom)) return;
    const f32 rise = std::min(r.max.y - bottom, std::max(r.min.y - top, 0.0f));
    state.pivot_pos.y -= rise;
  });
}

Rect Area::bounds(const Context& ctx) const {
  if (!constrained_) return Rect::everything();
  return constrain_.min.x <= constrain_.max.x ? constrain_ : ctx.screen_rect();
}

Area::Prepared Area::begin(Context& ctx) const {
  const Rect screen = ctx.screen_rect();
  const Rect bounds = this->bounds(ctx);
  AreaState state = ctx.data().get_temp<AreaState>(id_).value_or(AreaState{});
  if (anchor_) {
    const auto [align, offset] = *anchor_;
    state.pivot = align;
    state.pivot_pos = Pos2{anchor_coord(screen.min.x, screen.max.x, align.x), anchor_coord(screen.min.y, screen.max.y, align.y)} + offset;
  } else {
    state.pivot = pivot_.value_or(Align2::left_top());
    if (fixed_pos_) state.pivot_pos = *fixed_pos_;
  }
  state.interactable = interactable_;
  Rect rect = state.rect();
  if (constrained_ && state.size) {
    rect = keep_inside(rect, bounds);
    state.pivot_pos = state.pivot_pos + (rect.min - state.rect().min);
  }

  const LayerId layer = this->layer();
  Response response;
  if (interactable_) response = ctx.interact(layer, screen, rect, id_, sense_, true);

  const f32 room_w = max_width_.value_or(std::isfinite(bounds.width()) ? bounds.width() : screen.width());
  const f32 room_h = std::isfinite(bounds.height()) ? bounds.height() : screen.height();
  const Rect content_max = Rect::from_min_size(rect.min, {room_w, room_h});
  Ui content(ctx, layer, id_, content_max, screen);
  const bool sizing_pass = !state.size;
  if (sizing_pass) {
    // Measured invisibly first; shown from the next frame on.
    content.set_invisible();
    ctx.request_repaint();
  }
  ctx.data().insert_temp(id_, state);
  return Prepared{*this, std::move(content), std::move(response), sizing_pass, rect, ctx.layer_marks(layer)};
}

Response Area::end(Context& ctx, Prepared& p) {
  AreaState state = ctx.data().get_temp<AreaState>(p.area.id_).value_or(AreaState{});
  const Vec2 size = p.content.min_rect().size();
  const bool resized = !state.size || *state.size != size;
  state.size = size;
  Rect rect = state.rect();
  if (p.area.constrained_) {
    const Rect kept = keep_inside(rect, p.area.bounds(ctx));
    state.pivot_pos = state.pivot_pos + (kept.min - rect.min);
    rect = kept;
  }
  ctx.data().insert_temp(p.area.id_, state);
  if (resized) {
    ctx.request_repaint();
    // Laid out where its old size put it, a shown area's contents move to the
    // place their new size gives, in this frame: a panel anchored at the right
    // edge that grew does not run past the edge for a frame.
    if (!p.sizing_pass) ctx.shift_layer_since(p.area.layer(), p.marks, rect.min - p.placed.min);
  }
  if (!p.area.interactable_) return p.response;
  return ctx.interact(p.area.layer(), ctx.screen_rect(), rect, p.area.id_, p.area.sense_, true);
}

Rect expand_by(Rect r, Margin m) {
  return {{r.min.x - m.left, r.min.y - m.top}, {r.max.x + m.right, r.max.y + m.bottom}};
}

Rect shrink_by(Rect r, Margin m) {
  return {{r.min.x + m.left, r.min.y + m.top}, {r.max.x - m.right, r.max.y - m.bottom}};
}

Frame Frame::popup(const Style& style) {
  Frame f;
  f.inner_margin = style.spacing.menu_margin;
  f.corner_radius = style.visuals.menu_corner_radius;
  f.shadow = style.visuals.popup_shadow;
  f.fill = style.visuals.window_fill;
  f.stroke = style.visuals.window_stroke;
  return f;
}

Rect Frame::frame_rect(Rect content_rect) const { return expand_by(content_rect, inner_margin); }

std::array<Shape, 3> Frame::paint(Rect content_rect) const {
  const Rect r = frame_rect(content_rect);
  std::array<Shape, 3> out{};
  if (shadow.color != TRANSPARENT) {
    // A soft edge is left to the blur of later renderers: here the shadow is
    // the rectangle moved and spread, at the shadow's colour.
    out[0] = rect_filled(r.expand(shadow.spread).translate(shadow.offset), corner_radius, shadow.color);
  }
  out[1] = rect_filled(r, corner_radius, fill);
  if (!stroke.is_empty()) out[2] = rect_stroke_inside(r, corner_radius, stroke);
  return out;
}

Frame::Prepared Frame::begin(Ui& ui) const {
  const ShapeIdx shadow_slot = ui.painter().reserve();
  const ShapeIdx rect_slot = ui.painter().reserve();
  const ShapeIdx stroke_slot = ui.painter().reserve();
  const Rect outer = ui.available_rect_before_wrap();
  const Rect inner = shrink_by(shrink_by(outer, outer_margin), inner_margin);
  Ui content = ui.child_ui(inner, ui.layout());
  return Prepared{*this, shadow_slot, rect_slot, stroke_slot, std::move(content)};
}

Response Frame::end(Ui& ui, Prepared& p) {
  const Rect content = p.content.min_rect();
  // The frame's shapes take the slots reserved for them below the content.
  const std::array<Shape, 3> shapes = p.frame.paint(content);
  ui.painter().set(p.shadow_slot, shapes[0]);
  ui.painter().set(p.rect_slot, shapes[1]);
  ui.painter().set(p.stroke_slot, shapes[2]);
  return ui.allocate_rect(expand_by(p.frame.frame_rect(content), p.frame.outer_margin), Sense::hover());
}

void show_tooltip_text(Context& ctx, Id widget_id, Rect widget_rect, std::string_view text) {
  show_tooltip_body(ctx, widget_id, widget_rect, [&](Ui& inner) { Label(std::string(text)).ui(inner); });
}

void show_tooltip_body(Context& ctx, Id widget_id, Rect widget_rect, const std::function<void(Ui&)>& body) {
  const Style& style = ctx.style();
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  const Pos2 at = pointer ? *pointer + Vec2{16, 16} : widget_rect.left_bottom() + Vec2{0, 4};
  Area(widget_id.with("__tooltip"))
      .order(Order::Tooltip)
      .fixed_pos(at)
      .interactable(false)
      .max_width(style.spacing.tooltip_width)
      .show(ctx, [&](Ui& ui) { Frame::popup(style).show(ui, [&](Ui& inner) { body(inner); }); });
  ctx.note_tooltip_shown(widget_id);
}

}  // namespace wq::ui
