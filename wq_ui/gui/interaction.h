#pragma once
// The interaction model under responses: the rectangles of the widgets that
// interacted in a frame, hit-testing a pointer position against the previous
// frame's widgets and layer order, the press-click-drag state of the pointer,
// and keyboard focus with its Tab order.

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "wq_ui/gui/response.h"

namespace wq::ui {

// A press that moves farther than this is no click.
inline constexpr f32 MAX_CLICK_DIST = 6;
// A press held longer than this is no click.
inline constexpr f64 MAX_CLICK_DURATION = 0.8;

struct WidgetRect {
  Id id;
  LayerId layer;
  Rect rect;
  Rect interact_rect;  // the rectangle within its clip
  Sense sense;
  bool enabled = true;
};

// The widgets of one frame in the order they interacted (later ones lie on top
// within their layer).
class WidgetRects {
 public:
  // Adds a widget. An id seen before in the frame keeps its place; its
  // rectangles grow to cover both and its senses add up.
  void insert(const WidgetRect& w);
  const WidgetRect* get(Id id) const;
  const std::vector<WidgetRect>& all() const { return list_; }
  // Moves the rectangles of the layer's widgets from the `first`-th on by
  // `by`; a reachable part becomes what `clip` makes of it, within the moved
  // rectangle.
  void shift_since(std::size_t first, LayerId layer, Vec2 by, const std::function<Rect(Rect)>& clip);
  // The layers that hold widgets.
  std::vector<LayerId> layers() const;
  void clear();

 private:
  std::vector<WidgetRect> list_;
  std::unordered_map<Id, std::size_t> by_id_;
};

// What lies under a pointer position.
struct HitTest {
  // The widgets under the pointer in the topmost layer that has any (bottom first).
  std::vector<Id> contains;
  // The topmost of them that senses clicks, and drags.
  std::optional<Id> click;
  std::optional<Id> drag;
  std::optional<LayerId> layer;
  bool contains_id(Id id) const;
};

// Layers are walked from the top (`layers` is bottom to top); tooltip and debug
// layers take no input. A layer with a widget under the pointer hides every
// layer below it. When no widget holds the pointer, the nearest widget that
// senses clicks or drags within `search_radius` is taken. `to_layer` maps the
// screen position into a layer (its transform undone).
HitTest hit_test(const WidgetRects& widgets, const std::vector<LayerId>& layers, Pos2 pos, f32 search_radius,
                 const std::function<Pos2(LayerId, Pos2)>& to_layer);

enum class FocusDirection : u8 { None, Next, Previous };

// Keyboard focus: one focused widget, requested by a click or by code, moved
// by Tab (forward) and Shift+Tab (backward) through the focusable widgets in
// the order they are drawn, wrapping at both ends.
class Focus {
 public:
  // The frame's start: focus on a widget that was not drawn focusable in the
  // last frame is dropped; a Tab press sets the direction of this frame.
  void begin_frame(const InputState& input);
  // The frame's end: moves that could not finish during the frame (wrapping,
  // backward from nothing) land on the first or last focusable widget.
  void end_frame();

  std::optional<Id> focused() const { return focused_; }
  bool has_focus(Id id) const { return focused_ == id; }
  bool gained_focus(Id id) const { return focused_ == id && focused_at_last_end_ != id; }
  bool lost_focus(Id id) const { return focused_at_last_end_ == id && focused_ != id; }
  void request_focus(Id id) { focused_ = id; }
  void surrender_focus(Id id) {
    if (focused_ == id) focused_.reset();
  }
  void clear() { focused_.reset(); }

  // Stops (None) or sets this frame's Tab move.
  void set_direction(FocusDirection d) { direction_ = d; }

  // A focusable, enabled widget of this frame, in drawing order.
  void interested_in_focus(Id id);
  // The focusable widgets of the frame so far (the last frame's after its end).
  const std::vector<Id>& focusable_order() const { return interested_; }

 private:
  std::optional<Id> focused_;
  std::optional<Id> focused_at_last_end_;
  FocusDirection direction_ = FocusDirection::None;
  bool give_to_next_ = false;
  bool wrap_to_last_ = false;
  std::vector<Id> interested_;
  std::vector<Id> interested_last_frame_;
};

// What the pointer did to the widgets in one frame.
struct PointerInteraction {
  std::optional<Id> clicked;
  PointerButton button = PointerButton::Primary;
  u32 click_count = 0;
  std::optional<Id> keyboard_clicked;
  std::optional<Id> drag_started;
  std::optional<Id> dragged;
  std::optional<Id> drag_stopped;
  // The widget a pointer button is held down on (click or drag target).
  std::optional<Id> pressed_on;
  // The widget that a release in this frame concerns (it was pressed on).
  std::optional<Id> pending_click;
  // The widget that a press in this frame went down on, if any, and the button.
  std::optional<Id> press_target;
  PointerButton press_button = PointerButton::Primary;
  bool any_press = false;
};

// The pointer's press, click and drag state, kept across frames.
class PointerTracker {
 public:
  // Walks the frame's pointer events in order; `hit_at` tests a position
  // against the last frame's widgets.
  PointerInteraction update(const InputState& input, const std::function<HitTest(Pos2)>& hit_at);
  // The longest press that still counts as a click (shorter with touch).
  f64 max_click_duration = MAX_CLICK_DURATION;

 private:
  bool pressing_ = false;
  std::optional<Id> potential_click_;
  std::optional<Id> potential_drag_;
  PointerButton button_ = PointerButton::Primary;
  Pos2 origin_;
  f64 press_time_ = 0;
  bool click_possible_ = false;
  bool dragging_ = false;
};

}  // namespace wq::ui
