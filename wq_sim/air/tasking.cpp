// What a wing does next: fight a hostile wing close by, cover the front that
// needs planes most, then hunt cargo planes or sweep the focused realm's border.

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/air/common.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr f64 DISTANCE_SCALE = 150.0;
constexpr f64 KEEP_COVERAGE = 0.5;

struct Front {
  f64 x = 0.0;
  f64 y = 0.0;
  f64 coverage = 0.0;
  f64 priority = 0.0;
  u32 attack = 0;
  bool in_reach = false;
  bool current = false;
  bool saturated = false;
};

std::optional<WingTask> engage(const Match& match, const WingAsk& ask, AirCache& cache) {
  const Unit* best = nullptr;
  f64 best_d = 0.0;
  for (const u32 slot : air_slots(match, cache).wings) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.kind != UnitKind::Fighter) continue;
    const auto* f = u.data.get_if<UnitData::Fighter>();
    if (f == nullptr) continue;
    const f64 d = sq(ask.x, ask.y, f->x, f->y);
    if (d > ENGAGE_RADIUS_SQ || !air_hostile(match, cache, ask.owner, u.owner)) continue;
    if (best == nullptr || d < best_d) {
      best = &u;
      best_d = d;
    }
  }
  if (best == nullptr) return std::nullopt;
  const auto* f = best->data.get_if<UnitData::Fighter>();
  return WingTask{.job = FighterJob::Engage{}, .x = f->x, .y = f->y};
}

std::vector<Front> fronts(const Match& match, const WingAsk& ask, const SupportPlanes& support_planes) {
  const std::optional<u16> focus = valid_focus(match, ask.owner);
  const auto [hx, hy] = centre_of(*match.map, ask.home);
  const f64 reach = structure_reach(match, ask.home);
  const auto* current = std::get_if<FighterJob::Support>(&ask.job.value);
  std::vector<Front> out;
  for (const AttackState& a : match.attacks) {
    if (a.finished || !(a.troops >= 1.0)) continue;
    bool defending = false;
    if (a.attacker == ask.owner) {
      if (a.target == 0) continue;
    } else if (a.target == ask.owner) {
      defending = true;
    } else {
      continue;
    }
    if (focus && !(a.attacker == ask.owner && a.target == *focus) && !(a.attacker == *focus && a.target == ask.owner)) {
      continue;
    }
    const auto c = attack_front_centre(match, a);
    if (!c) continue;
    Front fr{.x = c->x, .y = c->y, .attack = a.id};
    const f64 d = distance(hx, hy, fr.x, fr.y);
    fr.in_reach = reach >= d;
    fr.current = current != nullptr && current->attack == a.id;
    if (!fr.in_reach && !fr.current) continue;
    auto it = support_planes.find({ask.owner, a.id});
    u32 assigned = it == support_planes.end() ? 0 : it->second;
    if (fr.current) assigned = assigned > ask.planes ? assigned - ask.planes : 0;
    const f64 needed = air_pace_figure(match, ask.owner, a, focus.has_value());
    const f64 have = static_cast<f64>(assigned);
    fr.coverage = have / needed;
    fr.saturated = have >= needed;
    fr.priority = a.troops * (defending ? 1.5 : 1.0) / (1.0 + d / DISTANCE_SCALE);
    out.push_back(fr);
  }
  return out;
}

f64 score(const Front& f) { return f.coverage < 1.0 ? f.priority * (1.0 - f.coverage) : f.priority; }

bool better(const Front& a, const Front& b) {
  const bool a_open = a.coverage < 1.0, b_open = b.coverage < 1.0;
  if (a_open != b_open) return a_open;
  const auto order = total_cmp(score(a), score(b));
  if (order != 0) return order > 0;
  return a.attack < b.attack;
}

WingTask support_task(const Front& f) { return {.job = FighterJob::Support{f.attack}, .x = f.x, .y = f.y}; }

}  // namespace

std::optional<WingTask> choose_fighter_job(const Match& match, const WingAsk& ask, const SupportPlanes& support_planes,
                                           const SweepLists& sweep_lists, AirCache& cache) {
  // 1. A hostile wing close by.
  if (auto task = engage(match, ask, cache)) return task;
  // 2. Grounded, or a launch from a contested airport.
  if (ask.grounded) return std::nullopt;
  if (ask.planes == 0 && airport_contested(match, cache, ask.home)) return std::nullopt;
  // 3-5. The fronts.
  const std::vector<Front> all = fronts(match, ask, support_planes);
  const auto current = std::find_if(all.begin(), all.end(), [](const Front& f) { return f.current; });
  if (current != all.end()) {
    const bool needier = std::any_of(all.begin(), all.end(), [&](const Front& f) {
      return f.attack != current->attack && f.in_reach && f.coverage < KEEP_COVERAGE;
    });
    if (!current->saturated || !needier) return support_task(*current);
  }
  const Front* best = nullptr;
  for (const Front& f : all) {
    if (!f.in_reach) continue;
    if (best == nullptr || better(f, *best)) best = &f;
  }
  if (best != nullptr) return support_task(*best);
  // 6. No front: cargo planes, then a sweep of the focused realm.
  const TileMap& map = *match.map;
  const auto [hx, hy] = centre_of(map, ask.home);
  const f64 reach = structure_reach(match, ask.home);
  const Part3Off& off = match.settings.part3_off;
  const std::optional<u16> focus = valid_focus(match, ask.owner);
  if (!focus || !off.focus_cargo) {
    if (const auto p = find_trade_plane(match, cache, ask.owner, hx, hy, reach)) {
      return WingTask{.job = FighterJob::Intercept{}, .x = p->first, .y = p->second};
    }
  }
  if (!focus || off.sweeps) return std::nullopt;
  const auto* swept = std::get_if<FighterJob::Sweep>(&ask.job.value);
  if (swept != nullptr && swept->target == *focus && ask.target) {
    const u32 cx = sat_cast<u32>(ask.target->first), cy = sat_cast<u32>(ask.target->second);
    if (cx < map.width && cy < map.height) {
      const u32 t = cy * map.width + cx;
      if (match.tile_owner[t] == *focus && sam_free_tile(match, ask.owner, t)) {
        return WingTask{.job = ask.job, .x = ask.target->first, .y = ask.target->second};
      }
    }
  }
  const std::optional<u32> tile = sweep_search(match, ask.owner, *focus, ask.home, sweep_lists, cache);
  if (!tile) return std::nullopt;
  const auto [tx, ty] = centre_of(map, *tile);
  return WingTask{.job = FighterJob::Sweep{*focus}, .x = tx, .y = ty};
}

const AirSlots& air_slots(const Match& match, AirCache& cache) {
  AirSlots& s = cache.slots;
  const usize n = match.units.size();
  if (n < s.seen) s = AirSlots{};
  for (; s.seen < n; ++s.seen) {
    const auto slot = static_cast<u32>(s.seen);
    const Unit& u = match.units[slot];
    if (u.kind == UnitKind::Airport) s.airports.push_back(slot);
    // A wing's record marks a wing for the sweep lists whatever the kind.
    if (u.kind == UnitKind::Fighter || u.data.get_if<UnitData::Fighter>() != nullptr) {
      s.wings.push_back(slot);
      continue;
    }
    switch (u.kind) {
      case UnitKind::TradePlane:
        s.planes.push_back(slot);
        break;
      case UnitKind::SamLauncher:
        s.sams.push_back(slot);
        break;
      default:
        break;
    }
  }
  return s;
}

bool air_hostile(const Match& match, AirCache& cache, u16 a, u16 b) {
  if (cache.hostile.empty()) {
    cache.realms = match.players.size();
    cache.hostile.assign(cache.realms * cache.realms, 0);
  }
  if (a >= cache.realms || b >= cache.realms) return air_hostile(match, a, b);
  u8& known = cache.hostile[a * cache.realms + b];
  if (known == 0) known = air_hostile(match, a, b) ? 2 : 1;
  return known == 2;
}

bool sam_free_tile(const Match& match, u16 realm, u32 tile) {
  return std::none_of(match.units.begin(), match.units.end(), [&](const Unit& u) {
    return hostile_sam(match, realm, u) && reach_covers(*match.map, u.tile, sam_reach(match, u), tile);
  });
}

bool air::hostile_sam(const Match& match, u16 realm, const Unit& u) {
  return sam_ready_to_fire(u) && air_hostile(match, realm, u.owner);
}

air::SamCover::SamCover(const Match& match, u16 realm) : map_(match.map.get()) {
  for (const Unit& u : match.units) {
    if (hostile_sam(match, realm, u)) sites_.push_back({u.tile, sam_reach(match, u)});
  }
}

bool air::SamCover::covers(u32 tile) const {
  return std::any_of(sites_.begin(), sites_.end(),
                     [&](const Site& s) { return reach_covers(*map_, s.tile, s.reach, tile); });
}

}  // namespace wq::sim
