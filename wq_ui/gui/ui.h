#pragma once
// A region of the screen that widgets are placed into, one after another, in
// a direction (top-down, left-to-right ...). A Ui has its layer and painter,
// its id (the parent of the ids of its widgets), its style, an enabled flag
// that its children inherit, and its clip rectangle. Child uis are made at the
// cursor (horizontal and vertical runs, scopes) or at any rectangle.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {

enum class Direction : u8 { LeftToRight, RightToLeft, TopDown, BottomUp };

struct Layout {
  Direction main_dir = Direction::TopDown;
  // Where a widget narrower than the run sits across it.
  Align cross_align = Align::Min;
  // A horizontal run that starts a new row below when the next widget does not
  // fit in what is left of the width (a widget wider than the whole row still
  // starts a row of its own). Each row is as high as an interactive widget or
  // its tallest widget, and widgets sit in their row by the cross alignment.
  bool main_wrap = false;

  static constexpr Layout top_down(Align cross = Align::Min) { return {Direction::TopDown, cross}; }
  static constexpr Layout left_to_right(Align cross = Align::Center) { return {Direction::LeftToRight, cross}; }
  static constexpr Layout right_to_left(Align cross = Align::Center) { return {Direction::RightToLeft, cross}; }
  static constexpr Layout left_to_right_wrapped(Align cross = Align::Center) {
    return {Direction::LeftToRight, cross, true};
  }
  static constexpr Layout right_to_left_wrapped(Align cross = Align::Center) {
    return {Direction::RightToLeft, cross, true};
  }
  constexpr bool wraps() const { return main_wrap && is_horizontal(); }
  constexpr bool is_horizontal() const { return main_dir == Direction::LeftToRight || main_dir == Direction::RightToLeft; }
  constexpr bool prefer_right_to_left() const { return main_dir == Direction::RightToLeft; }
  friend constexpr bool operator==(Layout, Layout) = default;
};

class Ui {
 public:
  // A root ui over `max_rect` on a layer, clipped to `clip_rect`.
  Ui(Context& ctx, LayerId layer, Id id, Rect max_rect, Rect clip_rect, Layout layout = Layout::top_down());
  // The same, clipped to the screen.
  Ui(Context& ctx, LayerId layer, Id id, Rect max_rect);

  Context& ctx() const { return *ctx_; }
  Painter& painter() { return painter_; }
  const Painter& painter() const { return painter_; }
  LayerId layer_id() const { return painter_.layer_id(); }
  Id id() const { return id_; }
  const Style& style() const { return *style_; }
  // This ui's own copy of the style (its children inherit it).
  void set_style(std::shared_ptr<const Style> style) { style_ = std::move(style); }
  const Spacing& spacing() const { return style_->spacing; }
  const Visuals& visuals() const { return style_->visuals; }

  bool is_enabled() const { return enabled_; }
  // Widgets of a disabled ui sense nothing but hover; a ui is only ever
  // disabled further, never enabled over a disabled parent.
  void disable() { enabled_ = false; }
  void set_enabled(bool enabled) {
    if (!enabled) disable();
  }
  bool is_visible() const { return visible_; }
  // What is painted from now on is fully transparent (widgets still take space).
  void set_invisible();

  Layout layout() const { return layout_; }
  Rect max_rect() const { return max_rect_; }
  // The rectangle covered by what has been placed so far.
  Rect min_rect() const;
  Rect clip_rect() const { return painter_.clip_rect(); }
  void set_clip_rect(Rect r) { painter_.set_clip_rect(r); }
  // Where the next widget can go, before any wrapping.
  Rect available_rect_before_wrap() const;
  Vec2 available_size() const { return available_rect_before_wrap().size(); }
  f32 available_width() const { return std::max(0.0f, available_size().x); }
  f32 available_height() const { return std::max(0.0f, available_size().y); }

  // An id under this ui from a source that stays the same from frame to frame.
  Id make_persistent_id(std::string_view source) const { return id_.with(source); }
  Id make_persistent_id(u64 source) const { return id_.with(source); }
  // The id the next widget without a name of its own gets (the ui's id and a
  // counter: stable while the ui draws the same widgets in the same order).
  Id next_auto_id() const { return id_.with(auto_id_ + 1); }

  // ---- placing widgets
  // Claims room for a widget of the given size at the cursor.
  std::pair<Id, Rect> allocate_space(Vec2 desired);
  std::pair<Rect, Response> allocate_exact_size(Vec2 desired, Sense sense);
  // Claims a given rectangle (the cursor moves past it) and interacts with it.
  Response allocate_rect(Rect rect, Sense sense);
  Response allocate_rect_with_id(Rect rect, Id id, Sense sense);
  // Moves the cursor past a rectangle that something else filled.
  void advance_cursor_after_rect(Rect rect);
  void add_space(f32 amount);
  // Interaction with a rectangle without claiming room for it.
  Response interact(Rect rect, Id id, Sense sense);

  // ---- child uis
  // A child over a rectangle; it shares this ui's layer, style and clip.
  Ui child_ui(Rect max_rect, Layout layout);
  Ui child_ui_with_id(Rect max_rect, Layout layout, Id id);

  // A child at the cursor with a layout; its contents' rectangle is claimed here.
  Response with_layout_dyn(Layout layout, const std::function<void(Ui&)>& add_contents);
  // A child over a given rectangle; the rectangle is claimed here.
  Response allocate_ui_at_rect_dyn(Rect rect, const std::function<void(Ui&)>& add_contents);

  template <class F>
  auto with_layout(Layout layout, F&& add_contents) {
    return run_child(add_contents, [&](const std::function<void(Ui&)>& f) { return with_layout_dyn(layout, f); });
  }
  template <class F>
  auto horizontal(F&& add_contents) {
    return with_layout(Layout::left_to_right(Align::Center), std::forward<F>(add_contents));
  }
  // A left-to-right row that wraps onto further rows (right to left when this
  // ui's layout prefers it).
  template <class F>
  auto horizontal_wrapped(F&& add_contents) {
    const Layout row = layout_.prefer_right_to_left() ? Layout::right_to_left_wrapped() : Layout::left_to_right_wrapped();
    return with_layout(row, std::forward<F>(add_contents));
  }
  template <class F>
  auto vertical(F&& add_contents) {
    return with_layout(Layout::top_down(Align::Min), std::forward<F>(add_contents));
  }
  template <class F>
  auto scope(F&& add_contents) {
    return with_layout(layout_, std::forward<F>(add_contents));
  }
  // A scope whose widgets are disabled unless `enabled` (and this ui is).
  template <class F>
  auto add_enabled_ui(bool enabled, F&& add_contents) {
    return scope([&](Ui& ui) {
      ui.set_enabled(enabled);
      return add_contents(ui);
    });
  }
  template <class F>
  auto allocate_ui_at_rect(Rect rect, F&& add_contents) {
    return run_child(add_contents, [&](const std::function<void(Ui&)>& f) { return allocate_ui_at_rect_dyn(rect, f); });
  }

  // ---- simple widgets
  Response label(std::string_view text);

  // Asks the enclosing scroll area to bring the rectangle into view (none: as
  // little movement as needed).
  void scroll_to_rect(Rect rect, std::optional<Align> align = std::nullopt) const;

 private:
  Ui(Context& ctx, Painter painter, Id id, Rect max_rect, Layout layout, std::shared_ptr<const Style> style, bool enabled,
     bool visible);

  template <class F, class Run>
  static auto run_child(F& add_contents, Run run) {
    using R = std::invoke_result_t<F&, Ui&>;
    if constexpr (std::is_void_v<R>) {
      return InnerResponse<void>{run([&](Ui& ui) { add_contents(ui); })};
    } else {
      std::optional<R> inner;
      Response r = run([&](Ui& ui) { inner.emplace(add_contents(ui)); });
      return InnerResponse<R>{std::move(*inner), std::move(r)};
    }
  }

  Context* ctx_;
  Painter painter_;
  Id id_;
  Rect max_rect_;
  Layout layout_;
  std::shared_ptr<const Style> style_;
  bool enabled_ = true;
  bool visible_ = true;
  Pos2 cursor_;                    // where the next widget starts along the main direction
  f32 row_top_ = 0;                // a wrapping run: the top of its current row
  f32 row_bottom_ = 0;             // and the lowest edge placed in that row
  Rect min_rect_ = Rect::nothing();  // what has been placed
  u64 auto_id_ = 0;
};

}  // namespace wq::ui
