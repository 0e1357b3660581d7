#include "wq_hud/gauges/ring_gauge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 GAUGE_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 GAUGE_SHADOW = ui::Color32::from_rgba_premultiplied(0, 0, 0, 210);

u8 darkened(u8 c) { return static_cast<u8>(std::lround(static_cast<f32>(c) * 150.0f / 255.0f)); }

ui::Rect chip_centred(ui::Pos2 c, ui::Vec2 size) { return ui::Rect::from_center_size(c, size); }

}  // namespace

std::vector<ui::Pos2> arc_points(u32 first, u32 last, f32 f, u32 n, ui::Pos2 centre, f32 r) {
  std::vector<ui::Pos2> out;
  if (last < first) return out;
  out.reserve(static_cast<usize>(last - first) + 1);
  const f32 pi = std::numbers::pi_v<f32>;
  for (u64 i = first; i <= last; ++i) {
    const f32 a = f * (2 * pi) * static_cast<f32>(i) / static_cast<f32>(n) - pi / 2;
    out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return out;
}

void ring_gauge(ui::Painter& p, ui::Pos2 c, f32 r, bool show_progress, f32 f, std::string_view centre_text,
                std::string_view caption, ui::Color32 colour) {
  if (!(p.opacity() > 0)) return;
  p.circle_filled(c, r, ui::Color32::from_rgba_unmultiplied(0, 0, 0, 70));
  p.circle_stroke(c, r, {2.0f, ui::Color32::from_rgba_unmultiplied(14, 16, 22, 200)});
  if (!show_progress) {
    p.circle_stroke(c, r, {1.5f, ui::Color32::from_rgba_unmultiplied(darkened(colour.r), darkened(colour.g),
                                                                     darkened(colour.b), 150)});
  } else {
    const u32 n = std::max(static_cast<u32>(std::ceil(72 * std::clamp(f, 0.0f, 1.0f))), 2u);
    p.line(arc_points(0, n, f, n, c, r), {4.0f, colour});
  }
  const ui::FontId big = ui::display_font(16), small = ui::display_font(11);
  p.text({c.x + 1, c.y + 1}, ui::Align2::center_center(), std::string(centre_text), big, GAUGE_SHADOW);
  p.text(c, ui::Align2::center_center(), std::string(centre_text), big, GAUGE_BRIGHT);
  const ui::Pos2 at{c.x, c.y - r - 11};
  p.text({at.x + 1, at.y + 1}, ui::Align2::center_center(), std::string(caption), small, GAUGE_SHADOW);
  p.text(at, ui::Align2::center_center(), std::string(caption), small, colour);
}

std::string reload_chip_text(u64 count, f32 seconds) {
  const f32 s = std::max(seconds, 0.0f);
  return count >= 2 ? fmt::format("x{} \u00b7 {:.0f}s", count, s) : fmt::format("{:.0f}s", s);
}

ui::Rect reload_chip_rect(ui::Context& ctx, u64 count, f32 seconds, ui::Pos2 centre) {
  const ui::Vec2 size = ctx.layout_no_wrap(reload_chip_text(count, seconds), ui::display_font(11), GAUGE_BRIGHT)->size();
  return chip_centred(centre, {size.x + 8, size.y + 3});
}

ui::Rect flow_chip_rect(ui::Context& ctx, f64 value, bool reverse, ui::Pos2 centre) {
  const std::string text =
      fmt::format("{} {}", game::format_compact_number(value), reverse ? "\u25c0" : "\u25b6");
  const ui::Vec2 size = ctx.layout_no_wrap(text, ui::display_font(11), GAUGE_BRIGHT)->size();
  return chip_centred(centre, {size.x + 10, size.y + 4});
}

}  // namespace wq::hud
