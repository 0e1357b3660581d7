#pragma once
// Shape lists as text, for tests that compare what painters build: one line a
// shape with its form, its points to a hundredth of a point and its colours,
// so that two lists compare exactly and a difference reads plainly.

#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::ui::testing {

inline std::string shape_number(f32 v) {
  char buf[32];
  const f32 r = std::round(v * 100.0f) / 100.0f;
  std::snprintf(buf, sizeof buf, "%.2f", r == 0.0f ? 0.0f : r);
  return buf;
}
inline std::string shape_point(Pos2 p) { return "(" + shape_number(p.x) + "," + shape_number(p.y) + ")"; }
inline std::string shape_colour(Color32 c) {
  return "#" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
inline std::string shape_stroke(Stroke s) { return "w" + shape_number(s.width) + shape_colour(s.color); }

inline std::string describe_shape(const Shape& shape) {
  struct Visit {
    std::string operator()(const NoopShape&) const { return "noop"; }
    std::string operator()(const RectShape& r) const {
      return "rect " + shape_point(r.rect.min) + shape_point(r.rect.max) + " r" + std::to_string(r.corner_radius.nw) + "," +
             std::to_string(r.corner_radius.ne) + "," + std::to_string(r.corner_radius.sw) + "," +
             std::to_string(r.corner_radius.se) + " fill" + shape_colour(r.fill) + " " + shape_stroke(r.stroke) +
             (r.stroke_kind == StrokeKind::Inside ? " inside" : r.stroke_kind == StrokeKind::Outside ? " outside" : "");
    }
    std::string operator()(const CircleShape& c) const {
      return "circle " + shape_point(c.center) + " r" + shape_number(c.radius) + " fill" + shape_colour(c.fill) + " " +
             shape_stroke(c.stroke);
    }
    std::string operator()(const EllipseShape& e) const {
      return "ellipse " + shape_point(e.center) + " fill" + shape_colour(e.fill);
    }
    std::string operator()(const LineSegmentShape& l) const {
      return "segment " + shape_point(l.points[0]) + shape_point(l.points[1]) + " " + shape_stroke(l.stroke);
    }
    std::string operator()(const PathShape& p) const {
      std::string out = p.closed ? "closed" : "path";
      for (Pos2 q : p.points) out += " " + shape_point(q);
      return out + " fill" + shape_colour(p.fill) + " " + shape_stroke(p.stroke);
    }
    std::string operator()(const TextShape& t) const { return "text " + shape_point(t.pos); }
    std::string operator()(const MeshShape& m) const {
      std::string out = "mesh";
      if (m.mesh)
        for (const Vertex& v : m.mesh->vertices) out += " " + shape_point(v.pos) + shape_point(v.uv) + shape_colour(v.color);
      return out;
    }
  };
  return std::visit(Visit{}, shape);
}

inline std::vector<std::string> describe_shapes(std::span<const Shape> shapes) {
  std::vector<std::string> out;
  for (const Shape& s : shapes) out.push_back(describe_shape(s));
  return out;
}

}  // namespace wq::ui::testing
