// The view's frame step: a tick's events taken in (effects, poses, centroids, the
// minimap, the flag map), and the per-frame fronts and instance upkeep.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "wq_game/frame_profile.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/fronts/draw.h"
#include "wq_view/fronts/prune_rules.h"
#include "wq_view/shipmotion.h"
#include "wq_view/view.h"
#include "wq_view/world_instances.h"

namespace wq::view {
namespace {

namespace ev = sim::events;

// ---- small helpers

std::pair<f32, f32> step_tile_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

i64 ticks_since(const sim::Match& m, u32 born) { return i64{m.tick} - i64{born}; }

// Rule A: game time (seconds with real-time ageing, else ticks).
bool past_rule_a(const View& v, const sim::Match& m, f32 now, f32 born, u32 tick, f32 limit) {
  if (v.real_time_ageing) return !(now - born < limit);
  return !(ticks_since(m, tick) < static_cast<i64>(10.0f * limit));
}

template <class T>
void age_rule_a(std::vector<T>& list, const View& v, const sim::Match& m, f32 now, f32 limit) {
  std::erase_if(list, [&](const T& e) { return past_rule_a(v, m, now, e.born, e.tick, limit); });
}

// Rule B: wall time, and without real-time ageing also at most ceil(80 × L) ticks.
template <class T, class Limit>
void age_rule_b(std::vector<T>& list, const View& v, const sim::Match& m, f32 now, Limit limit_of) {
  std::erase_if(list, [&](const T& e) {
    const f32 limit = limit_of(e);
    if (!(now - e.born < limit)) return true;
    return !v.real_time_ageing && ticks_since(m, e.tick) > static_cast<i64>(std::ceil(80.0f * limit));
  });
}

template <class T>
void keep_newest(std::vector<T>& list, usize n) {
  if (list.size() > n) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(n));
}

f64 culture_factor(const sim::Match& m, u16 realm) {
  return sim::realm_culture(m, realm) == sim::Culture::NorthKorea ? 0.85 : 1.0;
}

u32 unit_id(const sim::Match& m, usize slot) { return sim::unit_id_of(m, static_cast<u32>(slot)); }

const Pose* pose_of(const View& v, const sim::Match& m, usize slot) {
  auto it = v.poses.find(unit_id(m, slot));
  return it == v.poses.end() ? nullptr : &it->second;
}

// The realm's Wanderburg: its first live Fortress unit.
std::optional<u32> fortress_tile(const sim::Match& m, u16 realm) {
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Fortress) return u.tile;
  return std::nullopt;
}

bool duel_shot(const sim::FortressHitCause& cause) { return std::holds_alternative<sim::FortressHitCause::Gun>(cause.value); }

// A boat standing on its path: its smoothed place and heading along it.
std::optional<Pose> path_pose(const sim::TileMap& map, std::span<const u32> path, u64 index) {
  const std::optional<ShipPose> p = ship_pose_on_path(map, path, static_cast<usize>(index));
  if (!p) return std::nullopt;
  return Pose{p->x, p->y, p->heading};
}

// ---- the event intake

void take_events(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events,
                 std::vector<SplitPoint>& splits) {
  const sim::TileMap& map = *m.map;
  auto viewer_gets = [&](u16 realm) { return !v.viewer || *v.viewer == realm; };
  for (const sim::Event& e : events) {
    if (const auto* t = e.get_if<ev::TrainArrived>()) {
      if (!viewer_gets(t->station_owner)) continue;
      const auto [x, z] = step_tile_centre(map, t->tile);
      v.floaters.push_back({t->gold * culture_factor(m, t->station_owner), x, z, now, m.tick});
    } else if (const auto* trade = e.get_if<ev::TradeCompleted>()) {
      if (!viewer_gets(trade->to)) continue;
      const auto [x, z] = step_tile_centre(map, trade->tile);
      v.floaters.push_back({trade->gold * culture_factor(m, trade->to), x, z, now, m.tick});
    } else if (const auto* d = e.get_if<ev::UnitDestroyed>()) {
      if (d->kind != sim::UnitKind::Warship) continue;
      auto [x, z] = step_tile_centre(map, d->tile);
      f32 heading = 0;
      for (usize s = 0; s < m.units.size(); ++s) {
        const sim::Unit& u = m.units[s];
        if (u.alive || u.kind != sim::UnitKind::Warship || u.owner != d->owner || u.tile != d->tile) continue;
        if (const Pose* p = pose_of(v, m, s)) x = p->x, z = p->z, heading = p->heading;
        break;
      }
      v.ship_sinkings.push_back({x, z, heading, m.tick});
      v.oil_slicks.push_back({x, z, m.tick});
      keep_newest(v.ship_sinkings, 24);
      keep_newest(v.oil_slicks, 24);
    } else if (const auto* l = e.get_if<ev::NukeLaunched>()) {
      if (!v.viewer || l->owner == *v.viewer || l->target_owner == 0 ||
          !sim::realms_are_friends(m, *v.viewer, l->target_owner) || l->owner >= m.players.size())
        continue;
      const auto [x, z] = step_tile_centre(map, l->silo);
      push_silo_ring_for(v, m, x, z, l->owner);
    } else if (const auto* n = e.get_if<ev::NukeExploded>()) {
      for (usize s = 0; s < m.units.size(); ++s) {
        const sim::Unit& u = m.units[s];
        const auto* nuke = std::get_if<sim::UnitData::Nuke>(&u.data.value);
        if (u.alive || nuke == nullptr || u.owner != n->owner || nuke->kind != n->kind || nuke->target != n->tile) continue;
        if (pose_of(v, m, s) == nullptr) continue;
        push_bomb_trail(v, m, static_cast<u32>(s), bomb_flight_of(v, m, static_cast<u32>(s)), 1.0f, now);
        break;
      }
      const auto [x, z] = step_tile_centre(map, n->tile);
      const f32 r = static_cast<f32>(n->radius);
      v.blasts.push_back({x, z, r, now, m.tick});
      v.camera_impulses.push_back({x, z, r, now, m.tick, 0});
    } else if (const auto* c = e.get_if<ev::ChargeBlown>()) {
      const bool nuked = std::any_of(events.begin(), events.end(), [&](const sim::Event& o) {
        const auto* n2 = o.get_if<ev::NukeExploded>();
        return n2 != nullptr && n2->tile == c->tile;
      });
      if (nuked) continue;
      const auto [x, z] = step_tile_centre(map, c->tile);
      v.blasts.push_back({x, z, 20.0f, now, m.tick});
      v.camera_impulses.push_back({x, z, 10.0f, now, m.tick, 0});
    } else if (const auto* sp = e.get_if<ev::MirvSplit>()) {
      for (usize s = 0; s < m.units.size(); ++s) {
        const sim::Unit& u = m.units[s];
        const auto* nuke = std::get_if<sim::UnitData::Nuke>(&u.data.value);
        if (u.alive || nuke == nullptr || u.owner != sp->owner || nuke->kind != sim::NukeKind::Mirv) continue;
        const Pose* p = pose_of(v, m, s);
        if (p == nullptr) continue;
        const BombFlight f = bomb_flight_of(v, m, static_cast<u32>(s));
        const f32 flown = std::hypot(p->x - f.launch_x, p->z - f.launch_z);
        const f32 share = std::max(flown - f.split, 0.0f) / std::max(flown, 0.001f);
        const f32 arc = f.arc_form == 1 ? f.apex * (1.0f - share * share) : 4.0f * f.apex * share * (1.0f - share);
        splits.push_back({sp->tile, 1.0f + f.launch_height + share * (f.target_height - f.launch_height) + arc});
        push_bomb_trail(v, m, static_cast<u32>(s), f, share, now);
        break;
      }
    } else if (const auto* sw = e.get_if<ev::SweepStarted>()) {
      if (sw->from_high) continue;
      if (auto tile = fortress_tile(m, sw->owner)) {
        const auto [x, z] = step_tile_centre(map, *tile);
        v.camera_impulses.push_back({x, z, 0.0f, now, m.tick, 1});
      }
    } else if (const auto* h = e.get_if<ev::FortressHit>()) {
      if (!duel_shot(h->cause)) continue;
      if (auto tile = fortress_tile(m, h->by)) {
        const auto [x, z] = step_tile_centre(map, *tile);
        v.camera_impulses.push_back({x, z, 0.0f, now, m.tick, 1});
      }
    }
  }
}

// The building paths' marks take the events, then their timed lists age.
void age_path_marks(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events) {
  EventMarks& e = v.event_marks;
  note_mark_events(e, m, events, now, v.viewer);
  age_rule_a(e.mine_blasts, v, m, now, 1.6f);
  age_rule_a(e.fuse_marks, v, m, now, 2.0f);
  age_rule_a(e.cuts, v, m, now, 20.0f);
  std::erase_if(e.post_shells,
                [&](const PostShell& s) { return past_rule_a(v, m, now, s.born, s.tick, s.shell ? 1.9f : 0.5f); });
  age_rule_a(e.flak_bursts, v, m, now, 1.8f);
  age_rule_a(e.coast_shots, v, m, now, 0.7f);
  age_rule_a(e.labels, v, m, now, 1.6f);
  std::erase_if(e.fresh_defences,
                [&](const auto& d) { return past_rule_a(v, m, now, d.second.first, d.second.second, 3.0f); });
}

// SAM fire at nukes and nukes destroyed in the air, then the records' expiry.
void note_intercepts(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events,
                     std::span<const SplitPoint> splits, bool quiet) {
  std::vector<FlightPose> poses;
  poses.reserve(v.bombs.size());
  for (const BombEntry& b : v.bombs) poses.push_back({b.unit, {b.x, b.y, b.z}, b.yaw, b.pitch});
  advance_intercepts(v.intercepts, m, events,
                     {.t = now,
                      .tick_length = v.tick_length,
                      .viewer = v.viewer,
                      .splits = splits,
                      .poses = poses,
                      .ground = [&](f32 x, f32 z) { return ground_height_at(v, x, z).y; },
                      .quiet = quiet});
  prune_intercept_shots(v.intercepts.shots, now, m.tick, v.nuke_trace);
  prune_warhead_shots(v.intercepts.warhead_shots, now, m.tick, 2.6f, v.nuke_trace);
}

// Shells that ended this tick become impacts; those still in flight are noted.
void note_shell_impacts(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events) {
  std::vector<u32> held;
  for (const sim::Event& e : events)
    if (const auto* h = e.get_if<ev::MerchantHeld>()) held.push_back(h->merchant);
  auto live_shell = [&](u32 id) {
    const sim::UnitSlot s = sim::unit_slot_index(m, id);
    return s.found && m.units[s.slot].alive && m.units[s.slot].kind == sim::UnitKind::Shell;
  };
  std::vector<u32> ended;
  for (const auto& [id, shell] : v.shells)
    if (!live_shell(id)) ended.push_back(id);
  for (u32 id : ended) {
    const ShellInFlight shell = v.shells[id];
    const sim::UnitSlot target = sim::unit_slot_index(m, shell.target);
    u8 hit = 0;
    f32 dir_x = 0, dir_z = 0;
    if (target.found) {
      const sim::Unit& t = m.units[target.slot];
      const auto [tx, tz] = step_tile_centre(*m.map, t.tile);
      const bool near = std::hypot(shell.x - tx, shell.z - tz) <= 11.5f;
      const bool named = std::any_of(events.begin(), events.end(), [&](const sim::Event& e) {
        if (const auto* f = e.get_if<ev::FortressHit>()) return f->unit == target.slot;
        if (const auto* s = e.get_if<ev::ShipHit>()) return s->unit == target.slot;
        if (const auto* d = e.get_if<ev::UnitDestroyed>()) return d->tile == t.tile && d->owner == t.owner;
        return false;
      });
      hit = near && named ? 1 : 0;
      if (std::find(held.begin(), held.end(), target.slot) != held.end()) {
        const f32 dx = shell.x - tx, dz = shell.z - tz;
        const f32 len = std::hypot(dx, dz);
        if (len > 0) dir_x = dx / len, dir_z = dz / len;
      }
    }
    v.shell_impacts.push_back({shell.x, shell.z, dir_x, dir_z, now, m.tick, id ^ m.tick, hit});
    v.shells.erase(id);
  }
  keep_newest(v.shell_impacts, 48);
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    const auto* shell = std::get_if<sim::UnitData::Shell>(&u.data.value);
    if (!u.alive || u.kind != sim::UnitKind::Shell || shell == nullptr) continue;
    const f32 x = static_cast<f32>(shell->x), z = static_cast<f32>(shell->y);
    auto [entry, fresh] = v.shells.try_emplace(unit_id(m, s));
    if (fresh) {
      // Fired from its shooter's tile when the shooter is known, else from where it is first seen.
      auto [fx, fz] = std::pair{x, z};
      if (const sim::UnitSlot shooter = sim::unit_slot_index(m, shell->from); shooter.found)
        std::tie(fx, fz) = step_tile_centre(*m.map, m.units[shooter.slot].tile);
      entry->second = {x, z, shell->target, fx, fz, now, m.tick};
    }
    entry->second.x = x, entry->second.z = z, entry->second.target = shell->target;
  }
}

void note_airhead_events(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events) {
  for (const sim::Airhead& a : m.air->airheads) v.airheads[{a.owner, a.tile}] = a.victim;
  for (const sim::Event& e : events)
    if (const auto* r = e.get_if<ev::AirheadRaised>()) v.airheads[{r->owner, r->tile}] = r->victim;
  auto other = [&](u16 realm, u32 tile) -> u16 {
    auto it = v.airheads.find({realm, tile});
    return it == v.airheads.end() ? 0 : it->second;
  };
  for (const sim::Event& e : events) {
    if (const auto* l = e.get_if<ev::AirheadLost>()) {
      v.airhead_flashes.push_back({2, 0, l->tile, now, m.tick, l->owner, l->victim});
    } else if (const auto* k = e.get_if<ev::AirheadLinked>()) {
      v.airhead_flashes.push_back({1, 0, k->tile, now, m.tick, k->owner, other(k->owner, k->tile)});
    } else if (const auto* r = e.get_if<ev::AirheadReinforced>()) {
      const u64 troops = r->troops > 0 ? static_cast<u64>(std::min(r->troops, 1.8e19)) : 0;
      v.airhead_flashes.push_back({0, troops, r->tile, now, m.tick, r->owner, other(r->owner, r->tile)});
    }
  }
  prune_airhead_victims(v.airheads, m.air->airheads);
}

// ---- poses

// Heading from the path point two places behind the index to the one five ahead.
std::optional<f32> path_heading(const sim::TileMap& map, const std::vector<u32>& path, u64 index) {
  if (path.empty()) return std::nullopt;
  const i64 last = static_cast<i64>(path.size()) - 1;
  const i64 i = static_cast<i64>(std::min<u64>(index, static_cast<u64>(last)));
  const auto [ax, az] = step_tile_centre(map, path[static_cast<usize>(std::clamp<i64>(i - 2, 0, last))]);
  const auto [bx, bz] = step_tile_centre(map, path[static_cast<usize>(std::clamp<i64>(i + 5, 0, last))]);
  return std::atan2(bz - az, bx - ax);
}

void record_poses(View& v, const sim::Match& m, f32 now, const std::vector<SplitPoint>& splits) {
  const sim::TileMap& map = *m.map;
  v.previous_poses = std::move(v.poses);
  v.poses.clear();
  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    if (!u.alive) continue;
    const u32 id = unit_id(m, s);
    auto [x, z] = step_tile_centre(map, u.tile);
    std::optional<f32> heading;
    bool on_path = false;
    if (const auto free = free_position(u)) x = static_cast<f32>(free->first), z = static_cast<f32>(free->second);
    std::visit(
        [&](const auto& d) {
          using D = std::decay_t<decltype(d)>;
          if constexpr (std::is_same_v<D, sim::UnitData::Leader> || std::is_same_v<D, sim::UnitData::Convoy>) {
            if (d.path.size() >= 4) {
              const i64 last = static_cast<i64>(d.path.size()) - 1;
              const i64 i = static_cast<i64>(std::min<u64>(d.step, static_cast<u64>(last)));
              f32 sx = 0, sz = 0, n = 0;
              for (i64 k = std::max<i64>(i - 1, 0); k <= std::min<i64>(i + 1, last); ++k) {
                const auto [cx, cz] = step_tile_centre(map, d.path[static_cast<usize>(k)]);
                sx += cx, sz += cz, n += 1;
              }
              x = sx / n, z = sz / n;
            }
          }
          if constexpr (std::is_same_v<D, sim::UnitData::Transport> || std::is_same_v<D, sim::UnitData::Warship>) {
            if (d.step < d.path.size() && d.path[d.step] == u.tile) {
              if (auto p = path_pose(map, d.path, d.step)) {
                x = p->x, z = p->z, heading = p->heading;
                on_path = true;
              }
            }
          }
          if constexpr (std::is_same_v<D, sim::UnitData::Transport> || std::is_same_v<D, sim::UnitData::Train> ||
                        std::is_same_v<D, sim::UnitData::Leader> || std::is_same_v<D, sim::UnitData::Convoy> ||
                        std::is_same_v<D, sim::UnitData::TradeShip>) {
            if (!heading) heading = path_heading(map, d.path, d.step);
          }
          if constexpr (std::is_same_v<D, sim::UnitData::Fighter>) {
            heading = std::atan2(static_cast<f32>(d.ty) - z, static_cast<f32>(d.tx) - x);
          }
          if constexpr (std::is_same_v<D, sim::UnitData::TradePlane>) {
            const sim::UnitSlot dest = sim::unit_slot_index(m, d.dest_airport);
            if (dest.found) {
              const auto [tx, tz] = step_tile_centre(map, m.units[dest.slot].tile);
              heading = std::atan2(tz - z, tx - x);
            }
          }
          if constexpr (std::is_same_v<D, sim::UnitData::Nuke>) {
            const auto [tx, tz] = step_tile_centre(map, d.target);
            heading = std::atan2(tz - z, tx - x);
          }
        },
        u.data.value);
    auto prev = v.previous_poses.find(id);
    if (u.kind == sim::UnitKind::Warship && !on_path) {
      heading.reset();
      if (prev != v.previous_poses.end()) {
        const f32 dx = x - prev->second.x, dz = z - prev->second.z;
        heading = std::abs(dx) + std::abs(dz) > 0.05f ? std::atan2(dz, dx) : prev->second.heading;
      }
    }
    f32 h = heading.value_or(0.0f);
    if (prev != v.previous_poses.end() && std::abs(x - prev->second.x) < 0.01f && std::abs(z - prev->second.z) < 0.01f)
      h = prev->second.heading;
    if (const auto* leader = std::get_if<sim::UnitData::Leader>(&u.data.value); leader && leader->path.empty())
      h = std::numbers::pi_v<f32> / 2;
    v.poses[id] = {x, z, h};
    v.pop_ins.try_emplace(id, now);
  }
  std::erase_if(v.pop_ins, [&](const auto& e) { return !v.poses.contains(e.first); });

  for (usize s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    const auto* nuke = std::get_if<sim::UnitData::Nuke>(&u.data.value);
    if (!u.alive || nuke == nullptr || nuke->kind != sim::NukeKind::Warhead) continue;
    const u32 id = unit_id(m, s);
    if (v.warheads.contains(id)) continue;
    const Pose& p = v.poses[id];
    const f32 g = ground_height_at(v, p.x, p.z).y;
    const auto [tx, tz] = step_tile_centre(map, nuke->target);
    const f32 dist = std::hypot(tx - p.x, tz - p.z);
    f32 apex = std::max(0.5f * dist, 30.0f);
    for (const SplitPoint& sh : splits)
      if (sh.tile == nuke->from) {
        apex = std::max(0.0f, sh.height - (g + 1.0f));
        break;
      }
    v.warheads[id] = {p.x, p.z, apex};
  }
  std::erase_if(v.warheads, [&](const auto& e) { return !v.poses.contains(e.first); });
  std::erase_if(v.bomb_markers_seen, [&](const auto& e) { return !v.poses.contains(e.first); });
}

void attack_centroids(View& v, const sim::Match& m) {
  v.previous_attack_fronts = std::move(v.attack_fronts);
  v.attack_fronts.clear();
  v.attack_centroids.clear();
  const u32 w = m.map->width;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 1.0) continue;
    f64 sx = 0, sz = 0;
    u32 n = 0;
    for (u32 t : a.front) {
      if (n == 400) break;
      sx += t % w, sz += t / w;
      ++n;
    }
    if (n == 0) continue;
    v.attack_fronts[a.id] = {static_cast<f32>(sx / n + 0.5), static_cast<f32>(sz / n + 0.5)};
    // The match keeps no display figure of an attack; its front size stands in.
    v.attack_centroids.push_back({a.id, static_cast<f32>(a.front.size()), a.troops});
  }
}

void realm_centroids(View& v, const sim::Match& m) {
  const sim::TileMap& map = *m.map;
  std::vector<f64> sx(m.players.size(), 0), sz(m.players.size(), 0);
  std::vector<u32> n(m.players.size(), 0);
  for (u32 y = 0; y < map.height; y += 3)
    for (u32 x = 0; x < map.width; x += 3) {
      const u16 o = m.tile_owner[y * map.width + x];
      if (o >= m.players.size()) continue;
      sx[o] += x, sz[o] += y, ++n[o];
    }
  v.realm_centroids.clear();
  for (u16 r = 1; r < m.players.size(); ++r) {
    const sim::Realm& realm = m.players[r];
    if (!realm.seated || !realm.alive || n[r] == 0) continue;
    v.realm_centroids.push_back({static_cast<f32>(sx[r] / n[r] + 0.5), r, static_cast<f32>(sz[r] / n[r] + 0.5)});
  }
}

}  // namespace

void collect_stronghold_shots(std::vector<Gunfire>& trails, const sim::Match& m, std::span<const sim::Event> events,
                              f32 seconds) {
  const sim::TileMap& map = *m.map;
  for (const sim::Event& e : events) {
    const auto* f = e.get_if<ev::StrongholdFired>();
    if (f == nullptr) continue;
    const auto [fx, fz] = step_tile_centre(map, f->from);
    const auto [tx, tz] = step_tile_centre(map, f->at);
    const u32 identity = (f->attack * 0x9E3779B1u) ^ m.tick;
    trails.push_back({fx, fz, tx, tz, seconds, m.tick, identity, static_cast<u8>(f->gun)});
  }
  keep_newest(trails, 256);
}

std::optional<std::pair<f64, f64>> free_position(const sim::Unit& unit) {
  std::optional<std::pair<f64, f64>> at;
  std::visit(
      [&](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, sim::UnitData::Satellite> || std::is_same_v<D, sim::UnitData::Fighter> ||
                      std::is_same_v<D, sim::UnitData::TradePlane> || std::is_same_v<D, sim::UnitData::Nuke> ||
                      std::is_same_v<D, sim::UnitData::Shell>)
          at = std::pair{d.x, d.y};
      },
      unit.data.value);
  return at;
}

// ---- warhead trails

BombFlight bomb_flight_of(const View& v, const sim::Match& m, u32 slot) {
  BombFlight f;
  if (slot >= m.units.size()) return f;
  const auto* nuke = std::get_if<sim::UnitData::Nuke>(&m.units[slot].data.value);
  if (nuke == nullptr) return f;
  const sim::TileMap& map = *m.map;
  std::tie(f.target_x, f.target_z) = step_tile_centre(map, nuke->target);
  std::tie(f.launch_x, f.launch_z) = step_tile_centre(map, nuke->from);
  const bool heavy = nuke->kind == sim::NukeKind::Warhead;
  const f32 distance = std::hypot(f.target_x - f.launch_x, f.target_z - f.launch_z);
  if (heavy) {
    if (auto it = v.warheads.find(unit_id(m, slot)); it != v.warheads.end()) {
      f.launch_x = it->second.launch_x, f.launch_z = it->second.launch_z, f.apex = it->second.apex;
    } else {
      f.apex = std::max(0.5f * distance, 30.0f);
    }
  } else {
    f.apex = std::max(0.25f * distance, 30.0f);
  }
  const f32 flown = std::hypot(f.target_x - f.launch_x, f.target_z - f.launch_z);
  f.launch_height = ground_height_at(v, f.launch_x, f.launch_z).y;
  f.target_height = ground_height_at(v, f.target_x, f.target_z).y;
  f.split = nuke->kind == sim::NukeKind::Mirv ? 300.0f : 0.0f;
  const f32 segment = heavy ? 20.0f : 10.0f;
  const f32 n = std::ceil((flown - f.split) / segment);
  f.segment_factor = n - 1 >= 1 ? (flown - f.split) / (segment * (n - 1)) : 1.0f;
  f.arc_form = heavy ? 1 : 0;
  return f;
}

void push_bomb_trail(View& v, const sim::Match& m, u32 slot, const BombFlight& flight, f32 share, f32 now) {
  if (slot >= m.units.size()) return;
  const sim::Unit& u = m.units[slot];
  const auto* pose = [&]() -> const Pose* {
    auto it = v.poses.find(unit_id(m, slot));
    return it == v.poses.end() ? nullptr : &it->second;
  }();
  if (pose == nullptr) return;
  const auto* nuke = std::get_if<sim::UnitData::Nuke>(&u.data.value);
  const u16 target_realm = nuke ? nuke->target_owner : 0;
  constexpr std::array<f32, 3> OWN{0.3686f, 0.8902f, 0.4353f}, FRIEND{0.3608f, 0.7686f, 1.0f},
      OTHER{1.0f, 0.3608f, 0.3608f};
  BombTrail t;
  t.relation = OTHER;
  t.strength = 1.0f;
  if (v.viewer) {
    const u16 viewer = *v.viewer;
    const bool friend_owner = sim::realms_are_friends(m, viewer, u.owner);
    t.relation = u.owner == viewer ? OWN : friend_owner ? FRIEND : OTHER;
    const bool friend_target = target_realm != 0 && sim::realms_are_friends(m, viewer, target_realm);
    t.strength = friend_owner || friend_target ? 1.0f : 0.55f;
    t.aimed_at_viewer = target_realm == viewer ? 1 : 0;
  }
  t.owner_colour = u.owner < m.players.size() ? ui::realm_colour(m.players[u.owner]) : ui::Rgba{0, 0, 0, 1};
  t.heading = pose->heading;
  t.born = now;
  t.tick = m.tick;
  t.share = share;
  t.flight = flight;
  t.warhead = nuke ? static_cast<u8>(nuke->kind) : 0;
  t.trails = v.graphics.trails;
  v.bomb_trails.push_back(t);
}

// ---- the minimap

void build_minimap(View& v, const sim::Match& m) {
  const sim::TileMap& map = *m.map;
  const u32 c = std::max(1u, map.width / 240);
  const u64 w = map.width / c, h = map.height / c;
  if (v.minimap.size() < w * h * 4) v.minimap.resize(w * h * 4, 0);
  std::vector<std::array<u8, 3>> colours(m.players.size());
  for (usize r = 1; r < m.players.size(); ++r) {
    const sim::Realm& realm = m.players[r];
    ui::Rgba rgb = ui::realm_colour(realm);
    bool grey = false;
    if (realm.seated && realm.alive)
      for (const sim::LeaderRecord& rec : m.leaders)
        if (rec.realm == r) {
          grey = rec.tick > m.tick;
          break;
        }
    if (grey) {
      const f32 l = (0.3f * rgb[0] + 0.59f * rgb[1] + 0.11f * rgb[2]) * 0.6f;
      rgb = {l, l, l, 1.0f};
    }
    colours[r] = {ui::channel_byte(rgb[0]), ui::channel_byte(rgb[1]), ui::channel_byte(rgb[2])};
  }
  const bool neighbours = m.settings.mode == sim::Mode::Neighbours;
  for (u64 j = 0; j < h; ++j)
    for (u64 i = 0; i < w; ++i) {
      const u32 t = static_cast<u32>(c * j * map.width + c * i);
      const u16 owner = m.tile_owner[t];
      std::array<u8, 3> px;
      if (owner != 0 && owner < colours.size()) {
        px = colours[owner];
      } else if (m.closed_on != 0 && t < m.closed_mask.size() && m.closed_mask[t] != 0) {
        px = neighbours ? std::array<u8, 3>{26, 31, 43} : std::array<u8, 3>{229, 237, 247};
      } else {
        px = map.is_land(t) ? std::array<u8, 3>{107, 117, 86} : std::array<u8, 3>{25, 56, 102};
      }
      u8* out = &v.minimap[(j * w + i) * 4];
      out[0] = px[0], out[1] = px[1], out[2] = px[2], out[3] = 255;
    }
  v.minimap_width = w;
  v.minimap_height = h;
  ++v.minimap_version;
}

namespace {

// The centre of the first 400 border tiles of `a` that touch the land of `b`,
// in border order (each tile's centre); none where they do not meet.
std::optional<std::pair<f32, f32>> meeting_line_centre(const sim::Match& m, u16 a, u16 b) {
  if (a >= m.players.size() || b == 0) return std::nullopt;
  const sim::TileMap& map = *m.map;
  const u32 w = map.width;
  f64 sx = 0, sz = 0;
  u32 n = 0;
  for (const u32 t : sim::border_tiles(m, a)) {
    if (n == 400) break;
    const u32 x = t % w;
    const bool meets = (x > 0 && m.tile_owner[t - 1] == b) || (x + 1 < w && m.tile_owner[t + 1] == b) ||
                       (t >= w && m.tile_owner[t - w] == b) ||
                       (u64{t} + w < map.tile_count() && m.tile_owner[t + w] == b);
    if (!meets) continue;
    sx += x, sz += t / w;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return std::pair{static_cast<f32>(sx / n + 0.5), static_cast<f32>(sz / n + 0.5)};
}

}  // namespace

void note_loss_marks(std::vector<LossMark>& marks, std::optional<u16> viewer,
                     const std::map<u32, std::pair<f32, f32>>& fronts, const std::map<u32, std::pair<u16, u16>>& pairs,
                     const sim::Match& m, std::span<const sim::Event> events, f32 now) {
  if (!viewer) return;
  std::set<u32> taken;
  for (const sim::Event& e : events) {
    const auto* end = e.get_if<sim::events::AttackEnded>();
    if (end == nullptr || end->attacker != *viewer || !(end->lost > 0.0)) continue;
    const f64 sent = end->lost + std::max(end->survivors, 0.0);
    // The front of the attack of that pair that no longer runs (the first of
    // its ids); a retreat may have left it without one, and then the line
    // where the two realms meet stands for it.
    std::optional<std::pair<f32, f32>> at;
    for (const auto& [id, pair] : pairs) {
      if (pair != std::pair{end->attacker, end->target} || taken.contains(id)) continue;
      const bool running = std::any_of(m.attacks.begin(), m.attacks.end(),
                                       [&](const sim::AttackState& a) { return a.id == id && !a.finished; });
      if (running) continue;
      taken.insert(id);
      if (const auto front = fronts.find(id); front != fronts.end()) at = front->second;
      break;
    }
    if (!at) at = meeting_line_centre(m, end->attacker, end->target);
    if (at) marks.push_back({at->first, at->second, static_cast<f32>(end->lost / sent), now, m.tick});
  }
}

void note_emote_texts(std::vector<RisingTextSource>& texts, std::optional<u16> viewer,
                      std::span<const RealmCentroid> centroids, const sim::Match& m,
                      std::span<const sim::Event> events, f32 now) {
  for (const sim::Event& e : events) {
    const auto* emote = e.get_if<sim::events::Emote>();
    if (emote == nullptr) continue;
    // A line to one realm shows only where the feed shows it.
    if (emote->to && (!viewer || (*emote->to != *viewer && !sim::attack_between(m, emote->player, *viewer))))
      continue;
    const auto land = std::find_if(centroids.begin(), centroids.end(),
                                   [&](const RealmCentroid& c) { return c.realm == emote->player; });
    if (land == centroids.end()) continue;
    std::erase_if(texts, [&](const RisingTextSource& t) { return t.realm == emote->player; });
    texts.push_back({emote->text, land->x, land->z, now, m.tick, emote->player});
  }
}

// ---- the two steps

void advance_view(View& v, const sim::Match& m, f32 now, std::span<const sim::Event> events, bool light,
                  std::span<const sim::RowSpan> owner_rows, std::span<const sim::RowSpan> feature_rows) {
  {
    game::ScopeTimer stage(game::FrameStage::FrontsGround);
    // The light step of a catching-up frame skips the live fronts' repaint.
    if (light) {
      refresh_flag_map(v.flag_map, m);
    } else {
      step_flag_map(v.flag_map, m, owner_rows, feature_rows);
    }
  }
  std::vector<SplitPoint> splits;
  {
    game::ScopeTimer stage(game::FrameStage::Events);
    age_rule_b(v.bomb_trails, v, m, now, [](const BombTrail&) { return 0.6f; });
    take_events(v, m, now, events, splits);
    note_intercepts(v, m, now, events, splits, light);
    collect_stronghold_shots(v.gunfire, m, events, now);
    age_rule_b(v.gunfire, v, m, now, [](const Gunfire& g) { return g.gun != 0 ? 2.3f : 0.6f; });
    age_path_marks(v, m, now, events);
    note_shell_impacts(v, m, now, events);
    age_rule_a(v.shell_impacts, v, m, now, 0.8f);
    note_airhead_events(v, m, now, events);
    age_rule_a(v.airhead_flashes, v, m, now, 2.0f);
    note_sorties(v.bombers, m, events);
    update_bomber_trails(v.bomber_marks, m, events);
    update_delivery_marks(v.delivery_marks, m, events);
    advance_airlift_view(v.airlift, m, events);
    std::erase_if(v.blasts, [&](const Blast& b) { return !(now - b.born < 20.0f) || ticks_since(m, b.tick) >= 200; });
    age_rule_b(v.camera_impulses, v, m, now, [](const CameraImpulse&) { return 0.8f; });
    age_rule_b(v.floaters, v, m, now, [](const Floater&) { return FLOATER_SECONDS; });
    std::erase_if(v.ship_sinkings, [&](const ShipSinking& s) { return ticks_since(m, s.tick) >= 60; });
    std::erase_if(v.oil_slicks, [&](const OilSlick& s) { return ticks_since(m, s.tick) >= 600; });
    note_horse_landings(v.horse_marks, m, events);
    // Before the fronts' step, which forgets the attacks that ended.
    note_loss_marks(v.loss_marks, v.viewer, v.attack_fronts, v.fronts.tracked, m, events, now);
    age_rule_a(v.loss_marks, v, m, now, LOSS_MARK_SECONDS);
    note_emote_texts(v.rising_texts, v.viewer, v.realm_centroids, m, events, now);
    std::erase_if(v.rising_texts, [&](const RisingTextSource& t) {
      return past_rule_a(v, m, now, t.appeared, t.tick, RISING_TEXT_SECONDS);
    });
  }
  {
    game::ScopeTimer stage(game::FrameStage::RecordPoses);
    record_poses(v, m, now, splits);
  }
  {
    game::ScopeTimer stage(game::FrameStage::AttackCentroids);
    attack_centroids(v, m);
  }
  {
    // The world fronts take their tick step here, around the ground point the
    // camera last looked at and at the distance the last drawn frame gave them.
    game::ScopeTimer stage(game::FrameStage::FrontAnimation);
    v.fronts.focus_x = v.front_focus.first;
    v.fronts.focus_z = v.front_focus.second;
    advance_fronts(v.fronts, m, v.attack_fronts);
  }
  {
    game::ScopeTimer stage(game::FrameStage::Wings);
    advance_wings(v.wings, m, now, events);
    gather_axis_fronts(v.wings, [&](u16 enemy, u16 realm, std::vector<Vec2>& points) {
      front_points_between(v.fronts, enemy, realm, points);
    });
  }
  {
    game::ScopeTimer stage(game::FrameStage::Orbit);
    note_orbit_events(v.orbit, m, now, events, [&](u16 realm) {
      return realm != 0 && realm < m.players.size() ? ui::realm_colour(m.players[realm]) : Rgba4{0.6f, 0.6f, 0.6f, 1.0f};
    });
  }
  if (!v.last_centroid_tick || m.tick >= *v.last_centroid_tick + 10) {
    v.last_centroid_tick = m.tick;
    {
      game::ScopeTimer stage(game::FrameStage::Centroids);
      realm_centroids(v, m);
    }
    game::ScopeTimer stage(game::FrameStage::Minimap);
    build_minimap(v, m);
  }
  {
    game::ScopeTimer stage(game::FrameStage::PostsBreaches);
    v.flag_map.viewer = v.viewer;
    flag_map_upkeep(v.flag_map, m);
  }
}

void update_fronts_view(View& v, const sim::Match& m, f32 now, f32 distance, f32 alpha) {
  game::ScopeTimer stage(game::FrameStage::Instances);
  v.unit_scale = std::clamp(std::sqrt(distance / 22.0f), 1.6f, 4.0f);
  const f32 h = std::clamp((distance - 550.0f) / 100.0f, 0.0f, 1.0f);
  v.far_fade = h * h * (3.0f - 2.0f * h);
  // The world fronts of this frame (their tick step ran with the tick's
  // events), then the world instance builder fills and hands over the
  // instance and line lists.
  {
    FrontLayer& fronts = v.fronts;
    fronts.camera_distance = distance;
    fronts.focus_x = v.front_focus.first;
    fronts.focus_z = v.front_focus.second;
    burn_squads_under_strikes(fronts, m, alpha);
    feed_front_trace(fronts, m, now, alpha, v.unit_scale);
  }
  build_world_instances(v, m, now, alpha);
  v.front_labels.clear();
  for (const AttackCentroid& c : v.attack_centroids) {
    auto cur = v.attack_fronts.find(c.attack);
    if (cur == v.attack_fronts.end()) continue;
    auto [x, z] = cur->second;
    if (auto prev = v.previous_attack_fronts.find(c.attack); prev != v.previous_attack_fronts.end()) {
      const auto [x0, z0] = prev->second;
      if (std::abs(x - x0) < 40.0f && std::abs(z - z0) < 40.0f) {
        x = x0 + (x - x0) * alpha;
        z = z0 + (z - z0) * alpha;
      }
    }
    v.front_labels.push_back({c.troops, x, c.figure, z});
  }
}

void note_horse_landings(std::vector<HorseMark>& marks, const sim::Match& m, std::span<const sim::Event> events) {
  for (const sim::Event& e : events) {
    const auto* h = e.get_if<ev::HorseLanded>();
    if (h == nullptr) continue;
    const auto [x, y] = step_tile_centre(*m.map, h->tile);
    const bool known = std::any_of(marks.begin(), marks.end(),
                                   [&](const HorseMark& r) { return r.x == x && r.y == y && r.tick == m.tick; });
    if (!known) marks.push_back({x, y, m.tick});
  }
  std::erase_if(marks, [&](const HorseMark& r) { return r.tick > m.tick || m.tick - r.tick >= 300; });
}

}  // namespace wq::view
