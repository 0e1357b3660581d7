#include "wq_hud/campaign/story/portrait.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::story {

namespace {

constexpr f32 PORTRAIT_PI = std::numbers::pi_v<f32>;
constexpr ui::Color32 EYE_WHITE = ui::Color32::from_rgb(0xFA, 0xF7, 0xEE);
constexpr ui::Color32 INK = ui::Color32::from_rgb(0x26, 0x1C, 0x24);
constexpr ui::Color32 MOUTH_INSIDE = ui::Color32::from_rgb(0x46, 0x18, 0x22);
constexpr ui::Color32 DROP = ui::Color32::from_rgb(0x96, 0xD2, 0xFA);
constexpr ui::Color32 BLUSH = ui::Color32::from_rgba_premultiplied(120, 40, 50, 90);
constexpr ui::Color32 MASK = ui::Color32::from_rgb(0x10, 0x14, 0x20);
constexpr ui::Color32 RING_AMBER = ui::Color32::from_rgb(255, 179, 71);

constexpr std::array<std::string_view, 12> CAST = {"marshal",   "agreer",  "herald", "general",
                                                   "mama",      "factotum", "president", "queen",
                                                   "camouflagia", "goat",   "daily_truth", "subject"};

u8 mood_of(u8 mood) { return mood <= 3 ? mood : 0; }

void ellipse(PortraitCanvas& c, ui::Pos2 centre, f32 rx, f32 ry, ui::Color32 fill) {
  c.shapes.push_back(ui::EllipseShape{c.at(centre.x, centre.y), {rx * c.unit, ry * c.unit}, fill, {}});
}
void ellipse_outline(PortraitCanvas& c, ui::Pos2 centre, f32 rx, f32 ry, f32 width, ui::Color32 colour) {
  c.shapes.push_back(
      ui::EllipseShape{c.at(centre.x, centre.y), {rx * c.unit, ry * c.unit}, ui::TRANSPARENT, {c.width(width), colour}});
}
void polyline(PortraitCanvas& c, std::vector<ui::Pos2> points, f32 width, ui::Color32 colour) {
  for (ui::Pos2& q : points) q = c.at(q.x, q.y);
  c.shapes.push_back(ui::PathShape{std::move(points), false, ui::TRANSPARENT, {c.width(width), colour}});
}

std::vector<ui::Pos2> quadratic(ui::Pos2 p0, ui::Pos2 p1, ui::Pos2 p2, u32 steps) {
  std::vector<ui::Pos2> out;
  out.reserve(steps + 1);
  for (u32 i = 0; i <= steps; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(steps);
    const f32 a = (1 - t) * (1 - t), b = 2 * t * (1 - t), d = t * t;
    out.push_back({a * p0.x + b * p1.x + d * p2.x, a * p0.y + b * p1.y + d * p2.y});
  }
  return out;
}

void drop(PortraitCanvas& c, ui::Pos2 q, f32 r) {
  c.shapes.push_back(ui::CircleShape{c.at(q.x, q.y), r * c.unit, DROP, {}});
  c.shapes.push_back(ui::PathShape{{c.at(q.x - 0.86f * r, q.y - 0.5f * r), c.at(q.x, q.y - 2.4f * r),
                                    c.at(q.x + 0.86f * r, q.y - 0.5f * r)},
                                   true, DROP, {}});
}

u8 channel_toward(u8 base, u8 c, f32 f) {
  const f32 v = static_cast<f32>(base) + f * (static_cast<f32>(c) - static_cast<f32>(base));
  return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f));
}
ui::Color32 card_colour(ui::Color32 c, f32 f) {
  return ui::Color32::from_rgb(channel_toward(16, c.r, f), channel_toward(20, c.g, f), channel_toward(32, c.b, f));
}

// Quarter arcs of 7 points each around the given centres, from the given
// start angles.
void quarter_arc(std::vector<ui::Pos2>& out, ui::Pos2 centre, f32 r, f32 start) {
  for (u32 k = 0; k <= 6; ++k) {
    const f32 a = start + static_cast<f32>(k) / 6.0f * (PORTRAIT_PI / 2.0f);
    out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
}

ui::Shape corner_mask(ui::Pos2 corner, ui::Pos2 centre, f32 r, f32 start) {
  ui::Mesh m;
  std::vector<ui::Pos2> arc;
  quarter_arc(arc, centre, r, start);
  m.vertices.push_back({corner, {}, MASK});
  for (ui::Pos2 q : arc) m.vertices.push_back({q, {}, MASK});
  for (u32 j = 1; j <= 6; ++j) m.indices.insert(m.indices.end(), {0u, j, j + 1});
  return ui::mesh(std::move(m));
}

// The figures, each a fixed sequence of shapes in its drawing order.
struct FigurePass {
  PortraitCanvas& c;
  const PortraitPose& pose;
  u8 mood;
  bool closed;
  ui::Painter& painter;
};

constexpr ui::Color32 figure_rgb(u32 hex) { return ui::Color32::from_rgb(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF); }

void box(PortraitCanvas& c, f32 u0, f32 v0, f32 u1, f32 v1, ui::Color32 fill, f32 radius = 0) {
  c.shapes.push_back(ui::RectShape{ui::Rect::from_min_max(c.at(u0, v0), c.at(u1, v1)),
                                   ui::CornerRadius::same(ui::CornerRadius::clamp_round(radius * c.unit)), fill, {}});
}
void segment(PortraitCanvas& c, ui::Pos2 a, ui::Pos2 b, f32 width, ui::Color32 colour) {
  c.shapes.push_back(ui::LineSegmentShape{{c.at(a.x, a.y), c.at(b.x, b.y)}, {c.width(width), colour}});
}
void figure_disc(PortraitCanvas& c, ui::Pos2 q, f32 r, ui::Color32 fill) {
  c.shapes.push_back(ui::CircleShape{c.at(q.x, q.y), r * c.unit, fill, {}});
}
void figure_ring(PortraitCanvas& c, ui::Pos2 q, f32 r, f32 width, ui::Color32 colour) {
  c.shapes.push_back(ui::CircleShape{c.at(q.x, q.y), r * c.unit, ui::TRANSPARENT, {c.width(width), colour}});
}
void filled(PortraitCanvas& c, std::vector<ui::Pos2> points, ui::Color32 fill) {
  for (ui::Pos2& q : points) q = c.at(q.x, q.y);
  c.shapes.push_back(ui::PathShape{std::move(points), true, fill, {}});
}
void figure_outline(PortraitCanvas& c, std::vector<ui::Pos2> points, f32 width, ui::Color32 colour) {
  for (ui::Pos2& q : points) q = c.at(q.x, q.y);
  c.shapes.push_back(ui::PathShape{std::move(points), true, ui::TRANSPARENT, {c.width(width), colour}});
}
void head(PortraitCanvas& c, ui::Pos2 centre, f32 rx, f32 ry, ui::Color32 skin, ui::Color32 line) {
  ellipse(c, centre, rx, ry, skin);
  ellipse_outline(c, centre, rx, ry, 0.01f, line);
}

void marshal_medals(PortraitCanvas& c, u32 medals) {
  constexpr std::array<u32, 3> RIBBONS{0xCE323C, 0x3464C4, 0xF0ECE2}, METALS{0xECC04C, 0xCED4DE, 0xC48048};
  for (u32 i = 0; i < std::min<u32>(medals, 21); ++i) {
    const f32 u = 0.335f + 0.047f * static_cast<f32>(i % 7), v = 0.875f + 0.05f * static_cast<f32>(i / 7);
    box(c, u - 0.011f, v - 0.03f, u + 0.011f, v - 0.012f, figure_rgb(RIBBONS[i % 3]));
    const ui::Color32 metal = figure_rgb(METALS[(i / 3) % 3]);
    figure_disc(c, {u, v}, 0.017f, metal);
    figure_ring(c, {u, v}, 0.017f, 0.004f, scale_rgb(metal, 0.6f));
  }
}

void marshal_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const u32 level = f.pose.level;
  const f32 rank = level == 0 ? 0.0f : static_cast<f32>(std::min<u32>(level, 7) - 1);
  const f32 hr = 0.21f - 0.01f * rank;
  const f32 vc = 0.78f - hr;
  box(c, 0.5f - 0.378f * hr, 0.78f - 0.5f * hr, 0.5f + 0.378f * hr, 0.83f, figure_rgb(0xC09777));
  ellipse(c, {0.5f, 1.06f}, 0.4f, 0.28f, figure_rgb(0x5C2A60));
  box(c, 0.425f, 0.775f, 0.575f, 0.84f, figure_rgb(0x452048), 0.012f);
  segment(c, {0.425f, 0.835f}, {0.575f, 0.835f}, 0.008f, figure_rgb(0xECC04C));
  segment(c, {0.25f, 0.835f}, {0.67f, 1.03f}, 0.045f, figure_rgb(0xC4343E));
  for (const f32 e : {0.23f, 0.77f}) {
    for (int j = -3; j <= 3; ++j)
      segment(c, {e + 0.018f * static_cast<f32>(j), 0.835f}, {e + 0.027f * static_cast<f32>(j), 0.925f}, 0.009f,
              figure_rgb(0xB0842E));
    ellipse(c, {e, 0.83f}, 0.08f, 0.024f, figure_rgb(0xECC04C));
  }
  marshal_medals(c, f.pose.medals);
  for (const f32 side : {-1.0f, 1.0f}) ellipse(c, {0.5f + side * 0.882f * hr, vc}, 0.18f * hr, 0.2f * hr, figure_rgb(0xD0A481));
  ellipse(c, {0.5f, vc}, 0.9f * hr, hr, figure_rgb(0xE2B28C));
  ellipse_outline(c, {0.5f, vc}, 0.9f * hr, hr, 0.01f, figure_rgb(0x8C6E57));
  if (f.mood == 2) portrait_eyes(c, 0.5f, vc - 0.17f * hr, 0.387f * hr, 0.117f * hr, 2, f.closed);
  const f32 ye = vc - 0.12f * hr, d = f.mood == 2 ? 0.22f * hr : 0.0f;
  const f32 a = 0.324f * hr, h = 0.2f * hr, cy = ye + d;
  for (const f32 side : {-1.0f, 1.0f}) {
    const f32 cx = 0.5f + side * 0.387f * hr;
    box(c, cx - a, cy - h, cx + a, cy + h, figure_rgb(0x161822), 0.16f * hr);
    segment(c, {cx - 0.5f * a, cy - 0.4f * h}, {cx - 0.1f * a, cy - 0.75f * h}, 0.008f, figure_rgb(0x96A0BE));
  }
  segment(c, {0.5f - 0.387f * hr + a, cy - 0.3f * h}, {0.5f + 0.387f * hr - a, cy - 0.3f * h}, 0.01f, figure_rgb(0x161822));
  portrait_brows(c, 0.5f, cy - h - 0.12f * hr, 0.387f * hr, 0.551f * hr, f.mood, figure_rgb(0x463228), 0.016f);
  portrait_mouth(c, 0.5f, vc + 0.55f * hr, 0.558f * hr, f.mood, INK);
  portrait_marks(c, 0.5f, vc, 0.9f * hr, hr, f.mood);
  // The cap, taller and wider with the rank.
  const f32 cw = 1.15f * 0.9f * hr, q = vc - 0.55f * hr, k = 0.13f + 0.06f * rank, e = (1.22f + 0.08f * rank) * cw;
  filled(c, {{0.5f - cw, q}, {0.5f + cw, q}, {0.5f + e, q - k}, {0.5f - e, q - k}}, figure_rgb(0x5C2A60));
  filled(c, {{0.5f + 0.45f * cw, q}, {0.5f + cw, q}, {0.5f + e, q - k}, {0.5f + 0.5f * e, q - k}}, figure_rgb(0x48214B));
  ellipse(c, {0.5f, q - k}, e, 0.035f, figure_rgb(0x733578));
  box(c, 0.5f - cw, q - 0.05f, 0.5f + cw, q, figure_rgb(0xB0842E));
  segment(c, {0.5f - cw, q - 0.025f}, {0.5f + cw, q - 0.025f}, 0.008f, figure_rgb(0xECC04C));
  ellipse(c, {0.5f, q + 0.012f}, 1.12f * cw, 0.04f, figure_rgb(0x18141A));
  ellipse(c, {0.5f - 0.3f * cw, q + 0.004f}, 0.5f * cw, 0.01f, figure_rgb(0x504A5A));
  const f32 w = q - 0.06f - 0.28f * k;
  for (const f32 side : {1.0f, -1.0f})
    for (const f32 r : {0.55f, 0.97f, 1.39f, 1.81f, 2.23f}) {
      const f32 an = side * r + PORTRAIT_PI / 2;
      ellipse(c, {0.5f + 0.05f * std::cos(an), w + 0.05f * std::sin(an)}, 0.014f, 0.01f, figure_rgb(0xB0C456));
    }
  filled(c, {{0.474f, w + 0.01f}, {0.526f, w + 0.01f}, {0.526f, w - 0.022f}, {0.474f, w - 0.022f}}, figure_rgb(0xECC04C));
  ellipse(c, {0.5f, w + 0.012f}, 0.027f, 0.007f, figure_rgb(0xB0842E));
}

void agreer_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  box(c, 0.475f, 0.55f, 0.565f, 0.8f, figure_rgb(0xD0B5A0));
  ellipse(c, {0.52f, 1.04f}, 0.26f, 0.28f, figure_rgb(0x6C7482));
  filled(c, {{0.46f, 0.77f}, {0.58f, 0.77f}, {0.52f, 0.92f}}, figure_rgb(0xFAF7EE));
  filled(c, {{0.504f, 0.79f}, {0.536f, 0.79f}, {0.542f, 0.98f}, {0.498f, 0.98f}}, figure_rgb(0x286E6E));
  ellipse(c, {0.3877f, 0.4f}, 0.027f, 0.043f, figure_rgb(0xDFC1AB));
  ellipse(c, {0.6523f, 0.4f}, 0.027f, 0.043f, figure_rgb(0xDFC1AB));
  head(c, {0.52f, 0.4f}, 0.135f, 0.215f, figure_rgb(0xF2D2BA), figure_rgb(0x968273));
  for (int j = 0; j < 4; ++j) {
    const f32 fj = static_cast<f32>(j);
    polyline(c, quadratic({0.42f + 0.03f * fj, 0.2452f}, {0.5f + 0.03f * fj, 0.1678f}, {0.62f + 0.009f * fj, 0.228f}, 6),
             0.01f, figure_rgb(0x785C46));
  }
  portrait_eyes(c, 0.52f, 0.39f, 0.055f, 0.026f, f.mood, f.closed);
  portrait_brows(c, 0.52f, 0.33f, 0.055f, 0.06f, f.mood <= 1 ? u8{3} : f.mood, figure_rgb(0x785C46), 0.011f);
  segment(c, {0.52f, 0.41f}, {0.508f, 0.46f}, 0.008f, figure_rgb(0xA99382));
  portrait_mouth(c, 0.52f, 0.5182f, 0.07f, f.mood, INK);
  const f32 t = static_cast<f32>(f.pose.time);
  drop(c, {0.6415f, 0.34f + 0.06f * (0.35f * t - std::floor(0.35f * t))}, 0.014f);
  if (f.mood == 1) {
    ellipse(c, {0.439f, 0.4645f}, 0.026f, 0.0156f, BLUSH);
    ellipse(c, {0.601f, 0.4645f}, 0.026f, 0.0156f, BLUSH);
  }
  if (f.mood == 2) {
    drop(c, {0.3958f, 0.36f}, 0.012f);
    drop(c, {0.5875f, 0.2065f}, 0.011f);
  }
  box(c, 0.1f, 0.62f, 0.4f, 1.0f, figure_rgb(0x966C42), 0.02f);
  box(c, 0.125f, 0.66f, 0.375f, 0.99f, figure_rgb(0xF4EEDE), 0.005f);
  box(c, 0.2f, 0.6f, 0.3f, 0.67f, figure_rgb(0x969CAA), 0.012f);
  for (int i = 0; i < 4; ++i) {
    const f32 w = 0.72f + 0.055f * static_cast<f32>(i);
    segment(c, {0.19f, w}, {0.35f, w}, 0.008f, figure_rgb(0x788096));
    polyline(c, {{0.14f, w - 0.005f}, {0.153f, w + 0.008f}, {0.172f, w - 0.018f}}, 0.008f, figure_rgb(0x3C965A));
  }
  ellipse(c, {0.41f, 0.84f}, 0.045f, 0.035f, figure_rgb(0xF2D2BA));
}

void herald_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const ui::Color32 hair = figure_rgb(0x281C34);
  ellipse(c, {0.47f, 1.06f}, 0.34f, 0.3f, figure_rgb(0x963068));
  filled(c, {{0.4f, 0.78f}, {0.54f, 0.78f}, {0.47f, 0.9f}}, figure_rgb(0xFAF7EE));
  ellipse(c, {0.47f, 0.39f}, 0.213f, 0.1995f, hair);
  filled(c, {{0.257f, 0.39f}, {0.683f, 0.39f}, {0.7025f, 0.6305f}, {0.2375f, 0.6305f}}, hair);
  head(c, {0.47f, 0.45f}, 0.15f, 0.19f, figure_rgb(0xC48C64), figure_rgb(0x7A573E));
  ellipse(c, {0.47f, 0.3075f}, 0.168f, 0.0798f, hair);
  box(c, 0.305f, 0.3075f, 0.635f, 0.3702f, hair);
  portrait_eyes(c, 0.47f, 0.44f, 0.062f, 0.024f, f.mood, f.closed);
  const std::array<ui::Pos2, 7> lens{{{0.453f, 0.42f}, {0.378f, 0.414f}, {0.343f, 0.39f}, {0.356f, 0.444f},
                                      {0.386f, 0.472f}, {0.443f, 0.47f}, {0.458f, 0.444f}}};
  for (const bool mirrored : {false, true}) {
    std::vector<ui::Pos2> points(lens.begin(), lens.end());
    if (mirrored)
      for (ui::Pos2& q : points) q.x = 0.94f - q.x;
    figure_outline(c, std::move(points), 0.012f, figure_rgb(0xE84696));
  }
  segment(c, {0.453f, 0.428f}, {0.487f, 0.428f}, 0.01f, figure_rgb(0xE84696));
  portrait_brows(c, 0.47f, 0.365f, 0.062f, 0.055f, f.mood, hair, 0.011f);
  portrait_mouth(c, 0.47f, 0.5602f, 0.075f, f.mood, figure_rgb(0xCE284C));
  portrait_marks(c, 0.47f, 0.45f, 0.15f, 0.19f, f.mood);
  segment(c, {0.8f, 1.02f}, {0.68f, 0.7f}, 0.034f, figure_rgb(0x464854));
  figure_disc(c, {0.665f, 0.655f}, 0.058f, figure_rgb(0x626472));
  segment(c, {0.615f, 0.655f}, {0.715f, 0.655f}, 0.006f, figure_rgb(0x969AAA));
  segment(c, {0.665f, 0.6f}, {0.665f, 0.71f}, 0.006f, figure_rgb(0x969AAA));
  figure_ring(c, {0.665f, 0.655f}, 0.058f, 0.01f, figure_rgb(0x282832));
  ellipse(c, {0.76f, 0.9f}, 0.045f, 0.04f, figure_rgb(0xC48C64));
}

void general_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 t = static_cast<f32>(f.pose.time);
  const f32 w = 0.02f * std::sin(1.3f * t);
  for (int k = 0; k <= 6; ++k) {
    const f32 j = static_cast<f32>(k - 3);
    polyline(c, quadratic({0.54f, 0.32425f}, {0.54f + 0.03f * j + 0.5f * w, 0.085f},
                          {0.54f + 0.07f * j + w, -0.01f * (3 - std::abs(j))}, 8),
             0.05f, k % 2 == 1 ? figure_rgb(0xF6605C) : figure_rgb(0xDC2C38));
  }
  ellipse(c, {0.54f, 1.06f}, 0.34f, 0.28f, figure_rgb(0x82282C));
  for (const f32 v : {0.85f, 0.91f, 0.97f}) figure_disc(c, {0.54f, v}, 0.012f, figure_rgb(0xECC04C));
  ellipse(c, {0.54f, 0.4892f}, 0.2063f, 0.1568f, figure_rgb(0x9CA6B6));
  filled(c, {{0.518f, 0.349f}, {0.562f, 0.349f}, {0.54f, 0.2582f}}, figure_rgb(0xECC04C));
  figure_disc(c, {0.3783f, 0.59f}, 0.033f, figure_rgb(0x81553B));
  figure_disc(c, {0.7017f, 0.59f}, 0.033f, figure_rgb(0x81553B));
  head(c, {0.54f, 0.6f}, 0.165f, 0.1568f, figure_rgb(0x8C5C40), figure_rgb(0x573928));
  ellipse(c, {0.54f, 0.5107f}, 0.2178f, 0.0264f, figure_rgb(0x6D747F));
  std::vector<ui::Pos2> strap;
  for (int i = 0; i <= 10; ++i) {
    const f32 an = 0.25f + (2.892f - 0.25f) * static_cast<f32>(i) / 10.0f;
    strap.push_back({0.54f + 0.1683f * std::cos(an), 0.6f + 0.165f * std::sin(an)});
  }
  polyline(c, std::move(strap), 0.01f, figure_rgb(0xB0842E));
  portrait_eyes(c, 0.54f, 0.575f, 0.06f, 0.026f, f.mood, f.closed);
  portrait_brows(c, 0.54f, 0.52f, 0.06f, 0.07f, f.mood, figure_rgb(0x1E1614), 0.022f);
  portrait_mouth(c, 0.54f, 0.6708f, 0.08f, f.mood, INK);
  portrait_marks(c, 0.54f, 0.58f, 0.165f, 0.165f, f.mood);
  segment(c, {0.3f, 0.92f}, {0.12f, 0.7f}, 0.08f, figure_rgb(0x82282C));
  segment(c, {0.12f, 0.7f}, {0.36f, 0.5222f}, 0.065f, figure_rgb(0x82282C));
  segment(c, {0.32f, 0.5387f}, {0.4f, 0.5074f}, 0.028f, figure_rgb(0x5B1C1F));
  filled(c, {{0.35f, 0.4777f}, {0.44f, 0.4942f}, {0.42f, 0.5272f}, {0.34f, 0.5206f}}, figure_rgb(0x8C5C40));
}

void mama_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const ui::Color32 scarf = figure_rgb(0xC4404E), gold = figure_rgb(0xD4B260), phone = figure_rgb(0x24242C);
  ellipse(c, {0.52f, 1.06f}, 0.34f, 0.3f, figure_rgb(0x8268A0));
  ellipse(c, {0.52f, 0.45f}, 0.2102f, 0.2295f, scarf);
  head(c, {0.52f, 0.48f}, 0.145f, 0.17f, figure_rgb(0xF2D2BA), figure_rgb(0x968273));
  ellipse(c, {0.52f, 0.3085f}, 0.1885f, 0.085f, scarf);
  filled(c, {{0.47f, 0.6825f}, {0.57f, 0.6825f}, {0.59f, 0.7675f}, {0.45f, 0.7675f}}, figure_rgb(0xA73642));
  figure_disc(c, {0.52f, 0.6825f}, 0.03f, scarf);
  for (const ui::Pos2 q : {ui::Pos2{0.35f, 0.35f}, {0.69f, 0.37f}, {0.46f, 0.23f}, {0.6f, 0.22f}, {0.33f, 0.53f}, {0.71f, 0.55f}})
    figure_disc(c, q, 0.012f, figure_rgb(0xFAECD6));
  portrait_eyes(c, 0.52f, 0.465f, 0.058f, 0.022f, f.mood, f.closed);
  figure_ring(c, {0.462f, 0.465f}, 0.042f, 0.008f, gold);
  figure_ring(c, {0.578f, 0.465f}, 0.042f, 0.008f, gold);
  segment(c, {0.504f, 0.465f}, {0.536f, 0.465f}, 0.007f, gold);
  const std::vector<ui::Pos2> chain = quadratic({0.37f, 0.485f}, {0.52f, 1.15f}, {0.67f, 0.485f}, 16);
  for (usize i = 0; i < chain.size(); i += 2) figure_disc(c, chain[i], 0.006f, gold);
  portrait_brows(c, 0.52f, 0.405f, 0.058f, 0.05f, f.mood, figure_rgb(0x786E6E), 0.01f);
  for (const auto& [a, b] : {std::pair{ui::Pos2{0.408f, 0.459f}, ui::Pos2{0.388f, 0.449f}},
                             std::pair{ui::Pos2{0.408f, 0.471f}, ui::Pos2{0.388f, 0.481f}},
                             std::pair{ui::Pos2{0.632f, 0.459f}, ui::Pos2{0.652f, 0.449f}},
                             std::pair{ui::Pos2{0.632f, 0.471f}, ui::Pos2{0.652f, 0.481f}}})
    segment(c, a, b, 0.005f, figure_rgb(0xA99382));
  portrait_mouth(c, 0.52f, 0.5686f, 0.07f, f.mood, figure_rgb(0x96323C));
  portrait_marks(c, 0.52f, 0.47f, 0.145f, 0.17f, f.mood);
  polyline(c, quadratic({0.3f, 0.38f}, {0.24f, 0.52f}, {0.34f, 0.66f}, 8), 0.04f, phone);
  ellipse(c, {0.31f, 0.38f}, 0.045f, 0.032f, phone);
  ellipse(c, {0.345f, 0.665f}, 0.045f, 0.032f, phone);
  std::vector<ui::Pos2> cord;
  for (int i = 0; i <= 6; ++i) {
    const f32 fi = static_cast<f32>(i);
    cord.push_back({0.305f, 0.69f + 0.048f * fi});
    cord.push_back({0.355f, 0.714f + 0.048f * fi});
  }
  polyline(c, std::move(cord), 0.007f, figure_rgb(0x464652));
  segment(c, {0.285f, 0.375f}, {0.33f, 0.37f}, 0.008f, figure_rgb(0x6E7080));
}

void factotum_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 t = static_cast<f32>(f.pose.time);
  ellipse(c, {0.48f, 1.08f}, 0.33f, 0.27f, figure_rgb(0xECECF0));
  segment(c, {0.43f, 0.84f}, {0.53f, 0.84f}, 0.01f, figure_rgb(0xB4B8C4));
  box(c, 0.628f, 0.55f, 0.662f, 0.69f, figure_rgb(0x1E222C), 0.006f);
  for (int i = 0; i <= 5; ++i) {
    const f32 v = 0.56f + 0.022f * static_cast<f32>(i);
    segment(c, {0.662f, v}, {0.69f, v}, 0.006f, figure_rgb(0x1E222C));
  }
  ellipse(c, {0.3428f, 0.66f}, 0.028f, 0.032f, figure_rgb(0xB4815C));
  ellipse(c, {0.6172f, 0.66f}, 0.028f, 0.032f, figure_rgb(0xB4815C));
  head(c, {0.48f, 0.66f}, 0.14f, 0.16f, figure_rgb(0xC48C64), figure_rgb(0x7A573E));
  portrait_eyes(c, 0.48f, 0.65f, 0.055f, 0.024f, f.mood, f.closed);
  portrait_brows(c, 0.48f, 0.595f, 0.055f, 0.05f, f.mood, figure_rgb(0x3C2C22), 0.012f);
  portrait_mouth(c, 0.48f, 0.748f, 0.07f, f.mood, INK);
  portrait_marks(c, 0.48f, 0.66f, 0.14f, 0.16f, f.mood);
  const auto sway = [t](int k) { return 0.008f * static_cast<f32>(k) * std::sin(1.9f * t + static_cast<f32>(k)); };
  const f32 s1 = sway(1), s2 = sway(2), s3 = sway(3), s4 = sway(4);
  ellipse(c, {0.48f + s1, 0.54f}, 0.17f, 0.055f, figure_rgb(0xFAF7EE));
  box(c, 0.345f + s1, 0.51f, 0.615f + s1, 0.552f, figure_rgb(0x284696));
  box(c, 0.395f + s2, 0.395f, 0.565f + s2, 0.505f, figure_rgb(0xFAF7EE), 0.012f);
  for (const f32 u : {0.41f, 0.48f, 0.55f}) figure_disc(c, {u + s2, 0.375f}, 0.058f, figure_rgb(0xF8F8FA));
  ellipse_outline(c, {0.48f + s2, 0.355f}, 0.12f, 0.05f, 0.006f, figure_rgb(0xCED2DC));
  segment(c, {0.395f + s2, 0.487f}, {0.565f + s2, 0.487f}, 0.008f, figure_rgb(0xC8CCD6));
  ellipse(c, {0.5f + s3, 0.295f}, 0.13f, 0.045f, figure_rgb(0xB02834));
  figure_disc(c, {0.55f + s3, 0.25f}, 0.014f, figure_rgb(0xB02834));
  box(c, 0.425f + s4, 0.125f, 0.535f + s4, 0.255f, figure_rgb(0x1C1C22), 0.004f);
  ellipse(c, {0.48f + s4, 0.255f}, 0.095f, 0.018f, figure_rgb(0x1C1C22));
  segment(c, {0.425f + s4, 0.23f}, {0.535f + s4, 0.23f}, 0.014f, figure_rgb(0x962832));
}
std::vector<ui::Pos2> arc(ui::Pos2 centre, f32 rx, f32 ry, f32 from, f32 to, u32 steps) {
  std::vector<ui::Pos2> out;
  for (u32 i = 0; i <= steps; ++i) {
    const f32 a = from + (to - from) * static_cast<f32>(i) / static_cast<f32>(steps);
    out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return out;
}
ui::Color32 figure_alpha(u32 hex, f32 alpha) {
  return ui::Color32::from_rgba_unmultiplied(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF,
                                             static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f)));
}
// A translucent colour given as stored: its channels already times its alpha.
constexpr ui::Color32 figure_stored(u32 hex, u8 alpha) {
  return ui::Color32::from_rgba_premultiplied(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF, alpha);
}
f32 cycle(f32 x) { return x - std::floor(x); }

void president_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 b = c.breath;
  c.breath = 0;  // the throne stands still
  box(c, 0.2f, 0.1f, 0.8f, 1.05f, figure_rgb(0x761E2C), 0.08f);
  figure_outline(c, {{0.22f, 0.98f}, {0.22f, 0.14f}, {0.78f, 0.14f}, {0.78f, 0.98f}}, 0.012f, figure_rgb(0xB0842E));
  figure_disc(c, {0.22f, 0.1f}, 0.04f, figure_rgb(0xECC04C));
  figure_disc(c, {0.78f, 0.1f}, 0.04f, figure_rgb(0xECC04C));
  c.breath = 1.6f * b;  // he breathes deeper
  ellipse(c, {0.5f, 1.04f}, 0.3f, 0.27f, figure_rgb(0x5070A4));
  segment(c, {0.3f, 0.82f}, {0.66f, 1.0f}, 0.03f, figure_rgb(0xECC04C));
  ellipse(c, {0.353f, 0.52f}, 0.03f, 0.034f, figure_rgb(0xD5BEAD));
  ellipse(c, {0.647f, 0.52f}, 0.03f, 0.034f, figure_rgb(0xD5BEAD));
  head(c, {0.5f, 0.52f}, 0.15f, 0.17f, figure_rgb(0xE8CEBC), figure_rgb(0x908075));
  figure_disc(c, {0.3575f, 0.452f}, 0.04f, figure_rgb(0xF6F6F6));
  figure_disc(c, {0.6425f, 0.452f}, 0.04f, figure_rgb(0xF6F6F6));
  figure_disc(c, {0.3875f, 0.4146f}, 0.03f, figure_rgb(0xF6F6F6));
  figure_disc(c, {0.6125f, 0.4146f}, 0.03f, figure_rgb(0xF6F6F6));
  for (const f32 side : {-1.0f, 1.0f}) {
    const f32 x = 0.5f + side * 0.055f;
    if (side > 0 && f.mood == 2) {
      figure_disc(c, {x, 0.515f}, 0.026f, EYE_WHITE);
      figure_disc(c, {x, 0.515f}, 0.012f, INK);
      figure_ring(c, {x, 0.515f}, 0.026f, 0.005f, INK);
    } else {
      polyline(c, arc({x, 0.507f}, 0.026f, 0.02f, 0.2f, 2.9416f, 6), 0.008f, figure_rgb(0x74675E));
    }
  }
  portrait_brows(c, 0.5f, 0.455f, 0.055f, 0.05f, f.mood, figure_rgb(0xECECEC), 0.014f);
  segment(c, {0.5f, 0.53f}, {0.49f, 0.58f}, 0.008f, figure_rgb(0xA29084));
  if (f.mood != 0) {
    portrait_mouth(c, 0.5f, 0.6186f, 0.065f, f.mood, INK);
  } else {
    ellipse(c, {0.5f, 0.6186f}, 0.018f, 0.022f, figure_rgb(0x5A2832));
    c.breath = 0;  // the snores rise on their own
    const f32 t = static_cast<f32>(f.pose.time);
    for (int k = 0; k < 3; ++k) {
      const f32 q = cycle(static_cast<f32>(k) / 3.0f + 0.3f * t);
      const f32 a = std::min((1 - q) * 3, 1.0f), r = 0.022f + 0.03f * q;
      const f32 x = 0.66f + 0.16f * q, y = 0.4f - 0.32f * q;
      figure_disc(c, {x, y}, 1.5f * r, figure_alpha(0xFAF7EE, std::trunc(a * 220)));
      polyline(c, {{x - 0.6f * r, y - 0.6f * r}, {x + 0.6f * r, y - 0.6f * r}, {x - 0.6f * r, y + 0.6f * r}, {x + 0.6f * r, y + 0.6f * r}},
               0.28f * r, figure_alpha(0x283C78, a * 255));
    }
  }
  c.breath = b;
}

void queen_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 t = static_cast<f32>(f.pose.time);
  const ui::Color32 gold = figure_rgb(0xECC04C), curl = figure_rgb(0xF0C660);
  segment(c, {0.86f, 0.22f}, {0.86f, 1.02f}, 0.012f, figure_rgb(0xECECF0));
  filled(c, {{0.86f, 0.24f}, {0.86f, 0.42f}, {0.99f, 0.33f + 0.02f * std::sin(3 * t)}}, figure_rgb(0xAA8CF0));
  filled(c, {{0.86f, 0.31f}, {0.86f, 0.35f}, {0.95f, 0.33f + 0.014f * std::sin(3 * t)}}, gold);
  box(c, 0.415f, 0.568f, 0.505f, 0.8f, figure_rgb(0xC79D7B));
  ellipse(c, {0.46f, 1.07f}, 0.34f, 0.3f, figure_rgb(0x9670CE));
  const std::vector<ui::Pos2> pearls = arc({0.46f, 0.74f}, 0.11f, 0.07f, 0.3f, 2.842f, 8);
  for (usize i = 0; i < pearls.size(); ++i) figure_disc(c, pearls[i], i % 2 == 0 ? 0.014f : 0.011f, figure_rgb(0xFAF6EC));
  for (int i = 0; i <= 9; ++i) {
    const f32 a = (0.9f + 0.135f * static_cast<f32>(i)) * PORTRAIT_PI;
    figure_disc(c, {0.46f + 0.18125f * std::cos(a), 0.44f + 0.189f * std::sin(a)}, 0.065f, curl);
  }
  figure_disc(c, {0.2788f, 0.55f}, 0.06f, curl);
  figure_disc(c, {0.6413f, 0.55f}, 0.06f, curl);
  head(c, {0.46f, 0.46f}, 0.145f, 0.18f, figure_rgb(0xE2B28C), figure_rgb(0x8C6E57));
  ellipse(c, {0.46f, 0.316f}, 0.1522f, 0.0576f, curl);
  polyline(c, arc({0.46f, 0.321f}, 0.1377f, 0.05f, 3.492f, 5.933f, 8), 0.014f, gold);
  for (const auto& [u0, tip] : {std::pair{0.368f, ui::Pos2{0.39f, 0.233f}}, std::pair{0.438f, ui::Pos2{0.46f, 0.203f}},
                                std::pair{0.508f, ui::Pos2{0.53f, 0.233f}}})
    filled(c, {{u0, 0.283f}, {u0 + 0.044f, 0.283f}, tip}, gold);
  figure_disc(c, {0.46f, 0.259f}, 0.014f, figure_rgb(0x5AA0F0));
  figure_disc(c, {0.39f, 0.271f}, 0.01f, figure_rgb(0xE63C5A));
  figure_disc(c, {0.53f, 0.271f}, 0.01f, figure_rgb(0xE63C5A));
  const f32 g = f.mood == 2 ? 0.47f : 0.45f;
  for (const f32 u : {0.398f, 0.522f}) {
    figure_disc(c, {u, g}, 0.05f, figure_rgb(0x161822));
    figure_ring(c, {u, g}, 0.05f, 0.008f, gold);
    segment(c, {u - 0.03f, g - 0.01f}, {u - 0.01f, g - 0.03f}, 0.007f, figure_rgb(0xA0AAC8));
  }
  if (f.mood == 2) portrait_eyes(c, 0.46f, 0.395f, 0.062f, 0.016f, 2, false);
  portrait_brows(c, 0.46f, 0.378f, 0.062f, 0.05f, f.mood, figure_rgb(0xC8963C), 0.01f);
  portrait_mouth(c, 0.46f, 0.5644f, 0.07f, f.mood, figure_rgb(0xC4285A));
  portrait_marks(c, 0.46f, 0.46f, 0.145f, 0.18f, f.mood);
  figure_disc(c, {0.3179f, 0.505f}, 0.016f, gold);
  figure_disc(c, {0.6021f, 0.505f}, 0.016f, gold);
}

void camouflagia_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 phase = portrait_phase("camouflagia"), t = static_cast<f32>(f.pose.time);
  for (int k = 0; k < 3; ++k) {
    const f32 x = 0.2f + 0.3f * static_cast<f32>(k);
    ellipse(c, {x, 0.98f}, 0.15f, 0.2f, figure_rgb(0x60743C));
    filled(c, {{x - 0.03f, 0.8f}, {x + 0.03f, 0.8f}, {x, 0.86f}}, figure_rgb(0x3C4828));
    head(c, {x, 0.56f}, 0.11f, 0.13f, figure_rgb(0xE2B28C), figure_rgb(0x8C6E57));
    ellipse(c, {x, 0.4885f}, 0.1232f, 0.0975f, figure_rgb(0x60743C));
    figure_disc(c, {x - 0.05f, 0.4485f}, 0.026f, figure_rgb(0x3C4E28));
    figure_disc(c, {x + 0.04f, 0.4285f}, 0.022f, figure_rgb(0x969C5A));
    figure_disc(c, {x + 0.02f, 0.4785f}, 0.02f, figure_rgb(0x6E5434));
    figure_disc(c, {x - 0.015f, 0.4135f}, 0.018f, figure_rgb(0x3C4E28));
    ellipse(c, {x + 0.01f, 0.5444f}, 0.1375f, 0.022f, figure_rgb(0x364222));
    portrait_eyes(c, x, 0.57f, 0.04f, 0.018f, f.mood, portrait_blinks(phase + 0.6f * static_cast<f32>(k), t));
    portrait_brows(c, x, 0.528f, 0.04f, 0.036f, f.mood, figure_rgb(0x32281E), 0.009f);
    portrait_mouth(c, x, 0.6315f, 0.05f, f.mood, INK);
    portrait_marks(c, x, 0.56f, 0.11f, 0.13f, f.mood);
  }
}

void goat_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 e = f.mood == 2 ? 0.34f : f.mood == 3 ? 0.5f : 0.42f;
  for (const f32 side : {-1.0f, 1.0f}) {
    polyline(c, quadratic({0.5f + side * 0.07f, 0.34f}, {0.5f + side * 0.1f, 0.12f}, {0.5f + side * 0.24f, 0.13f}, 8), 0.05f,
             figure_rgb(0x968062));
    ellipse(c, {0.5f + side * 0.2f, e}, 0.09f, 0.035f, figure_rgb(0xD9D2C1));
    ellipse(c, {0.5f + side * 0.21f, e}, 0.055f, 0.018f, figure_rgb(0xE6AAAA));
  }
  ellipse(c, {0.5f, 0.98f}, 0.26f, 0.2f, figure_rgb(0xECE4D2));
  head(c, {0.5f, 0.5f}, 0.15f, 0.22f, figure_rgb(0xECE4D2), figure_rgb(0x8E897E));
  ellipse(c, {0.5f, 0.66f}, 0.11f, 0.09f, figure_rgb(0xDECEBA));
  filled(c, {{0.45f, 0.74f}, {0.55f, 0.74f}, {0.5f, 0.92f}}, figure_rgb(0xF6F4EC));
  ellipse(c, {0.465f, 0.64f}, 0.012f, 0.008f, figure_rgb(0x5A3C3C));
  ellipse(c, {0.535f, 0.64f}, 0.012f, 0.008f, figure_rgb(0x5A3C3C));
  if (f.closed) {
    segment(c, {0.395f, 0.46f}, {0.455f, 0.46f}, 0.01f, INK);
    segment(c, {0.545f, 0.46f}, {0.605f, 0.46f}, 0.01f, INK);
  } else {
    const f32 z = f.mood == 2 ? 1.3f : 1.0f;
    for (const f32 u : {0.425f, 0.575f}) {
      ellipse(c, {u, 0.46f}, 0.032f * z, 0.028f * z, figure_rgb(0xDEBE4C));
      box(c, u - 0.022f * z, 0.453f, u + 0.022f * z, 0.467f, INK, 0.003f);
      if (f.mood == 3)
        segment(c, {u < 0.5f ? 0.46f : 0.54f, 0.42f}, {u < 0.5f ? 0.39f : 0.61f, 0.44f}, 0.01f, figure_rgb(0x827D74));
    }
  }
  const f32 chew = 0.012f * std::sin(6 * static_cast<f32>(f.pose.time));
  switch (f.mood) {
    case 1: polyline(c, quadratic({0.46f + chew, 0.705f}, {0.5f + chew, 0.74f}, {0.54f + chew, 0.705f}, 6), 0.008f, INK); break;
    case 2: ellipse(c, {0.5f, 0.715f}, 0.014f, 0.016f, figure_rgb(0x502832)); break;
    case 3: polyline(c, quadratic({0.46f, 0.722f}, {0.5f, 0.698f}, {0.54f, 0.722f}, 6), 0.008f, INK); break;
    default: segment(c, {0.465f + chew, 0.71f}, {0.535f + chew, 0.71f}, 0.008f, INK); break;
  }
}

void subject_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 t = static_cast<f32>(f.pose.time);
  // The bowl's translucent colours are given as stored, already times their alpha.
  ellipse(c, {0.5f, 0.58f}, 0.36f, 0.34f, figure_stored(0x293A45, 0x46));
  ellipse_outline(c, {0.5f, 0.58f}, 0.36f, 0.34f, 0.012f, figure_stored(0x8494A0, 0xA0));
  ellipse(c, {0.5f, 0.25f}, 0.22f, 0.04f, figure_stored(0x636F78, 0x78));
  const f32 w = 0.02f * std::sin(4 * t);
  filled(c, {{0.4f, 0.58f}, {0.26f, 0.49f + w}, {0.26f, 0.67f + w}}, figure_rgb(0xD97C29));
  ellipse(c, {0.52f, 0.58f}, 0.15f, 0.1f, figure_rgb(0xFF9230));
  filled(c, {{0.48f, 0.5f}, {0.56f, 0.49f}, {0.5f, 0.42f}}, figure_rgb(0xD97C29));
  const f32 e = f.mood == 2 ? 0.032f : 0.024f;
  if (f.closed) {
    segment(c, {0.6f - e, 0.56f}, {0.6f + e, 0.56f}, 0.008f, INK);
  } else {
    figure_disc(c, {0.6f, 0.56f}, e, EYE_WHITE);
    figure_disc(c, {0.608f, f.mood == 3 ? 0.568f : 0.56f}, e / 2, INK);
  }
  if (f.mood == 1) polyline(c, quadratic({0.63f, 0.61f}, {0.65f, 0.64f}, {0.67f, 0.605f}, 5), 0.008f, INK);
  else if (f.mood == 3) polyline(c, quadratic({0.63f, 0.635f}, {0.65f, 0.61f}, {0.67f, 0.635f}, 5), 0.008f, INK);
  else ellipse_outline(c, {0.66f, 0.62f}, 0.012f, 0.014f, 0.007f, INK);
  for (int k = 0; k < 3; ++k) {
    const f32 q = cycle(0.4f * t + static_cast<f32>(k) / 3.0f);
    figure_ring(c, {0.7f + 0.02f * static_cast<f32>(k), 0.54f - 0.26f * q}, 0.012f + 0.01f * q, 0.005f, figure_stored(0xB4C1C8, 0xC8));
  }
}

// A text centred on a point of the card, in portrait units.
void centred_text(FigurePass f, std::string_view text, ui::FontId font, ui::Color32 colour, ui::Pos2 centre) {
  const auto g = f.painter.ctx().layout_no_wrap(std::string(text), std::move(font), colour);
  const ui::Pos2 at = f.c.at(centre.x, centre.y);
  f.c.shapes.push_back(ui::TextShape{{at.x - g->rect.center().x, at.y - g->rect.center().y}, g, colour, {}, 1, 0, 1});
}

void daily_truth_figure(FigurePass f) {
  PortraitCanvas& c = f.c;
  const f32 b = c.breath;
  c.breath = 0;  // paper does not breathe
  const f32 s = c.unit;
  const ui::Color32 ink = figure_rgb(0x1E1C1E);
  box(c, 0.1f, 0.18f, 0.92f, 0.9f, figure_rgb(0x0A0A0E), 0.01f);
  box(c, 0.08f, 0.15f, 0.9f, 0.87f, figure_rgb(0xF2EAD4), 0.01f);
  if (f.mood == 3) figure_outline(c, {{0.1f, 0.17f}, {0.88f, 0.17f}, {0.88f, 0.85f}, {0.1f, 0.85f}}, 0.025f, ink);
  segment(c, {0.13f, 0.25f}, {0.85f, 0.25f}, 0.008f, ink);
  segment(c, {0.13f, 0.47f}, {0.85f, 0.47f}, 0.012f, ink);
  segment(c, {0.13f, 0.495f}, {0.85f, 0.495f}, 0.005f, ink);
  const bool wide = s >= 72;
  const std::string_view title = wide ? "The Daily Truth" : "DT";
  const f32 k = (wide ? 0.11f : 0.2f) * s;
  f32 size = std::max(k, ui::ui_min_text_size());
  const f32 width = f.painter.ctx().layout_no_wrap(std::string(title), ui::serif_font(size), ink)->size().x;
  if (width > 0.7f * s) size = std::max(k * 0.7f * s / width, ui::ui_min_text_size());
  centred_text(f, title, ui::serif_font(size), ink, {0.49f, 0.36f});
  constexpr std::array<f32, 3> START{0.14f, 0.385f, 0.63f}, FULL{0.34f, 0.585f, 0.83f}, SHORT{0.27f, 0.515f, 0.76f};
  for (int col = 0; col < 3; ++col)
    for (int i = 0; i < 5; ++i) {
      const f32 v = 0.55f + 0.06f * static_cast<f32>(i);
      box(c, START[col], v, (i + col) % 3 == 2 ? SHORT[col] : FULL[col], v + 0.018f, figure_rgb(0x969084));
    }
  if (f.mood == 1) {
    filled(c, {{0.78f, 0.63f}, {0.8753f, 0.795f}, {0.6847f, 0.795f}}, figure_rgb(0xECC04C));
    filled(c, {{0.8753f, 0.685f}, {0.78f, 0.85f}, {0.6847f, 0.685f}}, figure_rgb(0xECC04C));
  }
  if (f.mood == 2) {
    filled(c, {{0.08f, 0.62f}, {0.9f, 0.56f}, {0.9f, 0.68f}, {0.08f, 0.74f}}, figure_rgb(0xCE242C));
    if (wide) centred_text(f, "EXTRA", ui::display_font(0.08f * s), figure_rgb(0xF2F4F8), {0.49f, 0.65f});
  }
  c.breath = b;
}

void draw_figure(std::string_view id, FigurePass f) {
  if (id == "marshal") marshal_figure(f);
  else if (id == "agreer") agreer_figure(f);
  else if (id == "herald") herald_figure(f);
  else if (id == "general") general_figure(f);
  else if (id == "mama") mama_figure(f);
  else if (id == "factotum") factotum_figure(f);
  else if (id == "president") president_figure(f);
  else if (id == "queen") queen_figure(f);
  else if (id == "camouflagia") camouflagia_figure(f);
  else if (id == "goat") goat_figure(f);
  else if (id == "daily_truth") daily_truth_figure(f);
  else if (id == "subject") subject_figure(f);
}

u8 ring_channel(u8 x, u32 a) {
  const u32 v = x * a + 128;
  return static_cast<u8>((v + (v >> 8)) >> 8);
}

}  // namespace

f32 PortraitCanvas::width(f32 k) const { return std::max(k * unit, 0.8f); }

void portrait_eyes(PortraitCanvas& c, f32 x, f32 y, f32 spacing, f32 d, u8 mood_byte, bool closed) {
  const u8 mood = mood_of(mood_byte);
  for (const f32 n : {1.0f, -1.0f}) {
    const f32 e = x - n * spacing;
    if (closed) {
      polyline(c, {{e - d, y}, {e + d, y}}, 0.35f * d, INK);
      continue;
    }
    switch (mood) {
      case 1: {
        std::vector<ui::Pos2> arc;
        arc.reserve(9);
        for (u32 i = 0; i <= 8; ++i) {
          const f32 a = PORTRAIT_PI + PORTRAIT_PI * static_cast<f32>(i) / 8.0f;
          arc.push_back({e + d * std::cos(a), y + 0.3f * d + d * std::sin(a)});
        }
        polyline(c, std::move(arc), 0.38f * d, INK);
        break;
      }
      case 2:
        ellipse(c, {e, y}, 1.2f * d, 1.35f * d, EYE_WHITE);
        ellipse_outline(c, {e, y}, 1.2f * d, 1.35f * d, 0.14f * d, INK);
        c.shapes.push_back(ui::CircleShape{c.at(e, y), 0.36f * d * c.unit, INK, {}});
        break;
      case 3:
        ellipse(c, {e, y}, d, 1.05f * d, EYE_WHITE);
        c.shapes.push_back(ui::CircleShape{c.at(e, y + 0.3f * d), 0.55f * d * c.unit, INK, {}});
        polyline(c, {{e + 1.1f * d * n, y - 0.9f * d}, {e - 1.1f * d * n, y - 0.15f * d}}, 0.32f * d, INK);
        break;
      default:
        ellipse(c, {e, y}, d, 1.05f * d, EYE_WHITE);
        c.shapes.push_back(ui::CircleShape{c.at(e, y + 0.1f * d), 0.55f * d * c.unit, INK, {}});
        break;
    }
  }
}

void portrait_brows(PortraitCanvas& c, f32 x, f32 y, f32 spacing, f32 d, u8 mood, ui::Color32 colour, f32 g) {
  struct Offsets {
    f32 inner, outer, arch;
  };
  constexpr std::array<Offsets, 4> BY_MOOD = {
      {{0, 0, 0.004f}, {-0.012f, -0.01f, 0.012f}, {-0.045f, -0.032f, 0.014f}, {-0.032f, 0.008f, 0}}};
  const Offsets o = BY_MOOD[mood_of(mood)];
  const f32 middle = ((y + o.inner) + (y + o.outer)) / 2.0f - o.arch;
  for (const f32 n : {1.0f, -1.0f}) {
    const f32 cx = x - n * spacing;
    polyline(c, {{cx + n * d / 2.0f, y + o.inner}, {cx, middle}, {cx - n * d / 2.0f, y + o.outer}}, g, colour);
  }
}

void portrait_mouth(PortraitCanvas& c, f32 x, f32 y, f32 w, u8 mood_byte, ui::Color32 colour) {
  const u8 mood = mood_of(mood_byte);
  if (mood == 2) {
    ellipse(c, {x, y + 0.08f * w}, 0.26f * w, 0.34f * w, MOUTH_INSIDE);
    ellipse_outline(c, {x, y + 0.08f * w}, 0.26f * w, 0.34f * w, 0.07f * w, colour);
    return;
  }
  const ui::Pos2 left{x - w / 2.0f, y}, right{x + w / 2.0f, y};
  switch (mood) {
    case 1:
      polyline(c, quadratic({left.x, y - 0.12f * w}, {x, y + 0.5f * w}, {right.x, y - 0.12f * w}, 8), 0.16f * w,
               colour);
      break;
    case 3:
      polyline(c, quadratic({left.x, y + 0.2f * w}, {x, y - 0.28f * w}, {right.x, y + 0.2f * w}, 8), 0.15f * w,
               colour);
      break;
    default:
      polyline(c, quadratic(left, {x, y + 0.08f * w}, right, 4), 0.14f * w, colour);
      break;
  }
}

void portrait_marks(PortraitCanvas& c, f32 x, f32 y, f32 hw, f32 hh, u8 mood_byte) {
  switch (mood_of(mood_byte)) {
    case 1:
      ellipse(c, {x - 0.62f * hw, y + 0.28f * hh}, 0.2f * hw, 0.12f * hw, BLUSH);
      ellipse(c, {x + 0.62f * hw, y + 0.28f * hh}, 0.2f * hw, 0.12f * hw, BLUSH);
      break;
    case 2: drop(c, {x + 0.95f * hw, y - 0.35f * hh}, 0.13f * hw); break;
    case 3: drop(c, {x - 0.45f * hw, y + 0.22f * hh}, 0.09f * hw); break;
    default: break;
  }
}

ui::Color32 scale_rgb(ui::Color32 colour, f32 factor) {
  auto scaled = [factor](u8 b) {
    return static_cast<u8>(std::clamp(std::round(static_cast<f32>(b) * factor), 0.0f, 255.0f));
  };
  const u8 r = scaled(colour.r), g = scaled(colour.g), b = scaled(colour.b), a = colour.a;
  if (a == 0) return ui::TRANSPARENT;
  if (a == 255) return ui::Color32::from_rgb(r, g, b);
  auto pre = [a](u8 v) {
    const u32 va = static_cast<u32>(v) * a;
    return static_cast<u8>((va + ((va + 128) >> 8) + 128) >> 8);
  };
  return ui::Color32::from_rgba_premultiplied(pre(r), pre(g), pre(b), a);
}

f32 portrait_phase(std::string_view id) {
  u32 h = 11;
  for (const char ch : id) h = h * 31u + static_cast<u8>(ch);
  return static_cast<f32>(h % 1000u) / 1000.0f * 4.0f;
}

f32 portrait_breath(f32 phase, f32 time) { return 0.008f * std::sin(1.6f * time + 1.7f * phase); }

bool portrait_blinks(f32 phase, f32 time) {
  f32 q = std::fmod(phase + time, 4.1f);
  if (q < 0) q += 4.1f;
  return q < 0.13f;
}

ui::Color32 portrait_card_top(ui::Color32 colour) { return card_colour(colour, 0.4f); }
ui::Color32 portrait_card_bottom(ui::Color32 colour) { return card_colour(colour, 0.1f); }

std::vector<ui::Shape> portrait_shapes(ui::Painter& painter, ui::Rect rect, std::string_view id,
                                       ui::Color32 colour, const PortraitPose& pose) {
  const f32 phase = portrait_phase(id);
  const f32 t = static_cast<f32>(pose.time);
  PortraitCanvas canvas{{}, rect.min, rect.width(), portrait_breath(phase, t)};
  const f32 w = rect.width(), h = rect.height();
  const f32 r = std::min({0.16f * w, w / 2.0f, h / 2.0f});
  std::vector<ui::Pos2> outline;
  outline.reserve(28);
  quarter_arc(outline, {rect.max.x - r, rect.max.y - r}, r, 0);
  quarter_arc(outline, {rect.min.x + r, rect.max.y - r}, r, PORTRAIT_PI / 2.0f);
  quarter_arc(outline, {rect.min.x + r, rect.min.y + r}, r, PORTRAIT_PI);
  quarter_arc(outline, {rect.max.x - r, rect.min.y + r}, r, 3.0f * PORTRAIT_PI / 2.0f);
  canvas.shapes.push_back(
      ui::gradient_polygon_mesh(outline, rect.min.y, rect.max.y, portrait_card_top(colour), portrait_card_bottom(colour)));
  draw_figure(id, FigurePass{canvas, pose, mood_of(pose.mood), portrait_blinks(phase, t), painter});
  const f32 rm = 0.16f * w;
  canvas.shapes.push_back(corner_mask(rect.max, {rect.max.x - rm, rect.max.y - rm}, rm, 0));
  canvas.shapes.push_back(corner_mask({rect.min.x, rect.max.y}, {rect.min.x + rm, rect.max.y - rm}, rm, PORTRAIT_PI / 2.0f));
  canvas.shapes.push_back(corner_mask(rect.min, {rect.min.x + rm, rect.min.y + rm}, rm, PORTRAIT_PI));
  canvas.shapes.push_back(
      corner_mask({rect.max.x, rect.min.y}, {rect.max.x - rm, rect.min.y + rm}, rm, 3.0f * PORTRAIT_PI / 2.0f));
  return std::move(canvas.shapes);
}

bool is_cast_id(std::string_view id) { return std::ranges::find(CAST, id) != CAST.end(); }

u8 portrait_ring_alpha(f64 time) {
  const f32 v = static_cast<f32>(std::sin(5.0 * time));
  return static_cast<u8>(std::clamp(150.0f + 100.0f * (0.5f + 0.5f * v), 0.0f, 255.0f));
}

void paint_cast_portrait(ui::Painter& painter, ui::Rect rect, std::string_view id, ui::Color32 colour,
                         const PortraitPose& pose) {
  const f32 w = rect.width(), h = rect.height();
  const f32 smaller = std::isnan(std::min(w, h)) ? w : std::min(w, h);
  const f32 side = std::max(smaller, 1.0f);
  const ui::Rect square = ui::Rect::from_center_size(rect.center(), {side, side});
  ui::Painter clipped = painter.with_clip_rect(square);
  clipped.extend(portrait_shapes(painter, square, id, colour, pose));
  painter.rect_stroke_inside(square, ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.16f * side)),
                             {std::max(0.022f * side, 1.2f), colour});
  if (pose.highlight == 0) return;
  const u32 a = portrait_ring_alpha(pose.time);
  const ui::Color32 ring =
      ui::Color32::from_rgba_premultiplied(ring_channel(RING_AMBER.r, a), ring_channel(RING_AMBER.g, a), ring_channel(RING_AMBER.b, a),
                                           ring_channel(RING_AMBER.a, a));
  painter.rect_stroke_inside(square.expand(0.05f * side),
                             ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.16f * side + 0.05f * side)),
                             {std::max(0.03f * side, 1.0f), ring});
}

}  // namespace wq::hud::story
