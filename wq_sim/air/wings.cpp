// The fighters stage: the hangars' production and grounding, each wing's tick
// (replanning, job upkeep, air raid gauges, flight and landing), the fights,
// the launches and the air balance; the `AirStance` order.

#include <algorithm>
#include <bit>

#include "wq_base/numeric.h"

#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/air/common.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr u32 REPLAN_PERIOD = 10;
constexpr u32 GROUNDING_TICKS = 600;
constexpr u32 GROUNDING_LOSSES = 6;
constexpr u32 RAID_STEP = 3;
constexpr u32 RAID_MAX = 900;
constexpr u8 FLOW_WING_LAUNCHED = 2;

struct AirportEntry {
  u32 tile = 0;
  u16 owner = 0;
  u32 level = 1;
};

u32 launch_limit(u32 level) { return std::min(std::max(level, 1u), 10u); }

f64 wing_speed(const Match& match, u16 owner) {
  return has_research(match, owner, TechId::JetAge) ? JET_WING_SPEED : WING_SPEED;
}

// How close a wing flies to its target point.
f64 stop_distance(const FighterJob& job) {
  // One step in the last place below 4.2.
  if (std::holds_alternative<FighterJob::Engage>(job.value)) return std::bit_cast<f64>(u64{0x4010CCCCCCCCCCCC});
  return 0.5;
}

std::optional<u32> support_of(const FighterJob& job) {
  if (const auto* s = std::get_if<FighterJob::Support>(&job.value)) return s->attack;
  return std::nullopt;
}
std::optional<u16> sweep_of(const FighterJob& job) {
  if (const auto* s = std::get_if<FighterJob::Sweep>(&job.value)) return s->target;
  return std::nullopt;
}

void take_support(SupportPlanes& support, u16 owner, u32 attack, u32 planes) {
  u32& v = support[{owner, attack}];
  v = v > planes ? v - planes : 0;
}

void leave_sweep(SweepLists& sweeps, u16 owner, u16 target, u32 slot) {
  const auto it = sweeps.find({owner, target});
  if (it == sweeps.end()) return;
  std::erase_if(it->second, [slot](const SweepEntry& e) { return e.slot == slot; });
}

// A wing's job leaves the stage's books: its support planes and its sweep entry.
void leave_books(SupportPlanes& support, SweepLists& sweeps, u16 owner, const UnitData::Fighter& f, u32 slot) {
  if (const auto a = support_of(f.job)) take_support(support, owner, *a, f.planes);
  if (const auto t = sweep_of(f.job)) leave_sweep(sweeps, owner, *t, slot);
}

// The airports in service of seated, living realms, in unit order, from the
// cache's airport slots.
std::vector<AirportEntry> airport_list(const Match& match, AirCache& cache) {
  std::vector<AirportEntry> out;
  for (const u32 slot : air_slots(match, cache).airports) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.kind != UnitKind::Airport || !seated_alive(match, u.owner)) continue;
    u32 level = 1;
    if (const auto* s = u.data.get_if<UnitData::Structure>()) {
      if (s->pending != 0) continue;
      level = std::max(s->level, 1u);
    }
    out.push_back({u.tile, u.owner, level});
  }
  return out;
}

// Step 4: the hangars rebuild their planes and ground or release their airports.
void produce_and_ground(Match& match, const std::vector<AirportEntry>& airports, const std::map<u32, u32>& out) {
  for (const AirportEntry& a : airports) {
    u32 interval = has_research(match, a.owner, TechId::Aviation) ? FIGHTER_REBUILD_TICKS_AVIATION : FIGHTER_REBUILD_TICKS;
    const u32 level = std::min(a.level, 10u);
    const bool usa = realm_culture(match, a.owner) == Culture::Usa;
    u32 capacity = AIRPORT_FIGHTERS_A_LEVEL * level;
    if (usa) capacity += capacity * PENTAGON_HANGAR_PERCENT / 100;
    const auto flying = out.find(a.tile);
    const u32 aloft = flying == out.end() ? 0 : flying->second;
    capacity = capacity > aloft ? capacity - aloft : 0;
    if (pick_live_on(match, a.tile, PickKind::HardenedHangars)) interval /= 2;
    if (usa) interval /= PENTAGON_REBUILD_SPEED;
    const auto [it, made] = match.air->airport_hangars.try_emplace(a.tile);
    Hangar& h = it->second;
    if (made) h.stock = NEW_HANGAR_STOCK;
    const u32 p = h.progress + level;
    h.stock = std::min(capacity, h.stock + p / interval);
    h.progress = p % interval;
    if (h.grounded != 0) {
      if (match.tick >= h.stamp + GROUNDING_TICKS) {
        h.grounded = 0;
        h.stamp = match.tick;
      }
    } else {
      u32 lost = 0;
      for (const auto& [tick, planes] : h.losses) {
        if (tick + LOSS_WINDOW > match.tick) lost += planes;
      }
      if (lost >= GROUNDING_LOSSES) {
        h.grounded = 1;
        h.stamp = match.tick;
      }
    }
  }
}

bool same_job_kind(const FighterJob& a, const FighterJob& b) { return a.value.index() == b.value.index(); }

struct FighterRun {
  Match& match;
  std::vector<AirportEntry> airports;
  std::vector<std::pair<u32, u16>> listed_at;  // (tile, owner) of the airports, ascending
  SweepLists sweep_lists;
  SupportPlanes support_planes;
  AirCache cache;

  const Hangar* hangar(u32 tile) const {
    const auto it = match.air->airport_hangars.find(tile);
    return it == match.air->airport_hangars.end() ? nullptr : &it->second;
  }
  bool listed(u32 tile, u16 owner) const { return std::binary_search(listed_at.begin(), listed_at.end(), std::pair{tile, owner}); }
  // Some airport stands on the tile.
  bool listed(u32 tile) const {
    const auto at = std::lower_bound(listed_at.begin(), listed_at.end(), std::pair<u32, u16>{tile, 0});
    return at != listed_at.end() && at->first == tile;
  }
  // `wings_fuelled_home` from the cache's wing slots, counted at the first
  // question of the launches: a launch asks it first, so it counts the
  // wings as they stood when the launches began.
  std::map<u32, u32>& fuelled_home(std::optional<std::map<u32, u32>>& out) {
    if (out) return *out;
    std::map<u32, u32>& counts = out.emplace();
    for (const u32 slot : air_slots(match, cache).wings) {
      if (const std::optional<u32> home = fuelled_wing_home(match, match.units[slot])) counts[*home] += 1;
    }
    return counts;
  }
  bool ready_to_launch(const AirportEntry& a, std::optional<std::map<u32, u32>>& out) {
    const Hangar* h = hangar(a.tile);
    if (h == nullptr || h->grounded != 0 || h->stock < WING_PLANES) return false;
    const std::map<u32, u32>& counts = fuelled_home(out);
    const auto it = counts.find(a.tile);
    return (it == counts.end() ? 0 : it->second) < launch_limit(a.level);
  }

  void kill(Unit& u, UnitData::Fighter& f, u32 slot) {
    leave_books(support_planes, sweep_lists, u.owner, f, slot);
    u.alive = false;
  }

  // Step 6.3: a new job on a replan tick, with the books kept.
  void replan(Unit& u, UnitData::Fighter& f, u32 slot) {
    const TileMap& map = *match.map;
    if (const auto t = sweep_of(f.job)) leave_sweep(sweep_lists, u.owner, *t, slot);
    const FighterJob old = f.job;
    const Hangar* home = hangar(f.home);
    if (home == nullptr || !listed(f.home, u.owner)) {
      std::optional<u32> best;
      f64 best_d = 0.0;
      for (const AirportEntry& a : airports) {
        if (a.owner != u.owner) continue;
        const f64 d = sq(f.x, f.y, static_cast<f64>(map.x_of(a.tile)), static_cast<f64>(map.y_of(a.tile)));
        if (!best || d < best_d) {
          best = a.tile;
          best_d = d;
        }
      }
      if (!best) {
        if (const auto a = support_of(old)) take_support(support_planes, u.owner, *a, f.planes);
        u.alive = false;
        return;
      }
      f.home = *best;
      std::tie(f.tx, f.ty) = centre_of(map, f.home);
      f.job = FighterJob::Return{};
    } else if (f.fuel <= 1) {
      f.job = FighterJob::Return{};
      std::tie(f.tx, f.ty) = centre_of(map, f.home);
    } else if (std::holds_alternative<FighterJob::Return>(f.job.value)) {
      // keeps returning
    } else {
      WingAsk ask{.owner = u.owner,
                  .home = f.home,
                  .grounded = home->grounded != 0,
                  .job = f.job,
                  .planes = f.planes,
                  .x = f.x,
                  .y = f.y,
                  .target = std::pair{f.tx, f.ty}};
      if (const auto task = choose_fighter_job(match, ask, support_planes, sweep_lists, cache)) {
        f.job = task->job;
        f.tx = task->x;
        f.ty = task->y;
      } else {
        std::tie(f.tx, f.ty) = centre_of(map, f.home);
        if (home->grounded != 0) {
          f.job = FighterJob::Return{};
        } else {
          f.job = FighterJob::Patrol{};
        }
      }
    }
    // The books: a wing keeping its job only re-enters its sweep list.
    const std::optional<u32> old_front = support_of(old), new_front = support_of(f.job);
    const std::optional<u16> old_swept = sweep_of(old), new_swept = sweep_of(f.job);
    const bool kept = same_job_kind(old, f.job) && old_front == new_front && old_swept == new_swept;
    if (!kept && old_front) take_support(support_planes, u.owner, *old_front, f.planes);
    if (new_swept) sweep_lists[{u.owner, *new_swept}].push_back({f.tx, f.ty, slot});
    if (!kept && new_front) support_planes[{u.owner, *new_front}] += f.planes;
  }

  // Step 6: one wing's tick.
  void fly(u32 slot) {
    const TileMap& map = *match.map;
    {
      Unit& u = match.units[slot];
      if (!is_wing(u)) return;
      auto& f = *u.data.get_if<UnitData::Fighter>();
      if (f.planes == 0 || !seated_alive(match, u.owner)) {
        kill(u, f, slot);
        return;
      }
      if ((match.tick + slot) % REPLAN_PERIOD == 0) {
        replan(u, f, slot);
        if (!u.alive) return;
      }
      if (const auto a = support_of(f.job)) {
        if (const AttackState* q = running_attack(match, *a)) {
          if (const auto c = attack_front_centre(match, *q)) {
            f.tx = c->x;
            f.ty = c->y;
          }
        }
      }
    }
    if (std::holds_alternative<FighterJob::Intercept>(match.units[slot].data.get_if<UnitData::Fighter>()->job.value)) {
      intercept_step(match, cache, slot);
    }
    Unit& u = match.units[slot];
    auto& f = *u.data.get_if<UnitData::Fighter>();
    const u32 fuel = f.fuel > 0 ? f.fuel - 1 : 0;
    // Air raid over hostile land.
    if (u.tile < match.tile_owner.size()) {
      const u16 o = match.tile_owner[u.tile];
      if (o != 0 && o != u.owner && air_hostile(match, cache, o, u.owner)) {
        u32& gauge = air_raid(match)[o];
        gauge = std::min(gauge + RAID_STEP, RAID_MAX);
      }
    }
    // Flight.
    const f64 speed = wing_speed(match, u.owner);
    const f64 d = distance(f.x, f.y, f.tx, f.ty);
    const bool lands = std::holds_alternative<FighterJob::Patrol>(f.job.value) ||
                       std::holds_alternative<FighterJob::Return>(f.job.value);
    if (lands && speed >= d) {
      if (const auto it = match.air->airport_hangars.find(f.home); it != match.air->airport_hangars.end()) {
        it->second.stock += f.planes;
      }
      u.alive = false;
      return;
    }
    const f64 s = stop_distance(f.job);
    if (d > s) {
      const f64 step = std::min(speed, d - s);
      f.x += (f.tx - f.x) / d * step;
      f.y += (f.ty - f.y) / d * step;
    }
    const f64 w = static_cast<f64>(map.width), h = static_cast<f64>(map.height);
    f.x = std::clamp(f.x, 0.5, w - 0.5);
    f.y = std::clamp(f.y, 0.5, h - 0.5);
    const u32 cx = sat_cast<u32>(f.x), cy = sat_cast<u32>(f.y);
    if (cx < map.width && cy < map.height) u.tile = cy * map.width + cx;
    f.fuel = fuel;
  }

  // Step 12: the airports whose turn it is send a wing.
  void launch() {
    const TileMap& map = *match.map;
    std::optional<std::map<u32, u32>> wings_out;
    for (usize k = 0; k < airports.size(); ++k) {
      const AirportEntry& a = airports[k];
      if ((static_cast<u32>(k) + match.tick) % REPLAN_PERIOD != 0) continue;
      if (!ready_to_launch(a, wings_out)) continue;
      const auto [cx, cy] = centre_of(map, a.tile);
      const WingAsk ask{.owner = a.owner, .home = a.tile, .job = FighterJob::Patrol{}, .x = cx, .y = cy};
      const std::optional<WingTask> task = choose_fighter_job(match, ask, support_planes, sweep_lists, cache);
      if (!task) continue;
      const f64 reach = distance(cx, cy, task->x, task->y);
      const bool engage = std::holds_alternative<FighterJob::Engage>(task->job.value);
      bool skip = false;
      for (const AirportEntry& b : airports) {
        if (b.tile == a.tile || b.owner != a.owner || !ready_to_launch(b, wings_out)) continue;
        const auto [bx, by] = centre_of(map, b.tile);
        if (!(distance(bx, by, task->x, task->y) < reach)) continue;
        if (engage || !airport_contested(match, cache, b.tile)) {
          skip = true;
          break;
        }
      }
      if (skip) continue;
      (*wings_out)[a.tile] += 1;
      match.air->airport_hangars[a.tile].stock -= WING_PLANES;
      const u32 slot = create_unit(match, UnitKind::Fighter, a.owner, a.tile,
                                   UnitData::Fighter{.home = a.tile,
                                                     .x = cx,
                                                     .y = cy,
                                                     .planes = WING_PLANES,
                                                     .fuel = WING_FUEL,
                                                     .job = task->job,
                                                     .tx = task->x,
                                                     .ty = task->y});
      if (match.flow_log_on) {
        FlowRecord record;
        record.kind = FLOW_WING_LAUNCHED;
        record.a = a.owner;
        record.words[0] = unit_id_of(match, slot);
        match.flow_log.push_back(record);
      }
      if (const auto t = sweep_of(task->job)) sweep_lists[{a.owner, *t}].push_back({task->x, task->y, slot});
      if (const auto id = support_of(task->job)) support_planes[{a.owner, *id}] += WING_PLANES;
    }
  }
};

}  // namespace

void fighters_stage(Match& match) {
  FighterRun st{.match = match, .airports = {}, .listed_at = {}, .sweep_lists = {}, .support_planes = {}, .cache = {}};
  // The wings in slot order: the launches below add theirs to the cache.
  const std::vector<u32>& wings = air_slots(match, st.cache).wings;
  // 1. Sweep lists.
  for (const u32 slot : wings) {
    const Unit& u = match.units[slot];
    if (!u.alive) continue;
    const auto* f = u.data.get_if<UnitData::Fighter>();
    if (f == nullptr) continue;
    if (const auto t = sweep_of(f->job)) st.sweep_lists[{u.owner, *t}].push_back({f->tx, f->ty, slot});
  }
  // 2. Airports; hangars of airports that no longer qualify go.
  st.airports = airport_list(match, st.cache);
  for (const AirportEntry& a : st.airports) st.listed_at.emplace_back(a.tile, a.owner);
  std::sort(st.listed_at.begin(), st.listed_at.end());
  std::erase_if(match.air->airport_hangars, [&](const auto& e) { return !st.listed(e.first); });
  // 3. Planes out.
  std::map<u32, u32> out;
  for (const u32 slot : wings) {
    const Unit& u = match.units[slot];
    if (is_wing(u)) out[u.data.get_if<UnitData::Fighter>()->home] += u.data.get_if<UnitData::Fighter>()->planes;
  }
  // 4. Production and grounding.
  produce_and_ground(match, st.airports, out);
  // 5. Support planes.
  for (const u32 slot : wings) {
    const Unit& u = match.units[slot];
    if (!is_wing(u)) continue;
    const auto& f = *u.data.get_if<UnitData::Fighter>();
    if (const auto a = support_of(f.job)) st.support_planes[{u.owner, *a}] += f.planes;
  }
  // 6. The wings (a wing's tick adds no unit; the list is read by place, as
  // the cache's questions may look for new slots).
  const usize flying = air_slots(match, st.cache).wings.size();
  for (usize k = 0; k < flying; ++k) st.fly(wings[k]);
  // 7. The raid gauges fall.
  std::map<u16, u32>& raid = air_raid(match);
  for (auto it = raid.begin(); it != raid.end();) {
    if (it->second > 0) it->second -= 1;
    it = it->second == 0 ? raid.erase(it) : std::next(it);
  }
  // 8-10. Fights, SAM fire, and the SAMs whose rest is over.
  air_battles(match, st.cache);
  sam_fire(match, st.cache);
  std::erase_if(match.air->sam_ready_at, [&match](const auto& e) { return match.tick >= e.second; });
  // 11. Sweep lists keep their live wings.
  for (auto& [pair, list] : st.sweep_lists) {
    std::erase_if(list, [&match](const SweepEntry& e) { return e.slot >= match.units.size() || !match.units[e.slot].alive; });
  }
  // 12, 13. Launches and the air balance.
  st.launch();
  support_balance(match, st.cache);
}

std::optional<std::string_view> apply_air_stance(Match& match, u16 realm, u32 tile, bool grounded) {
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || u->kind != UnitKind::Airport) return "no airport there";
  if (u->owner != realm) return "not your airport";
  Hangar& h = match.air->airport_hangars[tile];
  const u8 wanted = grounded ? 1 : 0;
  if (h.grounded != wanted) {
    h.grounded = wanted;
    h.stamp = match.tick;
  }
  return std::nullopt;
}

std::set<u32> airports_ready(const Match& match) {
  const std::map<u32, u32> wings_out = wings_fuelled_home(match);
  std::set<u32> tiles;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Airport) continue;
    u32 level = 1;
    if (const auto* s = u.data.get_if<UnitData::Structure>()) {
      if (s->pending != 0) continue;
      level = s->level;
    }
    const auto h = match.air->airport_hangars.find(u.tile);
    if (h == match.air->airport_hangars.end() || h->second.grounded != 0 || h->second.stock < WING_PLANES) continue;
    const auto it = wings_out.find(u.tile);
    if ((it == wings_out.end() ? 0 : it->second) < launch_limit(level)) tiles.insert(u.tile);
  }
  return tiles;
}

bool airport_free_for(const Match& match, u32 airport, u16 realm, u16 focus_realm) {
  if (!airport_contested(match, airport)) return true;
  const auto [cx, cy] = centre_of(*match.map, airport);
  std::optional<u16> nearest;
  f64 best = 0.0;
  for (const Unit& u : match.units) {
    if (!is_wing(u) || !air_hostile(match, realm, u.owner)) continue;
    const auto& f = *u.data.get_if<UnitData::Fighter>();
    const f64 d = sq(cx, cy, f.x, f.y);
    if (d > ENGAGE_RADIUS_SQ) continue;
    if (!nearest || d < best) {
      nearest = u.owner;
      best = d;
    }
  }
  return nearest == focus_realm;
}

}  // namespace wq::sim
