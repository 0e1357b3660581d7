#include "wq_app/captures/play_on.h"

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_app/headless/narration.h"
#include "wq_hud/jam/support.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

u32 siege_held_ticks(const sim::Match& m) {
  const std::optional<sim::StrongholdView> keep = sim::flag_stronghold_view(m);
  return keep ? keep->siege : 0;
}

const sim::unit_data::Fortress* live_hull(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size() || !m.units[slot].alive || m.units[slot].kind != sim::UnitKind::Fortress) return nullptr;
  return m.units[slot].data.get_if<sim::unit_data::Fortress>();
}

std::optional<FirstShot> charge_begun(const sim::Match& m, const PlayOnSay& say) {
  const sim::TileMap& map = *m.map;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::unit_data::Fortress* hull = live_hull(m, slot);
    if (hull == nullptr || hull->charge_from != m.tick) continue;
    const sim::Unit& u = m.units[slot];
    say(fmt::format("{}'s Wanderburg at ({},{}) began charging at t{}, to fire at t{}", realm_name(m, u.owner),
                    map.x_of(u.tile), map.y_of(u.tile), m.tick, hud::cooldown_end_tick(*hull->charge_from, hull->next_shot)));
    return FirstShot{.tile = u.tile, .seat = u.owner, .hull = slot};
  }
  return std::nullopt;
}

std::optional<FirstShot> beam_fired(const sim::Match& m, const PlayOnSay& say) {
  const sim::TileMap& map = *m.map;
  for (const sim::Sweep& s : m.space->orbital_strikes) {
    if (s.from_high || s.step != 0) continue;
    std::optional<u32> hull;
    if (s.gun && live_hull(m, *s.gun) != nullptr && m.units[*s.gun].owner == s.owner) hull = s.gun;
    if (!hull && s.path.empty()) continue;
    const u32 at = hull ? m.units[*hull].tile : s.path.front();
    say(fmt::format("{}'s Wanderburg fired at t{} from ({},{}) on {}: {} tiles, about {:.0f} to burn",
                    realm_name(m, s.owner), m.tick, map.x_of(at), map.y_of(at), realm_name(m, s.victim), s.path.size(),
                    s.planned));
    return FirstShot{.tile = at, .seat = s.owner, .hull = hull};
  }
  return std::nullopt;
}

}  // namespace

void play_until_siege(const sim::Match& m, const PlayOnStep& step, const PlayOnSay& say) {
  for (u32 i = 0; i < PLAY_ON_STEPS && siege_held_ticks(m) < 60 && !m.winner; ++i) step();
  say(fmt::format("--until-siege: tick {}, the siege held {} ticks", m.tick, siege_held_ticks(m)));
}

std::optional<FirstShot> play_until_first_shot(const sim::Match& m, bool from_charge, const PlayOnStep& step,
                                               const PlayOnSay& say) {
  for (u32 i = 0; i < PLAY_ON_STEPS; ++i) {
    step();
    if (std::optional<FirstShot> found = from_charge ? charge_begun(m, say) : beam_fired(m, say)) return found;
  }
  say(fmt::format("no Wanderburg fired by t{}", m.tick));
  return std::nullopt;
}

void play_on_loops(CaptureWorld& w, const Options& o) {
  if (!o.until_siege && !o.first_shot) return;
  // One step: the tick with its feed, sound and the view's instance refresh,
  // then the orbit layer at the tick's game time.
  const PlayOnStep step = [&w] {
    capture_tick(w);
    orbit_step(w);
  };
  if (o.until_siege) play_until_siege(w.match(), step, say_of(w));
  if (!o.first_shot) return;
  const std::optional<FirstShot> shot = play_until_first_shot(w.match(), o.from_charge, step, say_of(w));
  if (!shot) return;
  const sim::TileMap& map = *w.match().map;
  if (o.focus) {
    w.view().front_focus = {w.camera.target.x, w.camera.target.z};
  } else {
    move_capture_camera(w, static_cast<f32>(map.x_of(shot->tile)) + 0.5f, static_cast<f32>(map.y_of(shot->tile)) + 0.5f,
                        70.0f);
  }
  w.seat = shot->seat;
  w.selected_unit = shot->hull;
}

}  // namespace wq::app
