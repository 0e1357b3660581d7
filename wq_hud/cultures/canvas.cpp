#include "wq_hud/cultures/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/cultures/shapes.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

ArtCanvas ArtCanvas::place(std::vector<ui::Shape>& shapes, const ui::Rect& rect, f32 corner_radius) {
  f32 s = std::min(rect.width() / 120.0F, rect.height() / 100.0F * 1.12F);
  if (std::isnan(s)) s = rect.width() / 120.0F;
  s = std::max(s, 0.01F);
  const ui::Pos2 origin{rect.center().x - 60.0F * s, rect.max.y - 100.0F * s};
  return ArtCanvas{shapes, rect, origin, corner_radius, s};
}

void ArtCanvas::art_sky(f32 horizon_y, ui::Color32 top, ui::Color32 bottom) {
  shapes.push_back(ui::gradient_polygon_mesh(top_rounded_outline(clip, corner_radius), clip.min.y,
                                             origin.y + horizon_y * scale, top, bottom));
}

void ArtCanvas::art_circle(f32 cx, f32 cy, f32 r, ui::Color32 colour) {
  const ui::Pos2 c = at({cx, cy});
  const f32 radius = r * scale;
  if (c.x - radius >= clip.min.x && c.x + radius <= clip.max.x && c.y - radius >= clip.min.y &&
      c.y + radius <= clip.max.y) {
    shapes.push_back(ui::circle_filled(c, radius, colour));
    return;
  }
  std::vector<ui::Pos2> gon;
  gon.reserve(16);
  for (int k = 0; k < 16; ++k) {
    const f32 a = static_cast<f32>(k) * 22.5F * std::numbers::pi_v<f32> / 180.0F;
    gon.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  std::vector<ui::Pos2> clipped = clip_polygon_to_rect(gon, clip);
  if (clipped.size() >= 3) shapes.push_back(ui::PathShape{std::move(clipped), true, colour, {}});
}

void ArtCanvas::art_polygon(const std::vector<ui::Pos2>& points, ui::Color32 colour) {
  std::vector<ui::Pos2> screen;
  screen.reserve(points.size());
  for (ui::Pos2 p : points) screen.push_back(at(p));
  std::vector<ui::Pos2> clipped = clip_polygon_to_rect(screen, clip);
  if (clipped.size() >= 3) shapes.push_back(ui::PathShape{std::move(clipped), true, colour, {}});
}

void ArtCanvas::art_band(f32 y, ui::Color32 colour) {
  const f32 top = std::max(origin.y + y * scale, clip.min.y);
  if (!(clip.max.y > top)) return;
  shapes.push_back(ui::PathShape{
      {{clip.min.x, top}, {clip.max.x, top}, {clip.max.x, clip.max.y}, {clip.min.x, clip.max.y}}, true, colour, {}});
}

void ArtCanvas::art_segment(ui::Pos2 from, ui::Pos2 to, f32 width, ui::Color32 colour) {
  const f32 w = std::max(width * scale, 0.8F);
  const ui::Pos2 a = at(from);
  const ui::Pos2 b = at(to);
  const ui::Rect box = clip.shrink(w / 2);
  const f32 dx = b.x - a.x;
  const f32 dy = b.y - a.y;
  f32 t0 = 0;
  f32 t1 = 1;
  // Liang-Barsky: p t <= q for each edge.
  const f32 ps[4] = {-dx, dx, -dy, dy};
  const f32 qs[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return;
      continue;
    }
    const f32 t = qs[i] / ps[i];
    if (ps[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (!(t0 < t1)) return;
  shapes.push_back(
      ui::line_segment({a.x + t0 * dx, a.y + t0 * dy}, {a.x + t1 * dx, a.y + t1 * dy}, ui::Stroke{w, colour}));
}

void ArtCanvas::art_star(f32 r, ui::Color32 colour) {
  const ui::Pos2 c = at({33, 42});
  for (const std::vector<ui::Pos2>& piece : ui::star_polygons(c.x, c.y, r * scale)) {
    std::vector<ui::Pos2> clipped = clip_polygon_to_rect(piece, clip);
    if (clipped.size() >= 3) shapes.push_back(ui::PathShape{std::move(clipped), true, colour, {}});
  }
}

void ArtCanvas::art_rect(f32 x0, f32 y0, f32 x1, f32 y1, ui::Color32 colour) {
  art_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

}  // namespace wq::hud
