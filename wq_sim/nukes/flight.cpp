// Warheads in flight: waiting in the silo, flying, the MIRV's split, the
// landing, and the SAM Launchers' shots at the bombs near their silos or their
// targets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::sim {

namespace {

// How near its silo or its target a bomb must be for the SAM Launchers to see it.
constexpr f64 SAM_WATCH = SAM_BOMB_WATCH;
// Tiles an interceptor flies in a tick.
constexpr f64 INTERCEPTOR_SPEED = 22.0;
// How far short of its target a MIRV splits.
constexpr f64 MIRV_SPLIT = MIRV_SPLIT_TILES;

struct FlightCandidate {
  u32 slot = 0;
  f64 x = 0.0;
  f64 y = 0.0;
  u32 tile = 0;
  u32 target = 0;
  u16 owner = 0;
  bool near_target = false;
  NukeKind kind = NukeKind::Atom;
  u32 ticks = 0;  // to arrival
};

f64 flight_centre_x(const TileMap& map, u32 tile) { return static_cast<f64>(map.x_of(tile)) + 0.5; }
f64 flight_centre_y(const TileMap& map, u32 tile) { return static_cast<f64>(map.y_of(tile)) + 0.5; }

f64 point_distance(f64 ax, f64 ay, f64 bx, f64 by) {
  const f64 dx = bx - ax;
  const f64 dy = by - ay;
  return det_sqrt(dx * dx + dy * dy);
}

// Neither the same realm nor, when both are realms, allies or teammates.
bool flight_hostile_to(const Match& m, u16 a, u16 b) {
  if (a == b) return false;
  if (a == 0 || b == 0) return true;
  return !realms_allied(m, a, b) && !same_team(m, a, b);
}

// The straight-line distance between the tiles, when it may be within `r`;
// none when it surely is not (its square lies past (r + 1)²).
std::optional<f64> distance_within(const TileMap& map, u32 a, u32 b, f64 r) {
  const f64 sq = static_cast<f64>(sq_tile_distance(map, a, b));
  if (sq > (r + 1.0) * (r + 1.0)) return std::nullopt;
  return tile_distance(map, a, b);
}

bool live_nuke(const Unit& u) { return u.alive && u.kind == UnitKind::Nuke && u.data.get_if<UnitData::Nuke>(); }

bool in_list(const std::vector<u32>& list, u32 v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A launcher with its last shot keeps it for a bomb that nobody has fired at
// yet and that comes at something it guards.
bool holds_last_shot(const Match& m, const Unit& sam, const std::vector<u32>& nukes, u32 current) {
  if (sam_shots_ready(m, sam) > 1) return false;
  const f64 reach = sam_reach(m, sam);
  for (u32 slot : nukes) {
    if (slot == current) continue;
    const Unit& u = m.units[slot];
    if (!live_nuke(u)) continue;
    const auto& n = *u.data.get_if<UnitData::Nuke>();
    if (n.kind != NukeKind::Atom && n.kind != NukeKind::Hydrogen) continue;
    if (n.doomed_at != 0 || !n.rolled.empty() || !flight_hostile_to(m, sam.owner, u.owner)) continue;
    if (n.target == sam.tile) return true;
    if (tile_distance(*m.map, sam.tile, n.target) <= std::max(reach, sam_blast_zone(n.kind))) return true;
  }
  return false;
}

// Another live bomb not yet hit has this launcher in its list.
bool already_engaged(const Match& m, const std::vector<u32>& nukes, u32 current, u32 sam) {
  for (u32 slot : nukes) {
    if (slot == current) continue;
    const Unit& u = m.units[slot];
    if (!live_nuke(u)) continue;
    const auto& n = *u.data.get_if<UnitData::Nuke>();
    if (n.doomed_at == 0 && in_list(n.rolled, sam)) return true;
  }
  return false;
}

// What the interception needs of a launcher, read once a stage: it changes
// only when the launcher fires.
struct FlightLauncher {
  u32 slot = 0;
  u32 tile = 0;
  u16 owner = 0;
  f64 reach = 0.0;
  bool ready = false;  // `sam_can_fire`
};

// One launcher at most fires at the candidate.
void roll_at(Match& m, const FlightCandidate& c, std::vector<FlightLauncher>& sams, const std::vector<u32>& nukes) {
  const TileMap& map = *m.map;
  const bool rolled_before = !m.units[c.slot].data.get_if<UnitData::Nuke>()->rolled.empty();
  const f64 zone = sam_blast_zone(c.kind);
  FlightLauncher* fire = nullptr;
  FlightLauncher* first = nullptr;
  u32 fire_t = 0, first_t = 0;
  for (FlightLauncher& sam : sams) {
    if (!sam.ready || !flight_hostile_to(m, sam.owner, c.owner)) continue;
    if (in_list(m.units[c.slot].data.get_if<UnitData::Nuke>()->rolled, sam.slot)) continue;
    const std::optional<f64> to_target = c.near_target ? distance_within(map, sam.tile, c.target, zone) : std::nullopt;
    const bool in_zone = to_target && *to_target <= zone;
    if (!in_zone && !distance_within(map, sam.tile, c.tile, sam.reach)) continue;
    const f64 s = tile_distance(map, sam.tile, c.tile);
    if (!in_zone && s > sam.reach) continue;
    u32 t = std::max(sat_cast<u32>(std::ceil(s / INTERCEPTOR_SPEED)), 1u);
    if (!in_zone && t > c.ticks) continue;
    t = std::min(t, c.ticks);
    if (rolled_before && holds_last_shot(m, m.units[sam.slot], nukes, c.slot)) continue;
    if (rolled_before || already_engaged(m, nukes, c.slot, sam.slot)) {
      fire = &sam;
      fire_t = t;
      break;
    }
    if (first == nullptr) {
      first = &sam;
      first_t = t;
    }
  }
  if (fire == nullptr) {
    fire = first;
    fire_t = first_t;
  }
  if (fire == nullptr) return;
  const u32 t = fire_t;
  sam_fire(m, fire->slot);
  fire->ready = sam_can_fire(m, m.units[fire->slot]);
  const f64 chance = sam_pick(m, m.units[fire->slot]) == static_cast<u8>(PickKind::Flak) ? FLAK_BOMB_HIT : SAM_BOMB_HIT;
  const f64 u = rng_unit(m.rng);
  const bool hit = chance > u;
  m.events.push_back(events::SamFired{.tile = fire->tile,
                                      .owner = fire->owner,
                                      .target_owner = c.owner,
                                      .x = c.x,
                                      .y = c.y,
                                      .hit = hit,
                                      .aim = SamAim::Nuke{c.kind},
                                      .ticks = t});
  auto& n = *m.units[c.slot].data.get_if<UnitData::Nuke>();
  n.rolled.push_back(fire->slot);
  if (hit) {
    n.doomed_at = m.tick + t;
    n.doomed_by = fire->owner;
  }
}

// The interception: candidates in their order, each offered to the launchers.
void intercept(Match& m, std::vector<FlightCandidate>& candidates) {
  if (candidates.empty()) return;
  std::vector<FlightLauncher> sams;
  std::vector<u32> nukes;
  for (const Unit& u : m.units) {
    if (!u.alive) continue;
    if (u.kind == UnitKind::SamLauncher) sams.push_back({u.index, u.tile, u.owner, sam_reach(m, u), sam_can_fire(m, u)});
    if (u.kind == UnitKind::Nuke) nukes.push_back(u.index);
  }
  if (sams.empty()) return;
  const auto rank = [&m](const FlightCandidate& c) {
    return !m.units[c.slot].data.get_if<UnitData::Nuke>()->rolled.empty();
  };
  std::stable_sort(candidates.begin(), candidates.end(), [&](const FlightCandidate& a, const FlightCandidate& b) {
    const bool ra = rank(a), rb = rank(b);
    if (ra != rb) return !ra;
    if (a.kind != b.kind) return a.kind == NukeKind::Hydrogen;
    if (a.ticks != b.ticks) return a.ticks < b.ticks;
    return a.slot < b.slot;
  });
  for (const FlightCandidate& c : candidates) roll_at(m, c, sams, nukes);
}

// Moves a warhead `step` tiles toward the point (tx, ty), `d` away.
void move_toward(UnitData::Nuke& n, f64 tx, f64 ty, f64 step, f64 d) {
  const f64 dx = tx - n.x;
  const f64 dy = ty - n.y;
  n.x = n.x + step * dx / d;
  n.y = n.y + step * dy / d;
}

// One warhead's tick; a bomb that may be fired at is added to the candidates.
void fly(Match& m, u32 slot, std::vector<FlightCandidate>& candidates) {
  const TileMap& map = *m.map;
  Unit& u = m.units[slot];
  auto& n = *u.data.get_if<UnitData::Nuke>();
  if (n.doomed_at != 0 && m.tick >= n.doomed_at) {
    u.alive = false;
    m.events.push_back(events::NukeIntercepted{.owner = u.owner, .by = n.doomed_by, .tile = u.tile, .kind = n.kind});
    return;
  }
  if (m.tick < n.launch_at) {
    if (n.kind == NukeKind::Warhead) return;
    const Unit* silo = unit_on_tile(m, n.from);
    if (silo != nullptr && silo->alive && silo->kind == UnitKind::MissileSilo && silo->owner == u.owner) return;
    u.alive = false;
    m.events.push_back(events::UnitDestroyed{.owner = u.owner, .kind = UnitKind::Nuke, .tile = n.from});
    return;
  }
  const f64 tx = flight_centre_x(map, n.target);
  const f64 ty = flight_centre_y(map, n.target);
  const f64 d = point_distance(n.x, n.y, tx, ty);
  const u16 owner = u.owner;
  if (n.kind == NukeKind::Mirv && d - MIRV_SPLIT <= 10.0) {
    if (d > 0.0) move_toward(n, tx, ty, std::max(d - MIRV_SPLIT, 0.0), d);
    u.alive = false;
    const f64 x = n.x, y = n.y;
    const u32 target = n.target;
    const u16 target_owner = n.target_owner;
    mirv_split(m, owner, x, y, target, target_owner);
    return;
  }
  const f64 speed = nuke_speed(n.kind);
  if (speed >= d) {
    u.alive = false;
    const NukeKind kind = n.kind;
    const u32 target = n.target;
    const u32 id = m.flow_log_on ? unit_id_of(m, slot) : 0;
    detonate_kind(m, owner, kind, target);
    if (m.flow_log_on) {
      FlowRecord record;
      record.kind = 6;
      record.a = owner;
      record.words[0] = id;
      m.flow_log.push_back(record);
    }
    return;
  }
  move_toward(n, tx, ty, speed, d);
  u.tile = tile_at_point(map, n.x, n.y).value_or(n.target);
  if ((n.kind != NukeKind::Atom && n.kind != NukeKind::Hydrogen) || n.doomed_at != 0) return;
  FlightCandidate c{.slot = slot, .x = n.x, .y = n.y, .tile = u.tile, .target = n.target, .owner = owner, .kind = n.kind};
  if (point_distance(n.x, n.y, tx, ty) < SAM_WATCH) {
    c.near_target = true;
  } else if (!point_within_150(map, n.x, n.y, n.from)) {
    return;  // past its boost: too far from its silo too
  }
  c.ticks = std::max(sat_cast<u32>(std::ceil((d - 10.0) / 10.0)), 1u);
  candidates.push_back(c);
}

}  // namespace

f64 sam_blast_zone(NukeKind kind) {
  switch (kind) {
    case NukeKind::Atom: return 30.0;
    case NukeKind::Hydrogen: return 100.0;
    case NukeKind::Warhead: return 18.0;
    case NukeKind::Mirv: return 0.0;
  }
  return 0.0;
}

f64 nuke_speed(NukeKind kind) { return kind == NukeKind::Warhead ? 20.0 : 10.0; }

void nukes_stage(Match& match) {
  const usize count = match.units.size();
  std::vector<FlightCandidate> candidates;
  for (usize i = 0; i < count; ++i) {
    if (live_nuke(match.units[i])) fly(match, static_cast<u32>(i), candidates);
  }
  intercept(match, candidates);
}

void mirv_split(Match& match, u16 owner, f64 x, f64 y, u32 aim_tile, u16 target_owner) {
  const TileMap& map = *match.map;
  const auto neighbours_closed = [&match](u32 t) {
    return match.settings.mode == Mode::Neighbours && tile_closed(match, t);
  };
  const auto takes = [&](u32 t) {
    return map.is_land(t) && (target_owner == 0 || match.tile_owner[t] == target_owner) && !neighbours_closed(t);
  };
  std::vector<u32> points;
  if (takes(aim_tile)) points.push_back(aim_tile);
  const i64 ax = map.x_of(aim_tile), ay = map.y_of(aim_tile);
  constexpr u64 SPREAD_SPAN = static_cast<u64>(2 * MIRV_SPREAD + 1);
  for (u32 attempt = 0; attempt < 15'000 && points.size() < MIRV_WARHEAD_COUNT; ++attempt) {
    const i64 dx = static_cast<i64>(match.rng.next_u64() % SPREAD_SPAN) - MIRV_SPREAD;
    const i64 dy = static_cast<i64>(match.rng.next_u64() % SPREAD_SPAN) - MIRV_SPREAD;
    if (dx * dx + dy * dy > MIRV_SPREAD * MIRV_SPREAD) continue;
    const i64 px = ax + dx, py = ay + dy;
    if (px < 0 || py < 0 || px >= i64{map.width} || py >= i64{map.height}) continue;
    const u32 t = static_cast<u32>(py * map.width + px);
    if (!takes(t)) continue;
    const bool crowded = std::any_of(points.begin(), points.end(), [&](u32 p) { return sq_tile_distance(map, p, t) < 576; });
    if (!crowded) points.push_back(t);
  }
  const u32 placed = static_cast<u32>(points.size());
  const usize count = match.units.size();
  for (usize i = 0; i < count && !points.empty(); ++i) {
    const Unit& sam = match.units[i];
    if (!sam.alive || sam.kind != UnitKind::SamLauncher || !flight_hostile_to(match, sam.owner, owner)) continue;
    if (!sam_can_fire(match, sam)) continue;
    const f64 reach = sam_pick(match, sam) == static_cast<u8>(PickKind::Radar) ? RADAR_WARHEAD_SWEEP : SAM_WARHEAD_SWEEP;
    const usize before = points.size();
    std::erase_if(points, [&](u32 p) { return tile_distance(map, sam.tile, p) <= reach; });
    if (points.size() == before) continue;
    const u32 tile = sam.tile;
    const u16 sam_owner = sam.owner;
    sam_fire(match, static_cast<u32>(i));
    match.events.push_back(events::SamFired{.tile = tile,
                                            .owner = sam_owner,
                                            .target_owner = owner,
                                            .x = flight_centre_x(map, tile),
                                            .y = flight_centre_y(map, tile),
                                            .hit = true,
                                            .aim = SamAim::Nuke{NukeKind::Warhead},
                                            .ticks = 0});
  }
  const u32 tile = tile_at_point(map, x, y).value_or(aim_tile);
  match.events.push_back(events::MirvSplit{.owner = owner,
                                           .target_owner = target_owner,
                                           .tile = tile,
                                           .placed = placed,
                                           .stopped = placed - static_cast<u32>(points.size())});
  for (u32 p : points) {
    const u64 draw = match.rng.next_u64();
    UnitData::Nuke w;
    w.kind = NukeKind::Warhead;
    w.x = x;
    w.y = y;
    w.target = p;
    w.target_owner = target_owner;
    w.from = tile;
    w.launch_at = match.tick + static_cast<u32>(draw & 15);
    create_unit(match, UnitKind::Nuke, owner, tile, w);
  }
}

}  // namespace wq::sim
