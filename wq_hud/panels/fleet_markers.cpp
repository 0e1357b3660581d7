#include "wq_hud/panels/fleet_markers.h"

#include <algorithm>

#include "wq_sim/game/match.h"
#include "wq_ui/gui/painter.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/view.h"

namespace wq::hud {

void fleet_markers(const ui::Painter& painter, const sim::Match& m, std::optional<u16> realm, ui::Rect map,
                   bool selecting, u32 selected, std::span<const u32> picked) {
  if (!realm || *realm >= m.players.size()) return;
  ui::Painter p = painter.with_clip_rect(painter.clip_rect().intersect(map));
  const ui::Rgba c = ui::realm_colour(m.players[*realm]);
  const ui::Color32 rim = ui::opaque_colour(c);
  const ui::Rect area = map.shrink(6);
  const f32 w = static_cast<f32>(std::max<u32>(m.map->width, 1)), h = static_cast<f32>(std::max<u32>(m.map->height, 1));
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != *realm || u.kind != sim::UnitKind::Warship) continue;
    const auto [x, y] = view::free_position(u).value_or(std::pair<f64, f64>{
        static_cast<f64>(u.tile % m.map->width) + 0.5, static_cast<f64>(u.tile / m.map->width) + 0.5});
    const f32 px = std::clamp(map.min.x + static_cast<f32>(x) / w * map.width(), area.min.x, area.max.x);
    const f32 py = std::clamp(map.min.y + static_cast<f32>(y) / h * map.height(), area.min.y, area.max.y);
    const u32 id = sim::unit_id_of(m, static_cast<u32>(slot));
    const bool big = (selecting && id == selected) || std::find(picked.begin(), picked.end(), id) != picked.end();
    const f32 k = big ? 1.25f : 1.0f;
    const std::vector<ui::Pos2> triangle{{px, py - 4.5f * k}, {px + 3.8f * k, py + 3.5f * k}, {px - 3.8f * k, py + 3.5f * k}};
    p.polygon(triangle, ui::Color32::from_rgba_unmultiplied(0, 0, 0, 210), {3, rim});
    p.polygon(triangle, ui::WHITE, {1, ui::TRANSPARENT});
  }
}

}  // namespace wq::hud
