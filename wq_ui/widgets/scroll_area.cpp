#include "wq_ui/widgets/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/interaction.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/touch_timing.h"

namespace wq::ui {

f32 clamp_scroll(f32 offset, f32 content_height, f32 view_height) {
  const f32 most = content_height - view_height;
  if (!(most > 0) || !(offset > 0)) return 0;
  return std::min(offset, most);
}

f32 scroll_offset_for(f32 offset, f32 top, f32 height, f32 view, std::optional<Align> align) {
  if (!align) {
    if (top < offset) return top;
    if (top + height > offset + view) return top + height - view;
    return offset;
  }
  switch (*align) {
    case Align::Min: return top;
    case Align::Center: return top + height / 2 - view / 2;
    default: return top + height - view;
  }
}

namespace {

// Where a bar's handle starts along a track `view` long, and how long it is:
// the view's share of the content (at least 12 points) and as far along as the
// offset's share of the scrolled length; none when the content fits.
std::optional<std::pair<f32, f32>> handle_span(f32 view, const ScrollState& state, f32 least = 12.0f) {
  if (!(state.content_height > view + 0.5f) || !(view > 0)) return std::nullopt;
  const f32 length = std::min(std::max(view * view / state.content_height, least), view);
  const f32 share = clamp_scroll(state.offset, state.content_height, view) / (state.content_height - view);
  return std::pair{(view - length) * share, length};
}

void paint_bar(Ui& ui, const Rect& track, const Rect& handle, Color32 colour) {
  Painter& p = ui.painter();
  p.rect_filled(track, CornerRadius::same(2), colour.gamma_multiply(0.25f));
  p.rect_filled(handle, CornerRadius::same(2), colour);
}

}  // namespace

std::optional<Rect> scroll_handle_rect(Rect area, const ScrollState& state) {
  const auto span = handle_span(area.height(), state);
  if (!span) return std::nullopt;
  const f32 top = area.min.y + span->first;
  return Rect{{area.max.x - 6, top}, {area.max.x - 2, top + span->second}};
}

std::optional<Rect> sideways_handle_rect(Rect area, const ScrollState& state) {
  const auto span = handle_span(area.width(), state);
  if (!span) return std::nullopt;
  const f32 left = area.min.x + span->first;
  return Rect{{left, area.max.y - 4}, {left + span->second, area.max.y}};
}

void paint_scroll_bar(Ui& ui, Rect area, const ScrollState& state, Color32 colour) {
  const std::optional<Rect> handle = scroll_handle_rect(area, state);
  if (!handle) return;
  paint_bar(ui, {{handle->min.x, area.min.y}, {handle->max.x, area.max.y}}, *handle, colour);
}

void paint_sideways_scroll_bar(Ui& ui, Rect area, const ScrollState& state, Color32 colour) {
  const std::optional<Rect> handle = sideways_handle_rect(area, state);
  if (!handle) return;
  paint_bar(ui, {{area.min.x, handle->min.y}, {area.max.x, handle->max.y}}, *handle, colour);
}

namespace {

// A finger's drag over the area: whether the content follows it, and the
// finger's place along the area in the last frame it did.
struct FingerScroll {
  bool following = false;
  f32 y = 0;
};

// With touch, a press anywhere in an area whose content did not fit in the last
// frame may drag it; the widgets drawn in it lie above and keep their taps, and
// those that take drags themselves keep their drags. `across` drags sideways.
void finger_drag_scroll(Ui& parent, Rect rect, Id id, ScrollState& state, bool across) {
  Context& ctx = parent.ctx();
  const f32 view = across ? rect.width() : rect.height();
  if (!touch_timing_flag(ctx) || !(state.content_height > view + 0.5f)) return;
  const Id key = id.with("finger_scroll");
  const Response drag = parent.interact(rect.intersect(parent.clip_rect()), key, Sense{false, true, false});
  FingerScroll finger = ctx.data().get_temp<FingerScroll>(key).value_or(FingerScroll{});
  if (drag.drag_started()) finger = FingerScroll{};
  const PointerState& p = ctx.input().pointer;
  const std::optional<Pos2> at = p.hover_pos ? p.hover_pos : p.interact_pos;
  if (drag.dragged() && at && p.press_origin) {
    const f32 along = across ? at->x : at->y;
    // A tap's small tremble moves nothing: the content follows once the finger
    // is farther from its press than a click may move, from where it is then.
    if (!finger.following && (*at - *p.press_origin).length() > MAX_CLICK_DIST)
      finger = FingerScroll{.following = true, .y = along};
    // Each frame's move counts from the content's end it may have stopped at:
    // a finger pulled past an end moves the content back at once.
    if (finger.following) state.offset = clamp_scroll(state.offset + finger.y - along, state.content_height, view);
    finger.y = along;
  }
  if (!drag.dragged()) finger = FingerScroll{};
  ctx.data().insert_temp(key, finger);
}

// The room the style keeps for the bar beside the contents.
f32 kept_bar_room(const std::optional<ScrollStyle>& style) {
  if (!style) return 0;
  return style->floating ? style->floating_allocated_width
                         : style->bar_inner_margin + style->bar_width + style->bar_outer_margin;
}

// The bar of an area whose content does not fit, along its right edge (or,
// `across`, its bottom edge), drawn over the contents: its handle dragged
// moves the content; it widens and fades a little while the pointer is on it.
void styled_scroll_bar(Ui& parent, Rect rect, Id id, ScrollState& state, bool across, const ScrollStyle& style) {
  const f32 view = across ? rect.width() : rect.height();
  if (!handle_span(view, state, style.handle_min_length)) return;
  Context& ctx = parent.ctx();
  const f32 far = (across ? rect.max.y : rect.max.x) - style.bar_outer_margin;
  auto band = [&](f32 width) {
    return across ? Rect{{rect.min.x, far - width}, {rect.max.x, far}} : Rect{{far - width, rect.min.y}, {far, rect.max.y}};
  };
  const Rect reach = band(style.bar_width).intersect(rect).intersect(parent.clip_rect());
  const Response grip = parent.interact(reach, id.with("scroll_bar"), Sense{false, true, false});
  const bool dragging = grip.dragged();
  if (dragging) {
    // The handle follows the pointer: its travel spans the whole scrolled length.
    const auto [_, length] = *handle_span(view, state, style.handle_min_length);
    const f32 travel = view - length;
    const f32 moved = across ? grip.drag_delta().x : grip.drag_delta().y;
    if (travel > 0) state.offset = clamp_scroll(state.offset + moved * (state.content_height - view) / travel,
                                                state.content_height, view);
  }
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  const bool on_bar = dragging || (pointer && reach.contains(*pointer));
  const bool over_area = pointer && rect.contains(*pointer);
  const f32 width = style.floating && !on_bar ? style.floating_width : style.bar_width;
  const f32 track_opacity = on_bar      ? style.interact_background_opacity
                            : over_area ? style.active_background_opacity
                                        : style.dormant_background_opacity;
  const f32 handle_opacity = on_bar      ? style.interact_handle_opacity
                             : over_area ? style.active_handle_opacity
                                         : style.dormant_handle_opacity;
  const Visuals& visuals = parent.style().visuals;
  const WidgetVisuals& look = dragging ? visuals.widgets.active : on_bar ? visuals.widgets.hovered : visuals.widgets.inactive;
  const Color32 handle_colour = style.foreground_color ? look.fg_stroke.color : look.bg_fill;
  const Rect track = band(width);
  const auto [start, length] = *handle_span(view, state, style.handle_min_length);
  const Rect handle = across ? Rect{{rect.min.x + start, track.min.y}, {rect.min.x + start + length, track.max.y}}
                             : Rect{{track.min.x, rect.min.y + start}, {track.max.x, rect.min.y + start + length}};
  const CornerRadius round = CornerRadius::same(CornerRadius::clamp_round(width / 2));
  Painter painter = parent.painter().with_clip_rect(rect.intersect(parent.clip_rect()));
  painter.rect_filled(track, round, visuals.extreme_bg_color.gamma_multiply(track_opacity));
  painter.rect_filled(handle, round, handle_colour.gamma_multiply(handle_opacity));
}

}  // namespace

f32 scroll_bar_room(const Ui& ui) {
  const std::optional<UiMetrics> m = ui_metrics(ui.ctx());
  if (!m || !m->is_touch) return 0;
  // The touch target size is 44 × scale: the bar keeps 10 of every 44.
  return m->interact_height * 10 / 44;
}

void themed_scroll_style(Ui& ui, f32 room) {
  auto style = std::make_shared<Style>(ui.style());
  style->spacing.scroll = ScrollStyle{.floating = true,
                                      .bar_width = 10,
                                      .handle_min_length = 12,
                                      .bar_inner_margin = 4,
                                      .bar_outer_margin = 0,
                                      .floating_width = 2,
                                      .floating_allocated_width = room,
                                      .foreground_color = true,
                                      .dormant_background_opacity = 1,
                                      .active_background_opacity = 1,
                                      .interact_background_opacity = 0.6f,
                                      .dormant_handle_opacity = 1,
                                      .active_handle_opacity = 1,
                                      .interact_handle_opacity = 0.6f};
  ui.set_style(std::move(style));
}


ScrollState vertical_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body) {
  Context& ctx = parent.ctx();
  ScrollState state = ctx.data().get_temp<ScrollState>(id).value_or(ScrollState{});
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  // The wheel arrives in points (the window turns a line into its points).
  if (pointer && rect.contains(*pointer)) state.offset -= ctx.input().wheel_delta.y;
  finger_drag_scroll(parent, rect, id, state, false);
  state.offset = clamp_scroll(state.offset, state.content_height, rect.height());

  const std::optional<ScrollStyle> bar = parent.style().spacing.scroll;
  const f32 room = std::min(kept_bar_room(bar), rect.width());
  const Rect content{{rect.min.x, rect.min.y - state.offset}, {rect.max.x - room, rect.min.y - state.offset + 1.0e6f}};
  Ui inner = parent.child_ui_with_id(content, Layout::top_down(Align::Min), id);
  inner.set_clip_rect(rect.intersect(parent.clip_rect()));
  // A request made inside the body (a focused widget, a marked row) moves this
  // area; one made before it is left for the areas around it.
  std::optional<Context::ScrollRequest> outer = ctx.scroll_request();
  ctx.set_scroll_request(std::nullopt);
  body(inner);
  if (const std::optional<Context::ScrollRequest> asked = ctx.scroll_request()) {
    state.offset = scroll_offset_for(state.offset, asked->rect.min.y - content.min.y, asked->rect.height(),
                                     rect.height(), asked->align);
    outer.reset();
  }
  ctx.set_scroll_request(outer);
  state.content_height = inner.min_rect().height();
  state.offset = clamp_scroll(state.offset, state.content_height, rect.height());
  if (bar) styled_scroll_bar(parent, rect, id, state, false, *bar);
  ctx.data().insert_temp(id, state);
  parent.advance_cursor_after_rect(rect);
  return state;
}

ScrollState shrinking_scroll_area(Ui& ui, Id id, f32 width, f32 max_height, const std::function<void(Ui&)>& body) {
  const std::optional<ScrollState> last = ui.ctx().data().get_temp<ScrollState>(id);
  const f32 most = std::max(max_height, 0.0f);
  const f32 height = last ? std::min(last->content_height, most) : most;
  const Pos2 at = ui.available_rect_before_wrap().min;
  const ScrollState state = vertical_scroll_area(ui, Rect{at, {at.x + width, at.y + height}}, id, body);
  // The area's height follows the content's: a change shows on the next frame.
  if (!last || last->content_height != state.content_height) ui.ctx().request_repaint();
  return state;
}

ScrollState horizontal_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body) {
  Context& ctx = parent.ctx();
  ScrollState state = ctx.data().get_temp<ScrollState>(id).value_or(ScrollState{});
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  // A sideways wheel moves it; a plain wheel does where there is no sideways turn.
  if (pointer && rect.contains(*pointer)) {
    const Vec2 wheel = ctx.input().wheel_delta;
    state.offset -= wheel.x != 0 ? wheel.x : wheel.y;
  }
  finger_drag_scroll(parent, rect, id, state, true);
  state.offset = clamp_scroll(state.offset, state.content_height, rect.width());

  const std::optional<ScrollStyle> bar = parent.style().spacing.scroll;
  const f32 room = std::min(kept_bar_room(bar), rect.height());
  const Rect content{{rect.min.x - state.offset, rect.min.y}, {rect.min.x - state.offset + 1.0e6f, rect.max.y - room}};
  Ui inner = parent.child_ui_with_id(content, Layout::left_to_right(Align::Min), id);
  inner.set_clip_rect(rect.intersect(parent.clip_rect()));
  body(inner);
  state.content_height = inner.min_rect().width();
  state.offset = clamp_scroll(state.offset, state.content_height, rect.width());
  if (bar) styled_scroll_bar(parent, rect, id, state, true, *bar);
  ctx.data().insert_temp(id, state);
  parent.advance_cursor_after_rect(rect);
  return state;
}

}  // namespace wq::ui
