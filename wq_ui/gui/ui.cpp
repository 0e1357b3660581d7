#include "wq_ui/gui/ui.h"

#include <algorithm>

#include "wq_ui/gui/label.h"

namespace wq::ui {

namespace {

Pos2 start_cursor(Rect max_rect, Layout layout) {
  switch (layout.main_dir) {
    case Direction::RightToLeft: return {max_rect.max.x, max_rect.min.y};
    case Direction::BottomUp: return {max_rect.min.x, max_rect.max.y};
    default: return max_rect.min;
  }
}

// The position of a length inside a span, by alignment.
f32 align_in(f32 lo, f32 hi, f32 length, Align a) {
  switch (a) {
    case Align::Min: return lo;
    case Align::Center: return lo + (hi - lo - length) / 2;
    case Align::Max: return hi - length;
  }
  return lo;
}

}  // namespace

Ui::Ui(Context& ctx, LayerId layer, Id id, Rect max_rect, Rect clip_rect, Layout layout)
    : Ui(ctx, Painter(ctx, layer, clip_rect), id, max_rect, layout, ctx.style_shared(), true, true) {
  ctx.layer_painter(layer);  // the layer takes its place in the order
}

Ui::Ui(Context& ctx, LayerId layer, Id id, Rect max_rect) : Ui(ctx, layer, id, max_rect, ctx.screen_rect()) {}

Ui::Ui(Context& ctx, Painter painter, Id id, Rect max_rect, Layout layout, std::shared_ptr<const Style> style, bool enabled,
       bool visible)
    : ctx_(&ctx),
      painter_(std::move(painter)),
      id_(id),
      max_rect_(max_rect),
      layout_(layout),
      style_(std::move(style)),
      enabled_(enabled),
      visible_(visible),
      cursor_(start_cursor(max_rect, layout)),
      row_top_(max_rect.min.y),
      row_bottom_(max_rect.min.y) {
  if (!visible_) painter_.set_opacity(0);
}

void Ui::set_invisible() {
  visible_ = false;
  painter_.set_opacity(0);
}

Rect Ui::min_rect() const {
  if (min_rect_.min.x <= min_rect_.max.x) return min_rect_;
  const Pos2 c = start_cursor(max_rect_, layout_);
  return {c, c};
}

Rect Ui::available_rect_before_wrap() const {
  if (layout_.wraps()) {
    if (layout_.main_dir == Direction::LeftToRight) return {{cursor_.x, row_top_}, max_rect_.max};
    return {{max_rect_.min.x, row_top_}, {cursor_.x, max_rect_.max.y}};
  }
  switch (layout_.main_dir) {
    case Direction::TopDown: return {{max_rect_.min.x, cursor_.y}, max_rect_.max};
    case Direction::BottomUp: return {max_rect_.min, {max_rect_.max.x, cursor_.y}};
    case Direction::LeftToRight: return {{cursor_.x, max_rect_.min.y}, max_rect_.max};
    case Direction::RightToLeft: return {max_rect_.min, {cursor_.x, max_rect_.max.y}};
  }
  return max_rect_;
}

std::pair<Id, Rect> Ui::allocate_space(Vec2 desired) {
  desired = {std::max(0.0f, desired.x), std::max(0.0f, desired.y)};
  Rect r;
  if (layout_.wraps()) {
    const bool ltr = layout_.main_dir == Direction::LeftToRight;
    const f32 row_start = ltr ? max_rect_.min.x : max_rect_.max.x;
    const bool fits = ltr ? cursor_.x + desired.x <= max_rect_.max.x : cursor_.x - desired.x >= max_rect_.min.x;
    if (!fits && cursor_.x != row_start) {
      row_top_ = row_bottom_ + style_->spacing.item_spacing.y;
      row_bottom_ = row_top_;
      cursor_.x = row_start;
    }
    const f32 row_h = std::max(style_->spacing.interact_size.y, desired.y);
    const f32 y = align_in(row_top_, row_top_ + row_h, desired.y, layout_.cross_align);
    const f32 x = ltr ? cursor_.x : cursor_.x - desired.x;
    r = Rect::from_min_size({x, y}, desired);
  } else if (layout_.is_horizontal()) {
    const f32 row_h = std::max(max_rect_.height(), desired.y);
    const f32 y = align_in(max_rect_.min.y, max_rect_.min.y + row_h, desired.y, layout_.cross_align);
    const f32 x = layout_.main_dir == Direction::LeftToRight ? cursor_.x : cursor_.x - desired.x;
    r = Rect::from_min_size({x, y}, desired);
  } else {
    const f32 col_w = std::max(max_rect_.width(), desired.x);
    const f32 x = align_in(max_rect_.min.x, max_rect_.min.x + col_w, desired.x, layout_.cross_align);
    const f32 y = layout_.main_dir == Direction::TopDown ? cursor_.y : cursor_.y - desired.y;
    r = Rect::from_min_size({x, y}, desired);
  }
  advance_cursor_after_rect(r);
  ++auto_id_;
  return {id_.with(auto_id_), r};
}

std::pair<Rect, Response> Ui::allocate_exact_size(Vec2 desired, Sense sense) {
  auto [id, r] = allocate_space(desired);
  return {r, interact(r, id, sense)};
}

Response Ui::allocate_rect(Rect rect, Sense sense) {
  ++auto_id_;
  return allocate_rect_with_id(rect, id_.with(auto_id_), sense);
}

Response Ui::allocate_rect_with_id(Rect rect, Id id, Sense sense) {
  advance_cursor_after_rect(rect);
  return interact(rect, id, sense);
}

void Ui::advance_cursor_after_rect(Rect rect) {
  const Vec2 gap = style_->spacing.item_spacing;
  switch (layout_.main_dir) {
    case Direction::TopDown: cursor_.y = std::max(cursor_.y, rect.max.y + gap.y); break;
    case Direction::BottomUp: cursor_.y = std::min(cursor_.y, rect.min.y - gap.y); break;
    case Direction::LeftToRight: cursor_.x = std::max(cursor_.x, rect.max.x + gap.x); break;
    case Direction::RightToLeft: cursor_.x = std::min(cursor_.x, rect.min.x - gap.x); break;
  }
  if (layout_.wraps()) row_bottom_ = std::max({row_bottom_, rect.max.y, row_top_ + style_->spacing.interact_size.y});
  min_rect_ = min_rect_.union_with(rect);
}

void Ui::add_space(f32 amount) {
  // The space is room this ui takes: what it covers reaches to the cursor
  // after it, along the main direction.
  const Rect covered = min_rect();
  switch (layout_.main_dir) {
    case Direction::TopDown: cursor_.y += amount; break;
    case Direction::BottomUp: cursor_.y -= amount; break;
    case Direction::LeftToRight: cursor_.x += amount; break;
    case Direction::RightToLeft: cursor_.x -= amount; break;
  }
  const Pos2 reach = layout_.is_horizontal() ? Pos2{cursor_.x, covered.min.y} : Pos2{covered.min.x, cursor_.y};
  min_rect_ = covered.union_with(Rect{reach, reach});
}

Response Ui::interact(Rect rect, Id id, Sense sense) {
  return ctx_->interact(layer_id(), clip_rect(), rect, id, sense, enabled_);
}

Ui Ui::child_ui(Rect max_rect, Layout layout) {
  ++auto_id_;
  return child_ui_with_id(max_rect, layout, id_.with(auto_id_));
}

Ui Ui::child_ui_with_id(Rect max_rect, Layout layout, Id id) {
  return Ui(*ctx_, painter_, id, max_rect, layout, style_, enabled_, visible_);
}

Response Ui::with_layout_dyn(Layout layout, const std::function<void(Ui&)>& add_contents) {
  if (layout_.wraps() && layout == layout_) {
    // A scope inside a wrapping run goes on with the run: its widgets take
    // their places in the run's rows, and the run goes on after them.
    Ui child = child_ui(max_rect_, layout);
    child.cursor_ = cursor_;
    child.row_top_ = row_top_;
    child.row_bottom_ = row_bottom_;
    add_contents(child);
    cursor_ = child.cursor_;
    row_top_ = child.row_top_;
    row_bottom_ = child.row_bottom_;
    const bool placed = child.min_rect_.min.x <= child.min_rect_.max.x;
    if (placed) min_rect_ = min_rect_.union_with(child.min_rect_);
    const Rect used = placed ? child.min_rect_ : Rect{cursor_, cursor_};
    return interact(used, child.id(), Sense::hover());
  }
  Rect room = available_rect_before_wrap();
  if (layout.is_horizontal() && !layout.wraps() && !layout_.is_horizontal()) {
    // A row in a column: as high as an interactive widget; taller contents make it taller.
    const f32 row = style_->spacing.interact_size.y;
    if (layout_.main_dir == Direction::TopDown) {
      room.max.y = room.min.y + row;
    } else {
      room.min.y = room.max.y - row;
    }
  }
  Ui child = child_ui(room, layout);
  add_contents(child);
  const Rect used = child.min_rect();
  advance_cursor_after_rect(used);
  return interact(used, child.id(), Sense::hover());
}

Response Ui::allocate_ui_at_rect_dyn(Rect rect, const std::function<void(Ui&)>& add_contents) {
  Ui child = child_ui(rect, layout_);
  add_contents(child);
  const Rect used = child.min_rect().union_with(rect);
  advance_cursor_after_rect(used);
  return interact(used, child.id(), Sense::hover());
}

Response Ui::label(std::string_view text) { return Label(std::string(text)).ui(*this); }

void Ui::scroll_to_rect(Rect rect, std::optional<Align> align) const { ctx_->scroll_to_rect(rect, align); }

}  // namespace wq::ui
