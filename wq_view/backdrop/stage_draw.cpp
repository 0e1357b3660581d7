#include "wq_view/backdrop/stage_draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_base/numeric.h"
#include "wq_render/heightfield.h"
#include "wq_view/air/intercepts.h"
#include "wq_view/air/sorties.h"
#include "wq_view/backdrop/sea.h"
#include "wq_view/draw/marks.h"
#include "wq_view/fronts/draw.h"

namespace wq::view::backdrop {

namespace {

using render::Instance;
using render::Vec3;
using Rgba = std::array<f32, 4>;

constexpr f32 STAGE_PI = std::numbers::pi_v<f32>;
constexpr f32 STAGE_TAU = 2 * std::numbers::pi_v<f32>;
constexpr f32 STAGE_INF = std::numeric_limits<f32>::infinity();

// The mesh kinds the stage draws with.
enum StageKind : u32 {
  MK_CITY = 0,
  MK_PORT = 1,
  MK_CAMP = 2,
  MK_SILO = 3,
  MK_SAM = 4,
  MK_FLEET_SHIP = 5,
  MK_BOAT = 6,
  MK_LANE_SHIP = 7,
  MK_SHELL = 8,
  MK_BALL = 9,
  MK_MARKER = 10,
  MK_CITY_2 = 15,
  MK_CITY_0 = 18,
  MK_CITY_3 = 19,
  MK_CAMP_HIGH = 24,
  MK_WAKE = 29,
  MK_SQUAD = 31,
  MK_TANK = 32,
  MK_GUN = 33,
  MK_FLASH = 35,
  MK_AIRCRAFT = 36,
  MK_PUFF = 37,
  MK_DISC = 60,
};

f32 stage_clamp01(f32 v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
f32 stage_smoothstep(f32 s) { return s * s * (3 - 2 * s); }

// An angle difference brought into -π..π.
f32 stage_wrapped(f32 d) {
  d = std::fmod(d, STAGE_TAU);
  if (d > STAGE_PI) d -= STAGE_TAU;
  else if (d < -STAGE_PI) d += STAGE_TAU;
  return d;
}

Instance stage_inst(Vec3 at, f32 yaw, Rgba colour, f32 scale, u32 kind, f32 pitch = 0, f32 roll = 0) {
  Instance i;
  i.position = at;
  i.yaw = yaw;
  i.colour = colour;
  i.scale = scale;
  i.mesh = kind;
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

// The hash of a key that the squads' flashes and the tanks' fires take their phase from.
u32 stage_key_hash(u32 key) {
  const u32 k1 = key ^ (key >> 16);
  const u32 k2 = k1 * 0x7FEB352Du;
  const u32 k3 = k2 ^ (k2 >> 15);
  const u32 k4 = k3 * 0x846CA68Bu;
  return (k4 >> 8) ^ (k4 >> 24);
}

// One frame's drawing: the world, the clock and the lists.
struct StageFrame {
  const BackdropWorld& w;
  f32 t;
  const StageParams& p;
  std::vector<Instance>& out;
  std::vector<render::WorldLine>& lines;

  f32 ground(f32 x, f32 z) const { return render::ground_height(w.terrain, x, z); }
  f32 ground(Point at) const { return ground(at.x, at.y); }

  Rgba realm_colour(u16 v, f32 alpha) const {
    const u16 realm = v == 0 ? 1 : v > 4 ? 4 : v;
    const std::array<f32, 3>& c = w.realm(realm).colour;
    return {c[0], c[1], c[2], alpha};
  }
  // The owner of the tile under a point; a tile of nobody or off the crop counts as `realm`.
  u16 owner_at(f32 x, f32 z, u16 realm) const {
    const i32 tx = sat_cast<i32>(std::floor(x)), tz = sat_cast<i32>(std::floor(z));
    if (tx < 0 || tz < 0 || static_cast<u32>(tx) >= w.width || static_cast<u32>(tz) >= w.height) return realm;
    const u16 v = w.owner[static_cast<usize>(tz) * w.width + static_cast<usize>(tx)];
    return v == 0 ? realm : v;
  }
  f32 swell(f32 x, f32 z) const { return p.high ? std::sin(0.7f * x + 1.6f * t + 0.4f * z) * 0.05f + 0.04f : 0.0f; }
  void wake(f32 x, f32 z, f32 h, f32 scale, f32 alpha) {
    if (!p.high) return;
    out.push_back(stage_inst({x - std::cos(h) * scale * 0.9f, 0.12f, z - std::sin(h) * scale * 0.9f}, h, {1, 1, 1, alpha},
                       scale, MK_WAKE));
  }
  void site(Point at, u16 realm, f32 yaw, f32 scale, u32 kind) {
    out.push_back(stage_inst({at.x, ground(at), at.y}, yaw, realm_colour(owner_at(at.x, at.y, realm), 1), scale, kind));
  }
  void push_beached_boat(u16 realm, Point at, f32 h, f32 landed);
};

// ---------------------------------------------------------------- sites and ships

void push_sites(StageFrame& s) {
  const f32 size = s.p.size;
  for (u32 i = 0; i < 4; ++i) {
    const BackdropRealm& r = s.w.realms[i];
    const u16 n = static_cast<u16>(i + 1);
    const u32 base = i * 0x545F4910u;
    const auto key = [&](u32 offset) { return (base + offset) ^ s.w.seed; };
    for (u32 j = 0; j < r.cities.size(); ++j) {
      static constexpr u32 BY_SIZE[4] = {MK_CITY_0, MK_CITY, MK_CITY_2, MK_CITY_3};
      const City& c = r.cities[j];
      s.site({c.x, c.y}, n, site_yaw(key(j * 0x2545F491u)), j == 0 ? 1.1f * size : size, BY_SIZE[std::min<u8>(c.size, 3)]);
    }
    if (r.port) {
      const Point shore = tile_centre(s.w, r.port->shore), water = tile_centre(s.w, r.port->water);
      s.site(shore, n, std::atan2(water.y - shore.y, water.x - shore.x), size, MK_PORT);
    }
    if (r.camp) s.site(*r.camp, n, site_yaw(key(0x2A2FA488u)), size, s.p.high ? MK_CAMP_HIGH : MK_CAMP);
    if (r.sam) s.site(*r.sam, n, site_yaw(key(0x4F759919u)), size, MK_SAM);
    if (r.silo) s.site(*r.silo, n, site_yaw(key(0x74BB8DAAu)), size, MK_SILO);
  }
}

void push_fleets(StageFrame& s) {
  const f32 size = s.p.size;
  for (u64 k = 0; k < s.w.fleets.size(); ++k) {
    const Fleet& fleet = s.w.fleets[k];
    const FleetPose pose = fleet_pose(s.w, k, s.t);
    const Rgba colour = s.realm_colour(fleet.realm, 1);
    s.out.push_back(stage_inst({pose.x, s.swell(pose.x, pose.z), pose.z}, pose.yaw, colour, 1.3f * size, MK_FLEET_SHIP));
    s.wake(pose.x, pose.z, pose.yaw, 1.4f * size, 0.385f);
    // The rings brighten while the fleet fires at a sortie.
    f32 a = 0.3f;
    for (const BeatEvent& e : s.w.stage.events) {
      const auto* sink = std::get_if<SinkBeat>(&e.payload);
      if (e.kind != 3 || !sink || sink->fleet != k) continue;
      const f32 age = s.t - sink->sink_time;
      if (!(age >= 0 && age < 4.5f)) continue;
      const f32 weight = age < 4 ? stage_smoothstep(stage_clamp01(age / 0.3f)) : 1 - stage_smoothstep(stage_clamp01((age - 4) * 2));
      a = 0.3f + weight * (0.4f + 0.1f * (0.5f + 0.5f * std::cos(4 * STAGE_PI * age)));
      break;
    }
    const Vec3 at{fleet.anchor.x, 0.12f, fleet.anchor.y};
    const Rgba dark{0.05f, 0.03f, 0.02f, 1.2f * a};
    s.out.push_back(Instance::band(at, dark, 10 + 0.48f * size, 0.48f * size));
    s.out.push_back(Instance::band(at, dark, 10 - 1.7f * size, 0.48f * size));
    s.out.push_back(Instance::band(at, {colour[0], colour[1], colour[2], a}, 10, 1.7f * size));
  }
}

void push_lane_ships(StageFrame& s) {
  for (const LaneShip& ship : s.w.lane_ships) {
    const SeaRoute& lane = s.w.lanes.at(ship.lane);
    const f32 len = lane.length();
    if (!(len > 0)) continue;
    f32 r = std::fmod(2 * ship.phase * len + 1.6f * s.t, 2 * len);
    if (r < 0) r += 2 * len;
    const bool outward = r < len;
    const f32 d = outward ? r : 2 * len - r;
    const f32 f = outward ? stage_clamp01(std::min(r, len - r) / 1.6f) : stage_clamp01(std::min(2 * len - r, r - len) / 1.6f);
    if (!(f > 0)) continue;
    const PathPoint at = path_point_at(lane, d);
    const f32 h = outward ? at.heading : at.heading + STAGE_PI;
    const Rgba c = s.realm_colour(outward ? lane.from : lane.to, f);
    s.out.push_back(stage_inst({at.point.x, s.swell(at.point.x, at.point.y), at.point.y}, h, c, s.p.size, MK_LANE_SHIP));
    s.wake(at.point.x, at.point.y, h, 1.2f * s.p.size, 0.55f * f);
  }
}

f32 stage_boat_distance(const Boat& boat, f32 t) { return (t - boat.start) * 2.4f + boat.distance; }

void push_landing_boats(StageFrame& s) {
  for (const Boat& boat : s.w.boats) {
    const SeaRoute& crossing = s.w.crossings.at(boat.crossing);
    const f32 d = stage_boat_distance(boat, s.t);
    if (!(d >= 0 && d < crossing.length())) continue;
    const PathPoint at = path_point_at(crossing, d);
    s.out.push_back(stage_inst({at.point.x, s.swell(at.point.x, at.point.y), at.point.y}, at.heading,
                         s.realm_colour(crossing.from, 1), s.p.size, MK_BOAT));
    s.wake(at.point.x, at.point.y, at.heading, 1.1f * s.p.size, 0.55f);
  }
}

void StageFrame::push_beached_boat(u16 realm, Point at, f32 h, f32 landed) {
  const f32 a = t - landed;
  if (!(a >= 0 && a < 4.4f)) return;
  f32 shift = 0.6f, factor = 0;
  bool shown = false;
  if (a < 0.4f) {
    const f32 q = 1 - stage_clamp01(a / 0.4f);
    shift = (1 - q * q * q) * 0.6f;
    factor = 1.1f;
    shown = true;
  } else if (a >= 2.4f) {
    shift = 0.6f - 3 * stage_smoothstep(stage_clamp01((a - 2.4f) * 0.5f));
    factor = 0.6f;
    shown = true;
  }
  const f32 f = a < 3.4f ? 1.0f : stage_clamp01(4.4f - a);
  const f32 x = at.x + shift * std::cos(h), z = at.y + shift * std::sin(h);
  out.push_back(stage_inst({x, swell(x, z), z}, h, realm_colour(realm, f), p.size, MK_BOAT));
  if (shown) wake(x, z, h, factor * p.size, 0.55f * f);
}

void push_beached_boats(StageFrame& s) {
  for (const LandingMark& mark : s.w.landings) s.push_beached_boat(mark.realm, mark.point, mark.heading, mark.at);
  for (const Boat& boat : s.w.boats) {
    const SeaRoute& crossing = s.w.crossings.at(boat.crossing);
    const f32 len = crossing.length();
    if (!(stage_boat_distance(boat, s.t) >= len)) continue;
    const PathPoint end = path_point_at(crossing, len);
    s.push_beached_boat(crossing.from, end.point, end.heading, boat.start + (len - boat.distance) / 2.4f);
  }
}

// ---------------------------------------------------------------- shells, units and tracers

f32 stage_distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

void push_shells(StageFrame& s) {
  const f32 size = s.p.size;
  for (const Shell& shell : s.w.shells) {
    const f32 age = s.t - shell.at;
    if (age < 0) continue;
    const f32 gt = s.ground(shell.to);
    if (age < 1.4f) {
      push_shell(s.out, {shell.from.x, s.ground(shell.from) + 0.9f, shell.from.y}, {shell.to.x, gt + 0.3f, shell.to.y},
                 stage_distance(shell.from, shell.to) * 0.25f + 4, age / 1.4f, s.realm_colour(shell.realm, 1), size, s.p.high);
    }
    const f32 a = age - 1.4f;
    if (!(a >= 0 && a < 0.85f)) continue;
    const f32 k = 1 - a / 0.85f;
    const Vec3 at{shell.to.x, gt + 0.2f, shell.to.y};
    s.out.push_back(stage_inst(at, 0, {1, 0.4f + 0.5f * k, 0.12f + 0.5f * k * k, -std::max(1.3f * (1 - stage_clamp01((a - 0.15f) / 0.7f)), 0.0f)},
                         std::max(std::min(a / 0.15f, 1.0f), 0.05f) * 0.6f * size, MK_BALL));
    if (!s.p.high) continue;
    if (a < 0.14f) s.out.push_back(stage_inst(at, 0, {1, 0.75f, 0.35f, 1}, (1 - a / 0.14f) * 0.9f * size, MK_FLASH));
    s.out.push_back(stage_inst({shell.to.x, gt + 0.4f + 1.6f * a, shell.to.y}, 0, {0.12f, 0.11f, 0.1f, 0.6f * k},
                         (0.8f * a + 0.3f) * size, MK_PUFF));
  }
}

struct StageStreak {
  u32 shooter = 0;
  Vec3 from, to;
  f32 progress = 0;
};

struct StageUnits {
  StageFrame& s;
  f32 wt;  // the world time of the last step
  std::vector<StageStreak> streaks;

  bool has_streak(u32 shooter) const {
    return std::any_of(streaks.begin(), streaks.end(), [&](const StageStreak& k) { return k.shooter == shooter; });
  }
  void push_front_unit(const FrontUnit& u, bool in_attack, u32 attack_id, u64 gun, f32 fade);
};

void StageUnits::push_front_unit(const FrontUnit& u, bool in_attack, u32 attack_id, u64 gun, f32 fade) {
  const f32 t = s.t, size = s.p.size;
  if (u.active_from > t) return;
  const f32 m = stage_clamp01((t - wt) / 0.2f);
  const Point p{u.prev_pos.x + (u.pos.x - u.prev_pos.x) * m, u.prev_pos.y + (u.pos.y - u.prev_pos.y) * m};
  const f32 h = u.prev_heading + stage_wrapped(u.heading - u.prev_heading) * m;
  // A unit fading in or out is translucent, never a glow.
  const Rgba colour = s.realm_colour(u.realm, std::clamp(fade, 0.0f, 1.0f));
  const f32 ch = std::cos(h), sh = std::sin(h);
  switch (u.role) {
    case 0: {
      const f32 g = s.ground(p);
      s.out.push_back(stage_inst({p.x, g, p.y}, h, colour, size, MK_SQUAD));
      const f32 phase = static_cast<f32>(stage_key_hash(u.fire_key)) * 0x1p-24f * 10;
      const f32 v = (phase + t) / 1.3f;
      if (fade > 0.6f && v - std::floor(v) < 0.08f)
        s.out.push_back(stage_inst({p.x + ch * 0.55f * size, g + 0.32f * size, p.y + sh * 0.55f * size}, h,
                             {1, 0.92f, 0.55f, 0.9f}, 0.15f * size, MK_FLASH));
      return;
    }
    case 1: {
      const Tracer* last = nullptr;
      for (const Tracer& tr : s.w.tracers)
        if (tr.shooter == u.id && tr.realm == u.realm && tr.at <= t && (!last || tr.at >= last->at)) last = &tr;
      const f32 a = last ? t - last->at : STAGE_INF;
      const f32 rc = a < 0.04f ? 0.07f * a / 0.04f : 0.07f * std::max(1 - (a - 0.04f) / 0.14f, 0.0f);
      const Point q{p.x - ch * rc * size, p.y - sh * rc * size};
      const f32 g = s.ground(q);
      s.out.push_back(stage_inst({q.x, g, q.y}, h, colour, size, MK_TANK));
      const Vec3 muzzle{q.x + ch * 1.3f * size, g + 0.55f * size, q.y + sh * 1.3f * size};
      if (fade > 0.6f && a < 0.1f) s.out.push_back(stage_inst(muzzle, h, {1, 0.85f, 0.4f, 1}, 0.7f * size, MK_FLASH));
      if (a < 0.15f) streaks.push_back({last->shooter, muzzle, {last->to.x, s.ground(last->to) + 0.5f, last->to.y}, a / 0.15f});
      return;
    }
    default: {
      f32 a = STAGE_INF;
      if (in_attack) {
        const Shell* latest = nullptr;
        for (const Shell& sh2 : s.w.shells)
          if (sh2.from_gun == 1 && sh2.attack_id == attack_id && sh2.gun == gun && sh2.at <= t &&
              (!latest || sh2.at > latest->at))
            latest = &sh2;
        if (latest) a = t - latest->at;
      }
      const f32 rc = a < 0.3f ? (1 - a / 0.3f) * 0.08f : 0.0f;
      const Point q{p.x - ch * rc * size, p.y - sh * rc * size};
      const f32 g = s.ground(q);
      s.out.push_back(stage_inst({q.x, g, q.y}, h, colour, size, MK_GUN));
      if (a < 0.12f)
        s.out.push_back(stage_inst({q.x + ch * 1.1f * size, g + 0.9f * size, q.y + sh * 1.1f * size}, h, {1, 0.9f, 0.5f, 1},
                             0.8f * size, MK_FLASH));
      return;
    }
  }
}

void push_units(StageFrame& s) {
  const f32 t = s.t, size = s.p.size;
  StageUnits units{s, s.w.now(), {}};
  for (const Attack& attack : s.w.attacks) {
    u64 guns = 0;
    for (const FrontUnit& u : attack.units) {
      units.push_front_unit(u, true, attack.id, guns, 2 * (t - u.active_from));
      if (u.role == 2) ++guns;
    }
  }
  for (const LeavingUnit& l : s.w.leaving) units.push_front_unit(l.unit, false, 0, 0, l.left_at - t + 1);
  for (const Wreck& wreck : s.w.wrecks)
    if (wreck.died_at > t) units.push_front_unit(wreck.unit, false, 0, 0, 1);
  const GroundHeight ground = [&s](f32 x, f32 z) { return s.ground(x, z); };
  for (const Wreck& wreck : s.w.wrecks) {
    if (wreck.died_at > t) continue;
    const FrontUnit& u = wreck.unit;
    const f32 age = t - wreck.died_at;
    const Rgba c = s.realm_colour(u.realm, 1);
    push_burnt_squad(u.role != 0, {u.pos.x, u.pos.y}, u.heading, u.fire_key, age * 10, 60.0f, size, {c[0], c[1], c[2]},
                     ground, s.out);
    if (u.role == 1 && age < 4) {
      const f32 phase = static_cast<f32>(stage_key_hash(u.fire_key)) * 0x1p-24f;
      const f32 flicker = 0.8f + 0.2f * std::sin(23 * t + 6.3f * phase);
      s.out.push_back(stage_inst({u.pos.x, s.ground(u.pos) + 0.6f * size, u.pos.y}, 0,
                           {1, 0.45f, 0.12f, -std::max((1 - 0.25f * age) * 0.9f * flicker, 0.0f)}, 0.45f * size, MK_BALL));
    }
  }
  // The tracers' streaks: a 1.2-tile dash from the muzzle to the target in 0.15 s.
  for (const Tracer& tr : s.w.tracers) {
    const f32 age = t - tr.at;
    if (!(age >= 0 && age < 0.15f) || units.has_streak(tr.shooter)) continue;
    units.streaks.push_back({tr.shooter,
                             {tr.from.x + std::cos(tr.heading) * 1.3f * size, s.ground(tr.from) + 0.55f * size,
                              tr.from.y + std::sin(tr.heading) * 1.3f * size},
                             {tr.to.x, s.ground(tr.to) + 0.5f, tr.to.y},
                             age / 0.15f});
  }
  for (const StageStreak& k : units.streaks) {
    const Vec3 d{k.to.x - k.from.x, k.to.y - k.from.y, k.to.z - k.from.z};
    const f32 len = std::max(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.001f);
    const f32 q = std::min(std::max(k.progress, 0.0f), 1.0f);
    const Vec3 head{k.from.x + d.x * q, k.from.y + d.y * q, k.from.z + d.z * q};
    const f32 back = std::min(1.2f / len, q);
    s.lines.push_back({{head.x - d.x * back, head.y - d.y * back, head.z - d.z * back}, head, {1, 0.85f, 0.45f, 0.9f}});
  }
  for (const Tracer& tr : s.w.tracers) {
    const f32 a = (t - tr.at - 0.15f) / 0.3f;
    if (!(a >= 0 && a < 1)) continue;
    s.out.push_back(stage_inst({tr.to.x, s.ground(tr.to) + 0.5f, tr.to.y}, 0, {1, 0.7f, 0.35f, -std::max((1 - a) * 1.2f, 0.0f)},
                         0.4f * size, MK_BALL));
    if (tr.kill) continue;
    const f32 len = std::max(stage_distance(tr.from, tr.to), 0.001f);
    const Point at{tr.to.x + 1.2f * (tr.to.x - tr.from.x) / len, tr.to.y + 1.2f * (tr.to.y - tr.from.y) / len};
    s.out.push_back(stage_inst({at.x, s.ground(at) + 0.3f + 0.6f * a, at.y}, 0, {0.35f, 0.3f, 0.25f, (1 - a) * 0.5f},
                         (0.6f * a + 0.4f) * size, MK_PUFF));
  }
}

// ---------------------------------------------------------------- story beats

struct StageBeatFrame {
  f32 pulse, ring_small, ring_big;
};

void push_sink(StageFrame& s, const SinkBeat& e) {
  const f32 t = s.t, size = s.p.size, d = e.sink_time;
  const Warship& ship = s.w.warships.at(e.warship);
  const auto sortie = [&](f32 tau) {
    return path_point_at(ship, std::min(2.4f * (tau - e.start) + e.start_offset, ship.meet + 5.52f));
  };
  if (!(t > d + 4 || e.start > t)) {
    const PathPoint b = sortie(t);
    const f32 fi = e.start_offset > 0 ? stage_clamp01(t - e.start) : 1.0f;
    const f32 k = stage_clamp01((t - (d + 2.3f)) / 1.7f);
    s.out.push_back(stage_inst({b.point.x, s.swell(b.point.x, b.point.y) - 0.6f * k, b.point.y}, b.heading,
                         s.realm_colour(ship.realm, (1 - k) * fi), size, MK_BOAT, 0.25f * k));
    if (t < d + 2.3f) s.wake(b.point.x, b.point.y, b.heading, 1.1f * size, 0.55f * fi);
  }
  const FleetPose fleet = fleet_pose(s.w, e.fleet, std::max(t, d));
  const Vec3 gun{fleet.x, 0.6f, fleet.z};
  const Rgba colour = s.realm_colour(s.w.fleets.at(e.fleet).realm, 1);
  const f32 u = t - d;
  // The first shell falls two tiles behind the sortie and 0.8 to its side.
  const PathPoint b1 = sortie(d + 1.5f);
  const Point t1{b1.point.x - 2 * std::cos(b1.heading) - 0.8f * std::sin(b1.heading),
                 b1.point.y - 2 * std::sin(b1.heading) + 0.8f * std::cos(b1.heading)};
  if (const f32 p1 = (u - 0.9f) / 0.6f; p1 >= 0 && p1 < 1)
    push_shell(s.out, gun, {t1.x, 0.1f, t1.y}, stage_distance(t1, {fleet.x, fleet.z}) * 0.05f + 1, p1, colour, size, s.p.high);
  if (const f32 a = u - 1.5f; a >= 0 && a < 0.8f) {
    const f32 k = 1 - a / 0.8f;
    if (a < 0.4f)
      s.out.push_back(stage_inst({t1.x, 0.2f, t1.y}, 0, {0.95f, 0.97f, 1, -std::max((1 - a / 0.4f) * 1.2f, 0.0f)}, 0.4f * size, MK_BALL));
    s.out.push_back(Instance::ring({t1.x, 0.08f, t1.y}, {0.9f, 0.95f, 1, 0.5f * k}, (0.5f * a + 0.6f) * 1.5f * size,
                                   std::max(s.p.pixel, 0.3f)));
  }
  const PathPoint b2 = sortie(d + 2.3f);
  const Point hit = b2.point;
  if (const f32 p2 = (u - 1.7f) / 0.6f; p2 >= 0 && p2 < 1)
    push_shell(s.out, gun, {hit.x, 0.3f, hit.y}, stage_distance(hit, {fleet.x, fleet.z}) * 0.05f + 1, p2, colour, size, s.p.high);
  const f32 b = t - (d + 2.3f);
  if (b >= 0 && b < 0.85f) {
    const f32 k = 1 - b / 0.85f;
    s.out.push_back(stage_inst({hit.x, 0.4f, hit.y}, 0,
                         {1, 0.45f + 0.45f * k, 0.15f + 0.5f * k * k, -std::max(1.4f * (1 - stage_clamp01((b - 0.15f) / 0.7f)), 0.0f)},
                         std::max(std::min(b / 0.15f, 1.0f), 0.05f) * 0.8f * size, MK_BALL));
    if (s.p.high)
      s.out.push_back(stage_inst({hit.x, 0.6f + 1.4f * b, hit.y}, 0, {0.12f, 0.11f, 0.1f, 0.6f * k}, (0.9f * b + 0.4f) * size, MK_PUFF));
  }
  if (b >= 0 && b < 4.2f) {
    const f32 q = 1 - stage_clamp01(b / 1.6f);
    const f32 r = (1 - q * q * q) * 3;
    if (r > 0.05f) s.out.push_back(stage_inst({hit.x, 0.06f, hit.y}, 0, {0.08f, 0.08f, 0.1f, (1 - b / 4.2f) * 0.7f}, r, MK_DISC));
  }
}

void push_fighters(StageFrame& s, const BeatEvent& e, const FightersBeat& f) {
  const f32 age = s.t - e.shown_from, size = s.p.size;
  if (!(age >= 0 && age < 10)) return;
  // The flight passes over the front at age 5, at 14 tiles a second.
  const f32 along = 14 * age - 70;
  const Point at{f.front.x + f.heading.x * along, f.front.y + f.heading.y * along};
  std::vector<Instance> flight;
  push_prop_group(at.x, at.y, 7, std::atan2(f.heading.y, f.heading.x), size, s.realm_colour(f.realm, 1), flight);
  for (const Instance& i : flight)
    if (s.p.high || i.mesh == MK_AIRCRAFT) s.out.push_back(i);
  if (s.w.calm) return;
  for (u32 i = 0; i < 6; ++i) {
    const f32 fi = static_cast<f32>(i);
    const f32 tau = 5 + 0.12f * fi;
    const f32 u = age - tau;
    const Point q{f.front.x + f.heading.x * (3 + 1.1f * fi) - f.heading.y * (0.6f * fi - 1.5f),
                  f.front.y + f.heading.y * (3 + 1.1f * fi) + f.heading.x * (0.6f * fi - 1.5f)};
    const f32 gq = s.ground(q) + 0.2f;
    if (const f32 run = 4 * u; run >= 0 && run < 1) {
      const f32 back_along = 14 * tau - 70;
      const Vec3 from{f.front.x + f.heading.x * back_along, 6.7f, f.front.y + f.heading.y * back_along};
      const Vec3 d{q.x - from.x, gq - from.y, q.y - from.z};
      const f32 len = std::max(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.001f);
      const Vec3 head{from.x + run * d.x, from.y + run * d.y, from.z + run * d.z};
      const f32 back = std::min(1.5f / len, run);
      s.lines.push_back({{head.x - d.x * back, head.y - d.y * back, head.z - d.z * back}, head, {1, 0.85f, 0.45f, 0.9f}});
    }
    if (const f32 v = (u - 0.25f) * 2; v >= 0 && v < 1)
      s.out.push_back(stage_inst({q.x, gq, q.y}, 0, {1, 0.75f, 0.4f, -std::max((1 - v) * 1.2f, 0.0f)}, 0.35f * size, MK_BALL));
  }
}

// The missile's point, heading and pitch on its arc at progress p.
struct StageMissilePose {
  Vec3 at;
  f32 yaw = 0, pitch = 0;
};
StageMissilePose stage_missile_pose(Point silo, Point target, f32 gs, f32 gt, f32 p) {
  StageMissilePose m;
  m.yaw = std::atan2(target.y - silo.y, target.x - silo.x);
  m.at = {silo.x + p * (target.x - silo.x), gs + (gt - gs) * p + 1 + 64 * p * (1 - p), silo.y + p * (target.y - silo.y)};
  const f32 span = stage_distance(silo, target);
  m.pitch = span > 0 ? stage_smoothstep(stage_clamp01(p / 0.06f)) * std::atan(((1 - 2 * p) * 64 + (gt - gs)) / span) : 0.0f;
  return m;
}

u32 stage_smoke_hash(u32 v) {
  const u32 y = v * 0x7FEB352Du;
  const u32 w = (y ^ (y >> 15)) * 0x846CA68Bu;
  return (w >> 8) ^ (w >> 24);
}

void push_bomb(StageFrame& s, const BombBeat& e, const StageBeatFrame& frame) {
  const f32 t = s.t, size = s.p.size, l = e.launch;
  if (t < l) return;
  const f32 gs = s.ground(e.silo), gt = s.ground(e.target);
  const f32 p = t < l + 1.2f ? 0.0f : stage_clamp01((t - l - 1.2f) / 4);
  const f32 end = e.intercepted ? l + 3.8f : l + 5.2f;
  const f32 f = e.intercepted ? 1.0f : 1 - stage_clamp01((t - (l + 5.2f)) / 0.3f);
  if (t < end || (f > 0 && !e.intercepted)) {
    TargetMark mark;
    mark.halo = true;
    mark.progress = p;
    mark.rgb = {1, 0.3607843f, 0.3607843f};
    mark.alpha_a = 1;
    mark.alpha_b = stage_clamp01((t - l) * 4) * f;
    mark.x = e.target.x;
    mark.z = e.target.y;
    mark.y = gt;
    mark.crawl_time = t;
    mark.scale = 1;
    mark.hold_pulse = t < l + 1.2f;
    mark.closing = l + 1.2f <= t && t < end && l + 5.2f - t < 1;
    mark.pulse = 1;
    push_mark_rings(s.out, mark, t, frame.ring_big);
  }
  const f32 marker = t < l + 1.2f ? 1.0f : 1 - stage_clamp01(2 * (t - l - 1.2f));
  if (marker > 0) s.out.push_back(stage_inst({e.silo.x, gs + 0.15f, e.silo.y}, 0, {1, 0.75f, 0.2f, marker * frame.pulse}, 3, MK_MARKER));
  const Rgba bomber = s.realm_colour(e.bomber, 1);
  if (t < end) {
    const StageMissilePose m = stage_missile_pose(e.silo, e.target, gs, gt, p);
    s.out.push_back(stage_inst(m.at, m.yaw, bomber, 1.3f * size, MK_SHELL, m.pitch));
  }
  if (t >= l + 2.6f && t < l + 7) {
    const Rgba sam = s.realm_colour(e.target_realm, 1);
    const StageMissilePose meet = stage_missile_pose(e.silo, e.target, gs, gt, 0.65f);
    StagedIntercept shot;
    shot.launch = {e.sam.x, s.ground(e.sam) + 1, e.sam.y};
    shot.reach = 90;
    shot.colour = {sam[0], sam[1], sam[2]};
    shot.progress_rate = 0.25f;
    shot.start = l + 2.6f;
    shot.duration = 1.2f;
    shot.seed = e.seed;
    shot.hit = e.intercepted;
    shot.flight.colour = bomber;
    shot.flight.progress = 0.65f;
    shot.flight.position = meet.at;
    shot.flight.yaw = meet.yaw;
    shot.flight.pitch = meet.pitch;
    shot.flight.scale = 1.3f * size;
    shot.flight.from = {e.silo.x, e.silo.y};
    shot.flight.to = {e.target.x, e.target.y};
    shot.flight.from_height = gs;
    shot.flight.to_height = gt;
    shot.flight.arc_height = 16;
    shot.flight.speed = 1;
    shot.flight.mark_colour = {1, 0.3607843f, 0.3607843f, 1};
    shot.flight.mark_strength = 1;
    const u8 rich = s.p.high ? 1 : 0;
    const InterceptPass pass{[&s](f32 x, f32 z) { return s.ground(x, z); }, t, size, s.p.pixel, rich, rich};
    push_staged_intercept(shot, t, s.out, pass);
  }
  if (e.intercepted) return;
  const f32 a = t - (l + 5.2f);
  if (!(a >= 0 && a < 2.5f)) return;
  const f32 q3 = 1 - stage_clamp01(a / 0.3f);
  const f32 e1 = 1 - q3 * q3 * q3;
  if (a < 0.15f)
    s.out.push_back(stage_inst({e.target.x, gt + 1, e.target.y}, 0, {1, 0.97f, 0.9f, -std::max((1 - a / 0.15f) * 2.4f, 0.0f)},
                         3 * size, MK_BALL));
  if (a < 1.6f)
    s.out.push_back(stage_inst({e.target.x, gt + 1 + 1.2f * a, e.target.y}, 0, {1, 0.55f, 0.2f, -1.5f * (1 - a / 1.6f)},
                         std::max(e1, 0.05f) * 4 * size, MK_BALL));
  if (a < 0.8f) {
    const f32 q = a / 0.8f;
    const f32 r = (1 - (1 - q) * (1 - q) * (1 - q)) * 30;
    if (r > 0.5f)
      s.out.push_back(Instance::ring({e.target.x, gt + 0.15f, e.target.y}, {1, 0.85f, 0.6f, (1 - q) * 0.5f}, r, frame.ring_big));
  }
  if (s.p.high) {
    const u32 z0 = e.seed ^ (e.seed >> 16);
    for (u32 i = 0; i < 5; ++i) {
      const f32 sm = (a - 0.1f * static_cast<f32>(i)) / 2.2f;
      if (!(sm >= 0 && sm < 1)) continue;
      const f32 ox = (2 * static_cast<f32>(stage_smoke_hash(z0 ^ i)) * 0x1p-24f - 1) * 1.5f;
      const f32 oz = (2 * static_cast<f32>(stage_smoke_hash(z0 ^ (i + 9))) * 0x1p-24f - 1) * 1.5f;
      s.out.push_back(stage_inst({e.target.x + ox * size, gt + 1 + 3 * sm, e.target.y + oz * size}, 0,
                           {0.28f, 0.26f, 0.24f, (1 - sm) * 0.55f}, (2.5f * sm + 1) * size, MK_PUFF));
    }
  } else if (a < 1.5f) {
    const f32 pc = a / 1.5f;
    s.out.push_back(stage_inst({e.target.x, gt + 2.5f + pc, e.target.y}, 0, {0.42f, 0.4f, 0.38f, (1 - pc) * 0.35f},
                         (2 * pc + 1.5f) * size, MK_BALL));
  }
}

void push_beats(StageFrame& s) {
  const StageBeatFrame frame{(std::sin(STAGE_TAU * s.t) * 0.45f + 0.55f) * 0.9f, std::max(s.p.pixel, 0.3f), std::max(s.p.pixel, 1.0f)};
  for (const BeatEvent& e : s.w.stage.events) {
    if (const auto* sink = std::get_if<SinkBeat>(&e.payload); sink && e.kind == 3) push_sink(s, *sink);
    else if (const auto* f = std::get_if<FightersBeat>(&e.payload); f && e.kind == 4) push_fighters(s, e, *f);
    else if (const auto* b = std::get_if<BombBeat>(&e.payload); b && (e.kind == 0 || e.kind == 1 || e.kind == 5))
      push_bomb(s, *b, frame);
  }
}

}  // namespace

f32 site_yaw(u32 k) {
  const u32 x1 = k ^ (k >> 16);
  const u32 x2 = x1 * 0x7FEB352Du;
  const u32 x3 = x2 ^ (x2 >> 15);
  const u32 a = x3 * 0x846CA68Bu;
  const u32 quarter = (a ^ (a >> 16)) & 3;
  const u32 b1 = x3 * 0x9C2D0D6Fu;
  const u32 b2 = b1 ^ (b1 >> 15);
  const u32 b3 = b2 * 0x846CA68Bu;
  const u32 r = (b3 >> 8) ^ (b3 >> 24);
  return static_cast<f32>(quarter) * (STAGE_PI / 2) + (static_cast<f32>(r) * 0x1p-24f - 0.5f) * 0.5f;
}

FleetPose fleet_pose(const BackdropWorld& w, u64 k, f32 t) {
  const Fleet& fleet = w.fleets.at(k);
  f32 held = 0;
  for (const SinkEntry& sink : w.stage.sinks)
    if (sink.fleet == k) held += std::clamp(t - sink.at, 0.0f, 4.8f);
  const f32 theta = (t - held + fleet.phase) * STAGE_TAU / 26;
  FleetPose pose{fleet.anchor.x + 1.5f * std::cos(theta), fleet.anchor.y + 1.5f * std::sin(theta), theta + STAGE_PI / 2};
  // Turning toward the sortie it fires at, and back over the last 0.8 s.
  for (const BeatEvent& e : w.stage.events) {
    const auto* sink = std::get_if<SinkBeat>(&e.payload);
    if (e.kind != 3 || !sink || sink->fleet != k || !(sink->sink_time <= t && t < sink->sink_time + 4.8f)) continue;
    const Warship& ship = w.warships.at(sink->warship);
    const PathPoint b = path_point_at(
        ship, std::min(2.4f * (std::min(t, sink->sink_time + 2.3f) - sink->start) + sink->start_offset, ship.meet + 5.52f));
    const f32 aim = std::atan2(b.point.y - pose.z, b.point.x - pose.x);
    const f32 weight = t < sink->sink_time + 4 ? stage_smoothstep(stage_clamp01((t - sink->sink_time) / 0.8f))
                                               : 1 - stage_smoothstep(stage_clamp01((t - sink->sink_time - 4) / 0.8f));
    pose.yaw += weight * stage_wrapped(aim - pose.yaw);
    break;
  }
  return pose;
}

void push_shell(std::vector<Instance>& out, Vec3 s, Vec3 e, f32 arc, f32 p, Rgba colour, f32 size, bool high) {
  const f32 dx = e.x - s.x, dz = e.z - s.z;
  const f32 len = std::max(std::hypot(dx, dz), 0.001f);
  const f32 yaw = std::atan2(dz, dx);
  const Vec3 at{s.x + dx * p, s.y + (e.y - s.y) * p + std::sin(STAGE_PI * p) * arc, s.z + dz * p};
  const f32 pitch = std::atan((std::cos(STAGE_PI * p) * arc * STAGE_PI + (e.y - s.y)) / len);
  out.push_back(stage_inst(at, yaw, colour, 0.5f * size, MK_SHELL, pitch));
  if (!high) return;
  const f32 back = 0.35f * size;
  out.push_back(stage_inst({at.x - std::cos(yaw) * back, at.y - std::sin(pitch) * back, at.z - std::sin(yaw) * back}, yaw,
                     {1, 0.7f, 0.3f, 0.9f}, 0.22f * size, MK_FLASH));
}

void push_stage_instances(const BackdropWorld& w, f32 t, const StageParams& params, std::vector<Instance>& instances,
                          std::vector<render::WorldLine>& lines) {
  StageFrame s{w, t, params, instances, lines};
  push_sites(s);
  push_fleets(s);
  push_lane_ships(s);
  push_landing_boats(s);
  push_beached_boats(s);
  push_shells(s);
  if (params.high) push_units(s);
  push_beats(s);
}

}  // namespace wq::view::backdrop
