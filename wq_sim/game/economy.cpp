#include "wq_sim/game/economy.h"

#include <algorithm>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks_index.h"

namespace wq::sim {

namespace {

constexpr f64 SOFT_CAP_WORKERS = 300'000.0;
constexpr f64 INFINITE_GOLD = 1'000'000'000'000.0;

}  // namespace

f64 earning_workers(f64 workers) {
  if (workers <= SOFT_CAP_WORKERS) return workers;
  return det_sqrt(SOFT_CAP_WORKERS * workers);
}

void log_flow(Match& m, u16 realm, u8 sub_kind, f64 amount) {
  if (!m.flow_log_on) return;
  FlowRecord f;
  f.kind = 3;
  f.flag = sub_kind;
  f.a = realm;
  f.amounts[0] = amount;
  m.flow_log.push_back(f);
}

bool active_realm(const Match& match, u16 realm) {
  if (realm == 0 || realm >= match.players.size()) return false;
  const Realm& r = match.players[realm];
  return r.alive && r.seated && !r.surrendered_at && !r.outsider && !is_wardens(match, realm);
}

f64 worker_income(f64 workers, RealmKind kind) {
  const f64 base = kind == RealmKind::Tribe ? 50.0 : 100.0;
  return 0.003 * earning_workers(workers) + base;
}

f64 income_per_minute(f64 workers, RealmKind kind) {
  const f64 x = workers > 0.0 ? workers : 0.0;
  return worker_income(x, kind) * 600.0;
}

f64 gold_in_minutes(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a realm past the realm list");
  const Realm& r = match.players[realm];
  return r.gold / std::max(1.0, income_per_minute(r.workers, r.kind));
}

u16 top_earner(const Match& match, u16 start, std::span<const u16> realms) {
  u16 best = start;
  for (u16 id : realms) {
    WQ_ASSERT(id < match.players.size() && best < match.players.size(), "a realm past the realm list");
    const f64 mine = income_per_minute(match.players[id].workers, match.players[id].kind);
    const f64 theirs = income_per_minute(match.players[best].workers, match.players[best].kind);
    if (!total_less(mine, theirs)) best = id;
  }
  return best;
}

bool realm_land_order(const Match& match, u16 a, u16 b) {
  const u32 ta = match.players[a].tiles;
  const u32 tb = match.players[b].tiles;
  return ta != tb ? ta > tb : a < b;
}

bool realm_id_order_with_first(std::optional<u16> first, u16 a, u16 b) {
  if (first && (a == *first) != (b == *first)) return a == *first;
  return a < b;
}

void economy_phase(Match& match) {
  const usize count = match.players.size();
  const u32 tick = match.tick;
  // 1. City levels, 2. Garrison and Exchange levels in force (at most 8).
  const std::vector<u32> cities = city_levels_by_realm(match);
  const PickIndex city_paths(match, {PickKind::Garrison, PickKind::Exchange});
  std::vector<u32> garrison(count, 0);
  std::vector<u32> exchange(count, 0);
  for (u16 id = 0; id < count; ++id) {
    garrison[id] = garrison_levels(match, city_paths, id);
    exchange[id] = exchange_levels(match, city_paths, id);
  }
  // 3. Troop cap and growth.
  const std::vector<f64> pyramid = pyramid_bonuses(match);
  std::vector<f64> cap(count, 0.0);
  std::vector<f64> growth(count, 0.0);
  for (u16 id = 1; id < count; ++id) {
    if (!active_realm(match, id)) continue;
    cap[id] = troop_cap_with_bonus(match, id, cities[id], garrison[id], pyramid[id]);
    if (realm_hold(match, id, tick)) continue;
    const Realm& r = match.players[id];
    const f64 p = r.troops + r.workers;
    f64 g = growth_toward_cap(match, id, p, cap[id]);
    const f64 f = culture_growth_factor(r.culture, tick);
    if (f != 1.0) g = std::min(g * f, std::max(cap[id] - p, 0.0));
    growth[id] = g;
  }
  // 4. Troops carried by sweeps under way: a sweep burns an attack's troops and
  // carries none of its own, so no realm has any on the way and the figures
  // below are its own troops and workers.
  // 5. People, troops, workers and gold.
  for (u16 id = 1; id < count; ++id) {
    if (!active_realm(match, id)) continue;
    Realm& r = match.players[id];
    const bool held = r.last_stand_at && u64{tick} < u64{*r.last_stand_at} + 600;
    if (!held && r.saved_troop_ratio) {
      // The Last Stand is over: the slider goes back to where it was.
      r.troop_ratio = *r.saved_troop_ratio;
      r.saved_troop_ratio.reset();
    }
    const f64 t = r.troops;
    const f64 p = t + r.workers;
    const f64 g = growth[id];
    const f64 want = (g + p) * r.troop_ratio - t;
    f64 step = 0.0;
    if (want > 0.0) {
      step = std::min(want, g + 0.01 * p);
    } else {
      const f64 floor = -0.01 * p;
      step = (floor > want) ? floor : want;  // a NaN keeps `want`
    }
    r.troops = t + step;
    r.workers = std::max(0.0, p + g - r.troops);
    if (r.troops > cap[id]) r.troops = cap[id];
    if (!held) {
      const f64 income = gold_income(match, id).first;
      r.gold += income;
      log_flow(match, id, 0, income);
      if (exchange[id] > 0) {
        const f64 bonus = EXCHANGE_GOLD_A_LEVEL * static_cast<f64>(exchange[id]);
        r.gold += bonus;
        log_flow(match, id, 1, bonus);
      }
    }
    if (match.settings.infinite_gold && r.kind == RealmKind::Player) r.gold = INFINITE_GOLD;
  }
}

}  // namespace wq::sim
