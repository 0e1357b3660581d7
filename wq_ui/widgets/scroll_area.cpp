#include "wq_ui/widgets/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"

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

ScrollState vertical_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body) {
  Context& ctx = parent.ctx();
  ScrollState state = ctx.data().get_temp<ScrollState>(id).value_or(ScrollState{});
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  // The wheel arrives in points (the window turns a line into its points).
  if (pointer && rect.contains(*pointer)) state.offset -= ctx.input().wheel_delta.y;
  state.offset = clamp_scroll(state.offset, state.content_height, rect.height());

  const Rect content{{rect.min.x, rect.min.y - state.offset}, {rect.max.x, rect.min.y - state.offset + 1.0e6f}};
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
  ctx.data().insert_temp(id, state);
  parent.advance_cursor_after_rect(rect);
  return state;
}

}  // namespace wq::ui
