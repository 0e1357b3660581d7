#include "wq_ui/gui/painter.h"

#include "wq_ui/gui/context.h"

namespace wq::ui {

Painter::Painter(Context& ctx, LayerId layer, Rect clip_rect) : ctx_(&ctx), layer_(layer), clip_rect_(clip_rect) {}

Painter Painter::with_clip_rect(Rect r) const {
  Painter p = *this;
  p.clip_rect_ = clip_rect_.intersect(r);
  return p;
}

Shape Painter::faded(Shape s) const {
  if (opacity_ >= 1) return s;
  std::visit(
      [&](auto& v) {
        using S = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<S, RectShape> || std::is_same_v<S, CircleShape> || std::is_same_v<S, EllipseShape> ||
                      std::is_same_v<S, PathShape>) {
          v.fill = v.fill.gamma_multiply(opacity_);
          v.stroke.color = v.stroke.color.gamma_multiply(opacity_);
        } else if constexpr (std::is_same_v<S, LineSegmentShape>) {
          v.stroke.color = v.stroke.color.gamma_multiply(opacity_);
        } else if constexpr (std::is_same_v<S, TextShape>) {
          v.opacity_factor *= opacity_;
        } else if constexpr (std::is_same_v<S, MeshShape>) {
          if (v.mesh) {
            auto m = std::make_shared<Mesh>(*v.mesh);
            for (Vertex& vx : m->vertices) vx.color = vx.color.gamma_multiply(opacity_);
            v.mesh = std::move(m);
          }
        }
      },
      s);
  return s;
}

ShapeIdx Painter::add(Shape shape) {
  PaintList& list = ctx_->graphics().list(layer_);
  ShapeIdx idx{list.size()};
  list.push_back(ClippedShape{clip_rect_, faded(std::move(shape))});
  return idx;
}

void Painter::extend(std::vector<Shape> shapes) {
  PaintList& list = ctx_->graphics().list(layer_);
  for (Shape& s : shapes) list.push_back(ClippedShape{clip_rect_, faded(std::move(s))});
}

void Painter::set(ShapeIdx idx, Shape shape) {
  PaintList& list = ctx_->graphics().list(layer_);
  if (idx.value < list.size()) list[idx.value].shape = faded(std::move(shape));
}

void Painter::rect(Rect r, CornerRadius radius, Color32 fill, Stroke stroke) { add(RectShape{r, radius, fill, stroke}); }
void Painter::rect_filled(Rect r, CornerRadius radius, Color32 fill) { add(RectShape{r, radius, fill, {}}); }
void Painter::rect_stroke(Rect r, CornerRadius radius, Stroke stroke) { add(RectShape{r, radius, TRANSPARENT, stroke}); }
void Painter::rect_stroke_inside(Rect r, CornerRadius radius, Stroke stroke) {
  if (!stroke.is_empty()) add(ui::rect_stroke_inside(r, radius, stroke));
}
void Painter::circle(Pos2 c, f32 radius, Color32 fill, Stroke stroke) { add(CircleShape{c, radius, fill, stroke}); }
void Painter::circle_filled(Pos2 c, f32 radius, Color32 fill) { add(CircleShape{c, radius, fill, {}}); }
void Painter::circle_stroke(Pos2 c, f32 radius, Stroke stroke) { add(CircleShape{c, radius, TRANSPARENT, stroke}); }
void Painter::line_segment(Pos2 a, Pos2 b, Stroke stroke) { add(LineSegmentShape{{a, b}, stroke}); }
void Painter::hline(f32 x0, f32 x1, f32 y, Stroke stroke) { line_segment({x0, y}, {x1, y}, stroke); }
void Painter::line(std::vector<Pos2> points, Stroke stroke) { add(PathShape{std::move(points), false, TRANSPARENT, stroke}); }
void Painter::dashed_line(std::span<const Pos2> points, Stroke stroke, f32 dash, f32 gap) {
  extend(ui::dashed_line(points, stroke, dash, gap));
}
void Painter::dotted_line(std::span<const Pos2> points, Color32 color, f32 spacing, f32 radius) {
  extend(ui::dotted_line(points, color, spacing, radius));
}
void Painter::polygon(std::vector<Pos2> points, Color32 fill, Stroke stroke) {
  add(PathShape{std::move(points), true, fill, stroke});
}

void Painter::galley(Pos2 pos, std::shared_ptr<const Galley> g, Color32 fallback) {
  TextShape t;
  t.pos = pos;
  t.galley = std::move(g);
  t.fallback_color = fallback;
  add(std::move(t));
}

void Painter::galley_with_override(Pos2 pos, std::shared_ptr<const Galley> g, Color32 color) {
  TextShape t;
  t.pos = pos;
  t.galley = std::move(g);
  t.fallback_color = color;
  t.override_text_color = color;
  add(std::move(t));
}

Rect Painter::text(Pos2 pos, Align2 anchor, std::string text, FontId font, Color32 color) {
  auto g = layout_no_wrap(std::move(text), std::move(font), color);
  const Rect r = anchor.anchor_size(pos, g->size());
  const Vec2 origin = g->rect.min.to_vec2();
  galley(r.min - origin, std::move(g), color);
  return r;
}

std::shared_ptr<const Galley> Painter::layout(std::string text, FontId font, Color32 color, f32 wrap_width) {
  return ctx_->layout_wrapped(std::move(text), std::move(font), color, wrap_width);
}

std::shared_ptr<const Galley> Painter::layout_no_wrap(std::string text, FontId font, Color32 color) {
  return ctx_->layout_no_wrap(std::move(text), std::move(font), color);
}

}  // namespace wq::ui
