#include "wq_ui/widgets/path_emblems.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/widgets/culture_sigil.h"

namespace wq::ui {

namespace {

constexpr f32 EMBLEM_DEG = 0.01745329f;

// A drawing's frame: (a, b) lands at the centre + (a, b) x s.
struct EmblemFrame {
  Pos2 c;
  f32 s = 0;
  Stroke stroke;
  Color32 ink;
  Pos2 at(f32 a, f32 b) const { return {c.x + a * s, c.y + b * s}; }
  Pos2 at(Pos2 p) const { return at(p.x, p.y); }
};

void emblem_line(std::vector<Shape>& out, const EmblemFrame& f, Pos2 a, Pos2 b) {
  out.push_back(line_segment(f.at(a), f.at(b), f.stroke));
}
void emblem_open_path(std::vector<Shape>& out, const EmblemFrame& f, std::initializer_list<Pos2> points) {
  std::vector<Pos2> pts;
  for (Pos2 p : points) pts.push_back(f.at(p));
  out.push_back(line(std::move(pts), f.stroke));
}
void emblem_disc(std::vector<Shape>& out, const EmblemFrame& f, Pos2 centre, f32 r) {
  out.push_back(circle_filled(f.at(centre), r * f.s, f.ink));
}
void emblem_ring(std::vector<Shape>& out, const EmblemFrame& f, Pos2 centre, f32 r) {
  out.push_back(circle_stroke(f.at(centre), r * f.s, f.stroke));
}
// A polygon filled faintly, then outlined.
void emblem_filled_outline(std::vector<Shape>& out, const EmblemFrame& f, std::initializer_list<Pos2> corners, u8 fill_alpha) {
  std::vector<Pos2> pts;
  for (Pos2 p : corners) pts.push_back(f.at(p));
  out.push_back(convex_polygon(pts, emblem_faint_fill(f.ink, fill_alpha), Stroke{}));
  out.push_back(closed_line(std::move(pts), f.stroke));
}
void emblem_round_box(std::vector<Shape>& out, const EmblemFrame& f, Pos2 a, Pos2 b, f32 radius) {
  out.push_back(rect_stroke(Rect{f.at(a), f.at(b)}, CornerRadius::same(CornerRadius::clamp_round(radius * f.s)), f.stroke));
}
// An arc of `count` points around `centre` (already in points) at radius r x s.
std::vector<Pos2> emblem_arc(const EmblemFrame& f, Pos2 centre, f32 r, f32 first_deg, f32 step_deg, int count) {
  std::vector<Pos2> pts;
  for (int k = 0; k < count; ++k) {
    const f32 theta = (first_deg + step_deg * static_cast<f32>(k)) * EMBLEM_DEG;
    pts.push_back({centre.x + r * f.s * std::cos(theta), centre.y + r * f.s * std::sin(theta)});
  }
  return pts;
}

void radar_dish(std::vector<Shape>& out, const EmblemFrame& f) {
  const Pos2 dish = f.at(-0.08f, -0.06f);
  const f32 feed_angle = -45.0f * EMBLEM_DEG;
  const Pos2 feed{dish.x + 0.2f * f.s * std::cos(feed_angle), dish.y + 0.2f * f.s * std::sin(feed_angle)};
  std::vector<Pos2> bowl = emblem_arc(f, dish, 0.3f, 45, 15, 13);
  const Pos2 first = bowl.front();
  const Pos2 last = bowl.back();
  out.push_back(line(std::move(bowl), f.stroke));
  out.push_back(line_segment(last, first, f.stroke));
  out.push_back(line_segment(dish, feed, f.stroke));
  out.push_back(circle_filled(feed, 0.05f * f.s, f.ink));
  emblem_line(out, f, {-0.08f, 0.14f}, {-0.08f, 0.46f});
  emblem_line(out, f, {-0.28f, 0.46f}, {0.12f, 0.46f});
  out.push_back(line(emblem_arc(f, feed, 0.14f, -80, 70.0f / 6.0f, 7), f.stroke));
  out.push_back(line(emblem_arc(f, feed, 0.25f, -80, 70.0f / 6.0f, 7), Stroke{f.stroke.width, emblem_faded(f.ink)}));
}

void parachute(std::vector<Shape>& out, const EmblemFrame& f) {
  std::vector<Pos2> canopy;
  for (int k = 0; k <= 12; ++k) {
    const f32 theta = static_cast<f32>(k) * 3.14159265f / 12.0f;
    canopy.push_back(f.at(-0.36f * std::cos(theta), -0.05f - 0.32f * std::sin(theta)));
  }
  out.push_back(line(std::move(canopy), f.stroke));
  for (f32 x : {-0.34f, -0.12f, 0.12f, 0.34f}) emblem_line(out, f, {x, -0.05f}, {0, 0.36f});
  emblem_round_box(out, f, {-0.1f, 0.335f}, {0.1f, 0.465f}, 0.02f);
}

u8 emblem_round_channel(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

}  // namespace

PathEmblemDrawing path_emblem_drawing(u8 path) {
  using F = EmblemFamily;
  static constexpr std::array<F, 24> FAMILIES{
      F::Shield, F::CrossedBarrels, F::Skull,          // defence post
      F::RadarDish, F::CircledDots, F::DoubleChevron,  // SAM launcher
      F::Dome, F::Coin, F::Arch,                       // city
      F::Coin, F::CrossedBarrels, F::Cogwheel,         // port
      F::Arch, F::Cogwheel, F::Parachute,              // airport
      F::Cogwheel, F::Arch, F::CircledDots,            // missile silo
      F::DoubleChevron, F::Dome, F::Cogwheel,          // factory
      F::RadarDish, F::Coin, F::Cogwheel,              // laboratory
  };
  // The heritage paths in their order: Egypt, Switzerland, Poland, Greece, the USA, North Korea.
  static constexpr std::array<u8, 6> HERITAGE{1, 3, 2, 4, 5, 6};
  if (path < FAMILIES.size()) return {FAMILIES[path], 0};
  if (path < PATH_EMBLEM_COUNT) return {std::nullopt, HERITAGE[path - FAMILIES.size()]};
  return {};
}

f32 emblem_size(Rect rect) { return std::fmin(rect.width(), rect.height()); }

f32 emblem_line_width(f32 s) { return std::max(std::round(s / 5.0f), 2.0f) / 2.0f; }

Color32 emblem_faint_fill(Color32 ink, u8 alpha) {
  const f32 k = static_cast<f32>(alpha) / 255.0f;
  return Color32::from_rgba_premultiplied(emblem_round_channel(ink.r * k), emblem_round_channel(ink.g * k),
                                          emblem_round_channel(ink.b * k), alpha);
}

Color32 emblem_faded(Color32 ink) {
  auto fade = [](u8 c) { return static_cast<u8>(0.7f * static_cast<f32>(c) + 0.5f); };
  return Color32::from_rgba_premultiplied(fade(ink.r), fade(ink.g), fade(ink.b), fade(ink.a));
}

Color32 alpha_weighted_colour(std::array<u8, 3> rgb, u8 alpha) {
  if (alpha == 0) return TRANSPARENT;
  if (alpha == 255) return Color32::from_rgb(rgb[0], rgb[1], rgb[2]);
  const f32 k = static_cast<f32>(alpha) / 255.0f;
  return Color32::from_rgba_premultiplied(emblem_round_channel(rgb[0] * k), emblem_round_channel(rgb[1] * k),
                                          emblem_round_channel(rgb[2] * k), alpha);
}

void paint_emblem_family(std::vector<Shape>& shapes, Rect rect, EmblemFamily family, Color32 ink) {
  const f32 s = emblem_size(rect);
  const EmblemFrame f{rect.center(), s, Stroke{emblem_line_width(s), ink}, ink};
  auto& out = shapes;
  switch (family) {
    case EmblemFamily::Shield:
      emblem_filled_outline(out, f, {{-0.38f, -0.44f}, {0.38f, -0.44f}, {0.38f, 0.02f}, {0, 0.5f}, {-0.38f, 0.02f}}, 70);
      emblem_line(out, f, {0, -0.44f}, {0, 0.46f});
      emblem_line(out, f, {-0.38f, -0.12f}, {0.38f, -0.12f});
      break;
    case EmblemFamily::CrossedBarrels:
      emblem_line(out, f, {0.44f, 0.36f}, {-0.4f, -0.36f});
      emblem_disc(out, f, {-0.43f, -0.4f}, 0.07f);
      emblem_line(out, f, {0.5f, 0.4f}, {0.34f, 0.3f});
      emblem_line(out, f, {-0.44f, 0.36f}, {0.4f, -0.36f});
      emblem_disc(out, f, {0.43f, -0.4f}, 0.07f);
      emblem_line(out, f, {-0.5f, 0.4f}, {-0.34f, 0.3f});
      emblem_disc(out, f, {0, 0}, 0.08f);
      break;
    case EmblemFamily::Skull:
      emblem_ring(out, f, {0, -0.1f}, 0.36f);
      emblem_round_box(out, f, {-0.19f, 0.14f}, {0.19f, 0.46f}, 0.05f);
      emblem_disc(out, f, {-0.15f, -0.1f}, 0.085f);
      emblem_disc(out, f, {0.15f, -0.1f}, 0.085f);
      emblem_line(out, f, {0, 0.05f}, {0, 0.12f});
      emblem_line(out, f, {-0.065f, 0.3f}, {-0.065f, 0.46f});
      emblem_line(out, f, {0.065f, 0.3f}, {0.065f, 0.46f});
      break;
    case EmblemFamily::RadarDish: radar_dish(out, f); break;
    case EmblemFamily::CircledDots:
      for (Pos2 p : {Pos2{0, -0.28f}, Pos2{0.28f, 0}, Pos2{0, 0.28f}, Pos2{-0.28f, 0}}) {
        emblem_disc(out, f, p, 0.11f);
        emblem_ring(out, f, p, 0.17f);
      }
      break;
    case EmblemFamily::DoubleChevron:
      emblem_open_path(out, f, {{-0.34f, 0.02f}, {0, -0.3f}, {0.34f, 0.02f}});
      emblem_open_path(out, f, {{-0.34f, 0.34f}, {0, 0.02f}, {0.34f, 0.34f}});
      break;
    case EmblemFamily::Dome:
      emblem_open_path(out, f, {{-0.42f, 0.05f}, {-0.28f, -0.22f}, {0, -0.35f}, {0.28f, -0.22f}, {0.42f, 0.05f}});
      emblem_line(out, f, {-0.45f, 0.05f}, {0.45f, 0.05f});
      emblem_line(out, f, {-0.28f, 0.22f}, {0.28f, 0.22f});
      emblem_line(out, f, {-0.18f, 0.05f}, {-0.18f, 0.22f});
      emblem_line(out, f, {0.18f, 0.05f}, {0.18f, 0.22f});
      break;
    case EmblemFamily::Coin:
      emblem_ring(out, f, {0, 0}, 0.37f);
      emblem_ring(out, f, {0, 0}, 0.24f);
      emblem_line(out, f, {0, -0.23f}, {0, 0.23f});
      emblem_line(out, f, {-0.12f, -0.14f}, {0.14f, -0.14f});
      emblem_line(out, f, {-0.14f, 0.14f}, {0.12f, 0.14f});
      break;
    case EmblemFamily::Arch:
      emblem_filled_outline(out, f, {{-0.43f, 0.26f}, {-0.32f, -0.18f}, {0, -0.34f}, {0.32f, -0.18f}, {0.43f, 0.26f}}, 55);
      emblem_line(out, f, {-0.25f, 0.02f}, {0.25f, 0.02f});
      emblem_line(out, f, {-0.36f, 0.26f}, {0.36f, 0.26f});
      break;
    case EmblemFamily::Parachute: parachute(out, f); break;
    case EmblemFamily::Cogwheel:
      emblem_ring(out, f, {0, 0}, 0.23f);
      for (int k = 0; k < 8; ++k) {
        const f32 theta = 45.0f * static_cast<f32>(k) * EMBLEM_DEG;
        const f32 cs = std::cos(theta);
        const f32 sn = std::sin(theta);
        emblem_line(out, f, {0.28f * cs, 0.28f * sn}, {0.43f * cs, 0.43f * sn});
      }
      emblem_disc(out, f, {0, 0}, 0.06f);
      break;
  }
}

std::vector<Shape> path_emblem_shapes(Rect rect, u8 path, Color32 ink, std::array<u8, 3> culture_rgb) {
  std::vector<Shape> shapes;
  const PathEmblemDrawing drawing = path_emblem_drawing(path);
  if (drawing.family) {
    paint_emblem_family(shapes, rect, *drawing.family, ink);
  } else if (drawing.culture != 0) {
    paint_culture_sigil(shapes, rect, drawing.culture, alpha_weighted_colour(culture_rgb, ink.a));
  }
  return shapes;
}

}  // namespace wq::ui
