// Laser strikes: the checks, the `AimLaser` order, the warnings with their
// interception by anti-satellite SAMs, and the firing.

#include <algorithm>
#include <limits>

#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/space/common.h"
#include "wq_sim/space/space.h"
#include "wq_sim/space/stage.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {

namespace {

constexpr u32 FIRED_STAYS = 60;
constexpr f64 STRIKES_SCHEDULE_REACH_SQ = 1296.0;  // 36 tiles
constexpr u32 WANDERBURG_AIM_TICKS = 1500;

bool live_fortress(const Unit& u) { return u.alive && u.kind == UnitKind::Fortress && u.data.get_if<UnitData::Fortress>(); }

// The satellite must be within 36 tiles of the point its order names, when it names one.
bool near_aim(const Match& m, u32 slot, const UnitData::Satellite& sat) {
  const std::optional<std::pair<f64, f64>> aim = satellite_aim_point(m, slot);
  return !aim || sq_point_distance_wrapped(*m.map, sat.x, sat.y, aim->first, aim->second) <= STRIKES_SCHEDULE_REACH_SQ;
}

}  // namespace

Refusal check_strike_tile(const Match& match, u16 realm, u32 tile) {
  if (tile >= match.map->tile_count()) return "bad target";
  if (const std::optional<std::string_view> closed = closed_tile_text(match, tile)) return *closed;
  const u16 owner = match.tile_owner[tile];
  if (owner == realm) return "that is your own land";
  if (owner == 0) return "nobody holds that ground";
  if (realm == 0) return "you are at peace with them";
  if (realms_allied(match, realm, owner) || same_team(match, realm, owner)) return "that ground is a friend's";
  if (realms_at_war(match, realm, owner)) return std::nullopt;
  return "you are at peace with them";
}

Refusal check_hold_gun(const Match& match, u16 realm, u32 tile) {
  const bool laser = laser_satellite_of(match, realm).has_value();
  const bool fortress = std::any_of(match.units.begin(), match.units.end(),
                                    [realm](const Unit& u) { return live_fortress(u) && u.owner == realm; });
  if (!laser && !fortress) return "no laser in orbit and no Wanderburg";
  if (const Refusal no = check_strike_tile(match, realm, tile)) return no;
  if (laser) return std::nullopt;
  if (!any_front_tiles(match, false, 0, tile, false)) return "none of their border within 30 tiles";
  return std::nullopt;
}

Refusal aim_laser(Match& match, u16 realm, u32 tile) {
  if (tile == NO_TILE) {
    for (Unit& u : match.units) {
      if (!u.alive || u.owner != realm) continue;
      if (live_fortress(u)) {
        auto& hull = *u.data.get_if<UnitData::Fortress>();
        hull.aim.reset();
        hull.aim_front.reset();
      } else if (auto* sat = u.data.get_if<UnitData::Satellite>(); sat != nullptr && u.kind == UnitKind::Satellite) {
        const bool aimed = std::holds_alternative<SatOrder::Tile>(sat->order.value) ||
                           std::holds_alternative<SatOrder::Front>(sat->order.value);
        if (!aimed) continue;
        sat->order = SatOrder::Hold{};
        drop_warnings(match, u.index);
      }
    }
    return std::nullopt;
  }
  if (const Refusal no = check_hold_gun(match, realm, tile)) return no;
  if (const std::optional<u32> laser = laser_satellite_of(match, realm)) {
    auto& sat = *match.units[*laser].data.get_if<UnitData::Satellite>();
    if (sat.order != SatOrder{SatOrder::Tile{tile}}) {
      sat.order = SatOrder::Tile{tile};
      drop_warnings(match, *laser);
    }
  }
  if (any_front_tiles(match, false, 0, tile, false)) {
    for (Unit& u : match.units) {
      if (!live_fortress(u) || u.owner != realm) continue;
      auto& hull = *u.data.get_if<UnitData::Fortress>();
      hull.aim = std::pair{tile, match.tick + WANDERBURG_AIM_TICKS};
      hull.aim_front.reset();
    }
  }
  match.events.push_back(events::LaserAimed{.owner = realm, .tile = tile});
  return std::nullopt;
}

std::vector<AsatSam> asat_sams(const Match& match) {
  std::vector<AsatSam> out;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::SamLauncher) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr || s->level < ASAT_LEVEL || s->pending != 0) continue;
    if (has_research(match, u.owner, TechId::AntiSatellite)) out.push_back({u.tile, u.owner});
  }
  return out;
}

std::optional<AsatSam> find_interceptor(const Match& match, std::span<const AsatSam> sams, u16 satellite_owner,
                                        std::span<const u32> targets) {
  if (targets.empty()) return std::nullopt;
  const TileMap& map = *match.map;
  std::optional<AsatSam> best;
  f64 best_d = 0.0;
  for (const AsatSam& sam : sams) {
    const u16 o = sam.owner;
    if (o == satellite_owner || o == 0 || satellite_owner == 0) continue;
    if (realm_mark_until(match, o).first) continue;
    if (realms_allied(match, o, satellite_owner) || same_team(match, o, satellite_owner)) continue;
    if (!realms_at_war(match, o, satellite_owner)) continue;
    f64 d = std::numeric_limits<f64>::infinity();
    for (u32 t : targets) d = std::min(d, tile_distance(map, sam.tile, t));
    if (d <= ASAT_REACH && (!best || d < best_d)) {
      best = sam;
      best_d = d;
    }
  }
  return best;
}

void satellite_downed(Match& match, u32 slot, u16 satellite_owner, u32 sam_tile, u16 sam_owner) {
  UnitData::Satellite* sat = live_satellite(match, slot);
  if (sat == nullptr) return;  // a satellite already gone marks no SAM owner
  match.space->realm_marks[sam_owner] = match.tick + ASAT_COOLDOWN;
  match.units[slot].alive = false;
  const f64 x = sat->x, y = sat->y;
  const SatKind kind = sat->kind;
  cut_unit_strikes(match, slot);
  match.events.push_back(events::SamFired{.tile = sam_tile,
                                          .owner = sam_owner,
                                          .target_owner = satellite_owner,
                                          .x = x,
                                          .y = y,
                                          .hit = true,
                                          .aim = SamAim::Satellite{},
                                          .ticks = 0});
  match.events.push_back(events::SatelliteShotAt{.owner = satellite_owner, .by = sam_owner, .unit = slot, .hit = true});
  match.events.push_back(events::SatelliteDown{.owner = satellite_owner, .by = sam_owner, .kind = kind, .at = {x, y}});
}

void drop_warnings(Match& match, u32 slot) {
  std::erase_if(match.space->satellite_aims, [slot](const StrikeWarning& w) { return w.satellite == slot && !w.fired; });
  std::erase_if(match.space->beam_assignments, [slot](const BeamWarning& b) { return b.satellite == slot; });
}

void intercept_warnings(Match& match) {
  if (match.space->satellite_aims.empty() && match.space->beam_assignments.empty()) return;
  const std::vector<AsatSam> sams = asat_sams(match);
  for (usize i = 0; i < match.space->satellite_aims.size();) {
    const StrikeWarning w = match.space->satellite_aims[i];
    const std::optional<AsatSam> sam = find_interceptor(match, sams, w.owner, w.path);
    if (!sam) {
      ++i;
      continue;
    }
    match.space->satellite_aims.erase(match.space->satellite_aims.begin() + static_cast<std::ptrdiff_t>(i));
    satellite_downed(match, w.satellite, w.owner, sam->tile, sam->owner);
  }
  for (usize i = 0; i < match.space->beam_assignments.size();) {
    const BeamWarning b = match.space->beam_assignments[i];
    const u32 target[1] = {b.tile};
    const std::optional<AsatSam> sam = find_interceptor(match, sams, b.owner, target);
    if (!sam) {
      ++i;
      continue;
    }
    match.space->beam_assignments.erase(match.space->beam_assignments.begin() + static_cast<std::ptrdiff_t>(i));
    satellite_downed(match, b.satellite, b.owner, sam->tile, sam->owner);
  }
}

void fire_due_strikes(Match& match) {
  const u32 tick = match.tick;
  std::erase_if(match.space->satellite_aims, [&](const StrikeWarning& w) {
    if (live_satellite(match, w.satellite) == nullptr) return true;
    return w.fired ? tick >= w.due + FIRED_STAYS : w.due < tick;
  });
  for (usize i = 0; i < match.space->satellite_aims.size(); ++i) {
    if (match.space->satellite_aims[i].fired || match.space->satellite_aims[i].due != tick) continue;
    const StrikeWarning w = match.space->satellite_aims[i];
    const UnitData::Satellite* sat = live_satellite(match, w.satellite);
    if (sat == nullptr) continue;
    const StrikeTarget target{.kind = w.attack ? TARGET_FRONT : TARGET_TILE,
                              .attack = w.attack.value_or(0),
                              .tile = w.tile,
                              .foe = w.victim,
                              .side = w.side};
    if (!launch_strike(match, w.owner, target, sat->x, sat->y, true, w.satellite, w.path)) continue;
    match.space->satellite_aims[i].fired = true;
    auto& live = *live_satellite(match, w.satellite);
    live.next_act = tick + LASER_RELOAD_TICKS;
    if (std::holds_alternative<SatOrder::Tile>(live.order.value) || std::holds_alternative<SatOrder::Front>(live.order.value)) {
      live.order = SatOrder::Hold{};
    }
  }
  std::erase_if(match.space->satellite_aims, [tick](const StrikeWarning& w) { return !w.fired && w.due <= tick; });
}

void schedule_strike(Match& match, u32 slot) {
  const UnitData::Satellite& sat = *live_satellite(match, slot);
  const u16 owner = match.units[slot].owner;
  if (std::holds_alternative<SatOrder::Hold>(sat.order.value) || sat.next_act > match.tick + STRIKE_LEAD) return;
  const bool warned = std::any_of(match.space->satellite_aims.begin(), match.space->satellite_aims.end(),
                                  [slot](const StrikeWarning& w) { return w.satellite == slot; });
  if (warned || !near_aim(match, slot, sat)) return;
  StrikeTarget target;
  const SatOrder::Variant& order = sat.order.value;
  if (std::holds_alternative<SatOrder::Auto>(order)) {
    if (const auto spot = best_front_strike(match, owner, sat.x, sat.y, 120.0, std::nullopt, false, 0.0, true)) {
      target = resolve_strike_spot(*spot);
    }
  } else if (const auto* t = std::get_if<SatOrder::Tile>(&order)) {
    if (check_strike_tile(match, owner, t->tile)) return;
    target = {.kind = TARGET_TILE, .attack = 0, .tile = t->tile, .foe = match.tile_owner[t->tile], .side = 0};
  } else if (const auto* r = std::get_if<SatOrder::Realm>(&order)) {
    if (!realms_at_war(match, owner, r->realm)) return;
    target = beam_front_aim(match, owner, r->realm, sat.x, sat.y);
  } else if (const auto* f = std::get_if<SatOrder::Front>(&order)) {
    target = front_target(match, owner, f->attack, sat.x, sat.y);
  }
  if (target.kind == TARGET_NONE || !beam_allowed(match, owner, target, true)) return;
  std::vector<u32> path = attack_path_tiles(match, target, true);
  const u32 due = match.tick + STRIKE_LEAD;
  match.events.push_back(
      events::StrikeWarned{.owner = owner, .victim = target.foe, .unit = slot, .path = path, .at = due});
  match.space->satellite_aims.push_back(StrikeWarning{.satellite = slot,
                                               .due = due,
                                               .owner = owner,
                                               .victim = target.foe,
                                               .side = target.side,
                                               .order = sat.order,
                                               .attack = target.kind == TARGET_FRONT ? std::optional(target.attack)
                                                                                     : std::nullopt,
                                               .tile = target.tile,
                                               .fired = false,
                                               .path = std::move(path)});
}

}  // namespace wq::sim
