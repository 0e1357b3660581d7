#include "wq_hud/frame/opening.h"

#include <algorithm>

#include "wq_hud/input.h"
#include "wq_hud/jam/support.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"

namespace wq::hud {

u8 armed_build_bar_item(u8 aim_mode) {
  switch (static_cast<AimMode>(aim_mode)) {
    case AimMode::Build: return 0;
    case AimMode::Bomb:
    case AimMode::BuyWarship:
    case AimMode::Jam:
    case AimMode::Laser:
    case AimMode::Landing:
    case AimMode::Airlift: return 1;
    default: return 2;
  }
}

void copy_frame_state(Hud& hud, const HudInput& input) {
  hud.view_footprint = input.view_footprint;
  hud.touch_chip.reset();
  hud.armed_item = armed_build_bar_item(hud.aim_mode);
}

void follow_selected_wanderburg(Hud& hud, const HudInput& input) {
  hud.followed_wanderburg.reset();
  if (!input.match || !input.selected_unit || *input.selected_unit >= input.match->units.size()) return;
  const sim::Unit& u = input.match->units[*input.selected_unit];
  if (!u.alive || u.kind != sim::UnitKind::Fortress || (input.local_realm && u.owner == *input.local_realm)) return;
  hud.followed_wanderburg = *input.selected_unit;
}

void build_jam_list(std::vector<JamTimer>& out, const sim::Match& match, u16 local, Hud& hud) {
  // The realm's propaganda satellites on their way are tracked by slot and id
  // while their arrivals are estimated; a gone one drops out in the next frame.
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (u.alive && u.owner == local && sat && sat->kind == sim::SatKind::Beam && sim::satellite_target_of(match, slot))
      hud.tracked_satellites[slot] = sim::unit_id_of(match, slot);
  }
  // A jam of the realm's own that the match no longer holds with the same end
  // (it ran out, or another realm's jam replaced it) is dropped.
  prune_jam_notices(match, hud.own_jams);
  out = own_jam_timers(match, local, hud.jam_start_cache, hud.own_jams);
}

void rebuild_jam_list(Hud& hud, const sim::Match& match, std::optional<u16> local) {
  hud.own_jam_timer_list.clear();
  hud.other_jam_list.clear();
  if (!local || *local >= match.players.size()) return;
  for (auto it = hud.tracked_satellites.begin(); it != hud.tracked_satellites.end();) {
    const u32 slot = it->first;
    const bool kept = slot < match.units.size() && match.units[slot].alive && sim::unit_id_of(match, slot) == it->second;
    it = kept ? std::next(it) : hud.tracked_satellites.erase(it);
  }
  build_jam_list(hud.own_jam_timer_list, match, *local, hud);
  hud.other_jam_list = other_jam_timers(match, hud.own_jam_timer_list);
}

std::optional<ui::Pos2> pointer_point(const Hud& hud, std::optional<ui::Pos2> gui_pointer, f32 zoom) {
  std::optional<ui::Pos2> p;
  if (!hud.touch_scale) p = gui_pointer;
  else if (hud.touch_aim) p = ui::Pos2{hud.touch_aim->first, hud.touch_aim->second};
  if (p) *p = ui::Pos2{p->x * zoom, p->y * zoom};
  return p;
}

std::optional<ui::Rect> ring_shade(const Hud& hud, ui::Rect viewport, f32 zoom) {
  if (!hud.touch_scale || !hud.click_prompt) return std::nullopt;
  // The ring stands on the zoomed screen (the phone layout's ring edges and the
  // top-right stack are laid out there too); the shade is worked out where the
  // ring is and handed back in the viewport's points, which the frame zooms
  // with the other anchors.
  const f32 z = zoom;
  const ui::Rect screen{{viewport.min.x * z, viewport.min.y * z}, {viewport.max.x * z, viewport.max.y * z}};
  const RingPlace at = ring_place(hud, screen, {hud.click_prompt->x * z, hud.click_prompt->y * z});
  const f32 s = at.ring.scale;
  const f32 labels = 11 * s * 2.9f;
  const ui::Vec2 half{at.ring.outer + 127 * s, at.ring.outer + 7 * s + labels + 2 * s};
  const ui::Rect shade = ui::Rect::from_center_size(at.centre, half * 2).expand(8 * s);
  return ui::Rect{{shade.min.x / z, shade.min.y / z}, {shade.max.x / z, shade.max.y / z}};
}

ui::PanelRects shade_rects(const Hud& hud, ui::Rect content, f32 zoom) {
  ui::PanelRects out;
  if (!hud.touch_scale) return out;
  if (const std::optional<ui::Rect> ring = ring_shade(hud, content, zoom)) out.push_back({"shade:ring", *ring});
  if (hud.layout_class == 2 && hud.phone_layout) {
    // The phone's layout is laid out on the zoomed screen.
    const f32 top = hud.phone_layout->top / zoom;
    out.push_back({"shade:top", {{content.min.x, content.min.y}, {content.max.x, top}}});
    out.push_back({"shade:left", {{content.min.x, content.min.y}, {content.min.x + 2, content.max.y}}});
    out.push_back({"shade:right", {{content.max.x - 2, content.min.y}, {content.max.x, content.max.y}}});
    out.push_back({"shade:foot", {{content.min.x, content.max.y - 2}, {content.max.x, content.max.y}}});
    if (hud.target_tag_rect) out.push_back({std::string(TARGET_TAG_SHADE), *hud.target_tag_rect});
  }
  return out;
}

}  // namespace wq::hud
