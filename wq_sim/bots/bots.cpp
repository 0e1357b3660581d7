#include "wq_sim/bots/bots.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/strategy.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/prof.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

namespace {

bool in_eye(i64 x, i64 y, const WhiteoutStorm& storm, i64 eye) {
  const i64 dx = x - storm.cx, dy = y - storm.cy;
  return dx * dx + dy * dy <= eye * eye;
}

// A human still in its start grace may not be picked by a tribe.
bool in_start_grace(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  const u32 grace = match.settings.early_grace_ticks;
  return r.kind == RealmKind::Player && grace != 0 && u64{match.tick} < u64{r.entered_at} + grace;
}

bool bots_jammed(const Match& match, u16 realm, u32* end = nullptr) {
  const auto it = match.jam_ends.find(realm);
  if (it == match.jam_ends.end() || it->second <= match.tick) return false;
  if (end != nullptr) *end = it->second;
  return true;
}

const SeatFlags* seat_flags_of(const Match& match, u16 realm) {
  if (!match.scenario_state) return nullptr;
  const ScenarioState& st = *match.scenario_state;
  for (usize i = 0; i < st.seat_realms.size(); ++i) {
    if (st.seat_realms[i] == realm) return i < st.seat_flags.size() ? &st.seat_flags[i] : nullptr;
  }
  return nullptr;
}

bool takes_turns(const Realm& r) {
  return r.seated && r.alive && !r.surrendered_at && !r.outsider;
}

bool reduit_up(const Match& match, const Realm& r) {
  return r.item_running && r.item_running->kind == ItemKind::Reduit && match.tick < r.item_running->ends;
}

bool mourning(const Match& match, u16 realm) {
  for (const LeaderRecord& l : match.leaders) {
    if (l.realm == realm) return l.mourning_until > match.tick;
  }
  return false;
}

// A jammed nation on its phase calls martial law when one of its own running
// attacks began at least the margin before the jam ends.
void jammed_nation(const Match& match, u16 realm, u32 jam_end, std::vector<Intent>& orders) {
  if (!nation_turn_due(match.tick, realm)) return;
  const u32 bound = jam_end >= MARTIAL_LAW_MARGIN ? jam_end - MARTIAL_LAW_MARGIN : 0;
  for (const AttackState& a : match.attacks) {
    if (a.attacker == realm && attack_live(a) && attack_started_at(a) <= bound) {
      orders.push_back(Intent{realm, Action::MartialLaw{}});
      return;
    }
  }
}

// The tribe's choice made into at most one order.
void tribe_orders(Match& match, u16 realm, const TribeChoice& c, std::vector<Intent>& orders) {
  if (c.free) {
    orders.push_back(Intent{realm, Action::Attack{c.free_tile}});
    return;
  }
  if (!c.readiness_met) return;
  if (!c.appetite_met) {
    // The draw is taken whether or not there is a target: the stream must not
    // depend on what the tribe sees.
    const f64 u = match.rng.uniform();
    if (u < TRIBE_ATTACK_CHANCE && c.target_found) orders.push_back(Intent{realm, Action::Attack{c.contact_tile}});
    return;
  }
  if (c.target_found) orders.push_back(Intent{realm, Action::Attack{c.contact_tile}});
}

}  // namespace

std::optional<u32> storm_free_tile(const Match& match, u16 realm, u32 candidate, const WhiteoutStorm& storm) {
  const TileMap& map = *match.map;
  const i64 minutes = std::max<i64>(0, 9 - static_cast<i64>(match.tick / 600));
  const i64 eye = static_cast<i64>(storm.radius) * minutes / 10;
  if (in_eye(map.x_of(candidate), map.y_of(candidate), storm, eye)) return candidate;
  const bool closed = match.closed_on != 0;
  const bool circles = match.scenario_state && !match.scenario_state->wild.empty();
  const u32 w = map.width, h = map.height;
  const auto fits = [&](u32 n) {
    if (!map.is_land(n) || match.tile_owner[n] != 0) return false;
    if (closed && match.closed_mask[n] != 0) return false;
    if (circles && in_closed_circle(match, n)) return false;
    return in_eye(map.x_of(n), map.y_of(n), storm, eye);
  };
  for (u32 t : border_tiles(match, realm)) {
    const u32 x = t % w, y = t / w;
    if (x > 0 && fits(t - 1)) return t - 1;
    if (x + 1 < w && fits(t + 1)) return t + 1;
    if (y > 0 && fits(t - w)) return t - w;
    if (y + 1 < h && fits(t + w)) return t + w;
  }
  return std::nullopt;
}

u32 realm_hash(u16 realm) { return static_cast<u32>(realm) * REALM_HASH; }

Temperament temperament(u16 realm) {
  const u32 h = realm_hash(realm);
  return {static_cast<f64>((h >> 16) % 10) / 100.0 + 0.30, static_cast<f64>((h >> 8) % 10) / 100.0 + 0.50};
}

u32 tribe_interval(Difficulty difficulty, u16 realm) {
  const auto d = static_cast<usize>(difficulty);
  return TRIBE_INTERVAL_MIN[d] + realm_hash(realm) % (TRIBE_INTERVAL_MAX[d] - TRIBE_INTERVAL_MIN[d]);
}

bool tribe_turn_due(u32 tick, Difficulty difficulty, u16 realm) {
  const u32 phase = tick + TRIBE_PHASE * u32{realm};
  return phase % tribe_interval(difficulty, realm) == 0;
}

bool nation_turn_due(u32 tick, u16 realm) { return (tick + NATION_PHASE * u32{realm}) % NATION_CADENCE == 0; }

bool auto_expand_due(u32 tick, u16 realm) {
  return (tick + AUTO_EXPAND_PHASE * u32{realm}) % AUTO_EXPAND_CADENCE == 0;
}

bool tribe_attack_candidate(const Match& match, u16 tribe, const AttackState& attack) {
  const u16 a = attack.attacker;
  if (a == tribe) return false;
  if (tribe != 0 && a != 0 && realms_are_friends(match, tribe, a)) return false;
  return a == 0 || !in_start_grace(match, a);
}

bool tribe_neighbour_candidate(const Match& match, u16 tribe, u16 other) {
  if (other == 0 || other == tribe) return false;
  if (tribe != 0 && realms_are_friends(match, tribe, other)) return false;
  return !in_start_grace(match, other);
}

TribeChoice tribe_turn(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  TribeChoice c;
  const f64 cap = realm_troop_cap(match, realm);
  const f64 ratio = r.troops / std::max(cap, 1.0);

  const std::vector<LandNeighbour> around = land_neighbours(match, realm);
  const auto free = std::find_if(around.begin(), around.end(), [](const LandNeighbour& e) { return e.owner == 0; });
  if (free != around.end()) {
    std::optional<u32> tile = free->contact;
    if (match.settings.mode == Mode::Whiteout && match.tick <= STORM_LAST_TICK) {
      if (const auto storm = whiteout_storm_view(match); storm && storm->radius > 0) {
        tile = storm_free_tile(match, realm, free->contact, *storm);
      }
    }
    if (tile) {
      c.free = true;
      c.free_tile = *tile;
    }
  }

  // Answer the attack with the most troops; the later one keeps a tie.
  std::optional<u16> target;
  const AttackState* hardest = nullptr;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.target != realm || !tribe_attack_candidate(match, realm, a)) continue;
    if (hardest == nullptr || total_cmp(a.troops, hardest->troops) >= 0) hardest = &a;
  }
  if (hardest != nullptr) {
    target = hardest->attacker;
    c.retaliation = true;
  } else {
    // Else the weakest neighbour; the first one met keeps a tie.
    for (const LandNeighbour& e : around) {
      if (!tribe_neighbour_candidate(match, realm, e.owner)) continue;
      if (!target || total_less(match.players[e.owner].troops, match.players[*target].troops)) target = e.owner;
    }
  }
  if (target) {
    c.target = *target;
    for (const LandNeighbour& e : around) {
      if (e.owner == *target) {
        c.target_found = true;
        c.contact_tile = e.contact;
        break;
      }
    }
  }
  const Temperament t = temperament(realm);
  c.appetite_met = t.appetite <= ratio;
  c.readiness_met = t.war_readiness <= ratio;
  return c;
}

void peaceful_order_filter(const Match& match, u16 realm, usize first, std::vector<Intent>& orders) {
  const SeatFlags* seat = seat_flags_of(match, realm);
  if (seat == nullptr || !seat->peaceful) return;
  const auto held = [&match](u32 tile) { return tile < match.tile_owner.size() && match.tile_owner[tile] != 0; };
  const auto hostile = [realm, &held](const Intent& o) {
    if (o.player != realm) return false;
    if (const auto* a = o.action.get_if<Action::Attack>()) return held(a->tile);
    if (const auto* b = o.action.get_if<Action::Boat>()) return held(b->tile);
    return o.action.is<Action::Nuke>() || o.action.is<Action::BreakAlliance>();
  };
  const auto from = orders.begin() + static_cast<std::ptrdiff_t>(std::min(first, orders.size()));
  orders.erase(std::remove_if(from, orders.end(), hostile), orders.end());
}

std::vector<Intent> bot_stage(Match& match) {
  // The turns below only read the units and the paths: their orders are
  // carried out after the stage.
  const StageTallies tallies(match);
  const StageBorderRegions regions(match);
  std::vector<Intent> orders;
  const u32 tick = match.tick;
  const usize count = match.players.size();
  for (usize i = 1; i < count; ++i) {
    const u16 r = static_cast<u16>(i);
    const Realm& realm = match.players[r];
    if (!takes_turns(realm) || is_wardens(match, r)) continue;  // the Wardens only guard the Pass
    if (const SeatFlags* seat = seat_flags_of(match, r); seat != nullptr && seat->asleep) continue;
    const usize first = orders.size();
    if (u32 jam_end = 0; bots_jammed(match, r, &jam_end)) {
      if (realm.kind == RealmKind::Nation) jammed_nation(match, r, jam_end, orders);
      peaceful_order_filter(match, r, first, orders);
      continue;
    }
    switch (realm.kind) {
      case RealmKind::Player:
        if (realm.auto_expand && !realm_timer(match, r).value_or(std::pair<u32, bool>{0, false}).second &&
            !reduit_up(match, realm) && !mourning(match, r) &&
            auto_expand_due(tick, r)) {
          orders.push_back(Intent{r, Action::AutoExpand{}});
        }
        break;
      case RealmKind::Nation:
        if (nation_turn_due(tick, r)) {
          ProfScope scope = prof_scope(TickStage::NationsTurns);
          open_route_budget(match, r);
          nation_turn(match, r, orders);
          close_route_budget(match);
          prof_scope_end(scope);
        }
        break;
      default:
        if (tribe_turn_due(tick, match.settings.difficulty, r)) {
          ProfScope scope = prof_scope(TickStage::TribesTurns);
          const TribeChoice choice = tribe_turn(match, r);
          tribe_orders(match, r, choice, orders);
          prof_scope_end(scope);
        }
        break;
    }
    strategy_order_filter(match, r, first, orders);
    peaceful_order_filter(match, r, first, orders);
  }
  return orders;
}

void apply_ai_orders(Match& match, std::span<const Intent> orders) {
  // A refused order leaves its `Refused` event, as a player's does.
  for (const Intent& order : orders) {
    open_route_budget_for_order(match, order.player);
    apply_intent(match, order);
    close_route_budget(match);
  }
}

std::vector<Action> bot_orders_for(Match& match, u16 realm) {
  if (realm == 0 || realm >= match.players.size()) return {};
  const Realm& r = match.players[realm];
  if (!r.seated || !r.alive || r.surrendered_at || match.spawn_phase || match.gate) return {};
  if (bots_jammed(match, realm)) return {};
  const MatchRng rng = match.rng;
  const std::vector<LeaderRecord> leaders = match.leaders;
  const auto cries = war_cries(match);
  const auto probed = probes(match);
  const usize events = match.events.size();
  // The asked turn starts from a fresh ration, as the tick's first turn would,
  // and the tick's own ration is put back afterwards.
  RouteBudget budget = std::exchange(match.navy->route_budget, RouteBudget{});
  std::vector<Intent> orders;
  open_route_budget(match, realm);
  nation_turn(match, realm, orders);
  close_route_budget(match);
  strategy_order_filter(match, realm, 0, orders);
  match.navy->route_budget = std::move(budget);
  match.rng = rng;
  match.leaders = leaders;
  war_cries(match) = cries;
  probes(match) = probed;
  match.events.resize(events);
  std::vector<Action> out;
  for (const Intent& o : orders) {
    if (o.player == realm) out.push_back(o.action);
  }
  return out;
}

}  // namespace wq::sim
