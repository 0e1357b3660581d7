#include "wq_hud/front/pages/mode_scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/cultures/shapes.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {
namespace {

using P = DesignPoint;
using ui::Color32;

constexpr Color32 scene_rgb(u8 r, u8 g, u8 b) { return Color32::from_rgb(r, g, b); }

u8 duo_channel(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

void rect_poly(SceneCanvas& c, f32 x1, f32 x2, f32 y1, f32 y2, Color32 colour) {
  scene_polygon(c, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, colour);
}
void scene_disc(SceneCanvas& c, P centre, f32 r, Color32 colour) { scene_ellipse(c, centre, r, r, colour); }

void classic_scene(SceneCanvas& c) {
  scene_sky(c, 66, scene_rgb(79, 127, 191), scene_rgb(207, 226, 242));
  ground_band(c, 66, scene_rgb(92, 154, 78));
  const Color32 dark_green = scene_rgb(61, 113, 64);
  rect_poly(c, -40, 160, 66, 69, dark_green);
  struct Dash {
    f32 top, bottom, half_top, half_bottom;
  };
  for (const Dash& d : {Dash{69, 73, 0.78f, 1.02f}, Dash{75.5f, 80.5f, 1.17f, 1.47f}, Dash{83.5f, 90, 1.65f, 2.04f},
                        Dash{93.5f, 104, 2.25f, 2.88f}})
    scene_polygon(c, {{60 - d.half_top, d.top}, {60 + d.half_top, d.top}, {60 + d.half_bottom, d.bottom},
                      {60 - d.half_bottom, d.bottom}},
                  dark_green);
  const Color32 pole = scene_rgb(42, 47, 58);
  scene_line(c, {40, 84}, {40, 24}, 1.8f, pole);
  scene_polygon(c, {{40, 26}, {26, 29}, {26, 49}, {40, 46}}, scene_rgb(216, 68, 58));
  scene_polygon(c, {{26, 29}, {12, 26.5f}, {12, 46.5f}, {26, 49}}, scene_rgb(216, 68, 58));
  scene_polygon(c, {{36.5f, 85}, {40, 82}, {43.5f, 85}}, pole);
  scene_line(c, {80, 84}, {80, 24}, 1.8f, pole);
  scene_polygon(c, {{80, 26}, {94, 29}, {94, 49}, {80, 46}}, scene_rgb(60, 111, 214));
  scene_polygon(c, {{94, 29}, {108, 26.5f}, {108, 46.5f}, {94, 49}}, scene_rgb(60, 111, 214));
  scene_polygon(c, {{76.5f, 85}, {80, 82}, {83.5f, 85}}, pole);
}

void doomsday_scene(SceneCanvas& c) {
  const Color32 ground = scene_rgb(43, 37, 53);
  scene_sky(c, 74, scene_rgb(58, 42, 92), scene_rgb(240, 150, 90));
  ground_band(c, 74, ground);
  scene_polygon(c, {{-20, 75}, {-4, 70}, {16, 69}, {40, 75}}, ground);
  scene_polygon(c, {{70, 75}, {96, 70}, {140, 71}, {140, 75}}, ground);
  rect_poly(c, 15, 37, 58, 78, scene_rgb(110, 106, 124));
  scene_polygon(c, {{15, 58.5f}, {18, 53}, {26, 50.5f}, {34, 53}, {37, 58.5f}}, scene_rgb(110, 106, 124));
  rect_poly(c, 20, 32, 53.5f, 56.5f, ground);
  const Color32 white = scene_rgb(243, 238, 242);
  scene_curve(c, {26, 53}, {28, 36}, {52, 30}, 1.5f, white);
  scene_polygon(c, {{49.963f, 34.22f}, {64.515f, 30.582f}, {62.769f, 23.597f}, {48.216f, 27.235f}}, white);
  scene_polygon(c, {{64.515f, 30.582f}, {70.433f, 25.392f}, {62.769f, 23.597f}}, scene_rgb(216, 68, 58));
  scene_polygon(c, {{49.963f, 34.22f}, {47.149f, 39.459f}, {53.843f, 33.25f}}, white);
  scene_polygon(c, {{48.216f, 27.235f}, {43.269f, 23.937f}, {52.097f, 26.265f}}, white);
  const Color32 bell = scene_rgb(242, 193, 78);
  scene_disc(c, {100, 17.5f}, 2.4f, bell);
  scene_polygon(c, {{94, 31}, {95.2f, 23}, {97.6f, 19.2f}, {102.4f, 19.2f}, {104.8f, 23}, {106, 31}}, bell);
  rect_poly(c, 91.5f, 108.5f, 31, 33.6f, bell);
  scene_disc(c, {100, 35.6f}, 1.9f, bell);
}

void whiteout_scene(SceneCanvas& c) {
  const Color32 snow = scene_rgb(242, 245, 250);
  const Color32 far = scene_rgb(195, 206, 222);
  scene_sky(c, 62, scene_rgb(138, 149, 168), scene_rgb(228, 232, 238));
  scene_polygon(c, {{-12, 62.5f}, {18, 53}, {46, 62.5f}}, far);
  scene_polygon(c, {{72, 62.5f}, {100, 51}, {132, 62.5f}}, far);
  ground_band(c, 62, snow);
  scene_ellipse(c, {60, 81}, 34, 13, far);
  scene_ellipse(c, {60, 81}, 29, 10.5f, scene_rgb(92, 154, 78));
  auto edge = [](f32 t, f32 f) { return P{60 + 29 * f * std::cos(t), 81 + 10.5f * f * std::sin(t)}; };
  for (int i = 0; i < 9; ++i) {
    const f32 a = 2 * std::numbers::pi_v<f32> * static_cast<f32>(i) / 9 + 0.2f;
    scene_polygon(c, {edge(a - 0.24f, 1.08f), edge(a, 0.66f), edge(a + 0.24f, 1.08f)}, snow);
  }
  scene_line(c, {60, 82}, {60, 63}, 1.2f, scene_rgb(42, 47, 58));
  scene_polygon(c, {{60.4f, 63.5f}, {71, 66.5f}, {60.4f, 70}}, scene_rgb(216, 68, 58));
  for (P flake : {P{14, 22}, P{30, 36}, P{48, 18}, P{74, 30}, P{92, 16}, P{108, 34}}) scene_disc(c, flake, 1.3f, snow);
}

void flag_scene(SceneCanvas& c) {
  scene_sky(c, 74, scene_rgb(79, 127, 191), scene_rgb(207, 226, 242));
  scene_polygon(c, {{-16, 80}, {26, 20}, {72, 80}}, scene_rgb(111, 127, 159));
  scene_polygon(c, {{48, 80}, {94, 22}, {136, 80}}, scene_rgb(111, 127, 159));
  const Color32 snow = scene_rgb(242, 245, 250);
  scene_polygon(c, {{26, 20}, {18.3f, 31}, {33.7f, 31}}, snow);
  scene_polygon(c, {{94, 22}, {86.1f, 32}, {101.9f, 32}}, snow);
  ground_band(c, 76, scene_rgb(79, 138, 74));
  const Color32 fort = scene_rgb(59, 67, 87);
  rect_poly(c, 51, 69, 50, 68, fort);
  rect_poly(c, 51, 55, 46, 50, fort);
  rect_poly(c, 58, 62, 46, 50, fort);
  rect_poly(c, 65, 69, 46, 50, fort);
  scene_polygon(c, {{47, 78}, {51, 67}, {69, 67}, {73, 78}}, fort);
  scene_line(c, {60, 46}, {60, 27}, 1.2f, fort);
  scene_polygon(c, {{60.5f, 27.5f}, {74, 30}, {74, 37.5f}, {60.5f, 35.5f}}, scene_rgb(216, 68, 58));
}

void tour_scene(SceneCanvas& c) {
  scene_sky(c, 70, scene_rgb(90, 90, 154), scene_rgb(255, 200, 144));
  const Color32 sun = scene_rgb(245, 207, 58);
  scene_disc(c, {60, 60}, 9, sun);
  scene_dome(c, 20, 48, 40, 82, scene_rgb(63, 122, 74));
  scene_dome(c, 100, 44, 42, 82, scene_rgb(63, 122, 74));
  scene_dome(c, 60, 62, 54, 92, scene_rgb(106, 162, 87));
  ground_band(c, 88, scene_rgb(106, 162, 87));
  const Color32 house = scene_rgb(59, 67, 87);
  for (P h : {P{14, 52}, P{21, 50}, P{28, 53}, P{95, 48}, P{102, 46}, P{109, 49}}) {
    rect_poly(c, h.x - 2.6f, h.x + 2.6f, h.y - 4, h.y + 2, house);
    scene_polygon(c, {{h.x - 3.2f, h.y - 4}, {h.x, h.y - 7}, {h.x + 3.2f, h.y - 4}}, house);
    rect_poly(c, h.x - 1, h.x + 1, h.y - 2.4f, h.y - 0.4f, sun);
  }
  const P road[] = {{-6, 100}, {18, 95.5f}, {43, 91}, {62, 84}, {74, 74}, {82, 63}, {90, 55}, {97, 51}};
  for (int i = 0; i < 7; ++i)
    scene_line(c, road[i], road[i + 1], 3.6f - 0.38f * static_cast<f32>(i), scene_rgb(238, 226, 196));
  scene_disc(c, {37, 86.5f}, 4.4f, house);
  scene_disc(c, {51, 86.5f}, 4.4f, house);
  scene_line(c, {37, 86.5f}, {44, 80}, 1.2f, house);
  scene_line(c, {44, 80}, {51, 86.5f}, 1.2f, house);
  scene_polygon(c, {{38.5f, 72.5f}, {47.5f, 69.5f}, {50, 77}, {42.5f, 80.5f}}, sun);
  scene_polygon(c, {{46, 70.5f}, {51, 72}, {52.5f, 76.5f}, {49, 76}}, sun);
  scene_disc(c, {51, 67.5f}, 2.6f, house);
}

void disasters_scene(SceneCanvas& c) {
  scene_sky(c, 60, scene_rgb(79, 127, 191), scene_rgb(207, 226, 242));
  scene_polygon(c, {{-16, 100}, {-16, 50}, {16, 54}, {48, 86}, {52, 100}}, scene_rgb(138, 143, 153));
  scene_polygon(c, {{68, 100}, {72, 86}, {104, 52}, {136, 48}, {136, 100}}, scene_rgb(93, 98, 108));
  ground_band(c, 88, scene_rgb(111, 116, 126));
  const Color32 white = scene_rgb(255, 255, 255);
  scene_line(c, {60, 14}, {45, 41}, 2.6f, white);
  scene_line(c, {45, 41}, {75, 41}, 2.6f, white);
  scene_line(c, {75, 41}, {60, 14}, 2.6f, white);
  scene_polygon(c, {{58.8f, 23}, {61.2f, 23}, {60.7f, 33}, {59.3f, 33}}, white);
  scene_disc(c, {60, 36.6f}, 1.5f, white);
}

void neighbours_scene(SceneCanvas& c) {
  scene_sky(c, 64, scene_rgb(8, 19, 56), scene_rgb(62, 95, 158));
  const Color32 spark = scene_rgb(223, 230, 242);
  for (P p : {P{12, 18}, P{34, 30}, P{86, 16}, P{104, 30}, P{72, 24}}) {
    scene_polygon(c, {{p.x, p.y - 2.2f}, {p.x + 0.66f, p.y}, {p.x, p.y + 2.2f}, {p.x - 0.66f, p.y}}, spark);
    scene_polygon(c, {{p.x - 2.2f, p.y}, {p.x, p.y - 0.66f}, {p.x + 2.2f, p.y}, {p.x, p.y + 0.66f}}, spark);
  }
  ground_band(c, 64, scene_rgb(44, 50, 73));
  ground_band(c, 93, scene_rgb(27, 44, 82));
  scene_polygon(c, {{30, 93}, {34, 76}, {46, 69}, {74, 69}, {86, 76}, {90, 93}}, scene_rgb(27, 44, 82));
  scene_polygon(c, {{40, 82}, {45, 74.5f}, {60, 72}, {75, 74.5f}, {80, 82}, {75, 90}, {45, 90}}, scene_rgb(111, 174, 90));
  const Color32 light = scene_rgb(242, 193, 78);
  rect_poly(c, 50, 53, 79, 82, light);
  rect_poly(c, 58, 61, 76, 79, light);
  rect_poly(c, 66, 69, 79, 82, light);
  rect_poly(c, 56, 59, 84.5f, 87.5f, light);
  rect_poly(c, 68, 71, 85, 88, light);
  for (auto [t, p] : {std::pair{P{2, 72}, P{33, 79}}, std::pair{P{118, 72}, P{87, 79}}, std::pair{P{60, 36}, P{60, 67}}}) {
    const f32 len = std::hypot(p.x - t.x, p.y - t.y);
    const P d{(p.x - t.x) / len, (p.y - t.y) / len};
    const P n{-d.y, d.x};
    const P b{p.x - 10.24f * d.x, p.y - 10.24f * d.y};
    auto off = [](P q, P v, f32 k) { return P{q.x + k * v.x, q.y + k * v.y}; };
    scene_polygon(c, {off(t, n, 1.6f), off(b, n, 1.6f), off(b, n, -1.6f), off(t, n, -1.6f)}, spark);
    scene_polygon(c, {p, off(b, n, 5.12f), off(b, n, -5.12f)}, spark);
  }
}

}  // namespace

ui::Color32 slate_duotone(ui::Color32 colour) {
  const f32 l = (0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b) / 255.0f;
  return scene_rgb(duo_channel(112 * l + 20), duo_channel(118 * l + 24), duo_channel(132 * l + 34));
}

ui::Color32 SceneCanvas::colour(u8 r, u8 g, u8 b) const {
  const Color32 c = scene_rgb(r, g, b);
  return grey ? slate_duotone(c) : c;
}

SceneCanvas scene_canvas(ui::Rect rect, bool grey) {
  SceneCanvas c;
  c.clip = rect;
  f32 s = std::min(rect.width() / 120.0f, rect.height() / 100.0f * 1.12f);
  if (std::isnan(s)) s = rect.width() / 120.0f;
  c.s = std::max(0.01f, s);
  c.origin = {rect.center().x - 60 * c.s, rect.max.y - 100 * c.s};
  c.grey = grey;
  return c;
}

namespace {
Color32 scene_tone(const SceneCanvas& c, Color32 colour) { return c.colour(colour.r, colour.g, colour.b); }
}  // namespace

void scene_sky(SceneCanvas& c, f32 y_end, ui::Color32 top, ui::Color32 bottom) {
  const ui::Rect r = c.clip;
  const std::vector<ui::Pos2> corners{r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  c.shapes.push_back(ui::gradient_polygon_mesh(corners, r.min.y, c.at(0, y_end).y, scene_tone(c, top), scene_tone(c, bottom)));
}

void ground_band(SceneCanvas& c, f32 y, ui::Color32 colour) {
  const f32 y0 = std::max(c.at(0, y).y, c.clip.min.y);
  if (!(c.clip.max.y > y0)) return;
  c.shapes.push_back(ui::PathShape{{{c.clip.min.x, y0}, {c.clip.max.x, y0}, c.clip.max, {c.clip.min.x, c.clip.max.y}},
                                   true, scene_tone(c, colour), {}});
}

void scene_polygon(SceneCanvas& c, const std::vector<DesignPoint>& points, ui::Color32 colour) {
  std::vector<ui::Pos2> mapped;
  mapped.reserve(points.size());
  for (const DesignPoint& p : points) mapped.push_back(c.at(p.x, p.y));
  std::vector<ui::Pos2> clipped = clip_polygon_to_rect(mapped, c.clip);
  if (clipped.size() < 3) return;
  c.shapes.push_back(ui::PathShape{std::move(clipped), true, scene_tone(c, colour), {}});
}

void scene_ellipse(SceneCanvas& c, DesignPoint centre, f32 rx, f32 ry, ui::Color32 colour) {
  std::vector<DesignPoint> points;
  for (int i = 0; i < 20; ++i) {
    const f32 a = static_cast<f32>(i) * 18.0f * std::numbers::pi_v<f32> / 180.0f;
    points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  scene_polygon(c, points, colour);
}

void scene_dome(SceneCanvas& c, f32 cx, f32 top, f32 rx, f32 base, ui::Color32 colour) {
  std::vector<DesignPoint> points;
  for (int k = 0; k <= 12; ++k) {
    const f32 t = std::numbers::pi_v<f32> * (1 + static_cast<f32>(k) / 12);
    points.push_back({cx + rx * std::cos(t), base + (base - top) * std::sin(t)});
  }
  scene_polygon(c, points, colour);
}

void scene_line(SceneCanvas& c, DesignPoint a, DesignPoint b, f32 k, ui::Color32 colour) {
  const f32 w = std::max(k * c.s, 0.8f);
  const ui::Pos2 p = c.at(a.x, a.y), q = c.at(b.x, b.y);
  const f32 half = w / 2;
  const f32 lo_x = c.clip.min.x + half, hi_x = c.clip.max.x - half;
  const f32 lo_y = c.clip.min.y + half, hi_y = c.clip.max.y - half;
  const f32 dx = q.x - p.x, dy = q.y - p.y;
  f32 t0 = 0, t1 = 1;
  const std::pair<f32, f32> edges[] = {{-dx, p.x - lo_x}, {dx, hi_x - p.x}, {-dy, p.y - lo_y}, {dy, hi_y - p.y}};
  for (const auto& [pe, qe] : edges) {
    if (pe == 0) {
      if (qe < 0) return;
      continue;
    }
    const f32 t = qe / pe;
    if (pe < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 >= t1) return;
  c.shapes.push_back(ui::line_segment({p.x + t0 * dx, p.y + t0 * dy}, {p.x + t1 * dx, p.y + t1 * dy},
                                      ui::Stroke{w, scene_tone(c, colour)}));
}

std::vector<DesignPoint> bezier_points(DesignPoint p0, DesignPoint p1, DesignPoint p2) {
  std::vector<DesignPoint> out;
  for (int i = 0; i <= 10; ++i) {
    const f32 t = static_cast<f32>(i) / 10, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y});
  }
  return out;
}

void scene_curve(SceneCanvas& c, DesignPoint p0, DesignPoint p1, DesignPoint p2, f32 k, ui::Color32 colour) {
  const std::vector<DesignPoint> points = bezier_points(p0, p1, p2);
  for (usize i = 0; i + 1 < points.size(); ++i) scene_line(c, points[i], points[i + 1], k, colour);
}

std::vector<ui::Shape> mode_scene_shapes(u8 mode, ui::Rect rect, bool grey) {
  SceneCanvas c = scene_canvas(rect, grey || mode == 5);
  switch (mode) {
    case 0: classic_scene(c); break;
    case 1: doomsday_scene(c); break;
    case 2: whiteout_scene(c); break;
    case 3: flag_scene(c); break;
    case 4: tour_scene(c); break;
    case 5: disasters_scene(c); break;
    default: neighbours_scene(c); break;
  }
  return std::move(c.shapes);
}

void draw_mode_scene(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey) {
  painter.extend(mode_scene_shapes(mode, rect, grey));
}

}  // namespace wq::hud
