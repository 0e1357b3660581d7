#include "wq_sim/nukes/reactors.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rails/rail.h"

namespace wq::sim {

namespace {

// A water step of a convoy's route, when no route over land exists.
constexpr u32 CONVOY_WATER_COST = 9;
constexpr u32 MELTDOWN_RADIUS = 18;
constexpr u32 MELTDOWN_FALLOUT = 500;

struct Silo {
  u32 tile = 0;
  u16 owner = 0;
  u32 level = 1;
};

bool finished(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

u32 reactors_level_of(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr ? 1 : std::max(s->level, 1u);
}

// The capacity by which a stock is cut: a Deep Magazine still under its capture
// tarp counts here.
u32 clip_capacity(const Match& m, u32 tile, u32 level) {
  const auto it = m.picks.find(tile);
  if (it != m.picks.end() && it->second.kind == PickKind::DeepMagazine && it->second.tarp &&
      pick_matches_building(m, tile, it->second)) {
    return std::max(level, 1u) * 8;
  }
  return silo_stock_cap(m, tile, level);
}

bool has_room(const Match& m, const Silo& s) { return ready_rounds_at(m, s.tile) < silo_stock_cap(m, s.tile, s.level); }

// The silo of the realm with room nearest to the tile, a Deep Magazine first.
std::optional<Silo> destination(const Match& m, const std::vector<Silo>& silos, u16 owner, u32 from) {
  const TileMap& map = *m.map;
  for (bool magazines : {true, false}) {
    std::optional<Silo> best;
    f64 best_d = 0.0;
    for (const Silo& s : silos) {
      if (s.owner != owner || !has_room(m, s)) continue;
      if (magazines && !pick_live_on(m, s.tile, PickKind::DeepMagazine)) continue;
      const f64 d = tile_distance(map, from, s.tile);
      // Among the Deep Magazines a tie goes to the lower tile, among all silos to the first listed.
      if (!best || d < best_d || (magazines && d == best_d && s.tile < best->tile)) {
        best = s;
        best_d = d;
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

std::optional<std::vector<u32>> convoy_route(const Match& m, u32 from, u32 to) {
  if (auto path = rail_route(m, from, to, false, 0)) return path;
  // Across the water by the silo's kept field, as the warheads sent to it go.
  const u32 froms[] = {from};
  return std::move(rail_routes_to(m, froms, to, CONVOY_WATER_COST).front());
}

bool reactors_seated_and_alive(const Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

void send_convoy(Match& m, u16 owner, u32 from, u32 dest, std::vector<u32> path) {
  UnitData::Convoy c;
  c.path = std::move(path);
  c.dest = dest;
  create_unit(m, UnitKind::Convoy, owner, from, std::move(c));
}

void breed(Match& m, const std::vector<Silo>& silos) {
  std::vector<u32> live;
  for (const Unit& u : m.units) {
    if (u.alive && u.kind == UnitKind::Reactor) live.push_back(u.tile);
  }
  std::sort(live.begin(), live.end());
  std::erase_if(m.breeding, [&](const auto& e) { return !std::binary_search(live.begin(), live.end(), e.first); });
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::Reactor || m.breeding.contains(u.tile)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    const u32 level = s == nullptr ? 1 : std::max(s->level + s->pending, 1u);
    m.breeding[u.tile] = reactor_breed_ticks(m, u.owner, level).ticks;
  }
  // The reactors whose warhead is ready, in order: where each goes depends on
  // nothing that sending another's changes, so their routes are asked together
  // (those to one silo share that silo's search, over land and then, for those
  // with no land route, across the water) and then sent in order.
  struct Ready {
    u32 tile = 0;
    u16 owner = 0;
    u32 silo = 0;
    std::optional<std::vector<u32>> path;
  };
  std::vector<Ready> ready;
  const usize count = m.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = m.units[i];
    if (!u.alive || u.kind != UnitKind::Reactor || !finished(u) || !reactors_seated_and_alive(m, u.owner)) continue;
    const u32 tile = u.tile;
    const u16 owner = u.owner;
    u32& clock = m.breeding[tile];
    if (clock < reactor_breed_ticks(m, owner, reactors_level_of(u)).ticks) {
      clock += 1;
      continue;
    }
    const std::optional<Silo> silo = destination(m, silos, owner, tile);
    if (!silo) continue;
    ready.push_back({.tile = tile, .owner = owner, .silo = silo->tile});
  }
  // The land routes to one silo share that silo's search over land too.
  std::vector<bool> asked(ready.size(), false);
  for (usize i = 0; i < ready.size(); ++i) {
    if (asked[i]) continue;
    std::vector<usize> group;
    std::vector<u32> froms;
    for (usize j = i; j < ready.size(); ++j) {
      if (asked[j] || ready[j].silo != ready[i].silo) continue;
      asked[j] = true;
      group.push_back(j);
      froms.push_back(ready[j].tile);
    }
    auto paths = rail_land_routes_to(m, froms, ready[i].silo);
    for (usize k = 0; k < group.size(); ++k) ready[group[k]].path = std::move(paths[k]);
  }
  std::vector<usize> wet;
  for (usize i = 0; i < ready.size(); ++i) {
    if (!ready[i].path) wet.push_back(i);
  }
  asked.assign(ready.size(), false);
  for (usize i : wet) {
    if (asked[i]) continue;
    std::vector<usize> group;
    std::vector<u32> froms;
    for (usize j : wet) {
      if (asked[j] || ready[j].silo != ready[i].silo) continue;
      asked[j] = true;
      group.push_back(j);
      froms.push_back(ready[j].tile);
    }
    auto paths = rail_routes_to(m, froms, ready[i].silo, CONVOY_WATER_COST);
    for (usize k = 0; k < group.size(); ++k) ready[group[k]].path = std::move(paths[k]);
  }
  for (Ready& r : ready) {
    if (!r.path) continue;
    m.breeding[r.tile] = 0;
    send_convoy(m, r.owner, r.tile, r.silo, std::move(*r.path));
    m.events.push_back(events::WarheadBuilt{.owner = r.owner, .tile = r.tile});
  }
}

void drive(Match& m) {
  const TileMap& map = *m.map;
  const usize count = m.units.size();
  for (usize i = 0; i < count; ++i) {
    Unit& u = m.units[i];
    auto* c = u.data.get_if<UnitData::Convoy>();
    if (!u.alive || u.kind != UnitKind::Convoy || c == nullptr) continue;
    const u16 owner = u.owner;
    if (!reactors_seated_and_alive(m, owner)) {
      u.alive = false;
      continue;
    }
    c->step += has_research(m, owner, TechId::Logistics) ? LOGISTICS_CONVOY_STEPS : CONVOY_STEPS;
    if (c->step >= c->path.size()) {
      u.alive = false;
      const u32 dest = c->dest;
      const Unit* there = unit_on_tile(m, dest);
      if (there != nullptr && there->alive && there->kind == UnitKind::MissileSilo && there->owner == owner &&
          ready_rounds_at(m, dest) < silo_stock_cap(m, dest, reactors_level_of(*there))) {
        const u32 stock = ready_rounds_at(m, dest) + 1;
        m.ready_rounds[dest] = stock;
        m.events.push_back(events::WarheadDelivered{.owner = owner, .tile = dest, .stock = stock});
        continue;
      }
      // Another of the realm's silos, built or not, from where the convoy stands.
      std::vector<Silo> any;
      for (const Unit& v : m.units) {
        if (v.alive && v.kind == UnitKind::MissileSilo && v.owner == owner) any.push_back({v.tile, v.owner, reactors_level_of(v)});
      }
      const u32 last = u.tile;
      const std::optional<Silo> next = destination(m, any, owner, last);
      std::optional<std::vector<u32>> path;
      if (next) path = convoy_route(m, last, next->tile);
      if (path) {
        send_convoy(m, owner, last, next->tile, std::move(*path));
      } else {
        m.events.push_back(events::WarheadLost{.owner = owner, .tile = dest});
      }
      continue;
    }
    const u32 tile = c->path[c->step];
    u.tile = tile;
    const u16 holder = m.tile_owner[tile];
    if (map.is_land(tile) && holder != 0 && holder != owner && realms_at_war(m, owner, holder)) {
      u.alive = false;
      m.events.push_back(events::WarheadLost{.owner = owner, .tile = tile});
    }
  }
}

void meltdowns(Match& m) {
  std::vector<events::UnitDestroyed> lost;
  for (const Event& e : m.events) {
    const auto* d = e.get_if<events::UnitDestroyed>();
    if (d != nullptr && d->kind == UnitKind::Reactor && d->by != d->owner) lost.push_back(*d);
  }
  const TileMap& map = *m.map;
  for (const events::UnitDestroyed& d : lost) {
    for (const u32 t : tiles_within(map, d.tile, MELTDOWN_RADIUS)) {
      if (map.is_land(t)) set_fallout(m, t, MELTDOWN_FALLOUT);
    }
    m.events.push_back(events::Meltdown{.owner = d.owner, .tile = d.tile});
  }
}

}  // namespace

void reactors_stage(Match& match) {
  // Silos barred from ready rounds stay listed only while they stand.
  std::erase_if(match.changed_silos, [&match](u32 id) {
    const UnitSlot at = unit_slot_index(match, id);
    return !at.found || at.slot >= match.units.size() || !match.units[at.slot].alive ||
           match.units[at.slot].kind != UnitKind::MissileSilo;
  });
  std::vector<Silo> silos;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::MissileSilo && finished(u)) silos.push_back({u.tile, u.owner, reactors_level_of(u)});
  }
  std::vector<u32> silo_tiles;
  for (const Silo& s : silos) silo_tiles.push_back(s.tile);
  std::sort(silo_tiles.begin(), silo_tiles.end());
  std::erase_if(match.ready_rounds,
                [&](const auto& e) { return !std::binary_search(silo_tiles.begin(), silo_tiles.end(), e.first); });
  for (const Silo& s : silos) {
    const auto it = match.ready_rounds.find(s.tile);
    if (it != match.ready_rounds.end()) it->second = std::min(it->second, clip_capacity(match, s.tile, s.level));
  }
  breed(match, silos);
  drive(match);
  meltdowns(match);
}

}  // namespace wq::sim
