#include "wq_hud/cultures/shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <variant>


namespace wq::hud {

bool inside_left(ui::Pos2 p, const ui::Rect& r) { return p.x >= r.min.x; }
bool inside_right(ui::Pos2 p, const ui::Rect& r) { return p.x <= r.max.x; }
bool inside_top(ui::Pos2 p, const ui::Rect& r) { return p.y >= r.min.y; }
bool inside_bottom(ui::Pos2 p, const ui::Rect& r) { return p.y <= r.max.y; }

ui::Pos2 cross_left(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r) {
  return {r.min.x, a.y + (r.min.x - a.x) * (b.y - a.y) / (b.x - a.x)};
}
ui::Pos2 cross_right(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r) {
  return {r.max.x, a.y + (r.max.x - a.x) * (b.y - a.y) / (b.x - a.x)};
}
ui::Pos2 cross_top(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r) {
  return {a.x + (r.min.y - a.y) * (b.x - a.x) / (b.y - a.y), r.min.y};
}
ui::Pos2 cross_bottom(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r) {
  return {a.x + (r.max.y - a.y) * (b.x - a.x) / (b.y - a.y), r.max.y};
}

namespace {

using InsideFn = bool (*)(ui::Pos2, const ui::Rect&);
using CrossFn = ui::Pos2 (*)(ui::Pos2, ui::Pos2, const ui::Rect&);

// One pass of the clip: the segments from point i - 1 to point i, i = 1..n
// (point n is point 0), so the output starts at the input's second point.
std::vector<ui::Pos2> clip_pass(const std::vector<ui::Pos2>& in, const ui::Rect& r, InsideFn inside, CrossFn cross) {
  std::vector<ui::Pos2> out;
  const usize n = in.size();
  out.reserve(n + 4);
  for (usize i = 1; i <= n; ++i) {
    const ui::Pos2 a = in[i - 1];
    const ui::Pos2 b = in[i % n];
    const bool a_in = inside(a, r);
    const bool b_in = inside(b, r);
    if (a_in && b_in) {
      out.push_back(b);
    } else if (a_in) {
      out.push_back(cross(a, b, r));
    } else if (b_in) {
      out.push_back(cross(a, b, r));
      out.push_back(b);
    }
  }
  return out;
}

f32 nan_free_min(f32 a, f32 b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

}  // namespace

std::vector<ui::Pos2> clip_polygon_to_rect(const std::vector<ui::Pos2>& points, const ui::Rect& rect) {
  static constexpr std::pair<InsideFn, CrossFn> EDGES[] = {
      {inside_left, cross_left}, {inside_right, cross_right}, {inside_top, cross_top}, {inside_bottom, cross_bottom}};
  std::vector<ui::Pos2> poly = points;
  for (const auto& [inside, cross] : EDGES) {
    if (poly.empty()) return {};
    poly = clip_pass(poly, rect, inside, cross);
  }
  return poly;
}

std::vector<ui::Pos2> rounded_rect_polygon(const ui::Rect& rect, f32 radius) {
  const f32 w = rect.width();
  const f32 h = rect.height();
  f32 r = nan_free_min(nan_free_min(radius, w / 2), h / 2);
  if (std::isnan(r) || r < 0) r = 0;
  if (r < 0.5F) return {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
  constexpr f32 PI = std::numbers::pi_v<f32>;
  const std::array<std::pair<ui::Pos2, f32>, 4> arcs{{{{rect.max.x - r, rect.min.y + r}, -PI / 2},
                                                      {{rect.max.x - r, rect.max.y - r}, 0.0F},
                                                      {{rect.min.x + r, rect.max.y - r}, PI / 2},
                                                      {{rect.min.x + r, rect.min.y + r}, PI}}};
  std::vector<ui::Pos2> out;
  out.reserve(28);
  for (const auto& [c, start] : arcs) {
    for (int k = 0; k <= 6; ++k) {
      const f32 theta = (static_cast<f32>(k) / 6.0F) * (PI / 2) + start;
      out.push_back({c.x + r * std::cos(theta), c.y + r * std::sin(theta)});
    }
  }
  return out;
}

std::vector<ui::Pos2> top_rounded_outline(const ui::Rect& rect, f32 radius) {
  f32 r = nan_free_min(radius, rect.width() / 2);
  r = nan_free_min(r, rect.height() / 2);
  if (std::isnan(r) || r < 0) r = 0;
  constexpr f32 PI = std::numbers::pi_v<f32>;
  std::vector<ui::Pos2> out;
  out.reserve(16);
  const ui::Pos2 left{rect.min.x + r, rect.min.y + r};
  const ui::Pos2 right{rect.max.x - r, rect.min.y + r};
  for (int j = 0; j <= 6; ++j) {
    const f32 phi = PI + static_cast<f32>(j) * PI / 12;
    out.push_back({left.x + r * std::cos(phi), left.y + r * std::sin(phi)});
  }
  for (int j = 0; j <= 6; ++j) {
    const f32 phi = 3 * PI / 2 + static_cast<f32>(j) * PI / 12;
    out.push_back({right.x + r * std::cos(phi), right.y + r * std::sin(phi)});
  }
  out.push_back(rect.max);
  out.push_back({rect.min.x, rect.max.y});
  return out;
}

void dice_face_shapes(std::vector<ui::Shape>& shapes, const ui::Rect& rect, ui::Color32 colour) {
  const f32 w = rect.width();
  const ui::Pos2 c = rect.center();
  const f32 half = 0.38F * w;
  ui::RectShape square{ui::Rect::from_min_max({c.x - half, c.y - half}, {c.x + half, c.y + half}),
                       ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.12F * w)), ui::TRANSPARENT,
                       ui::Stroke{std::max(0.07F * w, 1.0F), colour}, ui::StrokeKind::Inside};
  shapes.emplace_back(square);
  const f32 d = 0.2F * w;
  for (const ui::Vec2 at : {ui::Vec2{-d, -d}, ui::Vec2{d, -d}, ui::Vec2{0, 0}, ui::Vec2{-d, d}, ui::Vec2{d, d}})
    shapes.push_back(ui::circle_filled(c + at, 0.06F * w, colour));
}

ui::Pos2 tilt_point(ui::Pos2 p, const CardTilt& t) {
  const f32 qx = p.x - t.pivot.x;
  const f32 qy = p.y - t.pivot.y;
  const f32 z = qy * std::sin(t.pitch) - qx * std::sin(t.yaw);
  const f32 s = t.viewer_distance / std::max(t.viewer_distance - z, 1.0F);
  const f32 u = s * qx * std::cos(t.yaw);
  const f32 v = s * qy * std::cos(t.pitch);
  const f32 cr = std::cos(t.roll);
  const f32 sr = std::sin(t.roll);
  return {t.pivot.x + t.offset.x + u * cr - v * sr, t.pivot.y + t.offset.y + u * sr + v * cr};
}

ui::Color32 tilt_fade(ui::Color32 c, f32 opacity) {
  if (opacity >= 0.999F) return c;
  const f32 o = std::max(opacity, 0.0F);
  auto fade = [o](u8 ch) { return static_cast<u8>(std::min(std::max(static_cast<f32>(ch) * o + 0.5F, 0.0F), 255.0F)); };
  return {fade(c.r), fade(c.g), fade(c.b), fade(c.a)};
}

namespace {

ui::Shape tilted_outline(std::vector<ui::Pos2> points, const CardTilt& tilt, ui::Color32 fill, ui::Stroke stroke,
                         f32 opacity) {
  for (ui::Pos2& p : points) p = tilt_point(p, tilt);
  return ui::PathShape{std::move(points), true, tilt_fade(fill, opacity), {stroke.width, tilt_fade(stroke.color, opacity)}};
}

}  // namespace

void tilt_shape(ui::Shape shape, const CardTilt& tilt, f32 opacity, std::vector<ui::Shape>& out) {
  std::visit(
      [&](auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, ui::CircleShape>) {
          // A circle turns into the ring of its points, each projected as every other point is.
          const u32 n = static_cast<u32>(std::clamp(static_cast<int>(1.6F * s.radius), 12, 40));
          std::vector<ui::Pos2> points;
          points.reserve(n);
          for (u32 i = 0; i < n; ++i) {
            const f32 angle = static_cast<f32>(i) / static_cast<f32>(n) * (2 * std::numbers::pi_v<f32>);
            points.push_back(
                tilt_point({s.center.x + s.radius * std::cos(angle), s.center.y + s.radius * std::sin(angle)}, tilt));
          }
          out.push_back(ui::PathShape{std::move(points), true, tilt_fade(s.fill, opacity),
                                      {s.stroke.width, tilt_fade(s.stroke.color, opacity)}});
        } else if constexpr (std::is_same_v<S, ui::LineSegmentShape>) {
          s.points = {tilt_point(s.points[0], tilt), tilt_point(s.points[1], tilt)};
          s.stroke.color = tilt_fade(s.stroke.color, opacity);
          out.emplace_back(std::move(s));
        } else if constexpr (std::is_same_v<S, ui::PathShape>) {
          for (ui::Pos2& p : s.points) p = tilt_point(p, tilt);
          s.fill = tilt_fade(s.fill, opacity);
          s.stroke.color = tilt_fade(s.stroke.color, opacity);
          out.emplace_back(std::move(s));
        } else if constexpr (std::is_same_v<S, ui::RectShape>) {
          ui::Rect r = s.rect;
          if (s.stroke_kind == ui::StrokeKind::Inside) r = r.shrink(s.stroke.width / 2);
          if (s.stroke_kind == ui::StrokeKind::Outside) r = r.expand(s.stroke.width / 2);
          out.push_back(
              tilted_outline(rounded_rect_polygon(r, static_cast<f32>(s.corner_radius.nw)), tilt, s.fill, s.stroke, opacity));
        } else if constexpr (std::is_same_v<S, ui::TextShape>) {
          const ui::Pos2 at = tilt_point(s.pos, tilt);
          const ui::Pos2 right = tilt_point({s.pos.x + 1, s.pos.y}, tilt);
          s.angle += std::atan2(right.y - at.y, right.x - at.x);
          s.pos = at;
          s.opacity_factor *= opacity;
          out.emplace_back(std::move(s));
        } else if constexpr (std::is_same_v<S, ui::MeshShape>) {
          if (!s.mesh) {
            out.emplace_back(std::move(s));
            return;
          }
          auto mesh = std::make_shared<ui::Mesh>(*s.mesh);
          for (ui::Vertex& v : mesh->vertices) {
            v.pos = tilt_point(v.pos, tilt);
            v.color = tilt_fade(v.color, opacity);
          }
          out.push_back(ui::MeshShape{std::move(mesh)});
        } else {
          out.emplace_back(std::move(s));  // nothing, ellipses: as they are
        }
      },
      shape);
}

std::vector<ui::Shape> tilt_shapes(std::vector<ui::Shape> shapes, const CardTilt& tilt, f32 opacity) {
  std::vector<ui::Shape> out;
  out.reserve(shapes.size());
  for (ui::Shape& s : shapes) tilt_shape(std::move(s), tilt, opacity, out);
  return out;
}

}  // namespace wq::hud
