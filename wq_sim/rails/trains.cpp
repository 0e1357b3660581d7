#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/rails/trains.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/large_pages.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

constexpr i64 RAIL_MIN_DISTANCE_SQ = 15 * 15;
constexpr u32 MOST_STOPS = 4;

bool live_station(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return false;
  const Unit& u = match.units[slot];
  return u.alive && is_station_kind(u.kind);
}

i64 distance_sq(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)};
  const i64 dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return dx * dx + dy * dy;
}

bool rail_between(const Match& match, u32 a, u32 b) {
  return std::any_of(match.rails.begin(), match.rails.end(),
                     [a, b](const Rail& r) { return (r.from == a && r.to == b) || (r.from == b && r.to == a); });
}

void count_rail(Match& match, const Rail& rail, bool laid) {
  size_rail_counts(match);
  for (u32 t : rail.path) {
    u8& n = match.rail_count[t];
    if (laid && n < 255) n += 1;
    if (!laid && n > 0) n -= 1;
  }
  mark_changed_rows(match, rail.path);
}

void take_up_rail(Match& match, usize at) {
  Rail gone = std::move(match.rails[at]);
  if (at + 1 != match.rails.size()) match.rails[at] = std::move(match.rails.back());
  match.rails.pop_back();
  count_rail(match, gone, false);
}

// The stations that rails join to the station, in rail order.
std::vector<u32> rail_neighbours(const Match& match, u32 slot) {
  std::vector<u32> out;
  for (const Rail& r : match.rails) {
    if (r.from == slot) out.push_back(r.to);
    if (r.to == slot) out.push_back(r.from);
  }
  return out;
}

// The path of the first rail joining the two stations, from `from` to `to`.
std::vector<u32> rail_path(const Match& match, u32 from, u32 to) {
  for (const Rail& r : match.rails) {
    if (r.from == from && r.to == to) return r.path;
    if (r.from == to && r.to == from) return {r.path.rbegin(), r.path.rend()};
  }
  return {};
}

bool heritage_on(const Match& match, u16 realm) {
  return !match.settings.part3_off.heritage && has_research(match, realm, TechId::Heritage);
}

// The realm's own Heritage path is one of the Factory's.
bool factory_heritage(const Match& match, u16 realm) {
  if (!heritage_on(match, realm)) return false;
  const HeritageProject* h = culture_heritage(realm_culture(match, realm));
  return h != nullptr && pick_building(h->path) == UnitKind::Factory;
}

bool friendly(const Match& match, u16 a, u16 b) { return a == b || realms_allied(match, a, b) || same_team(match, a, b); }

struct DepartureSlot {
  u32 factory = 0;
  u16 owner = 0;
  bool arms = false;
  bool crate = false;
};

// Each realm's Arms Works slots and its first Winged Armoury, gathered once a tick.
struct RealmPaths {
  std::vector<u32> arms;
  std::optional<u32> armoury;
};

std::vector<DepartureSlot> departure_slots(const Match& match, std::vector<u32>& per_realm) {
  std::map<u16, RealmPaths> paths;
  // The live Arms Works and Winged Armouries of every realm, from one look at
  // the pick map each, taken when the first Factory asks. Gathering the slots
  // only reads the match, so the lists stay true through the walk.
  std::vector<std::vector<u32>> arms_works, armouries;
  bool looked = false;
  const auto paths_of = [&](u16 realm) -> const RealmPaths& {
    auto [it, fresh] = paths.try_emplace(realm);
    if (fresh) {
      if (!looked) {
        arms_works = picks_by_realm(match, PickKind::ArmsWorks, ARMS_WORKS_SLOTS);
        armouries = picks_by_realm(match, PickKind::WingedArmoury, 1);
        looked = true;
      }
      it->second.arms = arms_works_slots(match, arms_works[realm]);
      if (!armouries[realm].empty()) it->second.armoury = armouries[realm].front();
    }
    return it->second;
  };
  std::vector<DepartureSlot> slots;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Factory) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    const u32 level = std::max(s != nullptr ? s->level : 1u, 1u);
    const RealmPaths& p = paths_of(u.owner);
    const u32 armed = std::min<u32>(level, static_cast<u32>(std::count(p.arms.begin(), p.arms.end(), u.tile)));
    const usize first = slots.size();
    for (u32 i = 0; i < level; ++i) slots.push_back({u.index, u.owner, i < armed, false});
    if (part3_pick_live(match, u.tile, PickKind::FreightHub)) slots.push_back({u.index, u.owner, false, false});
    if (p.armoury == u.tile) slots[first].crate = true;
    per_realm[u.owner] += static_cast<u32>(slots.size() - first);
  }
  return slots;
}

void departures(Match& match) {
  std::vector<u32> per_realm(match.players.size(), 0);
  const std::vector<DepartureSlot> slots = departure_slots(match, per_realm);
  for (const DepartureSlot& slot : slots) {
    const Realm& r = match.players[slot.owner];
    if (!r.seated || !r.alive) continue;
    const f64 u = match.rng.uniform();
    if (!(1.0 / train_interval_for(per_realm[slot.owner]) > u)) continue;
    const std::vector<u32> ends = rail_neighbours(match, slot.factory);
    if (ends.empty()) continue;
    const u32 dest = ends[match.rng.below(ends.size())];
    UnitData::Train train;
    train.path = rail_path(match, slot.factory, dest);
    train.dest = dest;
    train.arms = slot.arms;
    train.wing = slot.crate ? Wing::Crate : Wing::None;
    const u32 tile = train.path.front();
    create_unit(match, UnitKind::Train, slot.owner, tile, std::move(train));
  }
}

// A Winged Armoury crate reaching a City of its realm; the twelfth charges the
// armoury at once when the realm can hold the charge.
void deliver_crate(Match& match, u16 realm, u32 tile) {
  const Realm& r = match.players[realm];
  if (match.settings.part3_off.heritage || r.culture != Culture::Poland) return;
  const CultureCard* card = culture_by_id(r.culture);
  u8& held = match.research->culture_counts[realm];
  if (held >= WINGED_ARMOURY_CRATES && (card == nullptr || item_charges(r) >= card->max_charges)) return;
  held = static_cast<u8>(std::min<u32>(u32{held} + 1, WINGED_ARMOURY_CRATES));
  match.events.push_back(events::CrateDelivered{.owner = realm, .crates = held, .tile = tile});
  armoury_charge(match, realm);
}

void trains_credit(Match& match, u16 realm, f64 pay) {
  const f64 share = trade_income_factor(match, realm, pay).first;
  match.players[realm].gold += share;
  log_flow(match, realm, 2, share);
}

// The train in the slot has reached the end of its path; false when it is gone.
void trains_arrive(Match& match, u32 slot) {
  Unit& train = match.units[slot];
  auto& t = *train.data.get_if<UnitData::Train>();
  if (!live_station(match, t.dest)) {
    train.alive = false;
    return;
  }
  const u16 owner = train.owner;
  const Unit& stop = match.units[t.dest];
  const u16 station_owner = stop.owner;
  const u32 stop_tile = stop.tile;
  if (t.wing == Wing::Crate && station_owner == owner && stop.kind == UnitKind::City) {
    deliver_crate(match, owner, stop_tile);
    t.wing = Wing::Delivered;
  }
  const bool own = station_owner == owner;
  const bool allied = !own && realms_allied(match, owner, station_owner);
  f64 pay = own ? TRAIN_PAY_OWN : allied ? 35'000.0 : 25'000.0;
  if (has_research(match, owner, TechId::Logistics)) pay *= LOGISTICS_TRAIN_PAY;
  if (factory_heritage(match, owner)) pay *= HUSSAR_TRAIN_PAY;
  if (t.arms && (own || allied)) {
    const f64 carried = arms_train_troops(match, owner);
    Realm& s = match.players[station_owner];
    const f64 room = std::max(realm_troop_cap(match, station_owner) - s.troops, 0.0);
    const f64 given = std::min(carried, room);
    if (given > 0.0) {
      s.troops += given;
      match.events.push_back(events::TroopsDelivered{
          .owner = owner, .station_owner = station_owner, .troops = given, .tile = stop_tile});
    }
    pay *= std::max(carried - given, 0.0) / carried;
  }
  if (pay > 0.0) {
    if (!match.players[owner].outsider) trains_credit(match, owner, pay);
    const Realm& s = match.players[station_owner];
    if (!own && s.seated && s.alive && !s.outsider) trains_credit(match, station_owner, pay);
    match.events.push_back(
        events::TrainArrived{.owner = owner, .station_owner = station_owner, .gold = pay, .tile = stop_tile});
  }
  Unit& u = match.units[slot];
  auto& ride = *u.data.get_if<UnitData::Train>();
  ride.visited += 1;
  if (ride.visited >= MOST_STOPS) {
    u.alive = false;
    return;
  }
  const u32 at = ride.dest;
  std::vector<u32> onward = rail_neighbours(match, at);
  std::erase_if(onward, [&](u32 s) { return s == at || match.units[s].tile == u.tile; });
  if (onward.empty()) {
    u.alive = false;
    return;
  }
  const u32 next = onward[match.rng.below(onward.size())];
  ride.path = rail_path(match, at, next);
  ride.step = 0;
  ride.dest = next;
  u.tile = ride.path.front();
}

void ride(Match& match) {
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    Unit& u = match.units[i];
    if (!u.alive || u.kind != UnitKind::Train) continue;
    auto* t = u.data.get_if<UnitData::Train>();
    if (t == nullptr) continue;
    t->step += has_research(match, u.owner, TechId::Logistics) ? LOGISTICS_TRAIN_STEPS : TRAIN_STEPS;
    if (t->step < t->path.size()) {
      u.tile = t->path[t->step];
      const u16 holder = match.tile_owner[u.tile];
      // The rail ran onto hostile land.
      if (holder != 0 && !friendly(match, u.owner, holder)) u.alive = false;
      continue;
    }
    trains_arrive(match, static_cast<u32>(i));
  }
}

}  // namespace

void size_rail_counts(Match& match) {
  if (match.rail_count.size() == match.map->tile_count()) return;
  match.rail_count.assign(match.map->tile_count(), 0);
  onto_large_pages(match.rail_count);
}

void connect_rails(Match& match, u32 slot, u32 limit) {
  if (limit == 0 || !live_station(match, slot)) return;
  const TileMap& map = *match.map;
  const Unit& station = match.units[slot];
  const u16 owner = station.owner;
  const u32 tile = station.tile;
  const f64 reach = rail_reach(match, tile);
  const i64 reach_sq = static_cast<i64>(reach * reach);
  std::vector<RailCandidate> candidates;
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = match.units[i];
    if (i == slot || !u.alive || !is_station_kind(u.kind)) continue;
    if (u.owner != owner && !realms_allied(match, owner, u.owner)) continue;
    const i64 d = distance_sq(map, tile, u.tile);
    if (d < RAIL_MIN_DISTANCE_SQ || d > reach_sq || rail_between(match, slot, static_cast<u32>(i))) continue;
    candidates.push_back({d, static_cast<u32>(i)});
  }
  order_rail_candidates(candidates);
  u32 laid = 0;
  for (const RailCandidate& c : candidates) {
    if (laid >= limit) break;
    std::optional<std::vector<u32>> path = rail_route(match, tile, match.units[c.slot].tile, false, 0);
    if (!path) continue;
    match.rails.push_back(Rail{.path = std::move(*path), .from = slot, .to = c.slot});
    count_rail(match, match.rails.back(), true);
    laid += 1;
  }
}

void clear_rail_stops(Match& match, u32 slot) {
  for (usize i = 0; i < match.rails.size();) {
    if (match.rails[i].from == slot || match.rails[i].to == slot) {
      take_up_rail(match, i);
    } else {
      ++i;
    }
  }
  for (Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Train) continue;
    const auto* t = u.data.get_if<UnitData::Train>();
    if (t != nullptr && t->dest == slot) u.alive = false;
  }
}

u32 rails_at(const Match& match, u32 slot) { return static_cast<u32>(rail_neighbours(match, slot).size()); }

u32 city_rails_at(const Match& match, u16 realm, u32 factory) {
  u32 n = 0;
  for (const Rail& r : match.rails) {
    if (r.from != factory && r.to != factory) continue;
    const u32 other = r.from == factory ? r.to : r.from;
    if (other >= match.units.size()) continue;
    const Unit& u = match.units[other];
    n += u.alive && u.owner == realm && u.kind == UnitKind::City ? 1 : 0;
  }
  return n;
}

void remap_rails(Match& match, std::span<const u32> remap) {
  const auto moved = [&remap](u32 slot) { return slot < remap.size() ? remap[slot] : 0xFFFF'FFFFu; };
  for (usize i = 0; i < match.rails.size();) {
    Rail& r = match.rails[i];
    r.from = moved(r.from);
    r.to = moved(r.to);
    if (r.from == 0xFFFF'FFFFu || r.to == 0xFFFF'FFFFu) {
      take_up_rail(match, i);
    } else {
      ++i;
    }
  }
}

u32 factory_bays(const Match& match, u32 tile) {
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || !u->alive || u->kind != UnitKind::Factory) return 0;
  const auto* s = u->data.get_if<UnitData::Structure>();
  if (s != nullptr && s->pending != 0) return 0;
  const u32 level = std::max(s != nullptr ? s->level : 1u, 1u);
  return level + (part3_pick_live(match, tile, PickKind::FreightHub) ? 1 : 0);
}

f64 realm_bay_figure(const Match& match, u16 realm) {
  u32 bays = 0;
  for (const Unit& u : match.units)
    if (u.alive && u.kind == UnitKind::Factory && u.owner == realm) bays += factory_bays(match, u.tile);
  return train_interval_for(bays);
}

f64 factory_bay_share(const Match& match, u32 tile) {
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr) return 0.0;
  return static_cast<f64>(factory_bays(match, tile)) * 600.0 / realm_bay_figure(match, u->owner);
}

f64 arms_train_troops(const Match& match, u16 realm) {
  const Culture culture = realm_culture(match, realm);
  const f64 base = culture == Culture::NorthKorea ? NORTH_KOREA_ARMS_TRAIN_TROOPS : ARMS_TRAIN_TROOPS;
  const HeritageProject* h = culture_heritage(culture);
  const bool armoury = heritage_on(match, realm) && h != nullptr && h->path == PickKind::WingedArmoury;
  return base * (armoury ? WINGED_ARMOURY_TROOPS : 1.0);
}

void trains_phase(Match& match) {
  departures(match);
  ride(match);
}

std::optional<u32> winged_armoury_tile(const Match& match, u16 realm) {
  if (!pick_in_version(match.settings, PickKind::WingedArmoury)) return std::nullopt;
  for (u32 tile : picks_of(match, realm, PickKind::WingedArmoury)) {
    if (part3_pick_live(match, tile, PickKind::WingedArmoury)) return tile;
  }
  return std::nullopt;
}

}  // namespace wq::sim
