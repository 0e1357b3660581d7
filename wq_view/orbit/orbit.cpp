// The orbit overlay's state and its steps (see orbit.h).

#include "wq_view/orbit/orbit.h"

#include "wq_sim/game/space_record.h"
#include "wq_view/orbit/orbit_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "wq_render/barrel_clearance.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"

namespace wq::view {
namespace {

namespace ev = sim::events;
using render::lowbias32;
using sim::UnitKind;
using namespace orbit_parts;

constexpr usize MOST_WRECKS = 16, MOST_RUINS = 64;

XY narrow(std::pair<f64, f64> p) { return {static_cast<f32>(p.first), static_cast<f32>(p.second)}; }

// A product clamped to the u32 range before the conversion.
u32 to_u32(f64 v) {
  if (!(v > 0.0)) return 0;
  return v >= 4294967295.0 ? std::numeric_limits<u32>::max() : static_cast<u32>(v);
}

u32 id_of(const sim::Match& m, usize slot) { return sim::unit_id_of(m, static_cast<u32>(slot)); }

bool live_of(const sim::Unit& u, UnitKind kind) { return u.alive && u.kind == kind; }

// The first live Wanderburg of the realm standing on the tile.
std::optional<u32> wanderburg_on(const sim::Match& m, u16 realm, u32 tile) {
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    if (live_of(u, UnitKind::Fortress) && u.owner == realm && u.tile == tile) return id_of(m, s);
  }
  return std::nullopt;
}

void add_wreck(OrbitState& o, const sim::Match& m, u32 tile) {
  // The dead Wanderburg on the tile that has a shown place, else any, the highest id.
  std::optional<u32> best;
  bool best_shown = false;
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    if (u.alive || u.kind != UnitKind::Fortress || u.tile != tile) continue;
    const u32 id = id_of(m, s);
    const bool shown = o.burgs.contains(id);
    if (!best || (shown && !best_shown) || (shown == best_shown && id > *best)) best = id, best_shown = shown;
  }
  Wreck w{.at = view::orbit_parts::centre_of(*m.map, tile), .seed = lowbias32(tile ^ 0x00777ec5u), .tick = m.tick};
  if (best) {
    if (const auto b = o.burgs.find(*best); b != o.burgs.end()) w.at = b->second;
    const auto h = o.hulls.find(*best);
    w.hull = h != o.hulls.end() ? h->second : 0.0f;
    const auto t = o.turrets.find(*best);
    w.turret = t != o.turrets.end() ? t->second : w.hull;
  }
  if (o.wrecks.size() >= MOST_WRECKS) o.wrecks.erase(o.wrecks.begin());
  o.wrecks.push_back(w);
}

void add_salvo(OrbitState& o, const sim::Match& m, const ev::SatelliteShotAt& shot, const OrbitColour& colour) {
  if (shot.unit >= m.units.size()) return;
  const sim::Unit& sat = m.units[shot.unit];
  XY point;
  if (const auto s = o.sats.find(id_of(m, shot.unit)); s != o.sats.end()) {
    point = s->second;
  } else if (const auto* d = sat.data.get_if<sim::UnitData::Satellite>()) {
    point = {static_cast<f32>(d->x), static_cast<f32>(d->y)};
  } else {
    return;
  }
  o.salvos.push_back({colour(shot.owner), nearest_sam_launcher(m, shot.by, point), point, m.tick});
}

void take_event(OrbitState& o, const sim::Match& m, f32 time, const sim::Event& e, const OrbitColour& colour) {
  const sim::TileMap& map = *m.map;
  const u32 tick = m.tick;
  if (const auto* up = e.get_if<ev::SatelliteUp>()) {
    o.climbs.push_back({colour(up->owner), view::orbit_parts::centre_of(map, up->tile), time, tick});
  } else if (const auto* down = e.get_if<ev::SatelliteDown>()) {
    const u32 seed = lowbias32(tick ^ to_u32(down->at.second * 977.0) ^ to_u32(down->at.first * 131.0));
    o.sat_wrecks.push_back({colour(down->owner), narrow(down->at), seed, tick});
  } else if (const auto* shot = e.get_if<ev::SatelliteShotAt>()) {
    if (shot->hit) add_salvo(o, m, *shot, colour);
  } else if (const auto* strike = e.get_if<ev::OrbitalStrike>()) {
    const StrikeKey key{strike->owner, strike->victim, strike->from_high ? 1 : 0, strike->tile, strike->tiles};
    if (const auto s = o.seen.find(key); s != o.seen.end()) o.afterglows.push_back({s->second, tick});
    const auto t = o.told.find(key);
    const f64 d = strike->killed - (t != o.told.end() ? t->second : 0.0);
    if (d >= 1.0) o.casualties.push_back({d, narrow(strike->at), time, tick});
    o.tolls.push_back({strike->killed, narrow(strike->at), time, tick, strike->victim});
  } else if (const auto* flat = e.get_if<ev::BeamFlattened>()) {
    if (o.ruins.size() >= MOST_RUINS) o.ruins.erase(o.ruins.begin());
    o.ruins.push_back({view::orbit_parts::centre_of(map, flat->tile), lowbias32(flat->tile ^ 0x0f1a77e2u), tick,
                       static_cast<u8>(flat->from_high ? 1 : 0), flat->kind});
  } else if (const auto* beamed = e.get_if<ev::Beamed>()) {
    const XY from = narrow(beamed->from);
    o.jam_sources[beamed->victim] = {beamed->owner, from};
    if (beamed->spots.empty()) o.beams.push_back({colour(beamed->owner), from, from, time, tick});
    for (u32 spot : beamed->spots)
      o.beams.push_back({colour(beamed->owner), from, view::orbit_parts::centre_of(map, spot), time, tick});
  } else if (const auto* taken = e.get_if<ev::UnitCaptured>()) {
    if (taken->kind != UnitKind::Fortress) return;
    if (const std::optional<u32> id = wanderburg_on(m, taken->to, taken->tile)) {
      std::erase_if(o.handovers, [&](const Handover& h) { return h.unit == *id; });
      o.handovers.push_back({colour(taken->from), *id, tick});
    }
  } else if (const auto* hit = e.get_if<ev::FortressHit>()) {
    if (!std::holds_alternative<sim::FortressHitCause::Gun>(hit->cause.value)) return;
    if (const std::optional<u32> slot = sim::fortress_of(m, hit->by)) o.duel_shots[id_of(m, *slot)] = tick;
  } else if (const auto* wrecked = e.get_if<ev::FortressWrecked>()) {
    add_wreck(o, m, wrecked->tile);
  } else if (const auto* gone = e.get_if<ev::FortressDestroyed>()) {
    add_wreck(o, m, gone->tile);
  } else if (const auto* destroyed = e.get_if<ev::UnitDestroyed>()) {
    if (destroyed->kind == UnitKind::Fortress) add_wreck(o, m, destroyed->tile);
  }
}

bool live_wanderburg(const sim::Match& m, u32 id) {
  const sim::UnitSlot s = sim::unit_slot_index(m, id);
  return s.found && live_of(m.units[s.slot], UnitKind::Fortress);
}

template <class T, class Keep>
void age(std::vector<T>& list, Keep keep) {
  std::erase_if(list, [&](const T& e) { return !keep(e); });
}

bool is_walking(const sim::Match& m, const sim::Unit& u) {
  const auto* f = u.data.get_if<sim::UnitData::Fortress>();
  return f != nullptr && !f->path.empty() && m.tick >= std::max({f->stunned_until, f->ready_at, f->refit_until});
}

Walk& walk_of(OrbitState& o, const sim::Match& m, const sim::Unit& u, u32 id) {
  const auto [it, made] = o.walks.try_emplace(id);
  if (made) {
    it->second.walking = is_walking(m, u);
    it->second.since = m.tick;
    it->second.stir_from = it->second.walking ? 1.0f : 0.0f;
  }
  return it->second;
}

// Each walking Wanderburg leaves a puff a tick, kept for 7 ticks; the walks of
// the Wanderburgs gone are dropped.
void walk_dust(OrbitState& o, const sim::Match& m) {
  const u32 tick = m.tick;
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    if (!live_of(u, UnitKind::Fortress)) continue;
    const u32 id = id_of(m, s);
    Walk& w = walk_of(o, m, u, id);
    const bool walking = is_walking(m, u);
    if (walking != w.walking) {
      w.stir_from = walk_stir(w, tick, 0.0f);
      w.walking = walking;
      w.since = tick;
    }
    if (walking && std::none_of(w.dust.begin(), w.dust.end(), [&](const DustPuff& p) { return p.tick == tick; })) {
      const auto b = o.burgs.find(id);
      const auto h = o.hulls.find(id);
      w.dust.push_back({b != o.burgs.end() ? b->second : view::orbit_parts::centre_of(*m.map, u.tile),
                        h != o.hulls.end() ? h->second : 0.0f, tick % 2 == 1 ? 1.0f : -1.0f, tick});
    }
    std::erase_if(w.dust, [&](const DustPuff& p) { return tick - p.tick > 7; });
  }
  drop_stale_smoothing(o.walks, m, UnitKind::Fortress);
}

// The forecast a viewer sees of a Wanderburg: the full one by its owner while it
// is not holding, else the brief one.
std::optional<sim::FortressBrief> seen_forecast(const OrbitState& o, const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  const auto* f = u.data.get_if<sim::UnitData::Fortress>();
  if (o.viewer && *o.viewer == u.owner && (f == nullptr || !f->hold)) {
    if (const std::optional<sim::FortressForecast> full = sim::fortress_forecast(m, slot)) return full->brief;
    return std::nullopt;
  }
  return sim::fortress_forecast_brief(m, slot);
}

void rebuild_sieges_and_charges(OrbitState& o, const sim::Match& m) {
  o.sieges = wanderburgs_by_id(m);
  o.charges.clear();
  for (const view::orbit_parts::LiveWanderburg& burg : live_wanderburgs(m)) {
    if (!burg.data->charge_from) continue;
    // Only a strike draws a line: a gun duel or no plan charges nothing here.
    const std::optional<sim::FortressBrief> seen = seen_forecast(o, m, burg.slot);
    if (!seen || seen->plan.gun || seen->plan.target.kind == sim::TARGET_NONE) continue;
    Charge c{*seen, {}};
    if (o.viewer && *o.viewer == burg.unit->owner) c.tiles = sim::shot_footprint(m, *seen);
    o.charges.emplace_hint(o.charges.end(), burg.id, std::move(c));
  }
}

}  // namespace

namespace orbit_parts {
std::vector<view::orbit_parts::LiveWanderburg> live_wanderburgs(const sim::Match& m) {
  std::vector<view::orbit_parts::LiveWanderburg> out;
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    const auto* f = u.data.get_if<sim::UnitData::Fortress>();
    if (live_of(u, UnitKind::Fortress) && f != nullptr) out.push_back({static_cast<u32>(s), id_of(m, s), &u, f});
  }
  return out;
}
}  // namespace orbit_parts

StrikeKey strike_key(const sim::Sweep& s) {
  return {s.owner, s.victim, s.from_high ? 1 : 0, s.path.empty() ? 0 : s.path.back(), static_cast<u32>(s.path.size())};
}

void prune_trail_marks(std::map<TrailKey, f64>& marks, std::span<const sim::Sweep> strikes) {
  std::erase_if(marks, [&](const auto& entry) {
    return std::none_of(strikes.begin(), strikes.end(), [&](const sim::Sweep& s) { return strike_key(s) == entry.first; });
  });
}

std::pair<XY, u32> strike_head(const sim::Match& m, const sim::Sweep& s, f32 age) {
  const u32 n = static_cast<u32>(s.path.size());
  if (n == 0) return {{0, 0}, 0};
  const f32 i = std::min(std::max(age, 0.0f) * static_cast<f32>(n) / 60.0f, static_cast<f32>(n - 1));
  return {orbit_parts::path_point(*m.map, s.path, i), std::min(static_cast<u32>(i), n - 1)};
}

void note_orbit_events(OrbitState& o, const sim::Match& m, f32 time, std::span<const sim::Event> events,
                       const OrbitColour& colour) {
  for (const sim::Event& e : events) take_event(o, m, time, e, colour);
  const u32 tick = m.tick;
  // The kills of the live strikes, shown every 8 ticks of their walk.
  for (const sim::Sweep& s : m.space->orbital_strikes) {
    if (s.path.empty() || s.step == 0 || s.step % 8 != 0) continue;
    const StrikeKey key = strike_key(s);
    f64& told = o.told[key];
    const f64 d = s.killed - told;
    told = s.killed;
    if (d >= 1.0) o.casualties.push_back({d, strike_head(m, s, static_cast<f32>(s.step)).first, time, tick});
  }
  prune_trail_marks(o.told, m.space->orbital_strikes);
  o.seen = sweeps_by_key(m.space->orbital_strikes);

  auto ticks = [&](u32 born) { return tick - born; };
  walk_dust(o, m);
  drop_old_strikes(o.afterglows, tick, 31);
  std::erase_if(o.duel_shots, [&](const auto& entry) { return ticks(entry.second) > 10; });
  age(o.tolls, [&](const Toll& t) { return time - t.time < 1.5f && ticks(t.tick) <= 14; });
  age(o.casualties, [&](const Casualty& c) { return time - c.time < CASUALTY_SECONDS && ticks(c.tick) <= 19; });
  age(o.climbs, [&](const Climb& c) { return time - c.time < 3.0f && ticks(c.tick) <= 59; });
  age(o.handovers, [&](const Handover& h) { return ticks(h.tick) <= 51 && live_wanderburg(m, h.unit); });
  age(o.wrecks, [&](const Wreck& w) { return ticks(w.tick) <= 600; });
  age(o.ruins, [&](const Ruin& r) { return ticks(r.tick) <= 350; });
  age(o.salvos, [&](const Salvo& s) { return ticks(s.tick) <= 10; });
  age(o.sat_wrecks, [&](const SatWreck& s) { return ticks(s.tick) <= 30; });
  age(o.beams, [&](const Beam& b) { return time - b.time < 10.0f && ticks(b.tick) <= 139; });
  rebuild_sieges_and_charges(o, m);
}

f32 walk_stir(const Walk& w, u32 tick, f32 fraction) {
  const f32 u = std::min(1.0f, (static_cast<f32>(tick - w.since) + fraction) / 6.0f);
  const f32 target = w.walking ? 1.0f : 0.0f;
  return w.stir_from + (3.0f - 2.0f * u) * u * u * (target - w.stir_from);
}

f32 barrel_clearance(f32 relative_yaw) {
  return render::barrel_dip_limit(view::orbit_parts::wrap(relative_yaw), 0.45f);
}

std::optional<AimPoint> fortress_aim_point(const OrbitState& o, const sim::Match& m, u32 slot, f32 alpha) {
  if (const std::optional<StrikePoint> p = fortress_strike_point(o, m, slot, alpha))
    return AimPoint{p->at, p->live ? AimPoint::From::LiveStrike : AimPoint::From::EndedStrike};
  const std::optional<sim::FortressBrief> seen = seen_forecast(o, m, slot);
  if (!seen) return std::nullopt;
  // A gun duel's target is the other Wanderburg's tile.
  if (seen->plan.target.kind == sim::TARGET_NONE) return std::nullopt;
  return AimPoint{view::orbit_parts::centre_of(*m.map, seen->plan.target.tile)};
}

void advance_orbit(OrbitState& o, const sim::Match& m, const OrbitGround& ground, f32 time, f32 fraction,
                   f32 unit_scale) {
  const f32 dt = std::clamp(time - o.last_time, 0.0f, 0.2f);
  o.last_time = time;
  const sim::TileMap& map = *m.map;
  const f32 width = static_cast<f32>(map.width);
  const f32 q = 1.7f * unit_scale;

  const f32 a_sat = 1.0f - std::exp(-6.0f * dt);
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    const auto* d = u.data.get_if<sim::UnitData::Satellite>();
    if (!live_of(u, UnitKind::Satellite) || d == nullptr) continue;
    const XY p{static_cast<f32>(d->x), static_cast<f32>(d->y)};
    XY& e = smoothed_entry(o.sats, id_of(m, s), p);
    if (std::abs(e.first - p.first) > width / 2.0f) e.first += e.first < p.first ? width : -width;
    e.first += a_sat * (p.first - e.first);
    e.second += a_sat * (p.second - e.second);
    if (e.first < 0.0f) e.first += width;
    if (e.first >= width) e.first -= width;
  }
  drop_stale_smoothing(o.sats, m, UnitKind::Satellite);

  const f32 a_burg = 1.0f - std::exp(-7.0f * dt);
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    if (!live_of(u, UnitKind::Fortress)) continue;
    const XY p = view::orbit_parts::centre_of(map, u.tile);
    XY& e = smoothed_entry(o.burgs, id_of(m, s), p);
    if (std::abs(e.first - p.first) + std::abs(e.second - p.second) > 24.0f) e = p;
    e.first += a_burg * (p.first - e.first);
    e.second += a_burg * (p.second - e.second);
  }
  drop_stale_smoothing(o.burgs, m, UnitKind::Fortress);

  for (const view::orbit_parts::LiveWanderburg& burg : live_wanderburgs(m)) {
    const sim::Unit& u = *burg.unit;
    const u32 id = burg.id, s = burg.slot;
    const auto shown = o.burgs.find(id);
    const XY w = shown != o.burgs.end() ? shown->second : view::orbit_parts::centre_of(map, u.tile);
    const auto* f = burg.data;

    // The hull turns toward the path a few steps ahead.
    const auto h = o.hulls.find(id);
    f32 heading = h != o.hulls.end() ? h->second : 0.0f;
    if (f != nullptr && !f->path.empty()) {
      const u32 next = f->path.size() > f->step + 4 ? f->path[f->step + 4] : f->path.back();
      const XY c = view::orbit_parts::centre_of(map, next);
      const f32 dx = c.first - w.first, dz = c.second - w.second;
      if (dx * dx + dz * dz >= 0.25f) {
        const f32 desired = std::atan2(dz, dx);
        heading = h != o.hulls.end()
                      ? heading + std::clamp(view::orbit_parts::wrap(desired - heading), -1.8f * dt, 1.8f * dt)
                      : desired;
      }
    }
    o.hulls[id] = heading;

    // The walk: treads roll with the ground covered and the turn, the gait follows the stride.
    Walk& walk = walk_of(o, m, u, id);
    f32 stride = 0.0f;
    if (walk.pose && std::abs(w.first - walk.pose->first.first) + std::abs(w.second - walk.pose->first.second) < 3.0f) {
      const f32 forward = ((w.first - walk.pose->first.first) * std::cos(heading) +
                           (w.second - walk.pose->first.second) * std::sin(heading)) /
                          q;
      const f32 turn = std::clamp(view::orbit_parts::wrap(heading - walk.pose->second), -view::orbit_parts::PI,
                                  view::orbit_parts::PI) *
                       0.95f;
      const auto roll = [](f32 phase, f32 by) {
        const f32 r = std::fmod(phase + by, 0.5f);
        return r < 0.0f ? r + 0.5f : r;
      };
      walk.treads[0] = roll(walk.treads[0], forward + turn);
      walk.treads[1] = roll(walk.treads[1], forward - turn);
      stride = (std::abs(forward + turn) + std::abs(forward - turn)) / 2.0f;
    }
    walk.pose = std::pair{w, heading};
    walk.clock += dt;
    walk.gait += ((dt > 0.0f ? stride / dt * 4.0f : 0.0f) - walk.gait) * std::min(dt / 0.3f, 1.0f);
    walk.phase += dt * walk.gait;
    if (walk.phase >= 1.0f) walk.phase = std::fmod(walk.phase, 1.0f);

    f32 turret = o.turrets.try_emplace(id, heading).first->second;
    f32& barrel = o.barrels.try_emplace(id, 0.0f).first->second;
    const bool busy = f != nullptr && (m.tick < std::max({f->stunned_until, f->blast_cold_until, f->ready_at, f->refit_until}) ||
                                       f->scuttle_at.has_value());
    if (busy && !fortress_strike_point(o, m, static_cast<u32>(s), fraction)) {
      barrel = std::max(barrel, -barrel_clearance(turret - heading));
      continue;
    }

    // Lay the gun on its aim: the yaw from the turret's pivot, the pitch down to the
    // ground there from the muzzle, no deeper than the hull lets the barrel dip.
    f32 yaw = turret, laid = 0.0f;
    if (const std::optional<AimPoint> aim = fortress_aim_point(o, m, static_cast<u32>(s), fraction)) {
      const XY pivot{w.first - 0.35f * q * std::cos(heading), w.second - 0.35f * q * std::sin(heading)};
      yaw = std::atan2(aim->at.second - pivot.second, aim->at.first - pivot.first);
      const XY muzzle{pivot.first + 0.1f * q * std::cos(yaw), pivot.second + 0.1f * q * std::sin(yaw)};
      const f32 drop = std::max(ground(aim->at.first, aim->at.second), 0.0f) - (ground(w.first, w.second) + 1.85f * q + 0.6f * q);
      const f32 pitch = std::atan2(drop, std::hypot(aim->at.first - muzzle.first, aim->at.second - muzzle.second));
      laid = std::min(std::max(pitch, -barrel_clearance(yaw - heading)), 0.0f);
    }
    o.lays[id] = yaw;
    const f32 rate = f != nullptr && f->charge_from ? 6.0f : 3.0f;
    turret += std::clamp(view::orbit_parts::wrap(yaw - turret), -rate * dt, rate * dt);
    o.turrets[id] = turret;
    const f32 moved = barrel + std::clamp(laid - barrel, -1.5f * dt, 1.5f * dt);
    const f32 kept = std::max(moved, -barrel_clearance(turret - heading));
    barrel = std::isnan(kept) ? moved : kept;
  }
  drop_stale_smoothing(o.turrets, m, UnitKind::Fortress);
  drop_stale_smoothing(o.hulls, m, UnitKind::Fortress);
  drop_stale_smoothing(o.barrels, m, UnitKind::Fortress);
  drop_stale_smoothing(o.lays, m, UnitKind::Fortress);
  drop_stale_smoothing(o.walks, m, UnitKind::Fortress);

  // The preview of the viewer's aim, made again only when the aim or the tick changes.
  if (o.aim && o.viewer) {
    if (!o.attack_preview || o.attack_preview->aim != *o.aim || o.attack_preview->tick != m.tick)
      o.attack_preview = HeldPreview{*o.aim, m.tick, attack_front_preview(m, *o.viewer, o.aim->tile, o.aim->mode == 1)};
  } else {
    o.attack_preview.reset();
  }
}

std::vector<StrikeToll> strike_toll_tags(const OrbitState& o, const sim::Match& m, f32 now, f32 alpha) {
  std::vector<StrikeToll> out;
  for (const sim::Sweep& s : m.space->orbital_strikes) {
    if (s.path.empty()) continue;
    const f32 e = std::max(static_cast<f32>(s.step) - 1.0f + std::clamp(alpha, 0.0f, 1.0f), 0.0f);
    const XY at = strike_head(m, s, e).first;
    out.push_back({s.killed, at.first, at.second, s.victim, 1.0f});
  }
  for (const Toll& t : o.tolls)
    out.push_back({t.killed, t.at.first, t.at.second, t.victim,
                   std::min(1.0f, 3.0f * std::clamp(1.0f - (now - t.time) / 1.5f, 0.0f, 1.0f))});
  return out;
}

void orbit_census(const OrbitState& o, std::vector<std::pair<std::string, u64>>& out) {
  u64 dust = 0;
  for (const auto& [id, w] : o.walks) dust += w.dust.size();
  out.insert(out.end(), {{"orbit climbs", o.climbs.size()},
                         {"orbit beams", o.beams.size()},
                         {"orbit turrets", o.turrets.size()},
                         {"orbit hulls", o.hulls.size()},
                         {"orbit barrels", o.barrels.size()},
                         {"orbit lays", o.lays.size()},
                         {"orbit sats", o.sats.size()},
                         {"orbit burgs", o.burgs.size()},
                         {"orbit walks", o.walks.size()},
                         {"orbit dust", dust},
                         {"orbit told", o.told.size()},
                         {"orbit tolls", o.tolls.size()},
                         {"orbit casualties", o.casualties.size()},
                         {"orbit seen", o.seen.size()},
                         {"orbit afterglows", o.afterglows.size()},
                         {"orbit duel shots", o.duel_shots.size()},
                         {"orbit sieges", o.sieges.size()},
                         {"orbit handovers", o.handovers.size()},
                         {"orbit charges", o.charges.size()},
                         {"orbit wrecks", o.wrecks.size()},
                         {"orbit ruins", o.ruins.size()},
                         {"orbit salvos", o.salvos.size()},
                         {"orbit sat wrecks", o.sat_wrecks.size()}});
}

// ---- what the orbit layer keeps for a frame

std::map<SweepKey, sim::Sweep> sweeps_by_key(std::span<const sim::Sweep> sweeps) {
  std::map<SweepKey, sim::Sweep> out;
  for (const sim::Sweep& s : sweeps)
    if (!s.path.empty()) out.insert_or_assign(strike_key(s), s);
  return out;
}

std::map<u32, sim::WanderburgCard> wanderburgs_by_id(const sim::Match& match) {
  std::map<u32, sim::WanderburgCard> out;
  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.kind != sim::UnitKind::Fortress) continue;
    if (std::optional<sim::WanderburgCard> st = sim::wanderburg_state(match, static_cast<u32>(slot)))
      out.insert_or_assign(sim::unit_id_of(match, slot), std::move(*st));
  }
  return out;
}

const RecentStrike* newest_recent_strike(std::span<const RecentStrike> recent, const sim::Match& match, u32 slot,
                                         f32 fraction) {
  if (slot >= match.units.size()) return nullptr;
  const sim::Unit& u = match.units[slot];
  const f32 f = std::clamp(fraction, 0.0f, 1.0f);
  const Afterglow* best = nullptr;
  for (const Afterglow& g : recent) {
    const sim::Sweep& s = g.strike;
    if (s.from_high || s.path.empty() || !s.gun || *s.gun != slot) continue;
    if (!u.alive || u.kind != sim::UnitKind::Fortress || u.owner != s.owner) continue;
    if (!(static_cast<f32>(match.tick - g.tick) + f < 20.0f)) continue;
    if (best == nullptr || g.tick >= best->tick) best = &g;
  }
  return best;
}

void drop_old_strikes(std::vector<RecentStrike>& recent, u32 tick, u32 max_age) {
  std::erase_if(recent, [&](const Afterglow& g) { return tick - g.tick > max_age; });
}

XY nearest_sam_launcher(const sim::Match& match, u16 realm, XY at) {
  XY from = at;
  std::optional<f32> best;
  for (const sim::Unit& u : match.units) {
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher || u.owner != realm || st == nullptr || st->level <= 1)
      continue;
    const XY c{static_cast<f32>(u.tile % match.map->width) + 0.5f, static_cast<f32>(u.tile / match.map->width) + 0.5f};
    const f32 dx = c.first - at.first, dz = c.second - at.second, d = dx * dx + dz * dz;
    if (!best || d < *best) best = d, from = c;
  }
  return from;
}

XY& smoothed_entry(std::map<u32, XY>& map, u32 id, XY value) { return map.try_emplace(id, value).first->second; }

namespace {

template <class Value>
void drop_stale_entries(std::map<u32, Value>& map, const sim::Match& match, sim::UnitKind kind) {
  std::erase_if(map, [&](const auto& entry) {
    const sim::UnitSlot s = sim::unit_slot_index(match, entry.first);
    return !s.found || !match.units[s.slot].alive || match.units[s.slot].kind != kind;
  });
}

}  // namespace

void drop_stale_smoothing(std::map<u32, XY>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}
void drop_stale_smoothing(std::map<u32, f32>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}
void drop_stale_smoothing(std::map<u32, Walk>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}

}  // namespace wq::view
