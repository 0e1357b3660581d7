// The shared small painters (see health_bars.h).

#include "wq_hud/air/health_bars.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

ui::CornerRadius health_radius(f32 r) { return ui::CornerRadius::same(ui::CornerRadius::clamp_round(r)); }

// A byte times the alpha, as premultiplied colours round it.
u8 health_premultiplied(u8 c, u8 a) {
  const u32 v = u32{c} * a + 128;
  return static_cast<u8>((v + (v >> 8)) >> 8);
}

}  // namespace

ui::Rect mini_health_bar(ui::Painter& painter, f32 x, f32 y, f32 w, f32 fraction) {
  const ui::Rect back = ui::Rect::from_min_max({x - (w + 3.0f) / 2.0f, y - 3.5f}, {x + (w + 3.0f) / 2.0f, y + 3.5f});
  painter.rect_filled(back, health_radius(3.5f), ui::Color32::from_rgba_premultiplied(0, 0, 0, 210));
  painter.rect_stroke_inside(back, health_radius(3.5f), {1.0f, ui::Color32::from_rgba_premultiplied(85, 86, 88, 90)});
  const f32 f = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);
  const ui::Color32 fill = f > 0.6f   ? ui::Color32::from_rgb(94, 227, 111)
                           : f > 0.3f ? ui::Color32::from_rgb(235, 150, 60)
                                      : ui::Color32::from_rgb(255, 92, 92);
  painter.rect_filled(ui::Rect::from_min_size({back.min.x + 1.5f, y - 2.0f}, {w * f, 4.0f}), health_radius(2.0f), fill);
  return back;
}

void pill_button_face(ui::Painter& painter, ui::Rect rect, const ui::Response& response, std::string_view label,
                      f32 scale) {
  const ui::CornerRadius radius = health_radius(8.0f * scale);
  const bool pressed = response.is_pointer_button_down_on();
  painter.rect_filled(rect, radius, pressed ? ui::Color32::from_rgb(46, 56, 80) : ui::Color32::from_rgb(30, 37, 54));
  if (pressed) painter.rect_stroke_inside(rect, radius, {1.0f, ui::Color32::from_rgb(196, 204, 222)});
  painter.text(rect.center(), ui::Align2::center_center(), std::string(label), ui::body_font(15.0f * scale),
               ui::Color32::from_rgb(242, 244, 248));
}

void naval_health_bars(ShipHealthStore& store, ui::Painter& painter, const sim::Match& m,
                       std::span<const ShipOnScreen> ships, std::optional<u32> selected,
                       std::span<const u32> further) {
  const u32 now = m.tick;
  if (now < store.last_tick) store.ships.clear();
  store.last_tick = now;
  for (const ShipOnScreen& s : ships) {
    if (s.slot >= m.units.size()) continue;
    const sim::Unit& unit = m.units[s.slot];
    ShipHealthMark& mark = store.ships[sim::unit_id_of(m, s.slot)];
    if (s.health < mark.health - 0.001f) {
      mark.previous = mark.health;
      mark.dropped_at = now;
    }
    mark.health = s.health;
    mark.seen_at = now;
    // A warship still listed but no longer alive is going down.
    if (unit.kind == sim::UnitKind::Warship && !unit.alive && mark.sinking == 0) {
      mark.sinking = 1;
      mark.since = now;
    }
    const bool chosen = selected == s.slot || std::find(further.begin(), further.end(), s.slot) != further.end();
    if (!chosen && s.health >= 0.999f && !(mark.sinking != 0 && now - mark.since < 30)) continue;
    const ui::Rect r = mini_health_bar(painter, s.x, s.y - 11.0f, 24.0f, s.health);
    const f32 g = std::clamp(1.0f - static_cast<f32>(now - mark.dropped_at) / 6.0f, 0.0f, 1.0f);
    if (g > 0.0f && s.health < mark.previous) {
      const u8 a = static_cast<u8>(std::clamp(200.0f * g, 0.0f, 255.0f));
      painter.rect_filled(ui::Rect::from_min_max({r.min.x + 1.5f + 24.0f * s.health, r.min.y + 1.5f},
                                                 {r.min.x + 1.5f + 24.0f * mark.previous, r.min.y + 5.5f}),
                          ui::CornerRadius{},
                          ui::Color32::from_rgba_premultiplied(health_premultiplied(242, a), health_premultiplied(244, a),
                                                               health_premultiplied(248, a), a));
    }
    for (u32 i = 1; i <= 3; ++i) {
      const f32 x = r.min.x + 1.5f + 6.0f * static_cast<f32>(i);
      painter.line_segment({x, r.min.y + 1.5f}, {x, r.max.y - 1.5f},
                           {1.0f, ui::Color32::from_rgba_premultiplied(0, 0, 0, 210)});
    }
  }
}

void naval_health_history(ui::Context& ctx, ui::Painter& painter, const sim::Match& m,
                          std::span<const ShipOnScreen> ships, std::optional<u32> selected,
                          std::span<const u32> further) {
  ShipHealthStore& store = ctx.data().get_temp_mut_or_default<ShipHealthStore>(ui::Id::make("naval_health_history"));
  naval_health_bars(store, painter, m, ships, selected, further);
}

}  // namespace wq::hud
