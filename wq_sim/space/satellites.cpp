// Satellites: launches, the orders a satellite follows, their lapses, the
// flight, and the tick's "space" stage in its order of steps.

#include <algorithm>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/common.h"
#include "wq_sim/space/space.h"
#include "wq_sim/space/stage.h"

namespace wq::sim {

namespace {

bool live_of(const Unit& u, u16 realm, UnitKind kind) { return u.alive && u.owner == realm && u.kind == kind; }

bool human(const Match& m, u16 realm) { return realm < m.players.size() && m.players[realm].kind == RealmKind::Player; }

// The order a satellite falls back to: a laser and a human's craft hold, a
// bot's propaganda satellite chooses for itself.
SatOrder fallback_order(const Match& m, u16 owner, SatKind kind) {
  if (kind == SatKind::Laser || human(m, owner)) return SatOrder::Hold{};
  return SatOrder::Auto{};
}

bool same_order(const SatOrder& a, const SatOrder& b) { return a == b; }

// The slots of the satellites and the Wanderburgs, ascending, for the stage's
// walks of its craft: a unit keeps its kind and its slot while the stage runs
// and new units come at the end of the list, so each look first lists the
// slots added since the last one. Dead units stay listed: every look checks
// the unit.
struct Craft {
  std::vector<u32> slots;
  usize seen = 0;

  const std::vector<u32>& of(const Match& m) {
    for (; seen < m.units.size(); ++seen) {
      const UnitKind kind = m.units[seen].kind;
      if (kind == UnitKind::Satellite || kind == UnitKind::Fortress) slots.push_back(static_cast<u32>(seen));
    }
    return slots;
  }
};

// ---------------------------------------------------------------- step 1: lapses

enum class Lapse : u8 { Aim, Hunt, Front, Silent };
struct LapseEntry {
  u32 slot = 0;
  Lapse kind = Lapse::Silent;
  u16 realm = 0;
  u32 value = 0;  // the tile or the attack
};

std::optional<LapseEntry> satellite_lapse(const Match& m, const Unit& u, const UnitData::Satellite& sat) {
  const u16 owner = u.owner;
  const u32 slot = u.index;
  const SatOrder::Variant& order = sat.order.value;
  if (const auto* o = std::get_if<SatOrder::Tile>(&order)) {
    if (check_strike_tile(m, owner, o->tile)) return LapseEntry{slot, Lapse::Aim, 0, o->tile};
    return std::nullopt;
  }
  if (const auto* o = std::get_if<SatOrder::Front>(&order)) {
    if (check_beam_order(m, owner, slot, sat.order)) return LapseEntry{slot, Lapse::Front, 0, o->attack};
    return std::nullopt;
  }
  const auto* o = std::get_if<SatOrder::Realm>(&order);
  if (o == nullptr) return std::nullopt;
  const u16 r = o->realm;
  const LapseEntry silent{slot, Lapse::Silent, r, 0};
  const LapseEntry hunt{slot, Lapse::Hunt, r, 0};
  if (!placed_and_alive(m, r) || r == owner) return silent;
  const bool laser = sat.kind == SatKind::Laser;
  if (r == 0 || owner == 0) return laser ? std::optional(hunt) : std::nullopt;
  if (realms_allied(m, owner, r) || same_team(m, owner, r)) return silent;
  if (!laser || realms_at_war(m, owner, r)) return std::nullopt;
  return hunt;
}

std::optional<LapseEntry> fortress_lapse(const Match& m, const Unit& u, const UnitData::Fortress& hull) {
  if (!hull.aim) return std::nullopt;
  const auto [tile, until] = *hull.aim;
  const LapseEntry lapse{u.index, Lapse::Aim, 0, tile};
  if (m.tick >= until) return lapse;
  if (hull.aim_front) {
    const AttackState* a = attack_by_id(m, *hull.aim_front);
    if (a == nullptr || side_of(front_side(m, u.owner, *a, false, 0)) == SIDE_NONE) return lapse;
    return std::nullopt;
  }
  if (check_strike_tile(m, u.owner, tile) || !any_front_tiles(m, false, 0, tile, false)) return lapse;
  return std::nullopt;
}

void order_upkeep(Match& m, Craft& craft) {
  std::vector<LapseEntry> lapses;
  for (const u32 slot : craft.of(m)) {
    const Unit& u = m.units[slot];
    if (!u.alive) continue;
    std::optional<LapseEntry> lapse;
    if (const auto* sat = u.data.get_if<UnitData::Satellite>(); sat != nullptr && u.kind == UnitKind::Satellite) {
      lapse = satellite_lapse(m, u, *sat);
    } else if (const auto* hull = u.data.get_if<UnitData::Fortress>(); hull != nullptr && u.kind == UnitKind::Fortress) {
      lapse = fortress_lapse(m, u, *hull);
    }
    if (lapse) lapses.push_back(*lapse);
  }
  for (const LapseEntry& l : lapses) {
    Unit& u = m.units[l.slot];
    if (auto* sat = u.data.get_if<UnitData::Satellite>()) {
      sat->order = fallback_order(m, u.owner, sat->kind);
    } else if (auto* hull = u.data.get_if<UnitData::Fortress>()) {
      hull->aim.reset();
      hull->aim_front.reset();
    }
    switch (l.kind) {
      case Lapse::Aim: m.events.push_back(events::LaserAimLapsed{.owner = u.owner, .unit = l.slot, .tile = l.value}); break;
      case Lapse::Hunt: m.events.push_back(events::LaserHuntLapsed{.owner = u.owner, .unit = l.slot, .realm = l.realm}); break;
      case Lapse::Front:
        m.events.push_back(events::LaserFrontLapsed{.owner = u.owner, .unit = l.slot, .attack = l.value});
        break;
      case Lapse::Silent: break;
    }
  }
}

// ---------------------------------------------------------------- step 4: launches

void launches_due(Match& m) {
  std::vector<LaunchEntry> due;
  std::erase_if(m.space->satellite_launches, [&](const LaunchEntry& e) {
    if (e.due > m.tick) return false;
    due.push_back(e);
    return true;
  });
  const TileMap& map = *m.map;
  for (const LaunchEntry& e : due) {
    if (!placed_and_alive(m, e.owner)) continue;
    UnitData::Satellite sat;
    sat.kind = e.kind;
    sat.order = fallback_order(m, e.owner, e.kind);
    sat.x = centre_x(map, e.pad);
    sat.y = centre_y(map, e.pad);
    sat.vx = SATELLITE_SPEED;
    sat.vy = 0.0;
    sat.next_act = m.tick + FIRST_ACT_TICKS;
    const u32 slot = create_unit(m, UnitKind::Satellite, e.owner, e.pad, sat);
    if (e.toward && e.kind == SatKind::Laser && !check_beam_order(m, e.owner, slot, SatOrder::Tile{*e.toward})) {
      m.units[slot].data.get_if<UnitData::Satellite>()->order = SatOrder::Tile{*e.toward};
    }
    m.events.push_back(events::SatelliteUp{.owner = e.owner, .kind = e.kind, .tile = e.pad});
  }
}

// ---------------------------------------------------------------- step 5: flight

void satellites_move(Match& m, Craft& craft) {
  const TileMap& map = *m.map;
  for (const u32 i : craft.of(m)) {
    if (live_satellite(m, i) == nullptr) continue;
    const std::optional<std::pair<f64, f64>> aim = satellite_aim_point(m, static_cast<u32>(i));
    if (!aim) continue;
    Unit& u = m.units[i];
    auto& sat = *u.data.get_if<UnitData::Satellite>();
    const FlightStep s = flight_step(sat.x, sat.y, aim->first, aim->second, map.width, map.height);
    sat.x = s.x;
    sat.y = s.y;
    if (s.moved) {
      sat.vx = s.vx;
      sat.vy = s.vy;
    }
    if (const std::optional<u32> tile = tile_at_point(map, sat.x, sat.y)) u.tile = *tile;
  }
}

void expire(std::map<u16, u32>& ends, u32 tick) {
  std::erase_if(ends, [tick](const auto& e) { return e.second <= tick; });
}

}  // namespace

// ---------------------------------------------------------------- counts

u32 count_satellites_by_kind(const Match& match, u16 realm, SatKind kind) {
  u32 n = 0;
  for (const Unit& u : match.units) {
    const auto* sat = u.data.get_if<UnitData::Satellite>();
    n += live_of(u, realm, UnitKind::Satellite) && sat != nullptr && sat->kind == kind ? 1 : 0;
  }
  return n;
}

u32 count_realm_satellites(const Match& match, u16 realm) {
  u32 n = 0;
  for (const Unit& u : match.units) n += live_of(u, realm, UnitKind::Satellite) ? 1 : 0;
  for (const LaunchEntry& e : match.space->satellite_launches) n += e.owner == realm ? 1 : 0;
  return n;
}

u32 launch_pad_capacity(const Match& match, u16 realm) {
  u32 n = 0;
  for (const Unit& u : match.units) {
    if (!live_of(u, realm, UnitKind::LaunchPad)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr) {
      n += 2;
    } else if (s->pending == 0) {
      n += std::max(s->level, 1u) + 1;
    }
  }
  return n;
}

std::pair<bool, u32> realm_mark_until(const Match& match, u16 realm) {
  const auto it = match.space->realm_marks.find(realm);
  if (it == match.space->realm_marks.end()) return {false, 0};
  return {match.tick < it->second, it->second};
}

// ---------------------------------------------------------------- orders

Refusal check_launch_craft(const Match& match, u16 realm, SatKind kind) {
  if (realm >= match.realm_rules.size() || !has_research(match, realm, TechId::Satellites)) {
    return "needs the Satellites project";
  }
  if (!has_research(match, realm, kind == SatKind::Laser ? TechId::LaserSatellite : TechId::Propaganda)) {
    return "needs research";
  }
  const u32 capacity = launch_pad_capacity(match, realm);
  if (capacity == 0) return "needs a launch pad";
  if (kind == SatKind::Laser) {
    const bool queued = std::any_of(match.space->satellite_launches.begin(), match.space->satellite_launches.end(),
                                    [realm](const LaunchEntry& e) { return e.owner == realm && e.kind == SatKind::Laser; });
    if (laser_satellite_of(match, realm) || queued) return "you already fly your laser";
  }
  const u32 craft = count_realm_satellites(match, realm);
  if (craft > CRAFT_LIMIT - 1) return "you already have all the craft you may fly";
  if (craft >= capacity) return "every pad is holding one already";
  if (match.players[realm].gold < LAUNCH_PRICE) return "not enough gold";
  return std::nullopt;
}

Refusal launch_craft(Match& match, u16 realm, SatKind kind, std::optional<u32> toward) {
  if (const Refusal no = check_launch_craft(match, realm, kind)) return no;
  if (toward && *toward >= match.map->tile_count()) return "bad target";
  std::optional<u32> pad;
  for (const Unit& u : match.units) {
    if (!live_of(u, realm, UnitKind::LaunchPad)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr || s->pending == 0) {
      pad = u.tile;
      break;
    }
  }
  if (!pad) return "needs a launch pad";
  match.players[realm].gold -= LAUNCH_PRICE;
  match.space->satellite_launches.push_back(
      LaunchEntry{.toward = toward, .pad = *pad, .due = match.tick + LAUNCH_TICKS, .owner = realm, .kind = kind});
  match.events.push_back(events::LaunchStarted{.owner = realm, .kind = kind, .tile = *pad});
  return std::nullopt;
}

Refusal check_beam_order(const Match& match, u16 realm, u32 slot, const SatOrder& order) {
  if (slot >= match.units.size() || !match.units[slot].alive) return "no such unit";
  const Unit& u = match.units[slot];
  const auto* sat = u.data.get_if<UnitData::Satellite>();
  if (u.kind != UnitKind::Satellite || sat == nullptr || u.owner != realm) return "not your satellite";
  const bool beam = sat->kind == SatKind::Beam;
  const SatOrder::Variant& o = order.value;
  if (std::holds_alternative<SatOrder::Auto>(o)) {
    if (beam && human(match, realm)) return "a beam fires only on a realm you name";
    return std::nullopt;
  }
  if (std::holds_alternative<SatOrder::Hold>(o)) return std::nullopt;
  if (const auto* t = std::get_if<SatOrder::Tile>(&o)) {
    if (beam) return "a beam is pointed at a realm, not a place";
    return check_strike_tile(match, realm, t->tile);
  }
  if (const auto* r = std::get_if<SatOrder::Realm>(&o)) {
    if (!placed_and_alive(match, r->realm)) return "no such realm";
    if (r->realm == realm) return "that is your own realm";
    if (realms_are_friends(match, realm, r->realm)) return "they are on your side";
    if (realms_at_war(match, realm, r->realm)) return std::nullopt;
    return beam ? "you are not at war with them" : "you are at peace with them";
  }
  const auto& f = std::get<SatOrder::Front>(o);
  if (beam) return "a beam is pointed at a realm, not a front";
  for (const AttackState& a : match.attacks) {
    if (a.id != f.attack || a.finished || a.retreating) continue;
    if (side_of(front_side(match, realm, a, false, 0)) == SIDE_NONE) return "no foe of yours on that front";
    return std::nullopt;
  }
  return "that fight is over";
}

Refusal order_satellite(Match& match, u16 realm, u32 slot, const SatOrder& order) {
  if (const Refusal no = check_beam_order(match, realm, slot, order)) return no;
  auto& sat = *match.units[slot].data.get_if<UnitData::Satellite>();
  if (same_order(sat.order, order)) return std::nullopt;
  sat.order = order;
  drop_warnings(match, slot);
  return std::nullopt;
}

Refusal hold_fire(Match& match, u16 realm, u32 slot, bool hold) {
  if (slot >= match.units.size() || !match.units[slot].alive) return "no such unit";
  Unit& u = match.units[slot];
  if (u.owner != realm) return "not yours";
  if (auto* hull = u.data.get_if<UnitData::Fortress>(); hull != nullptr && u.kind == UnitKind::Fortress) {
    hull->hold = hold;
    if (hold) {
      hull->aim.reset();
      hull->charge_from.reset();
    }
    return std::nullopt;
  }
  auto* sat = u.data.get_if<UnitData::Satellite>();
  if (u.kind != UnitKind::Satellite || sat == nullptr) return "that has no gun to hold";
  const bool held = std::holds_alternative<SatOrder::Hold>(sat->order.value);
  if (hold == held) return std::nullopt;
  if (!hold && sat->kind == SatKind::Beam && human(match, realm)) return "a beam fires only on a realm you name";
  sat->order = hold ? SatOrder{SatOrder::Hold{}} : SatOrder{SatOrder::Auto{}};
  drop_warnings(match, slot);
  return std::nullopt;
}

std::optional<u32> laser_satellite_of(const Match& match, u16 realm) {
  for (const Unit& u : match.units) {
    const auto* sat = u.data.get_if<UnitData::Satellite>();
    if (live_of(u, realm, UnitKind::Satellite) && sat != nullptr && sat->kind != SatKind::Beam) return u.index;
  }
  return std::nullopt;
}

tl::expected<Action, std::string_view> free_propaganda_craft(const Match& match, u16 realm, u16 target) {
  const SatOrder order = SatOrder::Realm{target};
  std::optional<u32> best;
  bool best_warned = false;
  u32 best_act = 0;
  Refusal first_refusal;
  bool any = false;
  for (const Unit& u : match.units) {
    const auto* sat = u.data.get_if<UnitData::Satellite>();
    if (!live_of(u, realm, UnitKind::Satellite) || sat == nullptr || sat->kind != SatKind::Beam) continue;
    const Refusal no = check_beam_order(match, realm, u.index, order);
    if (no) {
      if (!any) first_refusal = no;
      any = true;
      continue;
    }
    any = true;
    const bool warned = std::any_of(match.space->beam_assignments.begin(), match.space->beam_assignments.end(),
                                    [&](const BeamWarning& b) { return b.satellite == u.index; });
    const u32 act = std::max(sat->next_act, match.tick);
    if (!best || (!warned && best_warned) || (warned == best_warned && act < best_act)) {
      best = u.index;
      best_warned = warned;
      best_act = act;
    }
  }
  if (best) return Action{Action::UnitOrder{.unit = *best, .order = order}};
  if (any) return tl::unexpected(*first_refusal);
  return tl::unexpected<std::string_view>("no propaganda satellite in orbit");
}

std::vector<std::pair<u32, std::optional<u32>>> gun_aims_of(const Match& match, u16 realm) {
  std::vector<std::pair<u32, std::optional<u32>>> out;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    if (const auto* hull = u.data.get_if<UnitData::Fortress>(); hull != nullptr && u.kind == UnitKind::Fortress) {
      if (hull->aim) out.emplace_back(hull->aim->first, hull->aim->second);
    } else if (const auto* sat = u.data.get_if<UnitData::Satellite>(); sat != nullptr && u.kind == UnitKind::Satellite) {
      if (const auto* t = std::get_if<SatOrder::Tile>(&sat->order.value)) out.emplace_back(t->tile, std::nullopt);
    }
  }
  return out;
}

// ---------------------------------------------------------------- the stage

void space_stage(Match& match) {
  Craft craft;
  order_upkeep(match, craft);
  sweep_step(match);
  burn_expiry(match);
  launches_due(match);
  satellites_move(match, craft);
  intercept_warnings(match);
  fire_due_strikes(match);
  fire_due_beams(match);
  // Scheduling adds no unit: the slots listed now are the stage's last.
  for (const u32 i : craft.of(match)) {
    const UnitData::Satellite* sat = live_satellite(match, i);
    if (sat == nullptr) continue;
    if (sat->kind == SatKind::Laser) {
      schedule_strike(match, i);
    } else {
      schedule_beam(match, i);
    }
  }
  expire(match.jam_ends, match.tick);
  expire(match.martial_law_ends, match.tick);
  expire(match.space->realm_link_map_b, match.tick);
}

void remap_space_units(Match& match, std::span<const u32> remap) {
  constexpr u32 SLOT_GONE = 0xFFFF'FFFFu;
  const auto to = [&remap](u32 slot) { return slot < remap.size() ? remap[slot] : SLOT_GONE; };
  std::erase_if(match.space->satellite_aims, [&](StrikeWarning& w) { return (w.satellite = to(w.satellite)) == SLOT_GONE; });
  std::erase_if(match.space->beam_assignments, [&](BeamWarning& b) { return (b.satellite = to(b.satellite)) == SLOT_GONE; });
  for (Sweep& s : match.space->orbital_strikes) {
    for (std::optional<u32>* link : {&s.satellite, &s.gun}) {
      if (*link && (**link = to(**link)) == SLOT_GONE) link->reset();
    }
    std::erase_if(s.fortresses_hit, [&](u32& slot) { return (slot = to(slot)) == SLOT_GONE; });
    for (u32& slot : s.levelled) slot = to(slot);
  }
}

}  // namespace wq::sim
