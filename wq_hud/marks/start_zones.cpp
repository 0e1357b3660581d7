#include "wq_hud/marks/start_zones.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/start_view.h"

namespace wq::hud {

namespace {

// A fade's share of a full alpha, cut to a whole byte.
u8 start_zone_alpha(f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); }

ui::Color32 start_zone_colour(const std::array<u8, 4>& c, u8 a) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], a); }

}  // namespace

std::vector<ZonePaint> start_zone_paints(const view::StartView& view, f32 scale) {
  std::vector<ZonePaint> out;
  if (!(view.fade > 0)) return out;
  if (view.labels.empty() && view.zones.empty() && view.pointer_state == 2) return out;
  const f32 f = std::min(view.fade, 1.0f);
  for (const view::StartZone& z : view.zones) {
    ZonePaint p;
    p.fill_alpha = start_zone_alpha((z.own ? 84.0f : 52.0f) * f);
    p.outline_alpha = start_zone_alpha((z.own ? 240.0f : 190.0f) * f);
    p.dashed = z.own;
    p.outline_width = z.own ? 3 * scale : 1.5f * scale;
    p.label = z.own && z.label != "HOME" ? fmt::format("{} \u00b7 YOU", z.label) : z.label;
    p.text_alpha = start_zone_alpha(255 * f);
    p.shadow_alpha = start_zone_alpha(210 * f);
    out.push_back(std::move(p));
  }
  return out;
}

void draw_start_zones(ui::Painter& painter, const view::StartView& view, f32 scale) {
  const std::vector<ZonePaint> paints = start_zone_paints(view, scale);
  const ui::FontId font = ui::display_font(11 * scale);
  const ui::Align2 centre_bottom{ui::Align::Center, ui::Align::Max};
  for (usize i = 0; i < paints.size(); ++i) {
    const view::StartZone& z = view.zones[i];
    const ZonePaint& p = paints[i];
    std::vector<ui::Pos2> outline;
    outline.reserve(z.outline.size() + 1);
    for (const auto& [x, y] : z.outline) outline.push_back({x, y});
    if (outline.size() >= 3) painter.polygon(outline, start_zone_colour(z.colour, p.fill_alpha), {0, ui::Color32{}});
    const ui::Stroke stroke{p.outline_width, start_zone_colour(z.colour, p.outline_alpha)};
    if (!outline.empty()) outline.push_back(outline.front());
    if (p.dashed)
      painter.dashed_line(outline, stroke, 9 * scale, 6 * scale);
    else
      painter.line(outline, stroke);
    const auto [ax, ay] = z.anchor;
    painter.text({ax + 1, ay + 1 - 5 * scale}, centre_bottom, p.label, font,
                 ui::Color32::from_rgba_unmultiplied(0, 0, 0, p.shadow_alpha));
    painter.text({ax, ay - 5 * scale}, centre_bottom, p.label, font, start_zone_colour(z.colour, p.text_alpha));
  }
}

}  // namespace wq::hud
