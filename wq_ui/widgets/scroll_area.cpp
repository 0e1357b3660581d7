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

ScrollState vertical_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body) {
  Context& ctx = parent.ctx();
  ScrollState state = ctx.data().get_temp<ScrollState>(id).value_or(ScrollState{});
  const std::optional<Pos2> pointer = ctx.input().pointer.hover_pos;
  if (pointer && rect.contains(*pointer)) state.offset -= ctx.input().wheel_delta.y * SCROLL_LINE;
  state.offset = clamp_scroll(state.offset, state.content_height, rect.height());

  const Rect content{{rect.min.x, rect.min.y - state.offset}, {rect.max.x, rect.min.y - state.offset + 1.0e6f}};
  Ui inner = parent.child_ui_with_id(content, Layout::top_down(Align::Min), id);
  inner.set_clip_rect(rect.intersect(parent.clip_rect()));
  body(inner);
  state.content_height = inner.min_rect().height();
  state.offset = clamp_scroll(state.offset, state.content_height, rect.height());
  ctx.data().insert_temp(id, state);
  parent.advance_cursor_after_rect(rect);
  return state;
}

}  // namespace wq::ui
