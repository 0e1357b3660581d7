#include "wq_hud/frame/farewell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

f32 unit_clamp(f32 x) { return std::clamp(x, 0.0f, 1.0f); }
u8 alpha_byte(f32 opacity) { return static_cast<u8>(std::clamp(std::floor(opacity * 255.0f + 0.5f), 0.0f, 255.0f)); }

std::vector<ui::Pos2> disc(ui::Pos2 c, f32 radius, int sides) {
  std::vector<ui::Pos2> points;
  for (int k = 0; k < sides; ++k) {
    const f64 a = 2 * std::numbers::pi * k / sides;
    points.push_back({c.x + radius * static_cast<f32>(std::cos(a)), c.y + radius * static_cast<f32>(std::sin(a))});
  }
  return points;
}

void draw_mark(ui::Painter& p, ui::Pos2 c, f32 r) {
  const f32 m = 0.36f * r;
  const f32 k = 1.0f / std::numbers::sqrt2_v<f32>;
  // Right-down, left-down, left-up, right-up (y grows downwards).
  const std::array<ui::Vec2, 4> diagonals{{{k, k}, {-k, k}, {-k, -k}, {k, -k}}};
  for (const ui::Vec2 d : diagonals) {
    const ui::Vec2 n{-d.y, d.x};
    p.polygon({c + d * (0.6f * m) + n * (0.09f * r), c + d * r + n * (0.03f * r), c + d * r - n * (0.03f * r),
               c + d * (0.6f * m) - n * (0.09f * r)},
              ui::LIGHT_TEXT, {0, ui::TRANSPARENT});
  }
  p.polygon(disc(c, m, 16), ui::SOFT_OUTLINE, {0, ui::TRANSPARENT});
  p.polygon(disc(c, 0.62f * m, 16), ui::ALERT_RED, {0, ui::TRANSPARENT});
  p.polygon(disc(c, 0.16f * m, 8), ui::LIGHT_TEXT, {0, ui::TRANSPARENT});
}

}  // namespace

FarewellLook farewell_look(f32 t) {
  FarewellLook look;
  if (t >= 0.2f && t < 1.6f) look.mark_growth = unit_clamp((t - 0.2f) / 1.4f);
  if (t >= 1.6f) look.white = alpha_byte(unit_clamp((t - 1.6f) / 0.08f));
  if (t > 1.9f) look.black = alpha_byte(unit_clamp((t - 1.9f) / 0.35f));
  return look;
}

f32 farewell_mark_radius(f32 growth, f32 screen_height) {
  const f32 c = growth * growth * growth;
  return (1.3f * screen_height * c + 4 * (1 - c)) / 2;
}

void draw_farewell(ui::Context& ctx, const Hud& hud, f32 t, ui::Pos2 centre) {
  const FarewellLook look = farewell_look(std::max(t, 0.0f));
  ui::Painter p = ctx.layer_painter({ui::Order::Debug, ui::Id::make("farewell")});
  const ui::Rect screen = ctx.screen_rect();
  if (look.mark_growth && hud.farewell_mark) draw_mark(p, centre, farewell_mark_radius(*look.mark_growth, screen.height()));
  if (look.white > 0)
    p.rect_filled(screen, {}, ui::Color32::from_rgba_premultiplied(look.white, look.white, look.white, look.white));
  if (look.black > 0) p.rect_filled(screen, {}, ui::Color32::from_rgba_premultiplied(0, 0, 0, look.black));
  if (hud.farewell) ctx.request_repaint();
}

}  // namespace wq::hud
