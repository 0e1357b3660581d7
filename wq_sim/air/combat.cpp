// The fights of the fighters stage: cargo planes hunted down, hostile wings
// shooting at each other, and the air balance that the wings over a front lend
// to its attack.

#include <algorithm>

#include "wq_sim/air/air.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/air/common.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr f64 INTERCEPT_RADIUS_SQ = 16.0;
constexpr f64 INTERCEPT_CHANCE = 0.2;
constexpr f64 BATTLE_RADIUS_SQ = 36.0;
constexpr f64 KILL_FACTOR = 0.08;
constexpr f64 SUPPORT_RADIUS_SQ = 196.0;
constexpr u32 COMBAT_SAM_REST_TICKS = 30;

// The cargo planes the realm's wings may hunt: hostile in the air, of the
// focused realm while a focus holds, none at all under a focus with the
// cargo hunt switched off.
bool huntable(const Match& match, AirCache& cache, u16 realm, const Unit& u) {
  if (!u.alive || u.kind != UnitKind::TradePlane || u.data.get_if<UnitData::TradePlane>() == nullptr) return false;
  if (!air_hostile(match, cache, realm, u.owner)) return false;
  if (const auto focus = valid_focus(match, realm)) return !match.settings.part3_off.focus_cargo && u.owner == *focus;
  return true;
}

// The slot of the nearest huntable plane within the squared radius (none for
// any distance), among the cargo planes the cache lists.
std::optional<u32> nearest_plane(const Match& match, AirCache& cache, u16 realm, f64 x, f64 y,
                                 std::optional<f64> radius_sq) {
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const u32 slot : air_slots(match, cache).planes) {
    const Unit& u = match.units[slot];
    const auto* p = u.data.get_if<UnitData::TradePlane>();
    if (!u.alive || u.kind != UnitKind::TradePlane || p == nullptr) continue;
    const f64 d = sq(x, y, p->x, p->y);
    if ((radius_sq && d > *radius_sq) || !huntable(match, cache, realm, u)) continue;
    if (!best || d < best_d) {
      best = slot;
      best_d = d;
    }
  }
  return best;
}

}  // namespace

void fighter_lose_planes(Match& match, u32 slot, u32 n, u16 by) {
  Unit& u = match.units[slot];
  auto* f = u.data.get_if<UnitData::Fighter>();
  if (f == nullptr) return;
  const u32 had = f->planes;
  const u32 lost = std::min(had, n);
  f->planes -= lost;
  const bool downed = n >= had;
  if (downed) u.alive = false;
  match.events.push_back(
      events::FlightHit{.owner = u.owner, .x = f->x, .y = f->y, .lost = lost, .by = by, .downed = downed});
}

std::optional<std::pair<f64, f64>> find_trade_plane(const Match& match, u16 realm, f64 x, f64 y, f64 radius) {
  AirCache cache;
  return find_trade_plane(match, cache, realm, x, y, radius);
}

std::optional<std::pair<f64, f64>> find_trade_plane(const Match& match, AirCache& cache, u16 realm, f64 x, f64 y,
                                                    f64 radius) {
  const auto slot = nearest_plane(match, cache, realm, x, y, radius * radius);
  if (!slot) return std::nullopt;
  const auto* p = match.units[*slot].data.get_if<UnitData::TradePlane>();
  return std::pair{p->x, p->y};
}

void intercept_step(Match& match, AirCache& cache, u32 slot) {
  Unit& w = match.units[slot];
  auto* f = w.data.get_if<UnitData::Fighter>();
  if (f == nullptr) return;
  const u16 realm = w.owner;
  const auto centre = centre_of(*match.map, f->home);
  const auto cx = centre.first, cy = centre.second;
  const auto patrol = [&] {
    f->job = FighterJob::Patrol{};
    f->tx = cx;
    f->ty = cy;
  };
  if (valid_focus(match, realm) && match.settings.part3_off.focus_cargo) return patrol();
  const auto p = find_trade_plane(match, cache, realm, cx, cy, structure_reach(match, f->home));
  if (!p) return patrol();
  f->job = FighterJob::Intercept{};
  f->tx = p->first;
  f->ty = p->second;
  if (sq(f->x, f->y, p->first, p->second) > INTERCEPT_RADIUS_SQ) return;
  if (!(rng_unit(match.rng) < INTERCEPT_CHANCE)) return;
  const auto victim = nearest_plane(match, cache, realm, p->first, p->second, std::nullopt);
  if (!victim) return;
  Unit& plane = match.units[*victim];
  plane.alive = false;
  match.events.push_back(events::UnitDestroyed{
      .owner = plane.owner, .kind = UnitKind::TradePlane, .tile = plane.tile, .by = realm, .troops = 0.0});
}

void air_battles(Match& match) {
  AirCache cache;
  air_battles(match, cache);
}

void air_battles(Match& match, AirCache& cache) {
  std::vector<u32> wings;
  for (const u32 slot : air_slots(match, cache).wings) {
    const Unit& u = match.units[slot];
    if (u.alive && u.kind == UnitKind::Fighter) wings.push_back(slot);
  }
  for (usize i = 0; i < wings.size(); ++i) {
    for (usize j = i + 1; j < wings.size(); ++j) {
      Unit& a = match.units[wings[i]];
      Unit& b = match.units[wings[j]];
      if (!a.alive || !b.alive) continue;
      const auto* fa = a.data.get_if<UnitData::Fighter>();
      const auto* fb = b.data.get_if<UnitData::Fighter>();
      if (fa == nullptr || fb == nullptr || sq(fa->x, fa->y, fb->x, fb->y) > BATTLE_RADIUS_SQ) continue;
      if (!air_hostile(match, cache, a.owner, b.owner)) continue;
      const f64 pa = static_cast<f64>(fa->planes), pb = static_cast<f64>(fb->planes);
      const f64 s = pa + pb;
      if (pa * KILL_FACTOR / s > rng_unit(match.rng)) fighter_lose_planes(match, wings[j], 1, a.owner);
      if (!b.alive) continue;
      if (pb * KILL_FACTOR / s > rng_unit(match.rng)) fighter_lose_planes(match, wings[i], 1, b.owner);
    }
  }
}

void sam_fire(Match& match) {
  AirCache cache;
  sam_fire(match, cache);
}

void sam_fire(Match& match, AirCache& cache) {
  struct Sam {
    u32 tile;
    u16 owner;
    f64 reach;
    f64 chance;
    u32 salvo;
  };
  const AirSlots& slots = air_slots(match, cache);
  std::vector<Sam> sams;
  for (const u32 slot : slots.sams) {
    const Unit& u = match.units[slot];
    if (sam_ready_to_fire(u)) sams.push_back({u.tile, u.owner, sam_reach(match, u), sam_hit_chance(match, u), sam_salvo(match, u)});
  }
  // The wings in slot order. Fire only takes planes and wings away, so a slot
  // that is no wing now never becomes one; each look checks the slot again.
  std::vector<u32> wings;
  for (const u32 slot : slots.wings) {
    if (is_wing(match.units[slot])) wings.push_back(slot);
  }
  for (const Sam& sam : sams) {
    if (const auto it = match.air->sam_ready_at.find(sam.tile); it != match.air->sam_ready_at.end() && it->second > match.tick) {
      continue;
    }
    const auto [cx, cy] = centre_of(*match.map, sam.tile);
    std::optional<u32> target;
    for (const u32 slot : wings) {
      const Unit& u = match.units[slot];
      if (!is_wing(u)) continue;
      const auto& f = *u.data.get_if<UnitData::Fighter>();
      if (root_within(sq(cx, cy, f.x, f.y), sam.reach) && air_hostile(match, cache, sam.owner, u.owner)) {
        target = slot;
        break;
      }
    }
    if (!target) continue;
    match.air->sam_ready_at[sam.tile] = match.tick + COMBAT_SAM_REST_TICKS;
    const bool hit = sam.chance > rng_unit(match.rng);
    const Unit& w = match.units[*target];
    const auto& f = *w.data.get_if<UnitData::Fighter>();
    match.events.push_back(events::SamFired{.tile = sam.tile,
                                            .owner = sam.owner,
                                            .target_owner = w.owner,
                                            .x = f.x,
                                            .y = f.y,
                                            .hit = hit,
                                            .aim = SamAim::Flight{},
                                            .ticks = 0});
    if (!hit) continue;
    const u32 before = f.planes;
    const u32 home = f.home;
    fighter_lose_planes(match, *target, sam.salvo, sam.owner);
    if (const auto h = match.air->airport_hangars.find(home); h != match.air->airport_hangars.end()) {
      const u32 now = match.tick;
      std::erase_if(h->second.losses, [now](const auto& e) { return e.first + LOSS_WINDOW <= now; });
      h->second.losses.emplace_back(now, std::min(before, sam.salvo));
    }
  }
}

void support_balance(Match& match) {
  AirCache cache;
  support_balance(match, cache);
}

void support_balance(Match& match, AirCache& cache) {
  std::map<u32, f64> balance;
  for (const u32 slot : air_slots(match, cache).wings) {
    const Unit& u = match.units[slot];
    if (!is_wing(u)) continue;
    const auto& f = *u.data.get_if<UnitData::Fighter>();
    const auto* job = std::get_if<FighterJob::Support>(&f.job.value);
    if (job == nullptr || sq(f.x, f.y, f.tx, f.ty) > SUPPORT_RADIUS_SQ) continue;
    const AttackState* a = running_attack(match, job->attack);
    if (a == nullptr) continue;
    const f64 sign = u.owner == a->attacker ? 1.0 : u.owner == a->target ? -1.0 : 0.0;
    const f64 w = has_research(match, u.owner, TechId::JetAge) ? JET_COVER : 1.0;
    const f64 tiles = static_cast<f64>(std::max<usize>(attack_front_tiles(*a).size(), 1));
    f64 amount = static_cast<f64>(f.planes) / 10.0 * 60.0 * w / tiles;
    const AirSupport weight = air_support_strength(match, f.home);
    if (weight.first != weight.second) amount = amount * weight.first / weight.second;
    balance[job->attack] += sign * amount;
  }
  for (auto& entry : balance) {
    const auto id = entry.first;
    auto& value = entry.second;
    f64 lo = -1.0, hi = 1.0;
    const auto a = std::find_if(match.attacks.begin(), match.attacks.end(), [id](const AttackState& q) { return q.id == id; });
    if (a != match.attacks.end() && a->attacker != 0 && a->target != 0) {
      if (match.players[a->target].air_focus == a->attacker) lo = -1.5;
      if (match.players[a->attacker].air_focus == a->target) hi = 1.5;
    }
    value = std::min(hi, std::max(lo, value));
  }
  match.air->air_balance = std::move(balance);
}

}  // namespace wq::sim
