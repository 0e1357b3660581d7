// Blows from the air: the strike an air focus calls for, the Bomber Wing
// sorties of the tick that fly it, and the one blow on the unit standing on a
// tile that a bomber or a delivered strike lands.

#include <algorithm>
#include <limits>
#include <set>

#include "wq_base/numeric.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/common.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr u32 STRIKE_DELAY = 100;
constexpr f64 BOMBER_REACH_SQ = BOMBER_REACH * BOMBER_REACH;
constexpr u8 FELL_TO_AIR_STRIKE = 6;

// The realm's airports that fly bombers now, in tile order.
std::vector<u32> bomber_airports(const Match& match, u16 realm) {
  std::vector<u32> out;
  for (const auto& [tile, entry] : match.picks) {
    if (entry.kind != PickKind::BomberWing || !part3_pick_live(match, tile, PickKind::BomberWing)) continue;
    const Unit* u = unit_on_tile(match, tile);
    if (u == nullptr || !u->alive || u->owner != realm || u->kind != UnitKind::Airport) continue;
    if (const auto* s = u->data.get_if<UnitData::Structure>(); s != nullptr && s->pending != 0) continue;
    if (airport_contested(match, tile) || airport_fighters(match, realm, tile) < BOMBER_WING_PLANES) continue;
    out.push_back(tile);
  }
  return out;
}

}  // namespace

std::optional<u32> sam_check_at(const Match& match, u16 victim, u32 tile) {
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::SamLauncher) continue;
    const u16 s = u.owner;
    const bool side = s == victim || (s != 0 && victim != 0 && (realms_allied(match, victim, s) || same_team(match, victim, s)));
    if (!side) continue;
    const bool flak = part3_pick_live(match, u.tile, PickKind::Flak);
    if (const auto* st = u.data.get_if<UnitData::Structure>()) {
      if (st->pending != 0 || (st->level < BOMBER_SAM_LEVEL && !flak)) continue;
    } else if (!flak) {
      continue;
    }
    const f64 d = tile_distance(*match.map, u.tile, tile);
    if (sam_reach(match, u) < d) continue;
    if (!best || d < best_d || (d == best_d && u.tile < *best)) {
      best = u.tile;
      best_d = d;
    }
  }
  return best;
}

std::optional<Strike> air_focus_strike(const Match& match, u16 a) {
  if (a == 0 || a >= match.players.size()) return std::nullopt;
  const std::optional<u16> focus = match.players[a].air_focus;
  if (!focus || *focus == 0 || *focus == a || *focus >= match.players.size()) return std::nullopt;
  const u16 d = *focus;
  if (!realms_at_war(match, a, d) || realms_are_friends(match, a, d)) return std::nullopt;
  const TileMap& map = *match.map;
  const std::vector<u32> airports = bomber_airports(match, a);
  if (!airports.empty()) {
    std::optional<Strike> best;
    f64 best_troops = 0.0;
    for (const AttackState& q : match.attacks) {
      if (q.finished || !(q.troops > 0.0) || q.attacker != d || q.target == d) continue;
      if (q.target != 0 && realms_are_friends(match, d, q.target)) continue;
      const auto c = attack_front_centre(match, q);
      if (!c) continue;
      std::optional<u32> from;
      f64 from_d = 0.0;
      for (u32 t : airports) {
        const auto [ax, ay] = centre_of(map, t);
        const f64 dd = sq(ax, ay, c->x, c->y);
        if (dd > BOMBER_REACH_SQ) continue;
        if (!from || dd < from_d) {
          from = t;
          from_d = dd;
        }
      }
      if (!from) continue;
      const i32 x = sat_cast<i32>(c->x), y = sat_cast<i32>(c->y);
      if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height) continue;
      const bool wins = !best || q.troops > best_troops ||
                        (q.troops == best_troops && q.id < std::get<StrikeAim::Attack>(best->aim.value).attack);
      if (!wins) continue;
      best = Strike{.from = *from,
                    .tile = static_cast<u32>(y) * map.width + static_cast<u32>(x),
                    .at = match.tick + STRIKE_DELAY,
                    .aim = StrikeAim::Attack{q.id},
                    .victim = d};
      best_troops = q.troops;
    }
    if (best) return best;
  }
  // No raid on the focused realm's fronts: the bombers go for its building
  // nearest the centre of the realm's own strongest front against it.
  const AttackState* own = nullptr;
  for (const AttackState& q : match.attacks) {
    if (q.finished || !(q.troops > 0.0) || q.attacker != a || q.target != d) continue;
    if (own == nullptr || total_cmp(q.troops, own->troops) > 0 || (q.troops == own->troops && q.id < own->id)) own = &q;
  }
  if (own == nullptr) return std::nullopt;
  const auto c = attack_front_centre(match, *own);
  if (!c) return std::nullopt;
  const TileSet& front = attack_front_tiles(*own);
  const std::set<u32> near(front.begin(), front.end());
  const std::optional<RaidSite> site = raid_site(match, d, near, airports, c->x, c->y);
  if (!site) return std::nullopt;
  return Strike{.from = site->launch,
                .tile = site->structure,
                .at = match.tick + STRIKE_DELAY,
                .aim = StrikeAim::Structure{site->structure},
                .victim = d};
}

StrikeResult air_strike_unit(Match& match, u16 striker, u32 tile) {
  const u32 link = tile < match.tile_unit.size() ? match.tile_unit[tile] : 0;
  if (link == 0) return {};
  const u32 slot = link - 1;
  Unit& u = match.units[slot];
  if (!u.alive) return {};
  if (auto* k = u.data.get_if<UnitData::Stronghold>()) {
    if (k->keep == KeepKind::Pass) return {};
    k->hits += KEEP_AIR_STRIKE_HITS;
    if (k->hits >= KEEP_FALL_HITS) {
      remove_stronghold(match, slot, striker, FELL_TO_AIR_STRIKE);
      return {.hit = false, .destroyed = true};
    }
    match.events.push_back(events::StrongholdHit{
        .owner = u.owner, .keep = k->keep, .tile = tile, .by = striker, .blow = KeepBlow::AirStrike{}, .left = KEEP_FALL_HITS - k->hits});
    return {.hit = true, .destroyed = false};
  }
  if (auto* s = u.data.get_if<UnitData::Structure>(); s != nullptr && s->level > 1) {
    s->level -= 1;
    return {.hit = true, .destroyed = false};
  }
  u.alive = false;
  if (match.tile_unit[tile] == link) match.tile_unit[tile] = 0;
  match.events.push_back(
      events::UnitDestroyed{.owner = u.owner, .kind = u.kind, .tile = tile, .by = striker, .troops = 0.0});
  return {.hit = false, .destroyed = true};
}

void bomber_sorties(Match& match) {
  if (match.settings.part3_off.heritage) return;
  // 1. Strikes due.
  for (auto& [o, sortie] : match.air->air_strikes) {
    if (!sortie.strike || sortie.strike->at > match.tick) continue;
    const Strike k = *sortie.strike;
    const u16 v = k.victim;
    if (const std::optional<u32> sam = sam_check_at(match, v, k.tile)) {
      u32 lost = 0;
      const Unit* base = unit_on_tile(match, k.from);
      if (base != nullptr && base->alive && base->kind == UnitKind::Airport && base->owner == o) {
        if (const auto h = match.air->airport_hangars.find(k.from); h != match.air->airport_hangars.end()) {
          lost = std::min(BOMBER_PLANES_LOST, h->second.stock);
          h->second.stock -= lost;
        }
      }
      match.events.push_back(
          events::BomberDown{.owner = o, .victim = v, .from = k.from, .tile = k.tile, .sam = *sam, .lost = lost});
    } else {
      f64 troops = 0.0;
      u32 levelled = 0, destroyed = 0;
      if (const auto* aim = std::get_if<StrikeAim::Structure>(&k.aim.value)) {
        const Unit* target = unit_on_tile(match, aim->unit);
        if (target != nullptr && target->alive && target->owner == v) {
          const StrikeResult r = air_strike_unit(match, o, aim->unit);
          levelled = r.hit ? 1 : 0;
          destroyed = r.destroyed ? 1 : 0;
        }
      } else if (const auto* front = std::get_if<StrikeAim::Attack>(&k.aim.value)) {
        for (AttackState& q : match.attacks) {
          if (q.id != front->attack) continue;
          if (!q.finished && q.attacker == v && q.troops > 0.0) {
            troops = BOMBER_WING_TROOP_SHARE * q.troops;
            q.troops -= troops;
          }
          break;
        }
      }
      match.events.push_back(events::BomberHit{.owner = o,
                                               .victim = v,
                                               .from = k.from,
                                               .tile = k.tile,
                                               .troops = troops,
                                               .levelled = levelled,
                                               .destroyed = destroyed});
    }
    sortie.strike.reset();
    sortie.next_strike_at =
        match.tick > std::numeric_limits<u32>::max() - BOMBER_SORTIE_REST_TICKS ? std::numeric_limits<u32>::max() : match.tick + BOMBER_SORTIE_REST_TICKS;
  }
  // 2. Take-offs, by the tiles of the Bomber Wing paths in force.
  std::vector<u16> flying;
  for (const auto& [tile, entry] : match.picks) {
    if (entry.kind != PickKind::BomberWing || !pick_live_on(match, tile, PickKind::BomberWing)) continue;
    const Unit* u = unit_on_tile(match, tile);
    if (u == nullptr || !u->alive) continue;
    flying.push_back(u->owner);
  }
  for (u16 o : flying) {
    if (!seated_alive(match, o)) continue;
    if (const auto it = match.air->air_strikes.find(o);
        it != match.air->air_strikes.end() && (it->second.strike || it->second.next_strike_at > match.tick)) {
      continue;
    }
    const std::optional<Strike> plan = air_focus_strike(match, o);
    if (!plan) continue;
    match.air->air_strikes[o] = AirStrikeState{.strike = plan, .next_strike_at = 0};
    match.events.push_back(
        events::BomberLaunched{.owner = o, .victim = plan->victim, .from = plan->from, .tile = plan->tile, .at = plan->at});
  }
  // 3. Idle entries of realms without a Bomber Wing go.
  std::erase_if(match.air->air_strikes, [&flying](const auto& e) {
    return !e.second.strike && std::find(flying.begin(), flying.end(), e.first) == flying.end();
  });
}

}  // namespace wq::sim
