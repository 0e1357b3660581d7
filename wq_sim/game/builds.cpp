#include "wq_sim/game/builds.h"

#include <algorithm>

#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/rails/trains.h"

namespace wq::sim {

namespace {

bool levels_wait(UnitKind kind) {
  return kind == UnitKind::Reactor || kind == UnitKind::Laboratory || kind == UnitKind::LaunchPad;
}

void charge(Match& m, u16 realm, UnitKind kind, u32 tile, bool upgrade) {
  Realm& r = m.players[realm];
  const f64 price = build_price(m, realm, kind);
  r.gold -= foundry_discount(m, realm, kind, tile, upgrade) ? price * 17.0 / 20.0 : price;
  r.bought[static_cast<u8>(kind)] += 1;
}

void upgrade(Match& m, u16 realm, u32 slot) {
  Unit& u = m.units[slot];
  const UnitKind kind = u.kind;
  const u32 tile = u.tile;
  charge(m, realm, kind, tile, true);
  auto* s = u.data.get_if<UnitData::Structure>();
  bool grew_now = false;
  if (s != nullptr) {
    if (s->pending > 0) {
      s->pending += 1;
    } else if (levels_wait(kind)) {
      s->ready_at = m.settings.instant_build ? m.tick : m.tick + build_ticks(kind);
      s->pending = 1;
    } else {
      s->level += 1;
      grew_now = true;
    }
  }
  if (grew_now && kind == UnitKind::MissileSilo) rearm_structure(u, m.tick, SILO_RELOAD_TICKS, 0);
  if (grew_now && kind == UnitKind::SamLauncher) {
    const auto pick = m.picks.find(tile);
    const bool autoloader = pick != m.picks.end() && pick->second.kind == PickKind::Autoloader &&
                            m.tick >= pick->second.active_at && pick->second.serial == unit_id_of(m, slot);
    if (autoloader) {
      rearm_structure(u, m.tick, AUTOLOADER_RELOAD_TICKS, AUTOLOADER_EXTRA_SHOTS);
    } else {
      rearm_structure(u, m.tick, SAM_RELOAD_TICKS, 0);
    }
  }
  const u32 levels = s != nullptr ? s->level + s->pending : 1;
  // The hangar of an upgraded Airport is filled to the cap of its levels.
  if (kind == UnitKind::Airport) airport_capacity_changed(m, tile, levels);
  m.events.push_back(events::UnitUpgraded{.owner = realm, .kind = kind, .tile = tile, .level = levels});
}

}  // namespace

u32 create_unit(Match& match, UnitKind kind, u16 realm, u32 tile, UnitData data) {
  const u32 slot = static_cast<u32>(match.units.size());
  Unit u;
  u.data = std::move(data);
  u.index = slot;
  u.tile = tile;
  u.owner = realm;
  u.alive = true;
  u.kind = kind;
  match.units.push_back(std::move(u));
  if (is_tile_linked_kind(kind) && tile < match.tile_unit.size()) match.tile_unit[tile] = slot + 1;
  const UnitData::Nuke* nuke = match.units[slot].data.get_if<UnitData::Nuke>();
  if (kind == UnitKind::Nuke && nuke != nullptr && match.settings.mode == Mode::Neighbours) {
    const u32 target = nuke->target;
    const u64 closed = match.closed_on > 0 && target < match.closed_mask.size() ? match.closed_mask[target] : 0;
    log_outsider(match, 15, {closed, realm, match.tick, unit_id_of(match, slot), target});
  }
  return slot;
}

void remove_unit_by_id(Match& match, u32 id) {
  const UnitSlot at = unit_slot_index(match, id);
  if (!at.found || at.slot >= match.units.size()) return;
  Unit& u = match.units[at.slot];
  if (!u.alive) return;
  u.alive = false;
  if (u.tile < match.tile_unit.size() && match.tile_unit[u.tile] == at.slot + 1) match.tile_unit[u.tile] = 0;
  if (is_station_kind(u.kind)) clear_rail_stops(match, at.slot);
}

u32 build_ticks(UnitKind kind) {
  switch (kind) {
    case UnitKind::City:
    case UnitKind::Factory: return 20;
    case UnitKind::Port:
    case UnitKind::DefensePost:
    case UnitKind::Airport: return 50;
    case UnitKind::MissileSilo: return 100;
    case UnitKind::SamLauncher:
    case UnitKind::Reactor:
    case UnitKind::LaunchPad: return 300;
    case UnitKind::Laboratory: return 200;
    case UnitKind::Fortress: return 400;
    default: return 0;
  }
}

Refusal apply_build(Match& match, u16 realm, UnitKind kind, u32 tile) {
  if (const Refusal no = build_refusal(match, realm, kind, tile)) return no;
  if (kind == UnitKind::Fortress) {
    match.players[realm].gold -= 5'000'000.0;
    UnitData::Fortress hull;
    hull.health = 40'000.0;
    hull.level = 1;
    hull.order = FortressOrder::Sent;
    hull.ready_at = match.settings.instant_build ? 0 : match.tick + 400;
    const u32 slot = create_unit(match, kind, realm, tile, hull);
    match.events.push_back(events::UnitBuilt{.owner = realm, .kind = kind, .tile = tile, .unit = slot});
    return std::nullopt;
  }
  if (const auto there = structure_on(match, tile)) {
    upgrade(match, realm, *there);
    return std::nullopt;
  }
  charge(match, realm, kind, tile, false);
  UnitData::Structure s;
  if (match.settings.instant_build) {
    s.level = 1;
    s.pending = 0;
    s.ready_at = match.tick;
  } else {
    s.level = 0;
    s.pending = 1;
    s.ready_at = match.tick + build_ticks(kind);
  }
  const u32 slot = create_unit(match, kind, realm, tile, s);
  match.events.push_back(events::UnitBuilt{.owner = realm, .kind = kind, .tile = tile, .unit = slot});
  connect_rails(match, slot, 2);
  return std::nullopt;
}

Refusal demolish(Match& match, u16 realm, u32 slot) {
  if (slot >= match.units.size()) return "no such unit";
  Unit& u = match.units[slot];
  if (!u.alive || u.owner != realm) return "not yours";
  if (u.kind == UnitKind::Fortress) return "scuttle it instead: it goes up after a fuse";
  if (u.kind == UnitKind::Leader) return "the Supreme Leader does not retire";
  if (u.kind == UnitKind::Stronghold) return "a fortress of the rules cannot be pulled down";
  const u32 id = unit_id_of(match, slot);
  for (const Airhead& a : match.air->airheads) {
    if (a.post == id) return "a Supply Hub cannot be pulled down";
  }
  if (is_building_kind(u.kind) && match.lit_charges.contains(u.tile)) return "its charge is lit";
  u.alive = false;
  if (is_building_kind(u.kind) && u.tile < match.tile_unit.size()) match.tile_unit[u.tile] = 0;
  match.events.push_back(events::UnitDestroyed{.owner = realm, .kind = u.kind, .tile = u.tile, .by = realm});
  if (is_station_kind(u.kind)) clear_rail_stops(match, slot);
  return std::nullopt;
}

f64 growth_toward_cap(const Match& match, u16 realm, f64 population, f64 cap) {
  const Realm& r = match.players[realm];
  if (cap <= population) return 0.0;
  const f64 room = cap - population;
  const f64 m = std::max(population, 0.0);
  const f64 speed = m == 0.0 ? 10.0 : det_exp(det_ln(m) * 0.73) * 0.25 + 10.0;
  f64 k = 0.5;
  if (r.kind == RealmKind::Player) k = 1.0;
  if (r.kind == RealmKind::Nation) {
    static constexpr f64 BY_DIFFICULTY[4] = {0.9, 0.95, 1.0, 1.05};
    k = BY_DIFFICULTY[static_cast<u8>(match.settings.difficulty) & 3];
  }
  const f64 g = ((1.0 - population / cap) * speed) * k;
  return std::max(std::min(g, room), 0.0);
}

f64 culture_growth_factor(Culture culture, u32 t) {
  f64 f = culture == Culture::Poland ? POLAND_GROWTH : 1.0;
  if (culture == Culture::NorthKorea && t < NORTH_KOREA_EARLY_GROWTH_TICKS) f = f * NORTH_KOREA_EARLY_GROWTH;
  return f;
}

f64 population_growth(const Match& match, u16 realm) {
  const u32 t = match.tick + 1;
  const Realm& r = match.players[realm];
  u32 cities = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner != realm) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    cities += s != nullptr ? s->level : 1;
  }
  const f64 cap = troop_cap_formula(match, realm, cities, garrison_levels(match, realm));
  if (realm_hold(match, realm, t)) return 0.0;
  const f64 f = r.troops + r.workers;
  const f64 base = growth_toward_cap(match, realm, f, cap);
  const f64 factor = culture_growth_factor(r.culture, t);
  if (factor == 1.0) return base;
  return std::min(base * factor, std::max(cap - f, 0.0));
}

void rearm_structure(Unit& unit, u32 now, u32 delay, u32 extra) {
  auto* s = unit.data.get_if<UnitData::Structure>();
  if (s == nullptr) return;
  std::erase_if(s->reloads, [now](u32 r) { return r <= now; });
  s->reloads.push_back(now + delay);
  if (s->reloads.size() >= u64{extra} + std::max(s->level, 1u)) {
    s->cooldown_until = std::max(s->cooldown_until, *std::min_element(s->reloads.begin(), s->reloads.end()));
  }
}

u32 structure_ready_slots(const Unit& unit, u32 tick) {
  const auto* s = unit.data.get_if<UnitData::Structure>();
  if (s == nullptr || tick < s->cooldown_until) return 0;
  const u32 running = static_cast<u32>(std::count_if(s->reloads.begin(), s->reloads.end(), [&](u32 r) { return r > tick; }));
  const u32 slots = std::max<u32>(s->level, 1);
  return running >= slots ? 0 : slots - running;
}

u8 affordable_kind(const Match& match, u16 realm, u8 kind, f64 gold) {
  if (kind == NO_KIND || kind >= UNIT_KIND_COUNT) return NO_KIND;
  const auto k = static_cast<UnitKind>(kind);
  if (structure_disabled(match, k)) return NO_KIND;
  return gold >= build_price(match, realm, k) ? kind : NO_KIND;
}

}  // namespace wq::sim
