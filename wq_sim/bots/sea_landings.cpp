#include "wq_sim/bots/sea_landings.h"

#include <algorithm>
#include <map>

#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/outsiders/vsai.h"

namespace wq::sim {

namespace {

bool greek_nation(const Match& match, u16 realm) {
  return match.settings.cultures && realm_culture(match, realm) == Culture::Greece;
}

bool finite(f64 v) { return v == v && v - v == 0.0; }

// Every k-th tile of the realm's border, from the first, k = max(⌈n / cap⌉, 1).
std::vector<u32> sampled_border(const Match& match, u16 realm, usize cap) {
  const auto border = border_tiles(match, realm);
  const usize k = std::max<usize>((border.size() + cap - 1) / cap, 1);
  std::vector<u32> out;
  for (usize i = 0; i < border.size(); i += k) out.push_back(border[i]);
  return out;
}

// The first neighbour with the ocean bit, else the first that is not land.
std::optional<u32> sea_beside(const TileMap& map, u32 tile) { return water_neighbour(map, tile); }

// A boat of the realm could set out for the tile: its landing, launch and route are found.
bool boat_can_reach(Match& match, u16 realm, u32 tile) {
  const MatchRng rng = match.rng;
  const bool ok = landing_route(match, realm, tile).has_value();
  match.rng = rng;
  return ok;
}

void push_boat(std::vector<Intent>& orders, u16 nation, u32 tile) {
  orders.push_back(Intent{nation, Action::Boat{.tile = tile}});
}

// Rule 2: a nation with nothing to take by land lands on a random shore within reach.
void random_landing(Match& match, u16 n, const WarStepView& view, std::vector<Intent>& orders) {
  // Every test before the first draw is pure: the walk of the units comes last.
  if (view.free_land || !view.rival_neighbours.empty() || view.wave || !(view.troops > 0.3 * view.cap)) return;
  if (count_realm_transports(match, n) > 0) return;
  const std::vector<u32> shore = shore_tiles_of(match, n);
  if (shore.empty()) return;
  const TileMap& map = *match.map;
  const u32 origin = shore[match.rng.next_u64() % shore.size()];
  const i64 ox = map.x_of(origin), oy = map.y_of(origin);
  std::optional<u32> best;
  f64 best_score = 0.0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const u64 a = match.rng.next_u64();
    const u64 b = match.rng.next_u64();
    const i64 x = ox - 250 + static_cast<i64>(a % 501), y = oy - 250 + static_cast<i64>(b % 501);
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
    const u32 t = static_cast<u32>(y * map.width + x);
    if (!is_shore(map, t)) continue;
    const u16 owner = match.tile_owner[t];
    if (owner == n || allied_or_team(match, n, owner) || stronghold_at_tile_is_active(match, t)) continue;
    if (tile_closed_or_protected(match, t)) continue;
    const f64 troops = owner == 0 ? 0.0 : match.players[owner].troops;
    if (troops > view.troops) continue;
    const f64 score = tile_distance(map, origin, t) + troops / 1000.0;
    if (!best || score < best_score) {
      best = t;
      best_score = score;
    }
  }
  if (best) push_boat(orders, n, *best);
}

// Rule 3: the landing on tribes overseas.
void tribe_landing(Match& match, u16 n, const WarStepView& view, std::vector<Intent>& orders) {
  const bool greek = greek_nation(match, n);
  if (view.free_land && !greek) return;
  // Every test before the first draw is pure: the cheap ones first, the walk of the units last.
  if ((match.tick + 3 * u32{n}) % std::max(view.interval, 1u) > 9) return;
  for (u16 r : view.rival_neighbours) {
    if (r < match.players.size() && match.players[r].kind == RealmKind::Tribe) return;
  }
  if (!(view.troops > 0.3 * view.cap)) return;
  const u32 boats = count_realm_transports(match, n);
  if (boats > 0 && (!greek || boats >= landing_boat_limit(match, n) || view.wave)) return;
  if (boats == 0 && view.wave) return;
  if (greek ? match.tick < 600 : !random_chance(match.rng, 0.1)) return;
  if (const auto tile = tribe_landing_target(match, n)) {
    orders.push_back(Intent{n, Action::SetAttackRatio{.ratio = 0.2}});
    push_boat(orders, n, *tile);
  }
}

// Rule 4: a Greek nation's trireme landing, once a minute.
void trireme_landing(Match& match, u16 n, const WarStepView& view, std::vector<Intent>& orders) {
  if (view.wave || view.hold_attacks || !greek_nation(match, n)) return;
  u32 boat_orders = 0;
  f64 purse = view.troops;
  f64 ratio = match.players[n].attack_ratio;
  for (const Intent& o : orders) {
    if (o.player != n) continue;
    const Action& a = o.action;
    if (a.is<Action::Boat>()) ++boat_orders;
    if (a.is<Action::Attack>() || a.is<Action::Boat>() || a.is<Action::Spearhead>()) {
      purse -= std::min(purse * ratio, purse);
    } else if (const auto* r = a.get_if<Action::SetAttackRatio>()) {
      if (!finite(r->ratio)) return;
      ratio = std::min(1.0, std::max(r->ratio, 0.01));
    } else if (const auto* l = a.get_if<Action::Airlift>()) {
      if (!finite(l->troops) || l->troops < 0.0) return;
      purse -= std::min(l->troops, purse);
    } else if (a.is<Action::Surrender>()) {
      return;
    }
  }
  const f64 share = std::min(purse * ratio, purse);
  if (!finite(share) || share < 0.0) return;
  // A nation whose strategy is the sea lands by its own plan, not by the triremes.
  if (has_strategy(match, n, Strategy::Sea)) return;
  if ((match.tick + 3 * u32{n}) % 600 > 9) return;
  if (!(view.troops > 0.3 * view.cap) || share < 1.0 || share < 0.2 * view.cap) return;
  if (boat_orders + count_realm_transports(match, n) >= landing_boat_limit(match, n)) return;
  if (const auto tile = landing_target(match, n)) push_boat(orders, n, *tile);
}

}  // namespace

std::vector<u32> shore_tiles_of(const Match& match, u16 realm) {
  std::vector<u32> out;
  for (u32 t : border_tiles(match, realm)) {
    if (is_shore(*match.map, t)) out.push_back(t);
  }
  return out;
}

void sea_target_landing(Match& match, u16 n, const WarStepView& view, u16 target, f64 share,
                        std::vector<Intent>& orders) {
  if (view.hold_attacks || view.wave) return;
  if ((match.tick + 3 * u32{n}) % std::max(view.interval, 1u) > 9) return;
  const u32 h = ((u32{n} * 0x9E3779B1u) >> 16) % 10;
  if (!(view.troops > (0.30 + f64(h) / 100.0) * view.cap)) return;
  if (count_realm_transports(match, n) > 0) return;
  if (const auto tile = nation_sea_push(match, n, target)) {
    orders.push_back(Intent{n, Action::SetAttackRatio{.ratio = share}});
    push_boat(orders, n, *tile);
  }
}

std::optional<u32> tribe_landing_target(Match& match, u16 nation) {
  const std::vector<u32> shore = shore_tiles_of(match, nation);
  if (shore.empty()) return std::nullopt;
  const TileMap& map = *match.map;
  const u32 origin = shore[match.rng.next_u64() % shore.size()];
  const i64 ox = map.x_of(origin), oy = map.y_of(origin);
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (int attempt = 0; attempt < 300; ++attempt) {
    const u64 a = match.rng.next_u64();
    const u64 b = match.rng.next_u64();
    const i64 x = ox - 150 + static_cast<i64>(a % 301), y = oy - 150 + static_cast<i64>(b % 301);
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
    const u32 t = static_cast<u32>(y * map.width + x);
    const u16 owner = match.tile_owner[t];
    if (!is_shore(map, t) || owner == 0 || owner == nation || match.players[owner].kind != RealmKind::Tribe) continue;
    const f64 d = det_sqrt(f64((x - ox) * (x - ox) + (y - oy) * (y - oy)));
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

std::optional<u32> war_landmass(const Match& match, u16 realm) {
  const TileMap& map = *match.map;
  if (const AttackState* front = running_front_of(match, realm, false, 0)) {
    std::map<u32, u32> counts;
    for (u32 t : front->front) {
      if (const u32 mass = map.land_labels[t]; mass != 0) counts[mass] += 1;
    }
    std::optional<u32> best;
    u32 most = 0;
    for (const auto& [mass, n] : counts) {
      if (n > most) {
        best = mass;
        most = n;
      }
    }
    if (best) return best;
  }
  for (const LandNeighbour& e : land_neighbours(match, realm)) {
    if (e.owner == 0 || e.owner == realm || (realm != 0 && realms_are_friends(match, realm, e.owner))) continue;
    return map.land_labels[e.contact];
  }
  return std::nullopt;
}

std::optional<std::pair<u16, u16>> fortress_fight(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return std::nullopt;
  const Unit& u = match.units[slot];
  if (!u.alive || u.kind != UnitKind::Fortress) return std::nullopt;
  const AttackState* front = running_front_of(match, u.owner, true, match.map->land_labels[u.tile]);
  if (front == nullptr) return std::nullopt;
  return std::pair{front->attacker, front->target};
}

std::optional<u32> landing_target(Match& match, u16 a) {
  const TileMap& map = *match.map;
  struct ShorePair {
    u32 shore;
    u32 body;
  };
  std::vector<ShorePair> own;
  for (u32 t : sampled_border(match, a, 48)) {
    if (const auto w = water_neighbour(map, t)) own.push_back(ShorePair{t, water_body(match, *w)});
  }
  if (own.empty()) return std::nullopt;
  std::optional<u16> first_target;
  for (const AttackState& q : match.attacks) {
    if (!q.finished && q.attacker == a && q.target != 0) {
      first_target = q.target;
      break;
    }
  }
  std::vector<u16> candidates;
  for (usize id = 1; id < match.players.size(); ++id) {
    const u16 q = static_cast<u16>(id);
    const Realm& r = match.players[q];
    if (q == a || !r.seated || !r.alive || r.surrendered_at || r.kind == RealmKind::Tribe) continue;
    if (!attack_joins(match, a, q) || realms_are_friends(match, a, q)) continue;
    // An AirPeace nation lands neither on its air partner nor on its air focus.
    if (air_peace_spares(match, a, q)) continue;
    candidates.push_back(q);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](u16 x, u16 y) { return realm_id_order_with_first(first_target, x, y); });
  const u32 grace = match.settings.early_grace_ticks;
  for (u16 m : candidates) {
    const Realm& target = match.players[m];
    const Realm& self = match.players[a];
    if (grace != 0 && !self.outsider && !target.outsider) {
      if (target.kind == RealmKind::Player && match.tick < grace + target.entered_at) continue;
      if (self.kind == RealmKind::Player && target.kind != RealmKind::Tribe && match.tick < grace + self.entered_at) {
        continue;
      }
    }
    std::vector<TileAtDistance> sites;
    for (u32 g : sampled_border(match, m, 256)) {
      if (stronghold_at_tile_is_active(match, g) || tile_closed_or_protected(match, g)) continue;
      const auto f = sea_beside(map, g);
      if (!f) continue;
      const u32 body = water_body(match, *f);
      std::optional<f64> nearest;
      for (const ShorePair& p : own) {
        if (body == 0 || p.body != body) continue;
        const f64 d = tile_distance(map, p.shore, g);
        if (d <= 150.0 && (!nearest || d < *nearest)) nearest = d;
      }
      if (nearest) sites.push_back({*nearest, g});
    }
    order_tiles_by_distance(sites);
    for (const auto& [d, g] : sites) {
      if (!map.is_land(g) || tile_closed_or_protected(match, g)) continue;
      if (boat_can_reach(match, a, g)) return g;
    }
  }
  return std::nullopt;
}

namespace {

// min((warships + 1) x 250,000, 1,000,000).
f64 base_warship_price(const Match& match, u16 a) {
  return std::min(f64(count_realm_units(match, a, UnitKind::Warship) + 1) * 250'000.0, 1'000'000.0);
}

}  // namespace

std::optional<u32> warship_port(const Match& match, u16 a) {
  if (greek_nation(match, a)) {
    std::optional<u32> best;
    f64 best_price = 0.0;
    for (const Unit& u : match.units) {
      if (!u.alive || u.kind != UnitKind::Port || u.owner != a || !water_neighbour(*match.map, u.tile)) continue;
      // A port where no warship may be bought asks the plain price.
      const f64 price = warship_spot_refusal(match, a, u.tile).refusal ? base_warship_price(match, a)
                                                                       : warship_price(match, a, u.tile);
      if (!best || total_less(price, best_price) || (price == best_price && u.tile < *best)) {
        best = u.tile;
        best_price = price;
      }
    }
    return best;
  }
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Port && u.owner == a) return u.tile;
  }
  return std::nullopt;
}

namespace {

// The budget; `tally` is the realm's when the caller has one. A Greek realm
// reckons with its cheapest port that opens on the sea.
f64 budget_for_warship(const Match& match, u16 a, const RealmUnitTally* tally) {
  if (greek_nation(match, a)) return 3.0 * cheapest_warship_price(match, a);
  const u32 ships = tally != nullptr ? tally->live[static_cast<u8>(UnitKind::Warship)]
                                     : count_realm_units(match, a, UnitKind::Warship);
  return 3.0 * std::min(f64(ships + 1) * 250'000.0, 1'000'000.0);
}

}  // namespace

f64 warship_budget(const Match& match, u16 a) { return budget_for_warship(match, a, nullptr); }

f64 warship_budget(const Match& match, const RealmUnitTally& tally) {
  return budget_for_warship(match, tally.realm, &tally);
}

void war_step_sea_landings(Match& match, u16 nation, const WarStepView& view, std::vector<Intent>& orders) {
  random_landing(match, nation, view, orders);
  tribe_landing(match, nation, view, orders);
  trireme_landing(match, nation, view, orders);
}

}  // namespace wq::sim
