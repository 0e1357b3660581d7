#include "wq_ui/widgets/culture_sigil.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui {

namespace {

constexpr f32 SIGIL_DEG = 0.017453292f;

// The frame of one vector sigil: lengths are multiples of the width w around
// the rectangle's centre.
struct SigilFrame {
  f32 cx = 0, cy = 0, w = 0;
  Pos2 at(f32 x, f32 y) const { return {cx + x * w, cy + y * w}; }
};

Shape sigil_polygon(std::vector<Pos2> points, Color32 fill) { return convex_polygon(std::move(points), fill, Stroke{}); }

Shape sigil_rect(const SigilFrame& f, f32 x0, f32 x1, f32 y0, f32 y1, Color32 fill) {
  return rect_filled(Rect{f.at(x0, y0), f.at(x1, y1)}, CornerRadius{}, fill);
}

void egypt_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c, Color32 dark, Stroke etch) {
  out.push_back(sigil_polygon({f.at(-0.5f, 0.4f), f.at(-0.04f, -0.42f), f.at(-0.04f, 0.4f)}, dark));
  out.push_back(sigil_polygon({f.at(-0.04f, -0.42f), f.at(0.5f, 0.4f), f.at(-0.04f, 0.4f)}, c));
  out.push_back(circle_filled(f.at(0.36f, -0.32f), 0.11f * f.w, c));
  if (f.w >= 30) out.push_back(line_segment(f.at(-0.3f, 0.02f), f.at(0.16f, 0.02f), etch));
}

void poland_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c, Color32 light40) {
  const bool large = f.w >= 30;
  const int n = large ? 6 : 4;
  const f32 start = large ? 10.0f : 14.0f;
  const f32 span = large ? 75.0f : 66.0f;
  const f32 half_width = (large ? 0.085f : 0.13f) * f.w;
  const Pos2 anchor = f.at(-0.34f, 0.4f);
  for (int i = 0; i < n; ++i) {
    const f32 theta = (start + span * static_cast<f32>(i) / static_cast<f32>(n - 1)) * SIGIL_DEG;
    const f32 factor = 0.9f - 0.04f * std::abs(static_cast<f32>(i) - static_cast<f32>(n - 1) / 2.0f);
    const Pos2 tip{anchor.x + factor * f.w * std::cos(theta), anchor.y - factor * f.w * std::sin(theta)};
    out.push_back(sigil_polygon(sigil_feather(anchor, tip, half_width), i % 2 == 0 ? c : light40));
  }
  out.push_back(circle_filled(anchor, 0.1f * f.w, c));
}

void switzerland_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c, Color32 dark) {
  out.push_back(sigil_polygon({f.at(-0.52f, 0.42f), f.at(0, -0.46f), f.at(0.52f, 0.42f)}, c));
  out.push_back(sigil_polygon({f.at(0, -0.46f), f.at(0.52f, 0.42f), f.at(0, 0.42f)}, dark));
  out.push_back(sigil_rect(f, -0.055f, 0.055f, -0.04f, 0.30f, SIGIL_SNOW));
  out.push_back(sigil_rect(f, -0.17f, 0.17f, 0.05f, 0.165f, SIGIL_SNOW));
}

void greece_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c, Stroke etch) {
  out.push_back(sigil_rect(f, -0.31f, 0.31f, -0.46f, -0.35f, c));
  out.push_back(sigil_polygon({f.at(-0.23f, -0.35f), f.at(0.23f, -0.35f), f.at(0.16f, -0.25f), f.at(-0.16f, -0.25f)}, c));
  out.push_back(sigil_rect(f, -0.15f, 0.15f, -0.25f, 0.31f, c));
  out.push_back(line_segment(f.at(-0.05f, -0.22f), f.at(-0.05f, 0.28f), etch));
  out.push_back(line_segment(f.at(0.05f, -0.22f), f.at(0.05f, 0.28f), etch));
  out.push_back(sigil_rect(f, -0.25f, 0.25f, 0.31f, 0.385f, c));
  out.push_back(sigil_rect(f, -0.34f, 0.34f, 0.385f, 0.46f, c));
}

void usa_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c, Color32 dark, Color32 light60) {
  const bool large = f.w >= 30;
  static constexpr f32 LARGE_ANGLES[] = {52, 34, 17, 1};
  static constexpr f32 SMALL_ANGLES[] = {42, 10};
  const std::span<const f32> angles = large ? std::span<const f32>(LARGE_ANGLES) : std::span<const f32>(SMALL_ANGLES);
  const f32 half_width = (large ? 0.10f : 0.17f) * f.w;
  for (const f32 side : {-1.0f, 1.0f}) {
    const Pos2 anchor = f.at(0.07f * side, -0.02f);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const f32 theta = angles[i] * SIGIL_DEG;
      const f32 factor = 0.54f - 0.04f * static_cast<f32>(i);
      const Pos2 tip{anchor.x + side * factor * f.w * std::cos(theta), anchor.y - factor * f.w * std::sin(theta)};
      out.push_back(sigil_polygon(sigil_feather(anchor, tip, half_width), c));
    }
  }
  out.push_back(sigil_polygon(sigil_feather(f.at(0, 0.14f), f.at(-0.153f, 0.5f), 0.075f * f.w), dark));
  out.push_back(sigil_polygon(sigil_feather(f.at(0, 0.14f), f.at(0.153f, 0.5f), 0.075f * f.w), dark));
  out.push_back(sigil_polygon(
      {f.at(-0.13f, -0.10f), f.at(0.13f, -0.10f), f.at(0.15f, 0.22f), f.at(0, 0.34f), f.at(-0.15f, 0.22f)}, c));
  out.push_back(circle_filled(f.at(0, -0.21f), 0.10f * f.w, c));
  out.push_back(sigil_polygon({f.at(0.06f, -0.26f), f.at(0.24f, -0.17f), f.at(0.06f, -0.13f)}, light60));
  if (f.w >= 24) out.push_back(circle_filled(f.at(0.03f, -0.23f), 0.02f * f.w, SIGIL_ETCH));
}

void north_korea_sigil(std::vector<Shape>& out, const SigilFrame& f, Color32 c) {
  const Color32 red = rgba_premultiplied(Color32::from_rgb(232, 44, 44), c.a);
  for (std::vector<Pos2>& piece : star_polygons(f.cx, f.cy + 0.03f * f.w, 0.52f * f.w))
    out.push_back(sigil_polygon(std::move(piece), red));
}

}  // namespace

std::vector<Pos2> sigil_feather(Pos2 anchor, Pos2 tip, f32 half_width) {
  const Pos2 middle{(anchor.x + tip.x) / 2, (anchor.y + tip.y) / 2};
  const f32 dx = tip.x - anchor.x;
  const f32 dy = tip.y - anchor.y;
  const f32 length = std::max(std::sqrt(dx * dx + dy * dy), 0.0001f);
  const f32 nx = -dy / length * half_width;
  const f32 ny = dx / length * half_width;
  return {anchor, {middle.x + nx, middle.y + ny}, tip, {middle.x - nx, middle.y - ny}};
}

void paint_culture_sigil(std::vector<Shape>& shapes, Rect rect, u8 culture, Color32 colour) {
  const Color32 tint = Color32::from_rgba_premultiplied(colour.a, colour.a, colour.a, colour.a);
  if (paint_sigil_picture(shapes, culture_pictures(), culture, rect, tint)) return;

  const Color32 dark = lerp_colour(colour, ui::INK_FILL, 0.34f);
  const SigilFrame f{rect.center().x, rect.center().y, rect.width()};
  const Stroke etch{std::max(0.03f * f.w, 1.0f), SIGIL_ETCH};
  switch (culture) {
    case 1: egypt_sigil(shapes, f, colour, dark, etch); break;
    case 2: poland_sigil(shapes, f, colour, lerp_colour(colour, WHITE, 0.4f)); break;
    case 3: switzerland_sigil(shapes, f, colour, dark); break;
    case 4: greece_sigil(shapes, f, colour, etch); break;
    case 5: usa_sigil(shapes, f, colour, dark, lerp_colour(colour, WHITE, 0.6f)); break;
    case 6: north_korea_sigil(shapes, f, colour); break;
    default: break;
  }
}

}  // namespace wq::ui
