#include "wq_ui/widgets/paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wq::ui {

using ui::Color32;
using ui::Pos2;

ui::Shape gradient_polygon_mesh(const std::vector<Pos2>& points, f32 top, f32 bottom, Color32 top_colour, Color32 bottom_colour) {
  const f32 span = std::max(bottom - top, 1.0f);
  ui::Mesh m;
  m.texture = ui::TextureId::font();
  m.vertices.reserve(points.size());
  for (Pos2 p : points) {
    const f32 t = std::clamp((p.y - top) / span, 0.0f, 1.0f);
    m.vertices.push_back(ui::Vertex{p, {0, 0}, lerp_colour(top_colour, bottom_colour, t)});
  }
  for (u32 j = 1; j + 1 < points.size(); ++j) m.indices.insert(m.indices.end(), {0, j, j + 1});
  return ui::mesh(std::move(m));
}

std::vector<std::vector<Pos2>> star_polygons(f32 cx, f32 cy, f32 r) {
  constexpr f32 DEG = std::numbers::pi_v<f32> / 180.0f;
  const f32 inner = 0.382f * r;
  auto at = [&](f32 radius, f32 deg) { return Pos2{cx + radius * std::cos(deg * DEG), cy + radius * std::sin(deg * DEG)}; };
  std::vector<std::vector<Pos2>> out;
  std::vector<Pos2> pentagon;
  for (f32 deg : {-54.0f, 18.0f, 90.0f, 162.0f, 234.0f}) pentagon.push_back(at(inner, deg));
  out.push_back(std::move(pentagon));
  for (int k = 0; k < 5; ++k) {
    const f32 tip = -90.0f + 72.0f * static_cast<f32>(k);
    out.push_back({at(inner, tip - 36.0f), at(r, tip), at(inner, tip + 36.0f)});
  }
  return out;
}

ui::Shape frame_quad(const IconFrame& f, Color32 colour, f32 u_start, f32 u_end, f32 v_start, f32 v_end) {
  auto P = [&](f32 u, f32 v) {
    return Pos2{f.ox + f.s * (f.bx + u * f.ux + v * f.vx), f.oy + f.s * (f.by + u * f.uy + v * f.vy)};
  };
  return ui::convex_polygon({P(u_start, v_start), P(u_end, v_start), P(u_end, v_end), P(u_start, v_end)}, colour, ui::Stroke{});
}

void push_line(IconShapes& shapes, Pos2 a, Pos2 b, ui::Stroke stroke) { shapes.push_back(ui::line_segment(a, b, stroke)); }
void push_disc(IconShapes& shapes, f32 cx, f32 cy, f32 radius, Color32 fill) { shapes.push_back(ui::circle_filled({cx, cy}, radius, fill)); }
void push_circle_outline(IconShapes& shapes, f32 cx, f32 cy, f32 radius, ui::Stroke stroke) {
  shapes.push_back(ui::circle_stroke({cx, cy}, radius, stroke));
}

}  // namespace wq::ui
