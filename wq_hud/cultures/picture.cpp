#include "wq_hud/cultures/picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr f32 BAND_TAU = 2 * std::numbers::pi_v<f32>;
const ui::Color32 WHITE = ui::Color32::from_rgb(255, 255, 255);

u8 opacity_byte(f32 a) { return static_cast<u8>(std::clamp(a, 0.0F, 255.0F)); }
ui::Color32 white_at(f32 a) {
  const u8 v = opacity_byte(a);
  return ui::Color32{v, v, v, v};
}
u8 towards(u8 c, f32 k, f32 f) { return static_cast<u8>(std::clamp(std::lround((c - k) * f + k), 0L, 255L)); }

// The part of the segment inside the rectangle (Liang-Barsky), if any.
bool clip_segment(ui::Pos2& a, ui::Pos2& b, const ui::Rect& r) {
  f32 t0 = 0, t1 = 1;
  const f32 dx = b.x - a.x, dy = b.y - a.y;
  const std::array<f32, 4> p{-dx, dx, -dy, dy};
  const std::array<f32, 4> q{a.x - r.min.x, r.max.x - a.x, a.y - r.min.y, r.max.y - a.y};
  for (usize k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const f32 t = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const ui::Pos2 a0 = a;
  a = {a0.x + t0 * dx, a0.y + t0 * dy};
  b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

void random_background(std::vector<ui::Shape>& shapes, ui::Context& ctx, ui::Rect r, const CardFaceStyle& style,
                       const CardPictureAnim& anim, f32 s) {
  const ui::Color32 a = style.accent;
  const ui::Color32 top = ui::Color32::from_rgb(towards(a.r, 16, 0.58F), towards(a.g, 20, 0.58F), towards(a.b, 32, 0.58F));
  const ui::Color32 bottom =
      ui::Color32::from_rgb(towards(a.r, 16, 0.14F), towards(a.g, 20, 0.14F), towards(a.b, 32, 0.14F));
  shapes.push_back(ui::gradient_polygon_mesh(top_rounded_outline(r, anim.corner_radius), r.min.y, r.max.y, top, bottom));
  const f32 m = 0.98F * std::min(r.width(), r.height()) / 2;
  const f32 g = 8 + 5 * anim.highlight;
  const ui::Pos2 c = r.center();
  for (int k = 0; k < 7; ++k)
    shapes.push_back(ui::CircleShape{c, m * (1 - 0.12F * static_cast<f32>(k)),
                                     ui::rgba_premultiplied(style.text_colour, opacity_byte(g + 1.6F * static_cast<f32>(k))),
                                     {}});
  const f32 w = r.width(), h = r.height();
  const f32 d = std::max(30 * style.unit, 20.0F);
  const ui::Rect inner = r.shrink(3);
  const ui::Stroke lattice{1.0F, ui::rgba_premultiplied(style.text_colour, 40)};
  for (f32 o = -h; o < w; o += d) {
    std::array<std::array<ui::Pos2, 2>, 2> segs{{{ui::Pos2{r.min.x + o, r.min.y}, ui::Pos2{r.min.x + o + h, r.max.y}},
                                                 {ui::Pos2{r.min.x + o + h, r.min.y}, ui::Pos2{r.min.x + o, r.max.y}}}};
    for (auto& sg : segs)
      if (clip_segment(sg[0], sg[1], inner)) shapes.push_back(ui::LineSegmentShape{{sg[0], sg[1]}, lattice});
  }
  shapes.push_back(ui::CircleShape{c, 0.72F * m, ui::TRANSPARENT,
                                   ui::Stroke{1.6F * s, ui::rgba_premultiplied(style.text_colour, 120)}});
  shapes.push_back(ui::CircleShape{c, 0.62F * m, ui::TRANSPARENT,
                                   ui::Stroke{1.0F, ui::rgba_premultiplied(style.text_colour, 70)}});
  const auto q = layout_centred_galley(ctx, "?", ui::display_font(animated_font_size(std::max(1.05F * m, 30.0F))), style.text_colour, 400);
  shapes.push_back(ui::TextShape{{c.x, c.y - q->size().y / 2 - q->rect.min.y}, q, style.text_colour, {}, 1, 0, 1});
}

}  // namespace

u32 particle_hash(u32 input) {
  u32 h = input ^ 0x85EBCA6BU;
  h ^= h >> 15;
  h *= 0x2C1B3C6DU;
  h ^= h >> 12;
  h *= 0x297A2D39U;
  h ^= h >> 15;
  return h;
}

std::array<f32, 4> particle_numbers(u32 i) {
  const u32 k = 0x3C6EF362U + i * 0x538453D7U;
  auto num = [](u32 v) { return static_cast<f32>(particle_hash(v) % 65536U) / 65535.0F; };
  return {num(k + 0x61C8864FU), num(k), num(k - 0x61C8864FU), num(k + 0x3C6EF362U)};
}

void paint_card_picture(std::vector<ui::Shape>& shapes, ui::Context& ctx, ui::Rect r, u8 culture,
                        const CardFaceStyle& style, const CardPictureAnim& anim) {
  ui::culture_art_context(ctx);
  const f32 u = style.unit;
  const f32 s = std::max(u, 0.8F);
  const f32 inset = 9 * s;
  const ui::Pos2 fmin{r.min.x + inset, r.min.y + inset};
  const ui::Pos2 fmax{r.max.x - inset, r.max.y - inset};
  const ui::Vec2 gsize{fmax.x - fmin.x, fmax.y - fmin.y};
  u32 count = 8;
  if (culture == RANDOM_CARD) {
    count = 7;
    random_background(shapes, ctx, r, style, anim, s);
  } else {
    paint_culture_art(shapes, r, culture, anim.corner_radius, anim.highlight);
  }
  const f32 t = static_cast<f32>(anim.time);
  // A band narrower than its two insets leaves the embers no room to keep to:
  // North Korea's band then has no particles.
  const bool room = culture != 6 || gsize.x >= 0;
  for (u32 i = 0; room && i < count; ++i) {
    const auto [r0, r1, r2, r3] = particle_numbers(i);
    auto cycle = [&](f32 period) {
      const f32 v = r1 + t / period;
      return v - std::floor(v);
    };
    if (culture == RANDOM_CARD || culture == 0) {
      const f32 w = std::max(std::sin(BAND_TAU * r1 + 1.4F * t), 0.0F);
      shapes.push_back(ui::CircleShape{{fmin.x + r2 * gsize.x, fmin.y + r3 * gsize.y}, (1.4F + 1.4F * r0) * s,
                                       white_at(200 * w * w * w * w), {}});
      continue;
    }
    switch (culture) {
      case 1: {
        const f32 p = cycle(6 + 5 * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        const ui::Pos2 c{fmin.x + (0.06F + 0.88F * r2) * gsize.x + 6 * u * std::sin(0.7F * t + BAND_TAU * r3), fmax.y - p * gsize.y};
        const f32 a = 0.6F + 0.6F * std::sin(0.9F * t + BAND_TAU * r3);
        const ui::Vec2 n{5 * u * std::sin(a), -5 * u * std::cos(a)};
        const ui::Vec2 d = n * 2;
        const f32 len = std::max(std::hypot(d.x, d.y), 0.0001F);
        const ui::Vec2 k = ui::Vec2{-d.y / len, d.x / len} * (2.4F * u);
        shapes.push_back(ui::PathShape{{c - n, c + k, c + n, c - k}, true,
                                       ui::rgba_premultiplied(style.text_colour, opacity_byte(200 * b)), {}});
        break;
      }
      case 2: {
        const f32 p = cycle(6 + 5 * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        shapes.push_back(ui::CircleShape{
            {fmin.x + p * gsize.x, fmin.y + (0.4F + 0.55F * r2) * gsize.y + 4 * u * std::sin(1.3F * t + BAND_TAU * r3)},
            (1.2F + 1.5F * r3) * s,
            ui::rgba_premultiplied(ui::lerp_colour(style.text_colour, WHITE, 0.25F), opacity_byte(150 * b)),
            {}});
        break;
      }
      case 3: {
        const f32 p = cycle(6 + 5 * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        shapes.push_back(ui::CircleShape{
            {fmin.x + (0.05F + 0.9F * r2) * gsize.x + 8 * u * std::sin(0.9F * t + BAND_TAU * r3), fmin.y + p * gsize.y},
            (1.3F + 1.7F * r3) * s, white_at(230 * b), {}});
        break;
      }
      case 4: {
        const f32 p = cycle(1.8F + 1.4F * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        shapes.push_back(ui::CircleShape{
            {fmin.x + (0.1F + 0.8F * r3) * gsize.x + (p - 0.5F) * 0.1F * gsize.x,
             fmax.y - 4 * (0.3F + 0.5F * r2) * gsize.y * p * (1 - p)},
            (1.2F + 1.7F * r0) * s,
            ui::rgba_premultiplied(ui::lerp_colour(style.text_colour, WHITE, 0.55F), opacity_byte(230 * b)),
            {}});
        break;
      }
      case 5: {
        const f32 p = cycle(1.6F + 1.6F * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        const f32 x = fmin.x + p * gsize.x;
        const f32 y = fmin.y + (0.1F + 0.8F * r2) * gsize.y;
        const f32 x0 = std::max(x - (16 + 24 * r3) * u, fmin.x);
        shapes.push_back(
            ui::LineSegmentShape{{ui::Pos2{x0, y + 0.06F * (x - x0)}, ui::Pos2{x, y}}, ui::Stroke{1.4F * s, white_at(190 * b)}});
        break;
      }
      default: {
        const f32 p = cycle(2.4F + 2 * r0);
        const f32 b = std::sin(std::numbers::pi_v<f32> * p);
        const f32 x = std::clamp(fmin.x + (0.1F + 0.8F * r2) * gsize.x + 10 * u * std::sin(3 * t + BAND_TAU * r3), fmin.x, fmax.x);
        const f32 y = fmax.y - (0.5F + 0.5F * r0) * gsize.y * p;
        shapes.push_back(ui::CircleShape{
            {x, y}, (1 + 1.4F * r3) * s * (1 - p / 2),
            ui::rgba_premultiplied(ui::lerp_colour(style.text_colour, ui::Color32::from_rgb(255, 240, 170), 0.6F),
                                   opacity_byte(255 * b)),
            {}});
        break;
      }
    }
  }
  shapes.push_back(ui::LineSegmentShape{{ui::Pos2{r.min.x, r.max.y}, ui::Pos2{r.max.x, r.max.y}},
                                        ui::Stroke{1.2F, ui::rgba_premultiplied(style.text_colour, 90)}});
}

}  // namespace wq::hud
