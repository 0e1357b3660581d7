// The tick's "picks" stage: the active side of building paths.

#include <algorithm>
#include <span>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/pick_walk.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

bool fortified(const Match& m, u16 realm) { return has_research(m, realm, TechId::Fortification); }

// Two realms, both someone, that are allies or teammates.
bool friendly_pair(const Match& m, u16 a, u16 b) { return a != 0 && b != 0 && realms_are_friends(m, a, b); }

// A live building whose construction is done.
const Unit* finished_building(const Match& m, u32 tile) {
  const Unit* u = unit_on_tile(m, tile);
  if (u == nullptr || !u->alive) return nullptr;
  const auto* s = u->data.get_if<UnitData::Structure>();
  return s != nullptr && s->pending == 0 ? u : nullptr;
}

u32 stage_building_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

f64 reach_of(const Match& m, const Unit& post) { return level_radius(m, post.owner, stage_building_level(post)); }

// The troops a realm has at home and in its unfinished attacks.
f64 troops_in_play(const Match& m, u16 realm) {
  f64 sum = 0.0;
  for (const AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) sum += a.troops;
  }
  return sum + m.players[realm].troops;
}

// ---------------------------------------------------------------- captures and charges

void tarp(Match& m, PickEntry& e) {
  e.active_at = std::max(e.active_at, m.tick + 200);
  e.tarp = true;
  e.paid = 0.0;
}

void handle_captures(Match& m) {
  std::vector<events::UnitCaptured> captures;
  for (const Event& e : m.events) {
    if (const auto* c = e.get_if<events::UnitCaptured>(); c != nullptr && m.picks.contains(c->tile)) {
      captures.push_back(*c);
    }
  }
  for (const events::UnitCaptured& c : captures) {
    const auto it = m.picks.find(c.tile);
    if (it == m.picks.end()) continue;
    PickEntry& entry = it->second;
    if (const auto charge = m.lit_charges.find(c.tile); charge != m.lit_charges.end()) {
      if (charge->second.old == c.to) {
        const u16 captor = charge->second.captor;
        m.lit_charges.erase(charge);
        m.events.push_back(events::FuseOut{.tile = c.tile, .old = c.to, .captor = captor});
      } else {
        tarp(m, entry);
      }
      continue;
    }
    const bool lights = entry.kind == PickKind::Scorched && m.tick >= entry.active_at && c.from < m.players.size() &&
                        m.players[c.from].seated && c.from != c.to && !friendly_pair(m, c.from, c.to);
    if (!lights) {
      tarp(m, entry);
      continue;
    }
    const bool mark2 = fortified(m, c.from);
    const LitCharge charge{.at = m.tick + (mark2 ? SCORCHED_FUSE_TICKS_MARK_TWO : SCORCHED_FUSE_TICKS), .old = c.from, .captor = c.to, .mark2 = mark2};
    m.lit_charges[c.tile] = charge;
    m.events.push_back(events::FuseLit{.tile = c.tile, .old = c.from, .captor = c.to, .at = charge.at});
  }
}

void drop_unbound_cables(Match& m) {
  std::erase_if(m.cable_map, [&m](const auto& aim) {
    const PickEntry* e = pick_on(m, aim.first);
    return e == nullptr || e->kind != PickKind::Seilbahn || !pick_matches_building(m, aim.first, *e);
  });
}

// The blast of a charge in the old owner's name, on the post's tile: a small
// warhead's.
void charge_blast(Match& m, u16 old, u32 tile) {
  const BlastFigures charge{
      .inner = CHARGE_INNER, .outer = CHARGE_OUTER, .fallout_ticks = CHARGE_FALLOUT_TICKS, .crater = CHARGE_CRATER};
  nuke_blast(m, old, NukeKind::Atom, tile, charge);
}

// Every charge whose time has come blows, or goes out when its post is no
// longer the captor's or the two became friends. True when one blew.
bool blow_charges(Match& m) {
  std::vector<std::pair<u32, LitCharge>> due;
  for (const auto& [tile, charge] : m.lit_charges) {
    if (charge.at <= m.tick) due.emplace_back(tile, charge);
  }
  bool blew = false;
  for (const auto& [tile, charge] : due) {
    m.lit_charges.erase(tile);
    const Unit* post = unit_on_tile(m, tile);
    const PickEntry* entry = pick_on(m, tile);
    const bool blows = post != nullptr && post->alive && post->kind == UnitKind::DefensePost &&
                       post->owner == charge.captor && entry != nullptr && entry->kind == PickKind::Scorched &&
                       charge.captor != charge.old && !friendly_pair(m, charge.old, charge.captor);
    if (!blows) {
      m.events.push_back(events::FuseOut{.tile = tile, .old = charge.old, .captor = charge.captor});
      continue;
    }
    const u32 tiles_before = m.players[charge.captor].tiles;
    const f64 troops_before = troops_in_play(m, charge.captor);
    m.picks.erase(tile);
    charge_blast(m, charge.old, tile);
    const u32 tiles_after = m.players[charge.captor].tiles;
    const f64 lost = troops_before - troops_in_play(m, charge.captor);
    m.events.push_back(events::ChargeBlown{.tile = tile,
                                           .old = charge.old,
                                           .captor = charge.captor,
                                           .lost = lost > 0.0 ? lost : 0.0,
                                           .cleared = tiles_before > tiles_after ? tiles_before - tiles_after : 0});
    blew = true;
  }
  return blew;
}

// ---------------------------------------------------------------- fitting

void fit_new_buildings(Match& m) {
  std::vector<u32> tiles;
  std::vector<u32> silos;
  for (const Event& e : m.events) {
    if (const auto* b = e.get_if<events::UnitBuilt>()) {
      tiles.push_back(b->tile);
      if (b->kind == UnitKind::MissileSilo) silos.push_back(b->tile);
    } else if (const auto* c = e.get_if<events::UnitCaptured>()) {
      tiles.push_back(c->tile);
    }
  }
  for (u32 t : tiles) auto_fit(m, t);
  for (u32 t : silos) {
    const bool granted = std::any_of(m.events.begin(), m.events.end(), [t](const Event& e) {
      const auto* r = e.get_if<events::ReadyRounds>();
      return r != nullptr && r->tile == t;
    });
    if (granted) continue;
    const Unit* silo = unit_on_tile(m, t);
    stock_ready_rounds(m, t, silo != nullptr ? stage_building_level(*silo) : 0);
  }
}

void announce_fitted(Match& m) {
  for (const auto& [tile, entry] : m.picks) {
    if (entry.active_at != m.tick) continue;
    const Unit* u = unit_on_tile(m, tile);
    m.events.push_back(events::PickFitted{.tile = tile, .owner = u != nullptr ? u->owner : u16{0}, .kind = entry.kind});
  }
}

// A Freight Hub that comes into force links its Factory to more stations, up
// to four rails in all.
void link_freight_hubs(Match& m) {
  std::vector<u32> hubs;
  for (const auto& [tile, entry] : m.picks) {
    if (entry.kind != PickKind::FreightHub || entry.active_at != m.tick) continue;
    if (!part3_pick_live(m, tile, PickKind::FreightHub)) continue;
    if (const Unit* u = unit_on_tile(m, tile); u != nullptr && u->alive) hubs.push_back(u->index);
  }
  for (u32 slot : hubs) connect_rails(m, slot, 4 - std::min<u32>(rails_at(m, slot), 4));
}

// ---------------------------------------------------------------- guns and mines

struct Gun {
  u32 tile = 0;
  u16 owner = 0;
  f64 reach = 0.0;
  bool mark2 = false;
};

struct Hit {
  usize attack = 0;
  usize gun = 0;
  u32 at = 0;  // the front tile nearest the gun
};

// The nearest tile of the front to the tile, the first in front order on ties.
std::pair<f64, u32> nearest_front_tile(const TileMap& map, const AttackState& a, u32 tile) {
  f64 best = 0.0;
  u32 at = 0;
  bool found = false;
  for (u32 f : a.front) {
    const f64 d = tile_distance(map, tile, f);
    if (!found || d < best) {
      best = d;
      at = f;
      found = true;
    }
  }
  return {best, at};
}

void fire_batteries(Match& m) {
  const TileMap& map = *m.map;
  std::vector<Gun> guns;
  for (const auto& [tile, entry] : m.picks) {
    if (entry.kind != PickKind::Battery || m.tick < entry.active_at) continue;
    const Unit* u = finished_building(m, tile);
    if (u == nullptr) continue;
    guns.push_back({tile, u->owner, reach_of(m, *u), fortified(m, u->owner)});
  }
  if (guns.empty()) return;

  std::vector<Hit> hits;
  for (usize ai = 0; ai < m.attacks.size(); ++ai) {
    const AttackState& a = m.attacks[ai];
    if (a.retreating || a.finished || a.troops < 1.0 || a.target == 0 || a.front.empty()) continue;
    std::optional<Hit> best;
    f64 best_d = 0.0;
    for (usize gi = 0; gi < guns.size(); ++gi) {
      const Gun& g = guns[gi];
      if (g.owner != a.target || a.attacker == g.owner || friendly_pair(m, a.attacker, g.owner)) continue;
      const auto [d, at] = nearest_front_tile(map, a, g.tile);
      if (d > g.reach) continue;
      // Guns ascend by tile, so a strict test keeps the lower tile on a tie.
      if (!best || d < best_d) {
        best = Hit{ai, gi, at};
        best_d = d;
      }
    }
    if (best) hits.push_back(*best);
  }

  std::vector<std::optional<std::pair<f64, usize>>> best_kill(guns.size());  // (killed, hit)
  for (usize hi = 0; hi < hits.size(); ++hi) {
    const Hit& h = hits[hi];
    AttackState& a = m.attacks[h.attack];
    const f64 killed = (guns[h.gun].mark2 ? BATTERY_FIRE_MARK_TWO : BATTERY_FIRE) * a.troops / 10'000.0;
    a.troops -= killed;
    auto& best = best_kill[h.gun];
    if (!best || killed > best->first) best = std::pair{killed, hi};
  }
  for (usize gi = 0; gi < guns.size(); ++gi) {
    if (!best_kill[gi]) continue;
    const Hit& h = hits[best_kill[gi]->second];
    const AttackState& a = m.attacks[h.attack];
    m.events.push_back(events::PostFired{.tile = guns[gi].tile,
                                         .owner = guns[gi].owner,
                                         .attacker = a.attacker,
                                         .attack = a.id,
                                         .at = h.at,
                                         .shot = PostShot::Mg,
                                         .killed = best_kill[gi]->first});
  }

  const u64 q = m.tick / 10;
  for (usize gi = 0; gi < guns.size(); ++gi) {
    if ((u64{guns[gi].tile} + q) % 10 != 0) continue;
    const Hit* target = nullptr;
    for (const Hit& h : hits) {
      if (h.gun != gi) continue;
      // Hits follow the attack list, so a strict test keeps the earlier attack.
      if (target == nullptr || m.attacks[h.attack].troops > m.attacks[target->attack].troops) target = &h;
    }
    if (target == nullptr) continue;
    AttackState& a = m.attacks[target->attack];
    const f64 killed = (guns[gi].mark2 ? 250.0 : 175.0) * a.troops / 10'000.0;
    a.troops -= killed;
    m.events.push_back(events::PostFired{.tile = guns[gi].tile,
                                         .owner = guns[gi].owner,
                                         .attacker = a.attacker,
                                         .attack = a.id,
                                         .at = target->at,
                                         .shot = PostShot::Shell,
                                         .killed = killed});
  }
}

// False only when the two tiles are surely more than `reach` apart: the squared
// distance, figured as `tile_distance` figures it, is past (reach + 1)², so its
// root is too (the root is good to far better than one tile). Spares the root
// for most of a long front.
bool maybe_within(const TileMap& map, u32 a, u32 b, f64 reach) {
  const i32 dx = static_cast<i32>(a % map.width) - static_cast<i32>(b % map.width);
  const i32 dy = static_cast<i32>(a / map.width) - static_cast<i32>(b / map.width);
  const f64 fx = dx, fy = dy;
  return fx * fx + fy * fy <= (reach + 1.0) * (reach + 1.0);
}

// The run of an ascending front on the rows within `reach` + 1 of the tile's
// row (one more to spare): every tile of the front that `maybe_within` lets
// through lies in it. A reach that is not a sane distance gives every row.
std::span<const u32> front_near_belt(const TileMap& map, const TileSet& front, u32 tile, f64 reach) {
  const bool sane = reach >= 0.0 && reach < f64(map.height);
  return front_rows_near(map, front, tile, sane ? static_cast<u64>(reach) + 2 : u64{map.height});
}

void run_mine_belts(Match& m) {
  const TileMap& map = *m.map;
  std::vector<u32> belts;
  for (const auto& [tile, entry] : m.picks) {
    const bool kind = entry.kind == PickKind::Bastion ||
                      (entry.kind == PickKind::Seilbahn && part3_pick_live(m, tile, PickKind::Seilbahn));
    if (!kind || m.tick < entry.active_at) continue;
    const Unit* u = finished_building(m, tile);
    if (u != nullptr && fortified(m, u->owner)) belts.push_back(tile);
  }
  for (u32 tile : belts) {
    const Unit& post = *unit_on_tile(m, tile);
    const u16 owner = post.owner;
    const f64 reach = reach_of(m, post);
    PickEntry& entry = m.picks.at(tile);
    if (!entry.mines_spent_at) {
      for (AttackState& a : m.attacks) {
        if (!besieged_by_foe(m, a, owner)) continue;
        const std::span<const u32> near = front_near_belt(map, a.front, tile, reach);
        const bool trips = std::any_of(near.begin(), near.end(), [&](u32 f) {
          if (!maybe_within(map, tile, f, reach)) return false;
          const f64 d = tile_distance(map, tile, f);
          return reach - MINE_BELT_TILES <= d && d <= reach;
        });
        if (!trips) continue;
        const f64 killed = MINE_BELT_KILL * a.troops / 10'000.0;
        a.troops -= killed;
        m.events.push_back(
            events::MinesTripped{.tile = tile, .owner = owner, .attacker = a.attacker, .attack = a.id, .lost = killed});
        entry.mines_spent_at = m.tick;
        break;
      }
      continue;
    }
    const bool front_in_reach = std::any_of(m.attacks.begin(), m.attacks.end(), [&](const AttackState& a) {
      if (!besieged_by_foe(m, a, owner)) return false;
      const std::span<const u32> near = front_near_belt(map, a.front, tile, reach);
      return std::any_of(near.begin(), near.end(),
                         [&](u32 f) { return maybe_within(map, tile, f, reach) && tile_distance(map, tile, f) <= reach; });
    });
    if (front_in_reach) {
      entry.mines_spent_at = m.tick;
    } else if (m.tick >= *entry.mines_spent_at + MINE_BELT_RELAY_TICKS) {
      entry.mines_spent_at.reset();
    }
  }
}

void mend_cracks(Match& m) {
  if (m.blast_marks.empty()) return;
  std::erase_if(m.blast_marks, [&m](const auto& crack) {
    const PickEntry* e = pick_on(m, crack.first);
    return e == nullptr || (e->kind != PickKind::Shelter && e->kind != PickKind::HardenedHangars &&
                            e->kind != PickKind::HardenedSilo);
  });
  std::vector<u32> mended;
  for (const auto& [tile, cracked] : m.blast_marks) {
    if (u64{cracked} + CRACK_MEND_TICKS <= m.tick) mended.push_back(tile);
  }
  for (u32 t : mended) {
    m.blast_marks.erase(t);
    m.events.push_back(events::Mended{.tile = t});
  }
}

}  // namespace

void prune_picks(Match& match) {
  // The links of every path's tile, read in one short run before any path is
  // looked at (the link array has an entry for every tile of the map, so each
  // read is far off in memory: a run of nothing but reads keeps many of them
  // on the way at once), then the lines of their units asked for the same way.
  std::vector<u32> links;
  links.reserve(match.picks.size());
  for (const auto& [tile, entry] : match.picks) links.push_back(tile_link(match, tile));
  for (u32 link : links) {
    if (link != 0 && link - 1 < match.units.size()) __builtin_prefetch(&match.units[link - 1].index);
  }
  match.picks.erase_where(
      [&match, &links](usize i, const auto& pair) { return !pick_matches_link(match, links[i], pair.second); });
  std::vector<std::pair<u32, LitCharge>> out;
  for (const auto& [tile, charge] : match.lit_charges) {
    const PickEntry* e = pick_on(match, tile);
    if (e == nullptr || e->kind != PickKind::Scorched) out.emplace_back(tile, charge);
  }
  for (const auto& [tile, charge] : out) {
    match.lit_charges.erase(tile);
    match.events.push_back(events::FuseOut{.tile = tile, .old = charge.old, .captor = charge.captor});
  }
}

void picks_stage(Match& match) {
  const bool built_or_captured = std::any_of(match.events.begin(), match.events.end(), [](const Event& e) {
    return e.is<events::UnitBuilt>() || e.is<events::UnitCaptured>();
  });
  if (!built_or_captured && match.picks.empty() && match.lit_charges.empty() && match.blast_marks.empty() &&
      match.cable_map.empty()) {
    return;
  }
  prune_picks(match);
  handle_captures(match);
  drop_unbound_cables(match);
  if (blow_charges(match)) prune_picks(match);
  if (built_or_captured) fit_new_buildings(match);
  announce_fitted(match);
  link_freight_hubs(match);
  if (match.tick % 10 == 0) fire_batteries(match);
  run_mine_belts(match);
  mend_cracks(match);
}

void research_refit(Match& match, u16 realm, TechId project) {
  if (realm >= match.realm_rules.size()) return;
  const std::array<u8, 8> choices = match.realm_rules[realm].picks;
  for (const u8 choice : choices) {
    if (choice == NO_BYTE) continue;
    const auto pick = static_cast<PickKind>(choice);
    if (pick_def_in_match(match, pick).research2 == static_cast<u8>(project)) refit_realm(match, realm, pick);
  }
}

}  // namespace wq::sim
