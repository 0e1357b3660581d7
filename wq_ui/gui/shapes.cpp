#include "wq_ui/gui/shapes.h"

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {

u8 CornerRadius::clamp_round(f32 r) { return sat_cast<u8>(std::round(static_cast<f64>(r))); }

Shape rect_filled(Rect rect, CornerRadius radius, Color32 fill) { return RectShape{rect, radius, fill, {}}; }
Shape rect_stroke(Rect rect, CornerRadius radius, Stroke stroke) { return RectShape{rect, radius, TRANSPARENT, stroke}; }
Shape circle_filled(Pos2 center, f32 radius, Color32 fill) { return CircleShape{center, radius, fill, {}}; }
Shape circle_stroke(Pos2 center, f32 radius, Stroke stroke) { return CircleShape{center, radius, TRANSPARENT, stroke}; }
Shape line_segment(Pos2 a, Pos2 b, Stroke stroke) { return LineSegmentShape{{a, b}, stroke}; }
Shape line(std::vector<Pos2> points, Stroke stroke) { return PathShape{std::move(points), false, TRANSPARENT, stroke}; }
Shape closed_line(std::vector<Pos2> points, Stroke stroke) { return PathShape{std::move(points), true, TRANSPARENT, stroke}; }
Shape convex_polygon(std::vector<Pos2> points, Color32 fill, Stroke stroke) { return PathShape{std::move(points), true, fill, stroke}; }
Shape mesh(Mesh m) { return MeshShape{std::make_shared<const Mesh>(std::move(m))}; }

Shape rect_stroke_inside(Rect rect, CornerRadius radius, Stroke stroke) {
  return RectShape{rect, radius, TRANSPARENT, stroke, StrokeKind::Inside};
}

Shape rect_stroke_outside(Rect rect, CornerRadius radius, Stroke stroke) {
  return RectShape{rect, radius, TRANSPARENT, stroke, StrokeKind::Outside};
}

std::vector<Shape> dashed_line(std::span<const Pos2> path, Stroke stroke, f32 dash, f32 gap, f32 offset) {
  std::vector<Shape> out;
  if (path.size() < 2 || !(dash > 0) || !(gap >= 0)) return out;
  const f32 period = dash + gap;
  // Position inside the pattern: [0, dash) draws, [dash, period) is a gap.
  f32 phase = std::fmod(std::max(0.0f, offset), period);
  bool drawing = phase < dash;
  std::vector<Pos2> current;
  if (drawing) current.push_back(path[0]);
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Pos2 a = path[i - 1];
    const Pos2 b = path[i];
    const f32 len = (b - a).length();
    f32 done = 0;
    while (done < len) {
      const f32 until = drawing ? dash - phase : period - phase;
      if (done + until > len) {
        phase += len - done;
        done = len;
        break;
      }
      done += until;
      const Pos2 p = lerp(a, b, done / len);
      if (drawing) {
        current.push_back(p);
        if (current.size() == 2) {
          out.push_back(line_segment(current[0], current[1], stroke));
        } else {
          out.push_back(line(std::move(current), stroke));
        }
        current.clear();
        phase = dash;
      } else {
        current.push_back(p);
        phase = 0;
      }
      drawing = !drawing;
    }
    if (drawing && (current.empty() || !(current.back() == b))) current.push_back(b);
  }
  if (drawing && current.size() >= 2) {
    if (current.size() == 2) {
      out.push_back(line_segment(current[0], current[1], stroke));
    } else {
      out.push_back(line(std::move(current), stroke));
    }
  }
  return out;
}

std::vector<Shape> dotted_line(std::span<const Pos2> path, Color32 color, f32 spacing, f32 radius) {
  std::vector<Shape> out;
  if (path.empty() || !(spacing > 0)) return out;
  out.push_back(circle_filled(path[0], radius, color));
  f32 carry = 0;  // distance walked since the last dot
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Pos2 a = path[i - 1];
    const Pos2 b = path[i];
    const f32 len = (b - a).length();
    f32 at = spacing - carry;
    while (at <= len) {
      out.push_back(circle_filled(lerp(a, b, at / len), radius, color));
      at += spacing;
    }
    carry = len - (at - spacing);
  }
  return out;
}

void transform_shape(Shape& shape, TSTransform t) {
  std::visit(
      [&](auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, RectShape>) {
          s.rect = t.apply(s.rect);
          auto sc = [&](u8 r) { return CornerRadius::clamp_round(r * t.scaling); };
          s.corner_radius = {sc(s.corner_radius.nw), sc(s.corner_radius.ne), sc(s.corner_radius.sw), sc(s.corner_radius.se)};
          s.stroke.width *= t.scaling;
        } else if constexpr (std::is_same_v<S, CircleShape>) {
          s.center = t.apply(s.center);
          s.radius *= t.scaling;
          s.stroke.width *= t.scaling;
        } else if constexpr (std::is_same_v<S, EllipseShape>) {
          s.center = t.apply(s.center);
          s.radius = s.radius * t.scaling;
          s.stroke.width *= t.scaling;
        } else if constexpr (std::is_same_v<S, LineSegmentShape>) {
          s.points = {t.apply(s.points[0]), t.apply(s.points[1])};
          s.stroke.width *= t.scaling;
        } else if constexpr (std::is_same_v<S, PathShape>) {
          for (Pos2& p : s.points) p = t.apply(p);
          s.stroke.width *= t.scaling;
        } else if constexpr (std::is_same_v<S, TextShape>) {
          s.pos = t.apply(s.pos);
          s.scale *= t.scaling;
        } else if constexpr (std::is_same_v<S, MeshShape>) {
          if (s.mesh) {
            auto m = std::make_shared<Mesh>(*s.mesh);
            for (Vertex& v : m->vertices) v.pos = t.apply(v.pos);
            s.mesh = std::move(m);
          }
        }
      },
      shape);
}

Rect visual_bounding_rect(const Shape& shape) {
  return std::visit(
      [](const auto& s) -> Rect {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, RectShape>) {
          if (s.stroke.is_empty() || s.stroke_kind == StrokeKind::Inside) return s.rect;
          return s.rect.expand(s.stroke_kind == StrokeKind::Outside ? s.stroke.width : s.stroke.width / 2);
        } else if constexpr (std::is_same_v<S, CircleShape>) {
          return Rect::from_center_size(s.center, Vec2::splat(2 * s.radius + s.stroke.width));
        } else if constexpr (std::is_same_v<S, EllipseShape>) {
          return Rect::from_center_size(s.center, s.radius * 2 + Vec2::splat(s.stroke.width));
        } else if constexpr (std::is_same_v<S, LineSegmentShape>) {
          Rect r = Rect::nothing();
          r.extend_with(s.points[0]);
          r.extend_with(s.points[1]);
          return r.expand(s.stroke.width / 2);
        } else if constexpr (std::is_same_v<S, PathShape>) {
          Rect r = Rect::nothing();
          for (Pos2 p : s.points) r.extend_with(p);
          return s.stroke.is_empty() ? r : r.expand(s.stroke.width / 2);
        } else if constexpr (std::is_same_v<S, TextShape>) {
          if (!s.galley) return Rect::nothing();
          const Rect g = s.galley->rect;
          return Rect{s.pos + g.min.to_vec2() * s.scale, s.pos + g.max.to_vec2() * s.scale};
        } else if constexpr (std::is_same_v<S, MeshShape>) {
          Rect r = Rect::nothing();
          if (s.mesh)
            for (const Vertex& v : s.mesh->vertices) r.extend_with(v.pos);
          return r;
        } else {
          return Rect::nothing();
        }
      },
      shape);
}

}  // namespace wq::ui
