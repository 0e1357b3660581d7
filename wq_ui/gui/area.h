#pragma once
// Floating areas, frames and tooltips.
//
// An area is a ui on a layer of its own (its order and its id), placed by an
// anchor on the screen or at a position, laid out at the size it had in the
// last frame (the first frame measures it invisibly); contents that took
// another size move, in the same frame, to the place their size gives. An interactable area takes
// the pointer over its whole rectangle, so that nothing in a layer below it
// is hovered or clicked through it.
//
// A frame draws a filled, outlined rounded rectangle behind its contents with
// margins around them.

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

// What an area remembers between frames.
struct AreaState {
  Pos2 pivot_pos;
  Align2 pivot;
  std::optional<Vec2> size;  // none until it has been measured
  bool interactable = true;
  Rect rect() const { return pivot.anchor_size(pivot_pos, size.value_or(Vec2{})); }
};

// The rectangle and the size the area of `id` took in the last frame it was
// shown; none before it has been measured.
std::optional<Rect> remembered_area(const Context& ctx, std::string_view id);
std::optional<Vec2> remembered_area_size(const Context& ctx, Id id);
// Every measured area whose remembered rectangle reaches below `bottom` moves up
// until its bottom edge sits on it, but never above the screen's top edge. An
// area placed by an anchor or a fixed position takes its place again when it is
// next shown; one that keeps the place it was left at keeps the new one.
void keep_areas_above(Context& ctx, f32 bottom);

class Area {
 public:
  explicit Area(Id id) : id_(id) {}

  Area& order(Order order) {
    order_ = order;
    return *this;
  }
  // The area's `align` corner sits at the screen's `align` point, moved by `offset`.
  Area& anchor(Align2 align, Vec2 offset) {
    anchor_ = std::pair{align, offset};
    return *this;
  }
  // The area's `pivot` corner (top-left unless set) sits here.
  Area& fixed_pos(Pos2 pos) {
    fixed_pos_ = pos;
    return *this;
  }
  Area& pivot(Align2 pivot) {
    pivot_ = pivot;
    return *this;
  }
  Area& sense(Sense sense) {
    sense_ = sense;
    return *this;
  }
  Area& interactable(bool on) {
    interactable_ = on;
    return *this;
  }
  // Keep the area inside this rectangle (the screen unless set); none = anywhere.
  Area& constrain_to(std::optional<Rect> rect) {
    constrain_ = rect ? *rect : Rect::nothing();
    constrained_ = rect.has_value();
    return *this;
  }
  // The widest its contents may grow.
  Area& max_width(f32 w) {
    max_width_ = w;
    return *this;
  }

  Id id() const { return id_; }
  LayerId layer() const { return {order_, id_}; }
  // The rectangle the area keeps inside: everything when it is not constrained.
  Rect bounds(const Context& ctx) const;

  struct Prepared;
  Prepared begin(Context& ctx) const;
  static Response end(Context& ctx, Prepared& prepared);

  template <class F>
  auto show(Context& ctx, F&& add_contents) const;

 private:
  Id id_;
  Order order_ = Order::Middle;
  std::optional<std::pair<Align2, Vec2>> anchor_;
  std::optional<Pos2> fixed_pos_;
  std::optional<Align2> pivot_;
  Sense sense_ = Sense::hover();
  bool interactable_ = true;
  bool constrained_ = true;
  Rect constrain_ = Rect::nothing();
  std::optional<f32> max_width_;
};

struct Area::Prepared {
  Area area;
  Ui content;
  Response response;  // the area's own interaction, from its last rectangle
  bool sizing_pass = false;
  Rect placed;                // where the contents are laid out: the last size's place
  Context::LayerMarks marks;  // what the layer held before the contents
};

struct Frame {
  Margin inner_margin;
  Margin outer_margin;
  CornerRadius corner_radius;
  Shadow shadow;
  Color32 fill;
  Stroke stroke;  // drawn inside the frame's edge

  // The frame of tooltips and menus: window fill and stroke, menu radius and margin.
  static Frame popup(const Style& style);

  // The frame's three shapes around a content rectangle, in paint order: the
  // shadow (nothing when it has no colour), the filled rectangle and the stroke
  // inside its edge (nothing without one).
  std::array<Shape, 3> paint(Rect content_rect) const;
  // The rectangle the frame paints around a content rectangle.
  Rect frame_rect(Rect content_rect) const;

  struct Prepared;
  Prepared begin(Ui& ui) const;
  static Response end(Ui& ui, Prepared& prepared);

  template <class F>
  auto show(Ui& ui, F&& add_contents) const;
};

struct Frame::Prepared {
  Frame frame;
  ShapeIdx shadow_slot;
  ShapeIdx rect_slot;
  ShapeIdx stroke_slot;
  Ui content;
};

template <class F>
auto Area::show(Context& ctx, F&& add_contents) const {
  Prepared p = begin(ctx);
  using R = std::invoke_result_t<F&, Ui&>;
  if constexpr (std::is_void_v<R>) {
    add_contents(p.content);
    return InnerResponse<void>{end(ctx, p)};
  } else {
    R inner = add_contents(p.content);
    return InnerResponse<R>{std::move(inner), end(ctx, p)};
  }
}

template <class F>
auto Frame::show(Ui& ui, F&& add_contents) const {
  Prepared p = begin(ui);
  using R = std::invoke_result_t<F&, Ui&>;
  if constexpr (std::is_void_v<R>) {
    add_contents(p.content);
    return InnerResponse<void>{end(ui, p)};
  } else {
    R inner = add_contents(p.content);
    return InnerResponse<R>{std::move(inner), end(ui, p)};
  }
}

// A rectangle grown by a margin.
Rect expand_by(Rect r, Margin m);
Rect shrink_by(Rect r, Margin m);

// Shows a text as the hover text of a widget: a tooltip area (tooltip order,
// not interactable) with the popup frame near the pointer, kept on the screen.
void show_tooltip_text(Context& ctx, Id widget_id, Rect widget_rect, std::string_view text);
// The same tooltip with a body of the caller's instead of the plain label.
void show_tooltip_body(Context& ctx, Id widget_id, Rect widget_rect, const std::function<void(Ui&)>& body);

}  // namespace wq::ui
