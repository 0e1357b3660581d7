// Jet flight: one drawn jet for every Fighter wing, flown each frame by its wing's
// job (following, circling, lanes over a supported attack, duels, intercepts,
// landing) with a common steering step.

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"
#include "wq_view/air/wings.h"

namespace wq::view {

namespace {

constexpr f32 JETS_PI = std::numbers::pi_v<f32>;
constexpr f32 JETS_TAU = 2.0f * JETS_PI;

f32 bearing(Vec2 from, Vec2 to) { return std::atan2(to.z - from.z, to.x - from.x); }
Vec2 along(Vec2 p, f32 heading, f32 distance) {
  return {p.x + distance * std::cos(heading), p.z + distance * std::sin(heading)};
}
f32 ease(f32 value, f32 target, f32 rate) { return value + (target - value) * rate; }
f32 ground_at(const WingGround& ground, Vec2 p) { return std::max(ground(p.x, p.z), 0.0f); }

enum WingMode : u32 { MODE_FOLLOW = 0, MODE_LANE = 1, MODE_SWEEP = 2, MODE_DUEL = 3, MODE_INTERCEPT = 4, MODE_HOME = 5 };

struct Flight {
  Wings& wings;
  const WingGround& ground;
  const std::map<u32, WingPose>& jets_before;
  const std::map<u32, Vec2>& wings_before;
  f32 now = 0;
  f32 dt = 0;
};

// The jet takes a state its case needs (see the states' table).
void enter(Jet& jet, u32 state, f32 at_least_speed = 20.0f) {
  if (jet.state == state) return;
  if (jet.state == JET_REJOIN) {
    jet.position = jet.shown_position;
    jet.heading = jet.shown_heading;
    jet.speed = std::max(jet.speed, at_least_speed);
  } else if (jet.state == JET_FOLLOW) {
    jet.speed = std::max(jet.wing_speed, at_least_speed);
  }
  jet.timer = 0;
  jet.state = state;
}

void follow_step(Jet& jet, const FighterEntry& w, const Flight& f) {
  const f32 dt = f.dt;
  const f32 before = jet.heading;
  jet.position = w.position;
  if (dist2(w.position, w.target) > 0.25f)
    jet.heading = wrap_angle(jet.heading + wrap_angle(bearing(w.position, w.target) - jet.heading) * std::min(3 * dt, 1.0f));
  jet.speed = jet.wing_speed;
  const f32 g = ground_at(f.ground, jet.position);
  const f32 old_altitude = jet.altitude;
  jet.altitude = std::max(ease(jet.altitude, g + 7.5f + jet.height_offset, std::min(1.2f * dt, 1.0f)), g + 0.3f);
  jet.bank = ease(jet.bank, 0.5f * std::clamp(wrap_angle(jet.heading - before), -1.0f, 1.0f), std::min(2 * dt, 1.0f));
  const f32 run = std::max(dt * jet.wing_speed, 0.01f);
  jet.pitch = ease(jet.pitch, std::clamp((jet.altitude - old_altitude) / run, -0.4f, 0.4f), std::min(3 * dt, 1.0f));
  jet.shown_position = jet.position;
  jet.shown_heading = jet.heading;
}

void rejoin_step(Jet& jet, const FighterEntry& w, const Flight& f) {
  const Vec2 shown_before = jet.shown_position;
  const f32 shown_heading = jet.shown_heading;
  fly_toward(jet, w.position, std::max(jet.wing_speed, 30.0f) * 1.2f, 2.0f, jet.height_offset + 7.5f, 1.2f, f.dt,
             f.ground);
  jet.blend += f.dt / 1.2f;
  if (jet.blend >= 1.0f) {
    jet.state = JET_FOLLOW;
    jet.timer = 0;
    follow_step(jet, w, f);
    return;
  }
  const f32 b = jet.blend;
  const f32 k = 3 * b * b - 2 * b * b * b;
  jet.shown_position = {jet.position.x + (w.position.x - jet.position.x) * k,
                        jet.position.z + (w.position.z - jet.position.z) * k};
  jet.shown_heading = shown_heading;
  if (dist2(shown_before, jet.shown_position) > 0.001f * 0.001f)
    jet.shown_heading = wrap_angle(
        shown_heading + wrap_angle(bearing(shown_before, jet.shown_position) - shown_heading) * std::min(6 * f.dt, 1.0f));
}

void circle_step(Jet& jet, Vec2 centre, const Flight& f) {
  const f32 lead = lowbias32(jet.id ^ 0x10) % 2 == 0 ? 0.8f : -0.8f;
  const Vec2 aim = along(centre, bearing(centre, jet.position) + lead, 9.0f);
  fly_toward(jet, aim, 16.0f, 2.0f, jet.height_offset + 7.5f, 1.5f, f.dt, f.ground);
}

// Mode 0, and mode 5 far from home: follow, rejoin or circle a loitering wing.
void follow_mode(Jet& jet, const FighterEntry& w, const Flight& f) {
  if (jet.state != JET_CIRCLE && jet.wing_speed < 3.0f && jet.timer > 0.5f) enter(jet, JET_CIRCLE);
  if (jet.state == JET_CIRCLE && jet.wing_speed <= 8.0f) {
    circle_step(jet, w.position, f);
    return;
  }
  if (jet.state == JET_FOLLOW) {
    follow_step(jet, w, f);
    return;
  }
  if (jet.state != JET_REJOIN) {
    jet.timer = 0;
    jet.blend = 0;
    jet.state = JET_REJOIN;
  }
  rejoin_step(jet, w, f);
}

void landing_step(Jet& jet, const Flight& f) {
  const f32 dt = f.dt;
  if (!jet.approach) {
    jet.state = JET_ROLLOUT;
    jet.blend = 1.1f;
  }
  if (jet.state == JET_APPROACH) {
    const f32 d = std::sqrt(dist2(jet.position, jet.approach_point));
    const f32 share = std::clamp((d - 2.0f) / std::max(jet.approach_length - 2.0f, 1.0f), 0.0f, 1.0f);
    const f32 g = 0.25f + (jet.approach_height - 0.25f) * share;
    fly_toward(jet, jet.approach_point, 13.0f, jet.timer + 1.8f, g, 6.0f, dt, f.ground);
    jet.altitude = ground_at(f.ground, jet.position) + g;
    const f32 after = std::sqrt(dist2(jet.position, jet.approach_point));
    const f32 off = std::abs(wrap_angle(bearing(jet.position, jet.approach_point) - jet.heading));
    if (after < 2.0f || (after < 8.0f && off > 1.2f) || jet.timer > 6.0f) {
      jet.state = JET_ROLLOUT;
      jet.blend = 0;
      jet.rollout_speed = jet.speed;
    }
    return;
  }
  jet.blend += dt;
  jet.speed = std::max(1.0f - jet.blend / 1.1f, 0.0f) * jet.rollout_speed;
  jet.position = along(jet.position, jet.heading, dt * jet.speed);
  jet.altitude = ease(jet.altitude, ground_at(f.ground, jet.position) + 0.25f, std::min(8 * dt, 1.0f));
  jet.bank = ease(jet.bank, 0.0f, std::min(5 * dt, 1.0f));
  jet.pitch = ease(jet.pitch, 0.0f, std::min(5 * dt, 1.0f));
  jet.shown_position = jet.position;
  jet.shown_heading = jet.heading;
}

void home_mode(Jet& jet, const FighterEntry& w, const Flight& f) {
  if (jet.state == JET_APPROACH || jet.state == JET_ROLLOUT) {
    landing_step(jet, f);
    return;
  }
  if (dist2(jet.position, w.home) >= 2025.0f) {
    follow_mode(jet, w, f);
    return;
  }
  if (jet.state == JET_FOLLOW) jet.speed = std::max(jet.wing_speed, 13.0f);
  jet.approach = 1;
  const f32 d = std::max(std::sqrt(dist2(jet.position, w.home)), 1e-6f);
  jet.approach_point = {w.home.x - 7.0f * (w.home.x - jet.position.x) / d,
                        w.home.z - 7.0f * (w.home.z - jet.position.z) / d};
  jet.approach_length = std::max(std::sqrt(dist2(jet.position, jet.approach_point)), 1.0f);
  jet.approach_height = std::max(jet.altitude - ground_at(f.ground, jet.position), 0.5f);
  jet.rollout_speed = 13.0f;
  jet.timer = 0;
  jet.state = JET_APPROACH;
  landing_step(jet, f);
}

void intercept_mode(Jet& jet, const FighterEntry& w, const Flight& f) {
  enter(jet, JET_INTERCEPT);
  fly_toward(jet, w.target, 26.0f, 1.8f, jet.height_offset + 5.5f, 1.6f, f.dt, f.ground);
  const f32 dx = w.target.x - jet.position.x, dz = w.target.z - jet.position.z;
  if (dx * dx + dz * dz < 100.0f && dx * std::cos(jet.heading) + dz * std::sin(jet.heading) > 0) {
    jet.strike = {w.target.x, ground_at(f.ground, w.target) + 5.0f, w.target.z};
    jet.strike_kind = STRIKE_AIR;
  }
}

void duel_mode(Jet& jet, const FighterEntry& w, const Flight& f) {
  enter(jet, JET_DUEL);
  const bool partner_listed = w.partner && f.wings_before.contains(*w.partner);
  Vec2 centre = w.position;
  if (partner_listed) {
    const Vec2 p = f.wings_before.at(*w.partner);
    centre = {(w.position.x + p.x) / 2, (w.position.z + p.z) / 2};
  }
  jet.duel_centre = jet.timer <= f.dt ? centre
                                      : Vec2{ease(jet.duel_centre.x, centre.x, std::min(f.dt, 1.0f)),
                                             ease(jet.duel_centre.z, centre.z, std::min(f.dt, 1.0f))};
  const u32 id = jet.id;
  const u32 h = w.partner ? lowbias32(std::rotl(std::max(id, *w.partner), 13) ^ std::min(id, *w.partner))
                          : lowbias32(id ^ 0x77);
  const u32 n = static_cast<u32>(std::floor((static_cast<f32>(h & 0xFFFF) / 65535.0f * 7.0f + f.now) / 7.0f));
  const f32 lead = (n + h) % 2 == 0 ? 0.7f : -0.7f;
  const Vec2 orbit = along(jet.duel_centre, bearing(jet.duel_centre, jet.position) + lead, 11.0f);
  const auto other = w.partner ? f.jets_before.find(*w.partner) : f.jets_before.end();
  if (other == f.jets_before.end()) {
    fly_toward(jet, orbit, 18.0f, 2.42f, jet.height_offset + 6.5f, 1.5f, f.dt, f.ground);
    return;
  }
  const WingPose& foe = other->second;
  const bool attacks = (id < *w.partner) != ((((h >> 1) + n) & 1) != 0);
  if (attacks) {
    const Vec2 tail = along(foe.position, foe.heading, -3.0f);
    const f32 d = std::max(std::sqrt(dist2(jet.position, foe.position)), 0.01f);
    const f32 facing = ((foe.position.x - jet.position.x) * std::cos(jet.heading) +
                        (foe.position.z - jet.position.z) * std::sin(jet.heading)) /
                       d;
    const f32 speed = facing <= 0.3f ? 19.8f : 18.0f * (1.0f + 0.3f * std::clamp((d - 7.0f) / 10.0f, -1.0f, 1.0f));
    fly_toward(jet, {0.2f * orbit.x + 0.8f * tail.x, 0.2f * orbit.z + 0.8f * tail.z}, speed, 2.2f,
               jet.height_offset + 6.5f, 1.5f, f.dt, f.ground);
  } else {
    fly_toward(jet, orbit, 18.0f, 2.42f, jet.height_offset + 6.5f, 1.5f, f.dt, f.ground);
  }
  if (dist2(jet.position, foe.position) < 196.0f &&
      std::abs(wrap_angle(bearing(jet.position, foe.position) - jet.heading)) < 0.45f) {
    jet.strike = {foe.position.x, foe.altitude, foe.position.z};
    jet.strike_kind = STRIKE_AIR;
  }
}

void lane_mode(Jet& jet, const FighterEntry& w, const Flight& f) {
  enter(jet, JET_LANE);
  const WingAxis& axis = f.wings.axes.at(w.key);
  const auto [lane, slot] = lane_slot(axis, jet.id, w.owner, f.now);
  if (!(jet.on_lane && dist2(jet.lane.front_point, lane.front_point) < 1600.0f)) {
    jet.lane = lane;
    jet.track = racetrack_project(lane, jet.position);
  }
  f32 perimeter = racetrack_perimeter(jet.lane);
  f32 s = racetrack_project(jet.lane, jet.position);
  if (s < perimeter / 4 && jet.track > 3 * perimeter / 4 && lane.revision != jet.lane.revision) {
    jet.lane = lane;
    perimeter = racetrack_perimeter(jet.lane);
    s = racetrack_project(jet.lane, jet.position);
  }
  jet.track = s;
  jet.on_lane = 1;

  f32 delta = 0;
  if (jet.lane.revision == lane.revision) {
    delta = std::fmod(slot - s, perimeter);
    if (delta > perimeter / 2) delta -= perimeter;
    if (delta <= -perimeter / 2) delta += perimeter;
  }
  const f32 speed = dist2(jet.position, racetrack_point(jet.lane, s)) < 36.0f
                        ? 20.0f * (1.0f + std::clamp(2 * delta / perimeter, -0.3f, 0.3f))
                        : 23.0f;
  const bool low = s < jet.lane.length || s > perimeter - 14.0f;
  const f32 cruise = low ? 0.2f * jet.height_offset + 2.6f : jet.height_offset + 7.5f;
  fly_toward(jet, racetrack_point(jet.lane, s + 8.0f), speed, 2.1f, cruise, 2.4f, f.dt, f.ground);

  // Strafing the front on the first straight, low over the ground.
  if (!(s < jet.lane.length) || jet.altitude - ground_at(f.ground, jet.position) >= 4.68f) return;
  const f32 c = std::cos(jet.heading), n = std::sin(jet.heading);
  std::optional<Vec2> strike;
  if (!axis.front_points.empty()) {
    f32 nearest = 14.0f;
    for (const Vec2 p : axis.front_points) {
      const f32 dx = p.x - jet.position.x, dz = p.z - jet.position.z;
      const f32 ahead = dx * c + dz * n;
      const f32 aside = -dx * n + dz * c;
      if (ahead >= 3.0f && ahead < nearest && std::abs(aside) < 4.5f) nearest = ahead, strike = p;
    }
  } else if (std::abs(s - jet.lane.reach) <= 7.0f) {
    strike = along(jet.position, jet.heading, 7.0f);
  }
  if (strike) {
    jet.strike = {strike->x, ground_at(f.ground, *strike), strike->z};
    jet.strike_kind = STRIKE_GROUND;
  }
}

Jet new_jet(const FighterEntry& w, const Wings& wings, const WingGround& ground, f32 now) {
  Jet jet;
  jet.id = w.id;
  jet.height_offset = static_cast<f32>(w.id & 3);
  jet.position = w.position;
  const f32 g = ground_at(ground, w.position);
  jet.altitude = dist2(w.position, w.home) < 100.0f ? g + 0.3f : g + jet.height_offset + 7.5f;
  jet.heading = bearing(w.position, w.target);
  jet.speed = 40.0f;
  jet.wing_position = w.position;
  jet.wing_speed = 40.0f;
  jet.duel_centre = w.position;
  if (w.mode == MODE_LANE) {
    const auto [lane, s] = lane_slot(wings.axes.at(w.key), w.id, w.owner, now);
    jet.position = racetrack_point(lane, s);
    jet.heading = bearing(jet.position, racetrack_point(lane, s + 0.5f));
    const f32 lg = ground_at(ground, jet.position);
    jet.altitude = s < lane.length ? lg + 2.6f : lg + jet.height_offset + 7.5f;
    jet.speed = 20.0f;
    jet.on_lane = 1;
    jet.lane = lane;
    jet.track = s;
    jet.state = JET_LANE;
  }
  jet.shown_position = jet.position;
  jet.shown_heading = jet.heading;
  return jet;
}

std::vector<FighterEntry> wing_list(const Wings& wings, const sim::Match& m, const std::map<u32, Vec2>& poses) {
  std::vector<FighterEntry> out;
  const u32 width = m.map->width;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& unit = m.units[slot];
    const auto* fighter = unit.data.get_if<sim::UnitData::Fighter>();
    if (!unit.alive || fighter == nullptr) continue;
    FighterEntry w;
    w.id = sim::unit_id_of(m, static_cast<u32>(slot));
    w.planes = fighter->planes;
    const auto pose = poses.find(w.id);
    w.position = pose != poses.end() ? pose->second : Vec2{static_cast<f32>(fighter->x), static_cast<f32>(fighter->y)};
    w.target = {static_cast<f32>(fighter->tx), static_cast<f32>(fighter->ty)};
    w.home = {static_cast<f32>(fighter->home % width) + 0.5f, static_cast<f32>(fighter->home / width) + 0.5f};
    w.owner = unit.owner;
    const bool near = dist2(w.position, w.target) < 324.0f;
    const auto& job = fighter->job.value;
    if (std::holds_alternative<sim::FighterJob::Patrol>(job) || std::holds_alternative<sim::FighterJob::Return>(job)) {
      w.mode = MODE_HOME;
    } else if (const auto* support = std::get_if<sim::FighterJob::Support>(&job)) {
      w.key = {support->attack, unit.owner};
      w.mode = near && wings.axes.contains(w.key) ? MODE_LANE : MODE_FOLLOW;
    } else if (std::holds_alternative<sim::FighterJob::Engage>(job)) {
      w.mode = MODE_DUEL;
      if (const auto p = wings.duels.find(w.id); p != wings.duels.end()) w.partner = p->second;
    } else if (std::holds_alternative<sim::FighterJob::Intercept>(job)) {
      w.mode = near ? MODE_INTERCEPT : MODE_FOLLOW;
    } else {
      w.mode = near ? MODE_SWEEP : MODE_FOLLOW;
    }
    out.push_back(w);
  }
  return out;
}

}  // namespace

void steer_wing_jet(Jet& jet, Vec2 target, f32 speed, f32 turn_rate, f32 cruise, f32 climb, f32 dt,
                    const WingGround& ground) {
  if (!(turn_rate >= 0) || !(dt >= 0)) panic("a jet is steered with a negative turn rate or frame time");
  jet.speed += std::min(1.5f * dt, 1.0f) * (speed - jet.speed);
  const f32 d = wrap_angle(bearing(jet.position, target) - jet.heading);
  const f32 limit = turn_rate * dt;
  const f32 turn = std::clamp(d, -limit, limit);
  jet.heading = wrap_angle(jet.heading + turn);
  const f32 share = dt > 0 && turn_rate > 0 ? turn / dt / turn_rate : 0.0f;
  jet.position = along(jet.position, jet.heading, dt * jet.speed);
  const f32 g = ground_at(ground, jet.position);
  const f32 rise = std::min(climb * dt, 1.0f) * (cruise + g - jet.altitude);
  jet.altitude = std::max(jet.altitude + rise, g + 0.8f);
  const f32 k = std::min(4.0f * dt, 1.0f);
  jet.bank += k * (std::clamp(share, -1.0f, 1.0f) * 0.9f - jet.bank);
  jet.pitch += k * (std::clamp(rise / std::max(dt * jet.speed, 0.01f), -0.5f, 0.5f) - jet.pitch);
  jet.shown_position = jet.position;
  jet.shown_heading = jet.heading;
}

void fly_toward(Jet& jet, Vec2 target, f32 speed, f32 turn_rate, f32 height_offset, f32 climb, f32 dt,
                const WingGround& ground) {
  steer_wing_jet(jet, target, speed, turn_rate, height_offset, climb, dt, ground);
}

f32 racetrack_perimeter(const WingLane& lane) { return 2 * lane.length + JETS_TAU * lane.radius; }

Vec2 racetrack_point(const WingLane& lane, f32 s) {
  const f32 l = lane.length, r = lane.radius, p = racetrack_perimeter(lane);
  s = std::fmod(s, p);
  if (s < 0) s += p;
  f32 x = 0, y = 0;
  if (s < l) {
    x = s;
  } else if (s < l + JETS_PI * r) {
    const f32 phi = (s - l) / r - JETS_PI / 2;
    x = l + r * std::cos(phi), y = r + r * std::sin(phi);
  } else if (s < 2 * l + JETS_PI * r) {
    x = l - (s - l - JETS_PI * r), y = 2 * r;
  } else {
    const f32 phi = (s - 2 * l - JETS_PI * r) / r + JETS_PI / 2;
    x = r * std::cos(phi), y = r + r * std::sin(phi);
  }
  return {lane.start.x + x * lane.heading.x + y * lane.side.x, lane.start.z + x * lane.heading.z + y * lane.side.z};
}

f32 racetrack_project(const WingLane& lane, Vec2 p) {
  const f32 l = lane.length, r = lane.radius;
  const f32 dx = p.x - lane.start.x, dz = p.z - lane.start.z;
  const f32 u = dx * lane.heading.x + dz * lane.heading.z;
  const f32 v = dx * lane.side.x + dz * lane.side.z;
  if (u > l) return (std::clamp(std::atan2(v - r, u - l), -JETS_PI / 2, JETS_PI / 2) + JETS_PI / 2) * r + l;
  if (u < 0) {
    f32 a = std::atan2(v - r, u);
    if (a < 0) a += JETS_TAU;
    return (std::clamp(a, JETS_PI / 2, 3 * JETS_PI / 2) - JETS_PI / 2) * r + JETS_PI * r + 2 * l;
  }
  return v < r ? u : l - u + JETS_PI * r + l;
}

std::pair<WingLane, f32> lane_slot(const WingAxis& axis, u32 wing_id, u16 realm, f32 now) {
  if (axis.lanes.empty()) panic("an axis of the air wings has no lane");
  const u32 wings = std::max<u32>(static_cast<u32>(axis.wing_ids.size()), 1);
  const auto found = std::find(axis.wing_ids.begin(), axis.wing_ids.end(), wing_id);
  const u32 i = found == axis.wing_ids.end() ? 0 : static_cast<u32>(found - axis.wing_ids.begin());
  const u32 lanes = static_cast<u32>(axis.lanes.size());
  const u32 index = std::min(lanes - 1, i * lanes / wings);
  u32 first = wings, count = 0;
  for (u32 j = 0; j < wings; ++j) {
    if (j * lanes / wings != index) continue;
    first = std::min(first, j);
    ++count;
  }
  count = std::max(count, 1u);
  if (first == wings) first = i;
  const WingLane& lane = axis.lanes[index];
  const f32 perimeter = racetrack_perimeter(lane);
  const f32 offset = static_cast<f32>(lowbias32((index << 8) ^ realm ^ 0x3A) & 0xFFFF) / 65535.0f;
  const f32 phase = now * 20.0f / perimeter + static_cast<f32>(static_cast<i64>(i) - first) / static_cast<f32>(count) +
                    offset;
  return {lane, (phase - std::floor(phase)) * perimeter};
}

void fly_jets(Wings& wings, const WingGround& ground, const sim::Match& m, const std::map<u32, Vec2>& poses, f32 now) {
  const std::vector<FighterEntry> list = wing_list(wings, m, poses);
  const f32 dt = std::clamp(now - wings.last_jet_time, 0.0f, 0.2f);
  wings.last_jet_time = now;

  const std::map<u32, WingPose> jets_before = wing_pose_snapshot(wings.jets);
  const std::map<u32, Vec2> wings_before = fighter_position_index(list);
  const Flight f{wings, ground, jets_before, wings_before, now, dt};

  std::vector<u32> present;
  for (const FighterEntry& w : list) {
    present.push_back(w.id);
    const auto found = wings.jets.find(w.id);
    Jet& jet = found != wings.jets.end() ? found->second : add_wing_jet(wings.jets, w.id, new_jet(w, wings, ground, now));
    jet.planes = w.planes;
    jet.owner = w.owner;
    jet.orphaned = 0;
    jet.timer += dt;
    if (dt > 0) {
      const f32 moved = std::min(std::sqrt(dist2(jet.wing_position, w.position)) / dt, 70.0f);
      jet.wing_speed += (moved - jet.wing_speed) * std::min(4 * dt, 1.0f);
    }
    jet.wing_position = w.position;
    jet.strike_kind = STRIKE_NONE;
    if (dist2(jet.position, w.position) > 22500.0f) {
      jet.position = w.position;
      jet.shown_position = w.position;
      if (jet.state != JET_FOLLOW) jet.state = JET_FOLLOW, jet.timer = 0;
    }
    switch (w.mode) {
      case MODE_FOLLOW: follow_mode(jet, w, f); break;
      case MODE_LANE: lane_mode(jet, w, f); break;
      case MODE_SWEEP:
        enter(jet, JET_CIRCLE);
        circle_step(jet, w.target, f);
        break;
      case MODE_DUEL: duel_mode(jet, w, f); break;
      case MODE_INTERCEPT: intercept_mode(jet, w, f); break;
      default: home_mode(jet, w, f); break;
    }
  }
  std::sort(present.begin(), present.end());

  for (auto& [id, jet] : wings.jets) {
    if (std::binary_search(present.begin(), present.end(), id)) continue;
    jet.orphaned = 1;
    jet.strike_kind = STRIKE_NONE;
    if (!jet.downed && (jet.state == JET_APPROACH || jet.state == JET_ROLLOUT)) {
      jet.timer += dt;
      landing_step(jet, f);
    }
  }
  // A wing that has rolled to a stop at its airport stands in its hangar: its
  // jet is hidden (the parked planes have shrunk away by then) until it takes
  // off again.
  for (auto& [id, jet] : wings.jets) {
    const bool stowed = jet.state == JET_ROLLOUT && jet.blend >= JET_STOWED_AFTER;
    jet.hidden = static_cast<u8>(stowed ? jet.hidden | 1u : jet.hidden & ~1u);
  }
  std::erase_if(wings.jets, [&](const auto& entry) {
    const Jet& jet = entry.second;
    if (jet.downed) return true;
    if (!jet.orphaned) return false;
    return !((jet.state == JET_APPROACH && jet.timer < 8.0f) || (jet.state == JET_ROLLOUT && jet.blend < JET_STOWED_AFTER));
  });
}

}  // namespace wq::view
