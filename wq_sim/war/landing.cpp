#include "wq_sim/war/landing.h"

#include <algorithm>
#include <deque>
#include <set>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/war/attack_cost.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

bool unit_stands_on(const Match& match, u32 tile) {
  return std::any_of(match.units.begin(), match.units.end(), [tile](const Unit& u) { return u.alive && u.tile == tile; });
}

bool seizable(const Match& match, u16 v, u32 tile, bool units_may_stand) {
  if (match.tile_owner[tile] != v || stronghold_at_tile_is_active(match, tile)) return false;
  if (tile_closed_or_protected(match, tile)) return false;
  return units_may_stand || !unit_stands_on(match, tile);
}

// The flood's order rebuilt: from the landing tile on, the unplaced tile next to
// a placed one with the largest speed-up, the earliest in flood order on ties.
std::vector<u32> landing_order(const TileMap& map, const std::vector<u32>& flood, const std::vector<u32>& speedup) {
  std::vector<u32> order{flood.front()};
  std::vector<u8> placed(flood.size(), 0);
  placed[0] = 1;
  std::set<u32> done{flood.front()};
  while (true) {
    std::optional<usize> best;
    for (usize i = 0; i < flood.size(); ++i) {
      if (placed[i] != 0) continue;
      const NeighbourList list = neighbour_list(map, flood[i]);
      const auto nb = neighbour_slice(list);
      if (std::none_of(nb.begin(), nb.end(), [&done](u32 n) { return done.contains(n); })) continue;
      if (!best || speedup[i] > speedup[*best]) best = i;
    }
    if (!best) return order;
    placed[*best] = 1;
    done.insert(flood[*best]);
    order.push_back(flood[*best]);
  }
}

}  // namespace

Seizure seize_landing(Match& match, u16 a, u16 v, u32 tile, f64 troops, bool units_may_stand) {
  Seizure out;
  out.troops_left = troops;
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !map.is_land(tile) || !seizable(match, v, tile, units_may_stand)) return out;
  // 1. The region: a breadth-first flood within 3 tiles of the landing tile.
  std::vector<u32> flood;
  std::set<u32> seen{tile};
  std::deque<u32> queue{tile};
  while (!queue.empty()) {
    const u32 t = queue.front();
    queue.pop_front();
    flood.push_back(t);
    const NeighbourList list = neighbour_list(map, t);
    for (u32 n : neighbour_slice(list)) {
      if (!seen.insert(n).second) continue;
      if (map.is_land(n) && tile_distance(map, tile, n) <= 3.0 && seizable(match, v, n, units_may_stand)) {
        queue.push_back(n);
      }
    }
  }
  // 2. What the Wanderburgs and breaches of the pair add.
  const ReadyList ready = fortresses_ready_by_realm(match);
  const PairContext context = v != 0 ? pair_entries(ready, a, v) : PairContext{};
  std::optional<u32> own, theirs;
  if (v != 0 && a < ready.tiles.size()) own = ready.tiles[a];
  if (v != 0 && v < ready.tiles.size()) theirs = ready.tiles[v];
  // 3. The order.
  std::vector<u32> speedup;
  for (u32 t : flood) speedup.push_back(fortress_speedup(match, context, t));
  out.region = std::all_of(speedup.begin(), speedup.end(), [](u32 s) { return s == 0; })
                   ? flood
                   : landing_order(map, flood, speedup);
  // 4. The seizure.
  const PostList posts = build_post_list(match);
  u32 land = map.land_tiles;
  if (match.settings.mode == Mode::Neighbours) land = land > match.land_reserve ? land - match.land_reserve : 0;
  const f64 fallout_share = f64(match.fallout_tiles) / f64(std::max(u32{1}, land));
  for (u32 t : out.region) {
    if (out.troops_left < 1.0) break;
    const f64 shift = fortress_cost_shift(map, own.has_value(), own.value_or(0), theirs.has_value(), theirs.value_or(0), t);
    const bool breach = in_breaches(match.space->breaches, context.breaches, t);
    const bool inside = own && sq_tile_distance(map, *own, t) <= 900;
    TileAttack rec;
    TileDefence defence;
    if (v != 0) {
      const Realm& victim = match.players[v];
      defence = defence_at_tile(match, v, t, posts);
      rec.defender_troops = victim.troops;
      rec.defender_tiles = victim.tiles;
      rec.defender_kind = static_cast<u8>(victim.kind);
      rec.defender_state = victim.traitor_until > match.tick ? DEFENDER_MARKED : DEFENDER_PLAIN;
    } else {
      rec.defender_state = DEFENDER_NOBODY;
    }
    rec.post_loss_factor = defence.harder;
    rec.post_time_factor = defence.slower;
    rec.attacker_troops = out.troops_left;
    rec.fallout_share = fallout_share;
    rec.front_width = 4;
    rec.edge = 0.0;
    rec.air_focus = 1.0;
    rec.attacker_tiles = match.players[a].tiles;
    rec.post_count = defence.count;
    rec.terrain = terrain_class(map.terrain[t]);
    rec.attacker_kind = static_cast<u8>(match.players[a].kind);
    rec.fallout = match.fallout[t];
    // The culture factors of a landing: no attack, no Hussar or Battery cover.
    const AttackModifiers mods = attack_modifiers(match, a, v, t, AttackFacts{.kind = 0, .posts = defence.count});
    const TileCost cost = adjusted_attack_tile_cost(rec, shift, breach, inside, mods);
    if (v != 0) {
      Realm& victim = match.players[v];
      const f64 share = outsider_defence_ratio(match, v, victim.troops).ratio;
      const f64 lost = std::min(victim.troops, std::max(share * cost.defender_loss, 0.0));
      victim.troops -= lost;
      if (match.flow_log_on && (match.players[a].outsider || victim.outsider)) {
        FlowRecord f;
        f.kind = FLOW_LANDING_FIGHT;
        f.a = a;
        f.b = v;
        f.words[0] = match.tick;
        f.amounts[0] = cost.attacker_loss;
        f.amounts[1] = lost;
        match.flow_log.push_back(f);
      }
    }
    tile_owner_change(match, t, a);
    out.taken += 1;
    out.troops_left -= cost.attacker_loss;
  }
  return out;
}

}  // namespace wq::sim
