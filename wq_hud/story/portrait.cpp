#include "wq_hud/story/portrait.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_ui/gui/painter.h"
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

// The figures. Each draws its face through the face helpers at the places the
// cast's faces sit; the busts around them are not drawn yet, so a portrait is
// its card, the face and the corner masks.
struct FigurePass {
  PortraitCanvas& c;
  const PortraitPose& pose;
  u8 mood;
  bool closed;
};

void marshal_figure(FigurePass f) {
  const u32 level = f.pose.level;
  const f32 rank = level == 0 ? 0.0f : static_cast<f32>(std::min<u32>(level, 7) - 1);
  const f32 hr = 0.21f - 0.01f * rank;
  const f32 vc = 0.78f - hr;
  if (f.mood == 2) portrait_eyes(f.c, 0.5f, vc - 0.17f * hr, 0.387f * hr, 0.117f * hr, 2, f.closed);
  const f32 glasses_top = vc - 0.12f * hr + (f.mood == 2 ? 0.22f * hr : 0.0f) - 0.2f * hr;
  portrait_brows(f.c, 0.5f, glasses_top - 0.12f * hr, 0.387f * hr, 0.551f * hr, f.mood,
                 ui::Color32::from_rgb(0x46, 0x32, 0x28), 0.016f);
  portrait_mouth(f.c, 0.5f, vc + 0.55f * hr, 0.558f * hr, f.mood, INK);
  portrait_marks(f.c, 0.5f, vc, 0.9f * hr, hr, f.mood);
}
void agreer_figure(FigurePass f) {
  portrait_eyes(f.c, 0.52f, 0.39f, 0.055f, 0.026f, f.mood, f.closed);
  portrait_brows(f.c, 0.52f, 0.33f, 0.055f, 0.06f, f.mood <= 1 ? u8{3} : f.mood,
                 ui::Color32::from_rgb(0x78, 0x5C, 0x46), 0.011f);
  portrait_mouth(f.c, 0.52f, 0.5182f, 0.07f, f.mood, INK);
}
void herald_figure(FigurePass f) {
  portrait_eyes(f.c, 0.47f, 0.44f, 0.062f, 0.024f, f.mood, f.closed);
  portrait_brows(f.c, 0.47f, 0.365f, 0.062f, 0.055f, f.mood, ui::Color32::from_rgb(0x28, 0x1C, 0x34), 0.011f);
  portrait_mouth(f.c, 0.47f, 0.5602f, 0.075f, f.mood, ui::Color32::from_rgb(0xCE, 0x28, 0x4C));
  portrait_marks(f.c, 0.47f, 0.45f, 0.15f, 0.19f, f.mood);
}
void general_figure(FigurePass f) {
  portrait_eyes(f.c, 0.54f, 0.575f, 0.06f, 0.026f, f.mood, f.closed);
  portrait_brows(f.c, 0.54f, 0.52f, 0.06f, 0.07f, f.mood, ui::Color32::from_rgb(0x1E, 0x16, 0x14), 0.022f);
  portrait_mouth(f.c, 0.54f, 0.6708f, 0.08f, f.mood, INK);
  portrait_marks(f.c, 0.54f, 0.58f, 0.165f, 0.165f, f.mood);
}
void mama_figure(FigurePass f) {
  portrait_eyes(f.c, 0.52f, 0.465f, 0.058f, 0.022f, f.mood, f.closed);
  portrait_brows(f.c, 0.52f, 0.405f, 0.058f, 0.05f, f.mood, ui::Color32::from_rgb(0x78, 0x6E, 0x6E), 0.01f);
  portrait_mouth(f.c, 0.52f, 0.5686f, 0.07f, f.mood, ui::Color32::from_rgb(0x96, 0x32, 0x3C));
  portrait_marks(f.c, 0.52f, 0.47f, 0.145f, 0.17f, f.mood);
}
void factotum_figure(FigurePass f) {
  portrait_eyes(f.c, 0.48f, 0.65f, 0.055f, 0.024f, f.mood, f.closed);
  portrait_brows(f.c, 0.48f, 0.595f, 0.055f, 0.05f, f.mood, ui::Color32::from_rgb(0x3C, 0x2C, 0x22), 0.012f);
  portrait_mouth(f.c, 0.48f, 0.748f, 0.07f, f.mood, INK);
  portrait_marks(f.c, 0.48f, 0.66f, 0.14f, 0.16f, f.mood);
}
void president_figure(FigurePass f) {
  portrait_brows(f.c, 0.5f, 0.455f, 0.055f, 0.05f, f.mood, ui::Color32::from_rgb(0xEC, 0xEC, 0xEC), 0.014f);
  if (f.mood != 0) portrait_mouth(f.c, 0.5f, 0.6186f, 0.065f, f.mood, INK);
}
void queen_figure(FigurePass f) {
  if (f.mood == 2) portrait_eyes(f.c, 0.46f, 0.395f, 0.062f, 0.016f, 2, false);
  portrait_brows(f.c, 0.46f, 0.378f, 0.062f, 0.05f, f.mood, ui::Color32::from_rgb(0xC8, 0x96, 0x3C), 0.01f);
  portrait_mouth(f.c, 0.46f, 0.5644f, 0.07f, f.mood, ui::Color32::from_rgb(0xC4, 0x28, 0x5A));
  portrait_marks(f.c, 0.46f, 0.46f, 0.145f, 0.18f, f.mood);
}
void camouflagia_figure(FigurePass f) {
  for (f32 x : {0.2f, 0.5f, 0.8f}) {
    portrait_eyes(f.c, x, 0.57f, 0.04f, 0.018f, f.mood, f.closed);
    portrait_brows(f.c, x, 0.528f, 0.04f, 0.036f, f.mood, ui::Color32::from_rgb(0x32, 0x28, 0x1E), 0.009f);
    portrait_mouth(f.c, x, 0.6315f, 0.05f, f.mood, INK);
    portrait_marks(f.c, x, 0.56f, 0.11f, 0.13f, f.mood);
  }
}
void goat_figure(FigurePass) {}
void daily_truth_figure(FigurePass) {}
void subject_figure(FigurePass) {}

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

std::vector<ui::Shape> portrait_shapes(ui::Painter& /*painter*/, ui::Rect rect, std::string_view id,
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
  draw_figure(id, FigurePass{canvas, pose, mood_of(pose.mood), portrait_blinks(phase, t)});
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
