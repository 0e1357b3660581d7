#include "wq_hud/paths/hold_bar.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/paths/layout.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::paths {
namespace {

constexpr ui::Color32 BLUE = ui::Color32::from_rgb(92, 196, 255);
constexpr ui::Color32 STAMP_AMBER = ui::Color32::from_rgb(255, 205, 82);
constexpr f32 STAMP_TILT = -0.20944f;

}  // namespace

f32 hold_fill_width(ui::Rect bar, f32 progress) { return std::clamp(progress, 0.0f, 1.0f) * bar.width(); }

void draw_hold_bar(ui::Painter& painter, ui::Rect bar, f32 scale, f32 progress, std::string_view label) {
  const auto r = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(bar.height() / 2), 0.0f, 255.0f)));
  painter.rect_filled(bar, r, ui::Color32::from_rgb(22, 48, 74));
  const f32 w = hold_fill_width(bar, progress);
  if (w > 0.5f) {
    ui::Painter clipped = painter.with_clip_rect(bar.intersect(painter.clip_rect()));
    clipped.rect_filled(ui::Rect{bar.min, {bar.min.x + w, bar.max.y}}, r, ui::Color32::from_rgba_unmultiplied(92, 196, 255, 89));
  }
  painter.rect_stroke_inside(bar, r, {2, BLUE});
  auto g = ui::fit_text_to_width(painter.ctx(), label, 14 * scale, 12 * scale, 12 * scale, bar.width() - 28 * scale, true,
                                 ui::Color32::from_rgb(242, 244, 248));
  painter.galley(bar.center() - g->size() / 2, g, ui::Color32::from_rgb(242, 244, 248));
}

void draw_dismiss_link(ui::Painter& painter, ui::Rect rect, f32 scale, std::string_view label, bool hovered) {
  const ui::Color32 colour = hovered ? ui::Color32::from_rgb(196, 204, 222) : ui::Color32::from_rgb(132, 142, 166);
  auto g = painter.layout_no_wrap(std::string(label), ui::body_font(13 * scale), colour);
  const ui::Pos2 at{rect.min.x + 4 * scale, rect.center().y - g->size().y / 2};
  painter.galley(at, g, colour);
  if (hovered) painter.hline(at.x, at.x + g->size().x, at.y + 16 * scale, {1, ui::Color32::from_rgb(196, 204, 222)});
}

StampLook stamp_look(f64 tau) {
  const f32 u = static_cast<f32>(tau / 0.26);
  const f32 e = ease_out_back(u);
  return {0.7f * std::clamp(4 * u, 0.0f, 1.0f), 1 + 0.8f * std::max(1 - e, 0.0f)};
}

ui::Pos2 stamp_line_centre(ui::Pos2 centre, usize n, usize count, f32 scale, f32 grow) {
  const f32 k = (static_cast<f32>(n) - (static_cast<f32>(count) - 1) / 2) * 13.5f * scale * grow;
  return {centre.x + k * 0.2079117f, centre.y + k * 0.9781476f};
}

f32 stamp_text_size(ui::Painter& painter, const std::vector<std::string>& lines, f32 radius, f32 scale, f32 grow) {
  f32 t = 11 * scale * grow;
  for (;;) {
    f32 widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, painter.layout_no_wrap(line, ui::display_font(t), STAMP_AMBER)->size().x);
    if (widest <= (radius - 8 * scale) * 1.6f || t <= 8 * scale) return t;
    t -= 0.5f;
  }
}

void draw_choice_stamp(ui::Painter& painter, ui::Pos2 centre, f32 stamp_width, f32 scale, const std::vector<std::string>& lines,
                       f64 tau) {
  const StampLook look = stamp_look(tau);
  const f32 before = painter.opacity();
  painter.set_opacity(before * look.opacity);
  const f32 d = look.grow;
  const f32 radius = stamp_width / 2 * d;
  painter.circle_stroke(centre, radius, {3 * scale * d, STAMP_AMBER});
  painter.circle_stroke(centre, radius - 7 * scale * d, {1, ui::Color32::from_rgba_unmultiplied(255, 205, 82, 130)});
  const f32 t = stamp_text_size(painter, lines, radius, scale, d);
  const f32 c = std::cos(STAMP_TILT), s = std::sin(STAMP_TILT);
  for (usize n = 0; n < lines.size(); ++n) {
    auto g = painter.layout_no_wrap(lines[n], ui::display_font(t), STAMP_AMBER);
    const ui::Pos2 mid = stamp_line_centre(centre, n, lines.size(), scale, d);
    const f32 hx = g->size().x / 2, hy = g->size().y / 2;
    // The galley turns about its top-left corner: put that corner where the turned centre lands on `mid`.
    const ui::Pos2 pos{mid.x - (hx * c - hy * s), mid.y - (hx * s + hy * c)};
    painter.add(ui::TextShape{.pos = pos, .galley = g, .fallback_color = STAMP_AMBER, .angle = STAMP_TILT});
  }
  painter.set_opacity(before);
}

}  // namespace wq::hud::paths
