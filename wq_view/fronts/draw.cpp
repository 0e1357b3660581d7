// The front layer's frame step and its figures in the world.

#include "wq_view/fronts/draw.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_render/meshes.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_view/fronts/steps.h"

namespace wq::view {

namespace {

constexpr f32 DRAW_PI = 3.14159265f;
constexpr f32 DRAW_TAU = 6.2831853f;

f32 lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, f32 t) { return {lerp(a.x, b.x, t), lerp(a.z, b.z, t)}; }

u32 mesh_id(render::Mesh kind) { return static_cast<u32>(kind); }

// The seconds into a squad's current firing cycle, and the cycle number.
struct Cycle {
  f32 t = 0;
  u32 v = 0;
};
Cycle cycle_of(u32 seed, f32 period, f32 clock) {
  const f32 phase = unit_draw(seed, 0x51F1);
  const f32 q = (phase * period + std::max(clock, 0.0f)) / period;
  Cycle c;
  c.t = (q - std::trunc(q)) * period;
  const f32 fq = std::floor(q);
  c.v = !(fq > 0) ? 0 : fq >= 4294967295.0f ? 4294967295u : static_cast<u32>(fq);
  return c;
}

render::Instance instance(f32 x, f32 y, f32 z, f32 yaw, std::array<f32, 4> colour, f32 scale, render::Mesh kind,
                          f32 pitch = 0) {
  render::Instance i;
  i.position = {x, y, z};
  i.yaw = yaw;
  i.colour = colour;
  i.scale = scale;
  i.mesh = mesh_id(kind);
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(0.0f)};
  return i;
}

}  // namespace

f32 front_frame_now(u32 tick, f32 alpha) { return static_cast<f32>(tick) - 1.0f + std::clamp(alpha, 0.0f, 1.0f); }

f32 interpolated_yaw(f32 previous, f32 yaw, f32 alpha) {
  f32 d = std::fmod(yaw - previous, DRAW_TAU);
  if (d < 0) d += DRAW_TAU;
  if (d > DRAW_PI) d -= DRAW_TAU;
  return previous + d * alpha;
}

std::optional<SquadPose> squad_pose(const FrontSquad& q, f32 now, f32 clock, f32 alpha, f32 size) {
  const f32 f = 1.0f - std::clamp((now - q.birth_time) * 0.125f, 0.0f, 1.0f);
  f32 opacity = 1.0f - f * f * f;
  f32 recoil = 0;
  if (q.state == SQUAD_FIGHTING) {
    if (!q.burnt && q.kind != SQUAD_INFANTRY) {
      const bool tank = q.kind == SQUAD_TANKS;
      const f32 amplitude = tank ? 0.035f : 0.02f;
      const f32 period = tank ? 3.0f + 1.5f * unit_draw(q.seed, 178) : 4.5f + 2.0f * unit_draw(q.seed, 195);
      const f32 t = cycle_of(q.seed, period, clock).t;
      const f32 e = t < 0.1f ? amplitude * t / 0.1f : t < 0.45f ? amplitude * (1.0f - (t - 0.1f) / 0.35f) : 0.0f;
      recoil = size * e;
    }
  } else if (q.state != SQUAD_HOLDING) {
    opacity *= 1.0f - std::clamp((now - q.leave_start) / q.leave_length, 0.0f, 1.0f);
  }
  if (!(opacity > 0.01f)) return std::nullopt;
  SquadPose p;
  const Vec2 at = lerp(q.previous_position, q.position, alpha);
  p.x = at.x;
  p.z = at.z;
  p.yaw = interpolated_yaw(q.previous_yaw, q.yaw, alpha);
  p.drawn_x = p.x - std::cos(p.yaw) * recoil;
  p.drawn_z = p.z - std::sin(p.yaw) * recoil;
  p.opacity = opacity;
  p.moving = dist2(q.position, q.previous_position) > 0.0004f;
  return p;
}

std::optional<TruckPlace> truck_place(const FrontConvoy& c, u64 j, f32 now) {
  const f32 n = static_cast<f32>(c.trucks);
  const f32 g = c.spacing;
  const f32 L = c.route_lengths.empty() ? 0.0f : c.route_lengths.back();
  if (!(L >= 0.0f)) panic(fmt::format("a convoy's road is {} long", L));
  const f32 jf = static_cast<f32>(j);
  f32 d = std::max(now - c.start_time, 0.0f) * 0.8f + (n - 1.0f) * g - jf * g;
  if (c.mode == CONVOY_SUPPLY) d = std::min(d, L - jf * g);
  if (c.mode == CONVOY_MARCH && d >= L) return std::nullopt;
  const f32 fade_in = std::clamp((now - c.birth_time) / 5.0f, 0.0f, 1.0f);
  f32 arrival = 1;
  if (c.mode == CONVOY_MARCH) {
    arrival = std::clamp((L - d) / 3.0f, 0.0f, 1.0f);
  } else {
    const f32 rest = std::max(L - (n - 1.0f) * g, 0.0f);
    arrival = 1.0f - std::clamp((now - (c.start_time + rest / 0.8f)) * 0.125f, 0.0f, 1.0f);
  }
  f32 opacity = fade_in * arrival;
  if (c.leaving) opacity *= 1.0f - std::clamp((now - c.leave_time) / 10.0f, 0.0f, 1.0f);
  if (!(opacity > 0.01f)) return std::nullopt;
  const Vec2 behind = point_along_polyline(c.route, c.route_lengths, d - 1.5f);
  const Vec2 ahead = point_along_polyline(c.route, c.route_lengths, d + 1.5f);
  return TruckPlace{point_along_polyline(c.route, c.route_lengths, d), std::atan2(ahead.z - behind.z, ahead.x - behind.x),
                    opacity};
}

void burn_squads_under_strikes(FrontLayer& layer, const sim::Match& m, f32 alpha) {
  if (m.space->orbital_strikes.empty() || layer.squads.empty()) return;
  const f32 c = std::clamp(alpha, 0.0f, 1.0f);
  const f32 now = static_cast<f32>(m.tick) - 1.0f + c;
  for (const sim::Sweep& sweep : m.space->orbital_strikes) {
    const usize n = sweep.path.size();
    if (n == 0) continue;
    f32 g = static_cast<f32>(n) * std::max(static_cast<f32>(sweep.step) - 1.0f + c, 0.0f) / 60.0f;
    g = std::min(g, static_cast<f32>(n - 1));
    const usize i = g > 0 ? std::min(static_cast<usize>(g), n - 1) : 0;
    const Vec2 head = lerp(tile_centre(m, sweep.path[i]), tile_centre(m, sweep.path[std::min(i + 1, n - 1)]),
                           g - std::trunc(g));
    for (FrontSquad& q : layer.squads) {
      if (q.realm != sweep.victim || q.kind == SQUAD_ARTILLERY || q.state != SQUAD_FIGHTING || q.burnt) continue;
      const Vec2 p = lerp(q.previous_position, q.position, alpha);
      if (!(dist2(p, head) <= 9.0f)) continue;
      const f32 yaw = interpolated_yaw(q.previous_yaw, q.yaw, alpha);
      q.burnt = 1;
      q.burn_time = now;
      q.previous_position = q.position = p;
      q.previous_yaw = q.yaw = yaw;
    }
  }
}

void feed_front_trace(FrontLayer& layer, const sim::Match& m, f32 clock, f32 alpha, f32 figure_scale) {
  if (!layer.trace) return;
  const f32 now = front_frame_now(m.tick, alpha);
  const f32 size = 1.05f * figure_scale;
  std::vector<TraceFigure> squads;
  std::vector<TraceFigure> trucks;
  for (const FrontSquad& q : layer.squads) {
    if (q.burnt) continue;
    const auto pose = squad_pose(q, now, clock, alpha, size);
    if (!pose) continue;
    squads.push_back({pose->drawn_x, pose->drawn_z, pose->x, pose->z, q.id, pose->yaw, pose->opacity, size, q.realm,
                      q.kind});
  }
  for (const FrontConvoy& c : layer.convoys) {
    for (u64 j = 0; j < c.trucks; ++j) {
      const auto place = truck_place(c, j, now);
      if (!place) continue;
      trucks.push_back({place->position.x, place->position.z, place->position.x, place->position.z,
                        c.id * 16u + static_cast<u32>(j), place->heading, place->opacity, 1.5f * c.spacing, c.owner,
                        3});
    }
  }
  front_audit_step(*layer.trace, clock, m.tick, squads, trucks);
}

void push_burnt_squad(bool tank, Vec2 at, f32 yaw, u32 seed, f32 age, f32 life, f32 size, std::array<f32, 3> colour,
                      const GroundHeight& ground, std::vector<render::Instance>& out) {
  const f32 fade = std::clamp((life - age) / 20.0f, 0.0f, 1.0f);
  if (!(fade > 0.01f)) return;
  const f32 c = std::cos(yaw);
  const f32 s = std::sin(yaw);
  if (!tank) {
    struct Body {
      f32 a, b;
      u32 fall_salt, yaw_salt;
      f32 yaw_offset;
    };
    for (const Body& body : {Body{0.38f, 0.02f, 0x9E3779B9u, 7, 0}, Body{-0.2f, -0.35f, 0x3C6EF372u, 8, -0.15f},
                             Body{-0.14f, 0.36f, 0xDAA66D2Bu, 9, 0.2f}}) {
      const f32 fall = std::clamp((age - 1.5f * unit_draw(seed, body.fall_salt)) / 4.5f, 0.0f, 1.0f);
      const f32 pitch = -1.45f * fall * fall;
      const f32 x = at.x + (body.a * c - body.b * s) * size;
      const f32 z = at.z + (body.a * s + body.b * c) * size;
      const f32 y = ground(x, z) - std::sin(pitch) * 0.07f * size;
      const f32 turn = yaw + (unit_draw(seed, body.yaw_salt) - 0.5f) * 0.7f + body.yaw_offset;
      out.push_back(instance(x, y, z, turn, {colour[0], colour[1], colour[2], fade}, size, render::Mesh::Soldier, pitch));
    }
    return;
  }
  const f32 g = ground(at.x, at.z);
  out.push_back(instance(at.x, g, at.z, yaw, {0, 0, 0, fade}, size, render::Mesh::TankHulk));
  const f32 heat = 1.0f - std::clamp(0.25f * age, 0.0f, 1.0f);
  if (heat > 0) {
    out.push_back(instance(at.x, g, at.z, yaw, {colour[0], colour[1], colour[2], fade * heat}, 1.03f * size,
                           render::Mesh::Tank));
  }
  for (u32 k = 0; k < 3; ++k) {
    const f32 p = (age - 5.0f * static_cast<f32>(k)) / 22.0f;
    if (!(p >= 0 && p < 1)) continue;
    const f32 side = (unit_draw(seed, 0xB + k) - 0.5f) * 0.8f * size;
    const f32 back = (0.4f * p + 0.1f) * size;
    out.push_back(instance(at.x - c * back - s * side, g + (2.4f * p + 0.55f) * size, at.z - s * back + c * side, 0,
                           {0.07f, 0.06f, 0.055f, 0.75f * fade * (1.0f - p)}, (1.1f * p + 0.35f) * size,
                           render::Mesh::Soot));
  }
}

namespace {

struct Fire {
  f32 period;
  f32 ws, wd, forward, height;
};

Fire fire_of(u8 kind, u32 seed) {
  switch (kind) {
    case SQUAD_TANKS: return {3.0f + 1.5f * unit_draw(seed, 0xB2), 0.5f, 0.25f, 1.3f, 0.55f};
    case SQUAD_ARTILLERY: return {4.5f + 2.0f * unit_draw(seed, 0xC3), 1.0f, 0.5f, 1.1f, 0.9f};
    default: return {2.0f + 1.2f * unit_draw(seed, 0xA1), 0.8f, 0.4f, 0.55f, 0.32f};
  }
}

render::Vec3 mix(render::Vec3 a, render::Vec3 b, f32 t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

void live_squad(const FrontSquad& q, const SquadPose& pose, const GroundHeight& ground, f32 clock, f32 alpha, f32 S,
                std::array<f32, 4> colour, std::vector<render::Instance>& out, std::vector<render::WorldLine>& lines) {
  const f32 alpha_fig = std::min(pose.opacity, colour[3]);
  const f32 y = ground(pose.drawn_x, pose.drawn_z);
  const bool firing = q.state == SQUAD_FIGHTING && pose.opacity > 0.6f;
  const Vec2 aim = lerp(q.previous_aim, q.aim, alpha);
  f32 bob = 0;
  if (q.kind == SQUAD_INFANTRY && pose.moving) {
    bob = std::abs(std::sin(static_cast<f32>(q.seed & 0xFFFFu) / 65535.0f * 6.0f + 9.0f * clock)) * 0.04f * S;
  }
  static constexpr render::Mesh FIGURES[] = {render::Mesh::Infantry, render::Mesh::Tank, render::Mesh::Artillery};
  out.push_back(instance(pose.drawn_x, y + bob, pose.drawn_z, pose.yaw, {colour[0], colour[1], colour[2], alpha_fig}, S,
                         FIGURES[std::min<u8>(q.kind, 2)]));
  if (!firing) return;
  const Fire fire = fire_of(q.kind, q.seed);
  const Cycle cyc = cycle_of(q.seed, fire.period, clock);
  const f32 t = cyc.t;
  const u32 vs = cyc.v * 0x2545F491u ^ q.seed;
  const f32 c = std::cos(pose.yaw);
  const f32 s = std::sin(pose.yaw);
  auto impact = [&](u32 k) {
    const f32 side = (unit_draw(vs, k) - 0.5f) * fire.ws * S;
    const f32 depth = (unit_draw(cyc.v * 0x9E37u ^ q.seed, k + 0x11) - 0.5f) * fire.wd * S;
    return Vec2{aim.x - s * side + c * depth, aim.z + c * side + s * depth};
  };
  const render::Vec3 M{pose.drawn_x + c * fire.forward * S, y + fire.height * S, pose.drawn_z + s * fire.forward * S};
  if (q.kind == SQUAD_INFANTRY) {
    for (u32 k = 0; k < 3; ++k) {
      const f32 u = (t - 0.16f * static_cast<f32>(k)) / 0.1f;
      if (!(u >= 0 && u < 1)) continue;
      const Vec2 T = impact(k);
      const render::Vec3 Tp{T.x, ground(T.x, T.z) + 0.25f * S, T.z};
      if (u < 0.4f) out.push_back(instance(M.x, M.y, M.z, pose.yaw, {1, 0.92f, 0.55f, 0.9f}, 0.35f * S, render::Mesh::Flash));
      lines.push_back({mix(M, Tp, std::max(u - 0.35f, 0.0f)), mix(M, Tp, u), {1, 0.9f, 0.6f, 0.6f}});
      if (u > 0.8f) out.push_back(instance(Tp.x, Tp.y, Tp.z, 0, {1, 0.8f, 0.5f, 0.7f}, 0.18f * S, render::Mesh::Flash));
    }
    return;
  }
  const Vec2 T = impact(0);
  const f32 g = ground(T.x, T.z);
  if (q.kind == SQUAD_TANKS) {
    if (t < 0.07f) out.push_back(instance(M.x, M.y, M.z, pose.yaw, {1, 0.85f, 0.4f, 1}, 0.7f * S, render::Mesh::Flash));
    if (t >= 0.07f && t < 0.17f) {
      const f32 u = (t - 0.07f) / 0.1f;
      const render::Vec3 Tq{T.x, g + 0.3f * S, T.z};
      lines.push_back({mix(M, Tq, std::max(u - 0.3f, 0.0f)), mix(M, Tq, u), {1, 0.95f, 0.7f, 0.95f}});
    }
    if (t >= 0.17f && t < 0.27f) {
      out.push_back(instance(T.x, g + 0.25f * S, T.z, 0, {1, 0.7f, 0.3f, 1}, 0.8f * S * (1.0f - 0.5f * (t - 0.17f) / 0.1f),
                             render::Mesh::Flash));
    }
    if (t >= 0.17f && t < 0.8f) {
      const f32 w = (t - 0.17f) / 0.63f;
      out.push_back(instance(T.x, g + (1.3f * w + 0.3f) * S, T.z, 0, {0.5f, 0.45f, 0.4f, 0.5f * (1.0f - w)},
                             (w + 0.45f) * S, render::Mesh::Smoke));
    }
    if (t >= 0.07f && t < 0.55f) {
      const f32 w = (t - 0.07f) / 0.48f;
      out.push_back(instance(M.x + c * 0.6f * w * S, M.y + 0.7f * w * S, M.z + s * 0.6f * w * S, 0,
                             {0.8f, 0.8f, 0.8f, 0.4f * (1.0f - w)}, (0.5f * w + 0.25f) * S, render::Mesh::Smoke));
    }
    return;
  }
  if (t < 0.06f) out.push_back(instance(M.x, M.y, M.z, pose.yaw, {1, 0.9f, 0.5f, 1}, 0.8f * S, render::Mesh::Flash));
  if (t >= 0.06f && t < 0.5f) {
    const f32 u = (t - 0.06f) / 0.44f;
    out.push_back(instance(M.x + c * 0.8f * u * S, M.y + 0.9f * u * S, M.z + s * 0.8f * u * S, 0,
                           {0.85f, 0.85f, 0.85f, 0.4f * (1.0f - u)}, (0.6f * u + 0.3f) * S, render::Mesh::Smoke));
  }
  if (t >= 0.06f && t < 1.06f) {
    const f32 sf = t - 0.06f;
    const f32 arc = 0.25f * std::hypot(T.x - M.x, T.z - M.z) + 2.0f * S;
    auto Q = [&](f32 r) {
      return render::Vec3{M.x + r * (T.x - M.x), M.y + r * (g - M.y) + std::sin(DRAW_PI * r) * arc, M.z + r * (T.z - M.z)};
    };
    lines.push_back({Q(sf), Q(std::max(sf - 0.05f, 0.0f)), {1, 0.95f, 0.7f, 0.9f}});
    lines.push_back({Q(std::max(sf - 0.05f, 0.0f)), Q(std::max(sf - 0.1f, 0.0f)), {1, 0.8f, 0.4f, 0.35f}});
  }
  if (t >= 1.06f && t < 1.2f) {
    out.push_back(instance(T.x, g + 0.2f * S, T.z, 0, {1, 0.75f, 0.35f, 1}, 1.1f * S * (1.0f - (t - 1.06f) / 0.14f),
                           render::Mesh::Flash));
  }
  if (t >= 1.06f && t < 2.26f) {
    const f32 w = (t - 1.06f) / 1.2f;
    out.push_back(instance(T.x, g + (1.6f * w + 0.3f) * S, T.z, 0, {0.55f, 0.5f, 0.45f, 0.55f * (1.0f - w)},
                           (1.4f * w + 0.6f) * S, render::Mesh::Smoke));
  }
}

}  // namespace

void front_instances(const FrontLayer& layer, const sim::Match& m, const GroundHeight& ground, f32 clock, f32 alpha,
                     f32 figure_scale, const RealmColour& colour, std::vector<render::Instance>& out,
                     std::vector<render::WorldLine>& lines) {
  const f32 now = front_frame_now(m.tick, alpha);
  const f32 S = 1.05f * figure_scale;
  for (const FrontSquad& q : layer.squads) {
    const std::array<f32, 4> rc = colour(q.realm);
    if (q.burnt) {
      if (q.kind == SQUAD_ARTILLERY) continue;
      push_burnt_squad(q.kind == SQUAD_TANKS, q.position, q.yaw, q.seed, now - q.burn_time, 100.0f, S,
                       {rc[0], rc[1], rc[2]}, ground, out);
      continue;
    }
    const auto pose = squad_pose(q, now, clock, alpha, S);
    if (pose) live_squad(q, *pose, ground, clock, alpha, S, rc, out, lines);
  }
  for (const FallenMan& f : layer.fallen) {
    const f32 age = now - f.time;
    if (age < 0) continue;
    const f32 fade = std::clamp((40.0f - age) / 10.0f, 0.0f, 1.0f);
    if (!(fade > 0.01f)) continue;
    const f32 tilt = std::min(age / 5.0f + 0.3f, 1.0f);
    const f32 pitch = -1.45f * tilt * tilt;
    const std::array<f32, 4> rc = colour(f.realm);
    out.push_back(instance(f.position.x, ground(f.position.x, f.position.z) - std::sin(pitch) * 0.07f * S, f.position.z,
                           f.yaw, {rc[0] * 0.8f, rc[1] * 0.8f, rc[2] * 0.8f, fade}, S, render::Mesh::Soldier, pitch));
  }
  const sim::TileMap& map = *m.map;
  for (const FrontConvoy& c : layer.convoys) {
    const f32 L = c.route_lengths.empty() ? 0.0f : c.route_lengths.back();
    bool moving = now > c.start_time;
    if (c.mode == CONVOY_SUPPLY) {
      const f32 rest = std::max(L - static_cast<f32>(c.trucks - 1) * c.spacing, 0.0f);
      moving = moving && now < c.start_time + rest / 0.8f;
    }
    std::array<f32, 4> rc = colour(c.owner);
    const f32 luma = 0.299f * rc[0] + 0.587f * rc[1] + 0.114f * rc[2];
    for (usize k = 0; k < 3; ++k) rc[k] += (luma - rc[k]) * 0.4f;
    for (u64 j = 0; j < c.trucks; ++j) {
      const auto place = truck_place(c, j, now);
      if (!place) continue;
      const f32 px = std::trunc(place->position.x);
      const f32 pz = std::trunc(place->position.z);
      if (!(px >= 0 && pz >= 0 && px < static_cast<f32>(map.width) && pz < static_cast<f32>(map.height))) continue;
      if (!map.is_land(static_cast<u32>(pz) * map.width + static_cast<u32>(px))) continue;
      const f32 bump = moving ? std::sin(static_cast<f32>(c.id & 0xFFFFu) / 65535.0f * 9.0f + 1.7f * static_cast<f32>(j) +
                                         11.0f * clock) * 0.02f * S
                              : 0.0f;
      out.push_back(instance(place->position.x, ground(place->position.x, place->position.z) + bump, place->position.z,
                             place->heading, {rc[0], rc[1], rc[2], std::min(place->opacity, rc[3])}, 0.6f * S,
                             render::Mesh::Truck));
    }
  }
}

}  // namespace wq::view
