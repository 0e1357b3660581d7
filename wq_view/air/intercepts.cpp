// The intercept layer's records and their per-frame steps (see intercepts.h).

#include "wq_view/air/intercepts.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_view/air/flight_poses.h"
#include "wq_view/draw/curve.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {
namespace {

using render::Vec3;
namespace ev = sim::events;

constexpr std::array<f32, 3> OWN{94.0f / 255.0f, 227.0f / 255.0f, 111.0f / 255.0f};
constexpr std::array<f32, 3> FRIEND{92.0f / 255.0f, 196.0f / 255.0f, 1.0f};
constexpr std::array<f32, 3> OTHER{1.0f, 92.0f / 255.0f, 92.0f / 255.0f};

Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 times(Vec3 a, f32 k) { return {a.x * k, a.y * k, a.z * k}; }
std::array<f32, 3> arr(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const std::array<f32, 3>& a) { return {a[0], a[1], a[2]}; }

std::pair<f32, f32> centre(const sim::TileMap& map, u32 tile) {
  if (map.width == 0) panic("a tile centre is asked of a map without width");
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

// The colour a realm's fire has for the viewer.
std::array<f32, 3> relation_colour_of(const sim::Match& m, std::optional<u16> viewer, u16 realm) {
  if (realm >= m.players.size()) panic("an intercept's realm lies past the realm list");
  if (!viewer) return OTHER;
  if (realm == *viewer) return OWN;
  return sim::realms_are_friends(m, *viewer, realm) ? FRIEND : OTHER;
}

// 1 the viewer's nuke; 0 the viewer is its target or a friend of the realm that
// shot at it; 2 otherwise.
u8 relation_of(const sim::Match& m, std::optional<u16> viewer, u16 nuke_owner, u16 target, u16 shooter) {
  if (!viewer) return 2;
  if (*viewer == nuke_owner) return 1;
  if (*viewer == target || sim::realms_are_friends(m, *viewer, shooter)) return 0;
  return 2;
}

// The live nuke a SAM shot at: at the event's point bit for bit, its last shot
// from this launcher.
std::optional<u32> nuke_shot_at(const sim::Match& m, const ev::SamFired& e, u32 launcher) {
  for (u32 s = 0; s < m.units.size(); ++s) {
    const sim::Unit& u = m.units[s];
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || u.kind != sim::UnitKind::Nuke || n == nullptr) continue;
    if (std::bit_cast<u64>(n->x) != std::bit_cast<u64>(e.x) || std::bit_cast<u64>(n->y) != std::bit_cast<u64>(e.y))
      continue;
    if (!n->rolled.empty() && n->rolled.back() == launcher) return s;
  }
  return std::nullopt;
}

void interceptor(InterceptLayer& layer, const sim::Match& m, const ev::SamFired& e, u8 kind, const InterceptInputs& in) {
  if (e.tile >= m.map->terrain.size()) panic("a SAM fired from a tile beyond the map");
  const sim::Unit* launcher = sim::unit_on_tile(m, e.tile);
  if (launcher == nullptr) return;
  const std::optional<u32> slot = nuke_shot_at(m, e, launcher->index);
  if (!slot) return;
  const sim::Unit& nuke = m.units[*slot];
  const u32 id = sim::unit_id_of(m, *slot);
  const auto [x, z] = centre(*m.map, e.tile);
  InterceptShot s;
  s.nuke = id;
  s.launch = {x, in.ground(x, z) + 1.0f, z};
  s.reach = static_cast<f32>(sim::sam_reach(m, *launcher));
  s.colour = relation_colour_of(m, in.viewer, e.owner);
  s.seed = intercept_seed(m.tick, e.tile, id);
  s.start = in.t;
  s.tick = m.tick;
  s.duration = std::max(static_cast<f32>(e.ticks) * in.tick_length, 0.35f);
  s.fed_time = in.t;
  s.hit = e.hit ? 1 : 0;
  s.nuke_kind = kind;
  s.relation = relation_of(m, in.viewer, nuke.owner, nuke.data.get_if<sim::UnitData::Nuke>()->target_owner, e.owner);
  layer.shots.push_back(s);
}

void warhead_volley(InterceptLayer& layer, const sim::Match& m, const ev::SamFired& e, const InterceptInputs& in) {
  const sim::TileMap& map = *m.map;
  const auto [x, z] = centre(map, e.tile);
  const f32 ground = in.ground(x, z);
  f32 aim = 40.0f;
  if (!in.splits.empty()) {
    const SplitPoint* nearest = nullptr;
    f32 best = 0;
    for (const SplitPoint& p : in.splits) {
      const auto [sx, sz] = centre(map, p.tile);
      const f32 d = (sx - x) * (sx - x) + (sz - z) * (sz - z);
      if (nearest == nullptr || d < best) nearest = &p, best = d;
    }
    aim = nearest->height * 0.7f;
  }
  layer.warhead_shots.push_back({.launch = {x, ground + 1.0f, z},
                                 .colour = relation_colour_of(m, in.viewer, e.owner),
                                 .seed = intercept_seed(m.tick, e.tile, e.owner),
                                 .start = in.t,
                                 .tick = m.tick,
                                 .burst_height = std::max(aim, ground + 8.0f)});
}

// A nuke destroyed this tick: confirms its hit, or breaks it up where it was drawn.
void nuke_killed(InterceptLayer& layer, const sim::Match& m, const ev::NukeIntercepted& e, const InterceptInputs& in) {
  std::optional<u32> slot;
  for (u32 s = 0; s < m.units.size() && !slot; ++s) {
    const sim::Unit& u = m.units[s];
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (u.alive || u.kind != sim::UnitKind::Nuke || n == nullptr) continue;
    if (u.owner == e.owner && u.tile == e.tile && n->doomed_at == m.tick && n->doomed_by == e.by) slot = s;
  }
  if (!slot) return;
  const u32 id = sim::unit_id_of(m, *slot);
  for (InterceptShot& s : layer.shots)
    if (s.nuke == id && s.hit != 0 && !s.burst) {
      s.confirmed = 1;
      return;
    }
  const auto pose = std::find_if(in.poses.begin(), in.poses.end(), [&](const FlightPose& p) { return p.unit == id; });
  if (pose == in.poses.end()) return;
  const sim::Unit& unit = m.units[*slot];
  if (unit.owner >= m.players.size()) panic("an intercept's realm lies past the realm list");
  const sim::UnitData::Nuke& nuke = *unit.data.get_if<sim::UnitData::Nuke>();
  const Vec3 p = pose->position;
  const auto [tx, tz] = centre(*m.map, nuke.target);
  const ui::Rgba body = ui::realm_colour(m.players[unit.owner]);
  const std::array<f32, 5> mark = intercept_colour(in.viewer, m, unit.owner, nuke.target_owner);
  NukeFlight f{.colour = {body[0], body[1], body[2], 1.0f},
               .position = p,
               .yaw = pose->yaw,
               .pitch = pose->pitch,
               .scale = 1.3f,
               .from = {p.x, p.z},
               .to = {tx, tz},
               .from_height = in.ground(p.x, p.z),
               .to_height = in.ground(tx, tz),
               .speed = 1.0f,
               .mark_colour = {mark[0], mark[1], mark[2], mark[3]},
               .mark_strength = 1.0f,
               .targets_viewer = in.viewer && *in.viewer == nuke.target_owner ? u8{1} : u8{0},
               .kind = static_cast<u8>(nuke.kind)};
  InterceptShot s;
  s.settled = InterceptSettled{in.t, 0.0f};
  s.burst = InterceptBurst{.time = in.t, .point = p, .velocity = {}, .ground = in.ground(p.x, p.z)};
  s.flight = f;
  s.nuke = id;
  s.launch = p;
  s.colour = {1, 1, 1};
  s.seed = intercept_seed(m.tick, e.tile, id);
  s.start = in.t - 0.35f;
  s.tick = m.tick;
  s.duration = 0.35f;
  s.fed_time = in.t;
  s.hit = 1;
  s.confirmed = 1;
  s.nuke_kind = f.kind;
  s.relation = relation_of(m, in.viewer, unit.owner, nuke.target_owner, e.by);
  layer.shots.push_back(s);
}

// What the flight poses read of a record.
InterceptTrack track_of(const InterceptShot& s) {
  InterceptTrack k;
  k.kind = s.flight ? 0 : 2;
  if (s.flight) {
    const NukeFlight& f = *s.flight;
    k.in_flight = s.settled.has_value();
    if (s.settled) k.reference_time = s.settled->time, k.progress = s.settled->progress;
    k.shown = {f.progress, f.position.x, f.position.y, f.position.z};
    k.shown_pitch = f.pitch;
    k.from = f.from, k.to = f.to;
    k.height_from = f.from_height, k.height_to = f.to_height, k.arc = f.arc_height;
    k.descending = f.profile == 1;
  }
  if (s.burst) k.end_fixed = true, k.end = arr(s.burst->point);
  k.seed = s.seed;
  k.shot_start = s.start;
  k.shot_duration = s.duration;
  k.slowing_rate = s.progress_rate;
  k.hit = s.hit != 0;
  k.launch = arr(s.launch);
  return k;
}

u32 lifetime_ticks(f32 seconds) { return sat_cast<u32>(std::ceil(static_cast<f64>(seconds) * 80.0)); }

}  // namespace

u32 intercept_seed(u32 tick, u32 tile, u32 key) {
  using render::lowbias32;
  return lowbias32(tile ^ lowbias32((tick * 0x9E3779B9u) ^ lowbias32(key + 0x85EBCA6Bu)));
}

f32 seed_draw(u32 seed, u32 salt) {
  return static_cast<f32>(render::lowbias32(seed ^ salt) & 0xFFFFu) / 65535.0f;
}

void advance_intercepts(InterceptLayer& layer, const sim::Match& m, std::span<const sim::Event> events,
                        const InterceptInputs& in) {
  if (in.quiet || events.empty()) return;
  for (const sim::Event& e : events) {
    if (const auto* fired = e.get_if<ev::SamFired>()) {
      const auto* aim = std::get_if<sim::SamAim::Nuke>(&fired->aim.value);
      if (aim == nullptr) continue;
      switch (aim->kind) {
        case sim::NukeKind::Atom:
        case sim::NukeKind::Hydrogen: interceptor(layer, m, *fired, static_cast<u8>(aim->kind), in); break;
        case sim::NukeKind::Warhead: warhead_volley(layer, m, *fired, in); break;
        case sim::NukeKind::Mirv: break;
      }
    } else if (const auto* killed = e.get_if<ev::NukeIntercepted>()) {
      nuke_killed(layer, m, *killed, in);
    }
  }
}

void feed_nuke_flight(InterceptLayer& layer, u32 nuke, const NukeFlight& f, f32 t, f32 tick_length) {
  const f32 length = std::hypot(f.to[0] - f.from[0], f.to[1] - f.from[1]);
  const f32 estimate =
      f.speed * (f.kind == 3 ? 20.0f : 10.0f) / (std::max(tick_length, 0.001f) * std::max(length, 1.0f));
  for (InterceptShot& s : layer.shots) {
    if (s.nuke != nuke || s.settled) continue;
    f32 rate = s.progress_rate > 0 ? s.progress_rate : estimate;
    if (s.flight && t > s.fed_time && f.progress > s.flight->progress) {
      rate = (f.progress - s.flight->progress) / (t - s.fed_time);
      if (s.progress_rate > 0) rate = (rate + s.progress_rate) * 0.5f;
    }
    s.progress_rate = rate;
    s.flight = f;
    s.fed = 1;
    s.fed_time = t;
  }
}

bool wants_nuke_flight(const InterceptLayer& layer, u32 nuke) {
  return std::any_of(layer.shots.begin(), layer.shots.end(),
                     [&](const InterceptShot& s) { return s.nuke == nuke && !s.settled; });
}

void update_intercepts(InterceptLayer& layer, f32 t, const HeightSampler& ground) {
  for (InterceptShot& s : layer.shots) {
    if (s.fed == 0 && !s.settled && s.flight) s.settled = InterceptSettled{t, s.flight->progress};
    s.fed = 0;
    if (s.burst) continue;
    const f32 q = std::clamp((t - s.start) / std::max(s.duration, 0.001f), 0.0f, 1.0f);
    if (q < 1.0f) continue;
    if (s.hit != 0 && s.confirmed == 0 && !s.settled) continue;
    const std::optional<InterceptCurve> curve = intercept_curve(s, t);
    const std::optional<NukeFlight> pose = nuke_flight_pose(s, t);
    if (!curve || !pose) continue;
    Vec3 velocity;
    if (s.hit == 0) {
      velocity = times(minus(curve->p2, curve->p1), 2.7f / std::max(s.duration, 0.001f));
    } else {
      const f32 l = std::min(std::max(s.progress_rate, 0.0f) * 0.05f + pose->progress, 1.0f);
      velocity = times(minus(flight_path_point(*s.flight, l), pose->position), 1.0f / 0.05f);
    }
    s.burst = InterceptBurst{.time = t, .point = curve->p2, .velocity = velocity, .ground = ground(curve->p2.x, curve->p2.z)};
  }
}

void prune_intercept_shots(std::vector<InterceptShot>& shots, f32 t, u32 tick, bool time_only) {
  std::erase_if(shots, [&](const InterceptShot& s) {
    f32 life = s.duration + 10.0f;
    if (s.burst) life = s.burst->time - s.start + (s.hit != 0 ? 3.0f : 1.65f);
    if (!(t - s.start < life)) return true;
    return !time_only && tick - s.tick > lifetime_ticks(life);
  });
}

void prune_warhead_shots(std::vector<WarheadShot>& shots, f32 t, u32 tick, f32 limit, bool time_only) {
  std::erase_if(shots, [&](const WarheadShot& s) {
    if (!(t - s.start < limit)) return true;
    return !time_only && tick - s.tick > lifetime_ticks(limit);
  });
}

std::optional<InterceptCurve> intercept_curve(const InterceptShot& shot, f32 t) {
  const std::optional<ShotCurve> c = intercept_shot_curve(track_of(shot), t);
  if (!c) return std::nullopt;
  return InterceptCurve{vec(c->start), vec(c->control), vec(c->end)};
}

Vec3 bezier_point(const InterceptCurve& c, f32 p) {
  const f32 u = 1.0f - p;
  return quadratic_curve_point(0, 1, 2, u, c.p0, p, c.p1, c.p2);
}

std::optional<NukeFlight> nuke_flight_pose(const InterceptShot& shot, f32 t) {
  if (!shot.flight) return std::nullopt;
  NukeFlight pose = *shot.flight;
  if (!shot.settled) return pose;
  const TargetPose p = intercept_target_pose(track_of(shot), t);
  pose.progress = p.progress;
  pose.position = vec(p.at);
  pose.pitch = p.pitch;
  return pose;
}

Vec3 flight_path_point(const NukeFlight& f, f32 l) {
  const f32 bump = f.profile == 1 ? f.arc_height * (1.0f - l * l) : 4.0f * f.arc_height * l * (1.0f - l);
  return {f.from[0] + (f.to[0] - f.from[0]) * l, f.from_height + (f.to_height - f.from_height) * l + bump + 1.0f,
          f.from[1] + (f.to[1] - f.from[1]) * l};
}

InterceptProbe probe_first_intercept(std::span<const InterceptShot> shots, f32 t) {
  InterceptProbe r;
  if (shots.empty()) return r;
  const InterceptShot& s = shots.front();
  const f32 q = (t - s.start) / std::max(s.duration, 0.001f);
  r.state = 0;
  std::optional<Vec3> head;
  if (!s.burst) {
    if (const std::optional<InterceptCurve> c = intercept_curve(s, t)) {
      r.head = bezier_point(*c, std::pow(std::clamp(q, 0.0f, 1.0f), 1.35f));
      r.state = 1;
      head = r.head;
    }
  } else if (s.burst->time == t) {
    head = s.burst->point;
  }
  const std::optional<NukeFlight> pose = nuke_flight_pose(s, t);
  if (pose && (!s.burst || s.burst->time == t)) {
    r.bomb_shown = 1;
    r.bomb = pose->position;
  }
  if (head && r.bomb_shown != 0) {
    r.measured = 1;
    const Vec3 d = minus(*head, r.bomb);
    r.distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  r.burst_age = t;
  if (s.burst) {
    r.burst = 1;
    r.burst_age = t - s.burst->time;
    if (s.hit != 0) {
      const std::array<DebrisPiece, 6> pieces = debris_pieces(*s.burst, s.seed);
      for (usize k = 0; k < 2; ++k) r.pieces_in_air += r.burst_age < pieces[k].fall_time + 0.4f ? 1 : 0;
      r.debris_shown = r.burst_age >= 0 && r.burst_age < 1.6f ? 1 : 0;
    }
  }
  r.debris_age = r.burst_age;
  r.shot_progress = std::clamp(q, 0.0f, 1.0f);
  r.ghost = s.hit != 0 && s.settled && !s.burst;
  return r;
}

std::array<f32, 5> intercept_colour(std::optional<u16> viewer, const sim::Match& match, u16 a, u16 b) {
  if (!viewer) return {OTHER[0], OTHER[1], OTHER[2], 1.0f, 1.0f};
  std::array<f32, 3> c = OTHER;
  if (a == *viewer)
    c = OWN;
  else if (sim::realms_are_friends(match, *viewer, a))
    c = FRIEND;
  const bool strong = (a != 0 && sim::realms_are_friends(match, *viewer, a)) ||
                      (b != 0 && sim::realms_are_friends(match, *viewer, b));
  return {c[0], c[1], c[2], 1.0f, strong ? 1.0f : 0.55f};
}

}  // namespace wq::view
