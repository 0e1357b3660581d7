#include "wq_view/backdrop/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_view/backdrop/territory.h"

namespace wq::view::backdrop {

namespace {

struct Motion {
  f32 top_speed;
  f32 accel;
  f32 turn;
};

Motion motion_of(u8 role) {
  switch (role) {
    case static_cast<u8>(UnitRole::Squad): return {2.8f, 5.6f, 0.7f};
    case static_cast<u8>(UnitRole::Tank): return {4.2f, 4.2f, 0.44f};
    default: return {2.2f, 3.3f, 0.36f};
  }
}

f32 length_of(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

}  // namespace

f32 wrap_angle(f32 a) {
  constexpr f32 two_pi = 2.0f * std::numbers::pi_v<f32>;
  constexpr f32 pi = std::numbers::pi_v<f32>;
  a = std::fmod(a, two_pi);
  if (a > pi) a -= two_pi;
  if (a < -pi) a += two_pi;
  return a;
}

bool drive(FrontUnit& unit, f32 wanted) {
  const Motion m = motion_of(unit.role);
  const bool squad = unit.role == static_cast<u8>(UnitRole::Squad);
  unit.prev_pos = unit.pos;
  unit.prev_heading = unit.heading;
  const Point to_goal{unit.goal.x - unit.pos.x, unit.goal.y - unit.pos.y};
  const f32 dist = length_of(to_goal);

  f32 h = wanted;
  if (!squad && dist > 1.5f)
    h = length_of(unit.vel) > 0.2f ? std::atan2(unit.vel.y, unit.vel.x) : std::atan2(to_goal.y, to_goal.x);
  unit.heading = wrap_angle(unit.heading + std::clamp(wrap_angle(h - unit.heading), -m.turn, m.turn));

  f32 f = 1.0f;
  if (!squad && dist > 1.5f) {
    const f32 e = std::fabs(wrap_angle(h - unit.heading));
    if (e >= 1.2f) f = 1.0f / 3.0f;
    else if (e > 0.3f) f = 1.0f - (e - 0.3f) / 0.9f * (2.0f / 3.0f);
  }

  const f32 dv = 0.2f * m.accel;
  Point want{0, 0};
  if (dist >= 0.15f) {
    const f32 braking = 0.9f * (std::sqrt(2.0f * m.accel * dist + (dv / 2) * (dv / 2)) - dv / 2);
    const f32 speed = std::min({f * m.top_speed, braking, 3.0f * dist});
    want = {to_goal.x / dist * speed, to_goal.y / dist * speed};
  }
  Point change{want.x - unit.vel.x, want.y - unit.vel.y};
  bool capped = false;
  const f32 c = length_of(change);
  if (c > dv) {
    change = {change.x / c * dv, change.y / c * dv};
    capped = true;
  }
  unit.vel = {unit.vel.x + change.x, unit.vel.y + change.y};
  const f32 v = length_of(unit.vel);
  if (v > m.top_speed) unit.vel = {unit.vel.x / v * m.top_speed, unit.vel.y / v * m.top_speed};
  unit.pos = {unit.prev_pos.x + 0.2f * unit.vel.x, unit.prev_pos.y + 0.2f * unit.vel.y};
  return capped;
}

LeavingUnit leave(const FrontUnit& unit, u16 attacker, f32 now) {
  LeavingUnit out{unit, now};
  const f32 s = unit.realm == attacker ? -1.0f : 1.0f;
  out.unit.goal = {unit.pos.x + 3.0f * unit.push_dir.x * s, unit.pos.y + 3.0f * unit.push_dir.y * s};
  out.unit.rejoin_at = 0;
  return out;
}

std::vector<Point> formation_points(Point base, Point fwd, Point side, u32 n, u32 first, u32 end, u16 realm_a,
                                    u16 realm_b, const BackdropWorld& world) {
  std::vector<Point> out;
  const f32 middle = (static_cast<f32>(n) - 1.0f) / 2.0f;
  for (u32 i = first; i < end; ++i) {
    const f32 ahead = 2.0f + 0.6f * static_cast<f32>(i);
    const f32 across = (static_cast<f32>(i) - middle) * 1.6f;
    const Point p{base.x + fwd.x * ahead + side.x * across, base.y + fwd.y * ahead + side.y * across};
    const i32 tx = floor_tile(p.x), ty = floor_tile(p.y);
    if (tx >= 0 && ty >= 0 && static_cast<u32>(tx) < world.width && static_cast<u32>(ty) < world.height) {
      const u32 t = static_cast<u32>(ty) * world.width + static_cast<u32>(tx);
      const u16 o = world.owner[t];
      if ((o == realm_a || o == realm_b) && world.is_land(t)) {
        out.push_back(p);
        continue;
      }
    }
    const auto near = nearest_land_of(static_cast<i32>(world.width), static_cast<i32>(world.height), tx, ty, 3,
                                      realm_a, realm_b, world);
    out.push_back(near ? tile_centre(world, *near) : base);
  }
  return out;
}

std::vector<FrontSample> smooth_line(const std::vector<FrontSample>& samples) {
  std::vector<FrontSample> out = samples;
  const usize n = samples.size();
  for (usize j = 0; j < n; ++j) {
    const usize lo = j >= 2 ? j - 2 : 0, hi = std::min(j + 2, n - 1);
    f32 sx = 0, sy = 0;
    for (usize k = lo; k <= hi; ++k) {
      sx += samples[k].x;
      sy += samples[k].y;
    }
    const f32 count = static_cast<f32>(hi - lo + 1);
    out[j].x = sx / count;
    out[j].y = sy / count;
  }
  return out;
}

}  // namespace wq::view::backdrop
