#pragma once
// A painter adds shapes to one layer of the current frame, clipped to a
// rectangle. Painters are cheap handles; copies paint into the same layer.

#include <span>
#include <string>
#include <vector>

#include "wq_ui/gui/layers.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {

class Context;

class Painter {
 public:
  Painter(Context& ctx, LayerId layer, Rect clip_rect);

  Context& ctx() const { return *ctx_; }
  LayerId layer_id() const { return layer_; }
  Rect clip_rect() const { return clip_rect_; }
  void set_clip_rect(Rect r) { clip_rect_ = r; }
  // The same layer, clipped to the intersection with `r`.
  Painter with_clip_rect(Rect r) const;
  // Shapes are multiplied by this opacity as they are added.
  void set_opacity(f32 opacity) { opacity_ = opacity; }
  f32 opacity() const { return opacity_; }

  ShapeIdx add(Shape shape);
  void extend(std::vector<Shape> shapes);
  // A slot to fill later (painted where it was reserved, under later shapes).
  ShapeIdx reserve() { return add(NoopShape{}); }
  void set(ShapeIdx idx, Shape shape);

  void rect(Rect r, CornerRadius radius, Color32 fill, Stroke stroke);
  void rect_filled(Rect r, CornerRadius radius, Color32 fill);
  void rect_stroke(Rect r, CornerRadius radius, Stroke stroke);
  // The stroke lying wholly inside the rectangle's edge.
  void rect_stroke_inside(Rect r, CornerRadius radius, Stroke stroke);
  void circle(Pos2 center, f32 radius, Color32 fill, Stroke stroke);
  void circle_filled(Pos2 center, f32 radius, Color32 fill);
  void circle_stroke(Pos2 center, f32 radius, Stroke stroke);
  void line_segment(Pos2 a, Pos2 b, Stroke stroke);
  void hline(f32 x0, f32 x1, f32 y, Stroke stroke);
  void line(std::vector<Pos2> points, Stroke stroke);
  void dashed_line(std::span<const Pos2> points, Stroke stroke, f32 dash, f32 gap);
  void dotted_line(std::span<const Pos2> points, Color32 color, f32 spacing, f32 radius);
  // Any simple polygon (convex or not), filled and outlined.
  void polygon(std::vector<Pos2> points, Color32 fill, Stroke stroke);

  // Text: a laid-out galley at `pos` (its top-left), sections coloured
  // PLACEHOLDER taking `fallback`.
  void galley(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 fallback);
  void galley_with_override(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 color);
  // One text anchored at `pos`; returns the rectangle it covers.
  Rect text(Pos2 pos, Align2 anchor, std::string text, FontId font, Color32 color);
  std::shared_ptr<const Galley> layout(std::string text, FontId font, Color32 color, f32 wrap_width);
  std::shared_ptr<const Galley> layout_no_wrap(std::string text, FontId font, Color32 color);

 private:
  Shape faded(Shape s) const;
  Context* ctx_;
  LayerId layer_;
  Rect clip_rect_;
  f32 opacity_ = 1;
};

}  // namespace wq::ui
