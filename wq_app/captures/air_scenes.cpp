#include "wq_app/captures/air_scenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_base/numeric.h"
#include "wq_base/text.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/services/match_services.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

bool air_seated_alive(const sim::Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

// The view told of the match as it stands: no time, no events.
void air_refresh_view(CaptureWorld& w) { turn_view_and_sound(*w.session, {}, 0.0f, false, false); }

}  // namespace

// ---- the air scenes and the selected structure

u16 dogfight_rival(const sim::Match& m) {
  for (usize r = 2; r < m.players.size(); ++r)
    if (air_seated_alive(m, static_cast<u16>(r))) return static_cast<u16>(r);
  return 2;
}

void stage_dogfight(CaptureWorld& w) {
  sim::Match& m = w.match();
  const f64 x = w.camera.target.x, z = w.camera.target.z;
  const u16 rival = dogfight_rival(m);
  const auto [first, first_state] = stage_flight(m, 1, x - 4.5, z - 1.5, 8, sim::FighterJob::Engage{}, x + 4.5, z + 1.5);
  const auto [second, second_state] =
      stage_flight(m, rival, x + 4.5, z + 1.5, 6, sim::FighterJob::Engage{}, x - 4.5, z - 1.5);
  w.staged_flights.push_back({first, first_state});
  w.staged_flights.push_back({second, second_state});
  w.say(fmt::format("staged a dogfight at ({:.0f},{:.0f})", x, z));
}

void stage_strafe(CaptureWorld& w) {
  sim::Match& m = w.match();
  const std::optional<ActiveAttack> front = nearest_active_attack(m, w.camera.target.x, w.camera.target.z);
  if (!front) return;
  const auto [slot, state] =
      stage_flight(m, front->attacker, front->x, front->y, 10, sim::FighterJob::Support{front->attack}, front->x, front->y);
  w.staged_flights.push_back({slot, state});
  // The camera alone: the view's own camera stays where it was.
  w.camera.target = view::ground_height_at(w.view(), static_cast<f32>(front->x), static_cast<f32>(front->y));
  w.say(fmt::format("staged a strafing run over attack {} of {}", front->attack,
                    view::realm_name_of(m, front->attacker)));
}

void restore_unit_states(sim::Match& m, std::span<const StagedFlight> flights) {
  for (const StagedFlight& f : flights) {
    if (f.slot >= m.units.size()) continue;
    sim::Unit& u = m.units[f.slot];
    u.alive = true;
    u.data = sim::UnitData{f.state};
  }
}

std::optional<u32> pick_unit_by_kind_name(const sim::Match& m, std::string_view name, bool at_peace) {
  const sim::TileMap& map = *m.map;
  // Whether a front of a running attack on or by the owner lies in the reach.
  const auto near_war = [&](const sim::Unit& u) {
    const f64 reach = sim::structure_reach(m, u.tile);
    const f64 ux = static_cast<f64>(map.x_of(u.tile)) + 0.5, uy = static_cast<f64>(map.y_of(u.tile)) + 0.5;
    for (const sim::AttackState& a : m.attacks) {
      if (a.finished || a.target == 0 || (a.attacker != u.owner && a.target != u.owner)) continue;
      const std::optional<sim::FrontCentre> c = sim::attack_front_centre(m, a);
      if (c && std::hypot(c->x - ux, c->y - uy) <= reach) return true;
    }
    return false;
  };
  std::optional<std::tuple<u32, u32, u32>> best;  // fighters, level, id
  std::optional<u32> pick;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || !air_seated_alive(m, u.owner) || !ascii_iequals(sim::unit_kind_display_name(u.kind), name))
      continue;
    if (at_peace && near_war(u)) continue;
    const std::tuple<u32, u32, u32> key{fighters_homed_at(m, u.tile), structure_level(u), u.index};
    if (!best || key < *best) {
      best = key;
      pick = static_cast<u32>(slot);
    }
  }
  return pick;
}

void stage_select_kind(CaptureWorld& w, const Options& o) {
  if (!o.select_kind) return;
  sim::Match& m = w.match();
  // The highest structure of the kind; an Airport at peace is the scenes' own
  // actor search, which passes over the airports with a front in reach.
  const std::optional<u32> slot = o.airport_at_peace ? pick_unit_by_kind_name(m, *o.select_kind, true)
                                                     : highest_unit_pick(m.units, std::string_view(*o.select_kind));
  if (!slot) {
    w.say(fmt::format("you own no {}", *o.select_kind));
    return;
  }
  const sim::Unit& u = m.units[*slot];
  const u32 tile = u.tile;
  const u16 owner = u.owner;
  const bool airport = u.kind == sim::UnitKind::Airport;
  w.say(fmt::format("selected a level {} {} of {} ({} flights out; Aviation {}, fighters reach {:.0f} tiles)",
                    structure_level(u), sim::unit_kind_display_name(u.kind), view::realm_name_of(m, owner),
                    fighters_homed_at(m, tile), sim::has_research(m, owner, sim::TechId::Aviation),
                    sim::structure_reach(m, tile)));
  // The selected unit's owner is what the HUD player rule takes without a seat;
  // the HUD draws the card of the session's selection.
  w.selected_unit = *slot;
  w.session->controls.selected_unit = *slot;
  if (o.airport_off && airport) {
    const sim::Intent grounded{owner, sim::Action::AirStance{tile, sim::Stance::Grounded}};
    sim::step_match(m, std::span<const sim::Intent>(&grounded, 1));
    air_refresh_view(w);
  }
  const sim::TileMap& map = *m.map;
  w.camera.target = view::ground_height_at(w.view(), static_cast<f32>(map.x_of(tile)) + 0.5f,
                                           static_cast<f32>(map.y_of(tile)) + 0.5f);
  if (o.focus_city) w.camera.distance = *o.focus_city;
}

void stage_air_and_selection(CaptureWorld& w, const Options& o) {
  if (o.demo_dogfight) {
    stage_dogfight(w);
  }
  if (o.demo_strafe) stage_strafe(w);
  if (!w.staged_flights.empty()) {
    capture_tick(w);
    restore_unit_states(w.match(), w.staged_flights);
    air_refresh_view(w);
  }
  stage_select_kind(w, o);
}

}  // namespace wq::app
