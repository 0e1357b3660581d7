// The intercept layer's drawing: launch flashes and rings, interceptors with
// their trails, air bursts, the halves and fragments of a nuke shot down, the
// fading target marks, and the volleys fired at a MIRV's warheads. Every element
// is a function of the record, the view clock and the pass (see intercepts.h).

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_view/air/intercepts.h"
#include "wq_view/draw/geometry.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using Colour = std::array<f32, 4>;

constexpr f32 INTERCEPTS_DRAW_PI = std::numbers::pi_v<f32>;

f32 ease_out(f32 v) { return 1.0f - (1.0f - v) * (1.0f - v) * (1.0f - v); }
Vec3 plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 intercepts_draw_minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 intercepts_draw_times(Vec3 a, f32 k) { return {a.x * k, a.y * k, a.z * k}; }

Instance mesh(Mesh kind, Vec3 at, Colour colour, f32 scale, f32 yaw = 0, f32 pitch = 0, f32 roll = 0) {
  Instance i = world_mesh(kind, at, yaw, colour, scale);
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

Colour rgba(const std::array<f32, 3>& c, f32 a) { return {c[0], c[1], c[2], a}; }

// (inner, outer) radius of the blast a nuke kind would have made.
std::pair<f32, f32> spared_blast(u8 kind) {
  switch (kind) {
    case 1: return {80, 100};
    case 2: return {0, 300};
    case 3: return {12, 18};
    default: return {12, 30};
  }
}

// The nuke's target marks, drawn from its flight.
void push_target_marks(std::vector<Instance>& out, const NukeFlight& f, std::array<f32, 3> rgb, f32 alpha,
                       f32 strength, f32 size, bool halo, f32 t, f32 width) {
  TargetMark mark{.halo = halo,
                  .progress = f.progress,
                  .rgb = rgb,
                  .alpha_a = strength,
                  .alpha_b = alpha,
                  .strong = f.targets_viewer != 0,
                  .x = f.to[0],
                  .z = f.to[1],
                  .y = f.to_height,
                  .crawl_time = t,
                  .scale = size,
                  .pulse = 1,
                  .kind = f.kind};
  push_mark_rings(out, mark, t, width);
}

// The interceptor's time of passing the curve's parameter p (its easing undone).
f32 passed_at(const InterceptShot& s, f32 p) { return s.start + s.duration * std::pow(p, 20.0f / 27.0f); }

void push_launch(const InterceptShot& s, f32 age, std::vector<Instance>& out, const InterceptPass& pass) {
  const f32 S = pass.figure_scale, U = pass.ring_unit;
  const Vec3 L = s.launch, G{L.x, L.y - 1.0f, L.z};
  if (age < 0.15f) out.push_back(mesh(Mesh::Blast, L, {1, 0.85f, 0.5f, -std::max((1 - age / 0.15f) * 1.8f, 0.0f)}, 1.2f * S));
  if (age < 0.4f)
    out.push_back(Instance::ring(G, {0.7f, 0.7f, 0.72f, (1 - age / 0.4f) * 0.4f}, 1 + 3 * ease_out(clamp01(age / 0.4f)),
                                 std::max(U, 0.4f)));
  if (pass.effects == 1 && pass.trails != 0) {
    for (u32 i = 0; i < 3; ++i) {
      const f32 k = (age - 0.1f * static_cast<f32>(i)) / 1.5f;
      if (k < 0 || k > 1) continue;
      out.push_back(mesh(Mesh::Smoke, {L.x + 0.4f * (static_cast<f32>(i) - 1), L.y + 0.6f * k, L.z},
                         {0.85f, 0.85f, 0.86f, (1 - k) * 0.45f}, (0.5f * k + 0.3f) * S));
    }
  }
  if (age < 0.8f) out.push_back(Instance::ring(G, rgba(s.colour, (1 - age / 0.8f) * 0.35f), s.reach, std::max(U, 0.6f)));
}

void push_hit_burst(const InterceptShot& s, f32 tau, std::vector<Instance>& out, const InterceptPass& pass) {
  const f32 S = pass.figure_scale, U = pass.ring_unit;
  const InterceptBurst& b = *s.burst;
  push_air_burst(s.nuke_kind, s.seed, b.time, b.point, 1.0f, out, pass);
  if (!s.flight) return;
  const NukeFlight& f = *s.flight;
  const std::array<DebrisPiece, 6> pieces = debris_pieces(b, s.seed);
  for (u32 k = 0; k < 2; ++k) {
    const DebrisPiece& piece = pieces[k];
    const f32 F = piece.fall_time;
    if (tau >= F && tau < F + 0.4f) {
      const f32 u = (tau - F) / 0.4f;
      out.push_back(Instance::ring(piece.at(F), {0.62f, 0.62f, 0.64f, (1 - u) * 0.5f}, 1.5f + 1.5f * u, std::max(U, 0.4f)));
    }
    if (tau >= F) continue;
    out.push_back(mesh(Mesh::Nuke, piece.at(tau), {f.colour[0] * 0.45f, f.colour[1] * 0.45f, f.colour[2] * 0.45f, 1},
                       f.scale * 0.45f, f.yaw + static_cast<f32>(k) * INTERCEPTS_DRAW_PI, f.pitch + 7 * tau, 5 * tau));
    if (pass.effects != 1 || pass.trails == 0 || !(tau > 0.1f)) continue;
    for (u32 j = 1; 0.1f * static_cast<f32>(j) < tau; ++j) {
      const f32 at = 0.1f * static_cast<f32>(j), u = (tau - at) / 0.8f;
      if (u < 1) out.push_back(mesh(Mesh::Soot, piece.at(at), {0.3f, 0.28f, 0.26f, (1 - u) * 0.4f}, (0.5f * u + 0.3f) * S));
    }
  }
  if (tau < 0.9f)
    for (u32 k = 2; k < 6; ++k)
      if (tau < pieces[k].fall_time)
        out.push_back(mesh(Mesh::Blast, pieces[k].at(tau), {1, 0.6f, 0.25f, -std::max((1 - tau / 0.9f) * 1.2f, 0.0f)}, 0.25f * S));
  if (const f32 u = tau / 0.7f; u >= 0 && u < 1) {
    const f32 v = ease_out(u);
    std::array<f32, 3> rgb{};
    constexpr std::array<f32, 3> PALE{0.85f, 0.87f, 0.9f};
    for (usize i = 0; i < 3; ++i) rgb[i] = f.mark_colour[i] + (PALE[i] - f.mark_colour[i]) * v;
    push_target_marks(out, f, rgb, f.mark_colour[3], std::pow(1 - u, 1.5f) * std::min(f.mark_strength, 1.0f),
                      1 + 0.15f * v, false, pass.t, U);
  }
  if (const f32 u = 2 * tau; u >= 0 && u < 1) {
    const auto [r0, r1] = spared_blast(s.nuke_kind);
    out.push_back(Instance::ring({f.to[0], f.to_height + 0.15f, f.to[1]}, {0.95f, 0.97f, 1, (1 - u) * 0.7f},
                                 r0 + (r1 - r0) * ease_out(u), std::max(1.2f * U, 1.0f)));
  }
}

void push_miss_burst(const InterceptShot& s, f32 tau, std::vector<Instance>& out, const InterceptPass& pass) {
  const f32 S = pass.figure_scale;
  const InterceptBurst& b = *s.burst;
  if (tau < 0.25f) {
    out.push_back(mesh(Mesh::Blast, plus(b.point, intercepts_draw_times(b.velocity, tau)), {1, 0.92f, 0.7f, -1.6f}, 0.32f * S));
    return;
  }
  const Vec3 Q = plus(b.point, intercepts_draw_times(b.velocity, 0.25f));
  if (tau - 0.25f < 0.1f) out.push_back(mesh(Mesh::Blast, Q, {1, 0.9f, 0.7f, -0.8f}, 0.6f * S));
  if (const f32 u = (tau - 0.25f) / 0.8f; u < 1)
    out.push_back(mesh(pass.effects == 1 ? Mesh::Soot : Mesh::Blast, Q, {0.55f, 0.55f, 0.57f, (1 - u) * 0.4f},
                       (0.6f * u + 0.5f) * S));
}

}  // namespace

Vec3 DebrisPiece::at(f32 tau) const {
  const f32 k = std::clamp(tau, 0.0f, fall_time);
  return {start.x + velocity.x * k, start.y + velocity.y * k - gravity * k * k / 2, start.z + velocity.z * k};
}

std::array<DebrisPiece, 6> debris_pieces(const InterceptBurst& b, u32 seed) {
  const Vec3 v = b.velocity;
  const f32 n = std::max(std::hypot(v.x, v.z), 0.001f);
  const f32 dx = v.x / n, dz = v.z / n;
  const f32 w = 0.15f * v.y + 4, H = b.point.y - b.ground;
  auto piece = [&](f32 push, u32 fall_salt) {
    f32 T = std::max(1.2f + 0.4f * seed_draw(seed, fall_salt), 0.6f);
    f32 g = 2 * (T * w + H) / (T * T);
    if (g <= 0.5f) {
      g = 9.8f;
      T = std::max((std::sqrt(19.6f * std::max(H, 0.0f) + w * w) + w) / 9.8f, 0.6f);
    }
    return DebrisPiece{.start = b.point,
                       .velocity = {0.15f * v.x - push * dz, w, 0.15f * v.z + push * dx},
                       .gravity = g,
                       .fall_time = T};
  };
  std::array<DebrisPiece, 6> pieces;
  pieces[0] = piece((2 * seed_draw(seed, 0x27D4EB2Fu) - 1) * 6, 0x4FA9D65Eu);
  pieces[1] = piece((2 * seed_draw(seed, 0x777EC18Du) - 1) * -6, 0x9F53ACBCu);
  // The four small fragments, thrown sideways off the nuke's travel.
  static constexpr std::array<u32, 4> SALTS{5, 7, 9, 11};
  std::array<Fragment, 4> fragments;
  spread_fragments({.x = b.point.x, .y = b.point.y, .z = b.point.z, .vx = v.x, .vy = v.y, .vz = v.z,
                    .ground = b.ground, .dx = dx, .dz = dz, .seed = seed},
                   SALTS, fragments);
  for (usize i = 0; i < fragments.size(); ++i) {
    const Fragment& f = fragments[i];
    pieces[2 + i] = DebrisPiece{.start = b.point, .velocity = {f.vx, f.vy, f.vz}, .gravity = f.gravity, .fall_time = f.flight};
  }
  return pieces;
}

void push_air_burst(u8 kind, u32 seed, f32 time, Vec3 p, f32 factor, std::vector<Instance>& out,
                    const InterceptPass& pass) {
  const f32 tau = pass.t - time;
  if (!(tau >= 0 && tau < 3)) return;
  const f32 s = pass.figure_scale * factor, U = pass.ring_unit;
  if (tau < 0.12f)
    out.push_back(mesh(Mesh::Blast, p, {1, 0.97f, 0.9f, -std::max((1 - tau / 0.12f) * 2.2f, 0.0f)}, (1.5f * tau / 0.12f + 2.5f) * s));
  if (const f32 u = tau / 0.6f; u < 1) {
    const f32 v = ease_out(clamp01(u));
    out.push_back(mesh(Mesh::Blast, p, {1, 0.55f, 0.2f, -std::max((1 - u) * 1.2f, 0.0f)}, (2 * v + 1.5f) * s));
    if (const f32 R = v * factor * (kind == 1 ? 14.0f : 10.0f); R > 0.2f)
      out.push_back(Instance::ring({p.x, pass.ground(p.x, p.z), p.z}, {1, 0.85f, 0.6f, (1 - u) * 0.5f}, R,
                                   std::min(R, std::max(U, 1.0f))));
  }
  if (pass.effects != 1) {
    if (const f32 u = tau / 1.5f; u < 1)
      for (u32 salt : {0xAAF38F82u, 0xD2C87AB1u})
        out.push_back(mesh(Mesh::Blast, {p.x + (2 * seed_draw(seed, salt) - 1) * s, p.y + 0.6f * u, p.z},
                           {0.42f, 0.4f, 0.38f, (1 - u) * 0.35f}, (u + 0.6f) * s));
    return;
  }
  static constexpr std::array<std::pair<u32, u32>, 5> SALTS{{{0xAAF38F82u, 0x3944BF58u},
                                                             {0xD2C87AB1u, 0x6119AA87u},
                                                             {0xFA9D65E0u, 0x88EE95B6u},
                                                             {0x2272510Fu, 0xB0C380E5u},
                                                             {0x4A473C3Eu, 0xD8986C14u}}};
  if (const f32 u = tau / 2.5f; u < 1)
    for (const auto& [sa, sb] : SALTS)
      out.push_back(mesh(Mesh::Soot,
                         {p.x + (2 * seed_draw(seed, sa) - 1) * 1.2f * s, p.y + u - 0.3f,
                          p.z + (2 * seed_draw(seed, sb) - 1) * 1.2f * s},
                         {0.3f, 0.28f, 0.26f, (1 - u) * 0.5f}, (2 * u + 0.5f) * s));
}

void push_intercept_shot(const InterceptShot& s, std::vector<Instance>& out, const InterceptPass& pass) {
  const f32 t = pass.t, age = t - s.start;
  if (!(age >= 0)) return;
  const f32 S = pass.figure_scale, U = pass.ring_unit;
  if (s.reach > 0) push_launch(s, age, out, pass);
  const std::optional<InterceptCurve> curve = intercept_curve(s, t);
  if (!curve) return;
  const f32 q = clamp01(age / std::max(s.duration, 0.001f)), e = std::pow(q, 1.35f);
  const f32 h = s.burst ? 1.0f : e, w = std::max(0.6f * U, 0.15f);
  for (u32 i = 1; i <= 6; ++i) {
    const f32 p = h - 0.35f * static_cast<f32>(i) / 6;
    if (!(p > 0)) continue;
    const f32 f = std::min(1 - (t - passed_at(s, p)) / 0.6f, 1.0f);
    if (f > 0) out.push_back(mesh(Mesh::Blast, bezier_point(*curve, p), {0.9f, 0.9f, 0.92f, 0.35f * f}, 1.3f * w));
  }
  if (pass.effects == 1 && pass.trails != 0) {
    for (u32 i = 1; i <= 12; ++i) {
      const f32 p = static_cast<f32>(i) / 12;
      if (p > h) break;
      const f32 k = (t - passed_at(s, p)) / 1.4f;
      if (k < 0 || k > 1) continue;
      out.push_back(mesh(Mesh::Smoke, bezier_point(*curve, p), {0.86f, 0.86f, 0.88f, (1 - k) * 0.5f}, (0.5f * k + 0.25f) * S));
    }
  }
  if (s.burst) {
    const f32 tau = t - s.burst->time;
    if (s.hit != 0)
      push_hit_burst(s, tau, out, pass);
    else
      push_miss_burst(s, tau, out, pass);
    return;
  }
  const Vec3 head = bezier_point(*curve, e);
  out.push_back(mesh(Mesh::Blast, head, {1, 0.92f, 0.7f, -1.6f}, 0.32f * S));
  if (pass.effects == 1) out.push_back(mesh(Mesh::Flash, head, {1, 0.8f, 0.4f, 1}, 0.28f * S));
  for (u32 j = 1; j <= 4; ++j) {
    const f32 p = e - 0.02f * static_cast<f32>(j);
    if (p > 0) out.push_back(mesh(Mesh::Blast, bezier_point(*curve, p), {1, 0.86f, 0.6f, 0.7f - 0.13f * static_cast<f32>(j)}, w));
  }
  if (s.hit == 0 || !s.settled) return;
  // The nuke's unit is gone: the record draws it on its own.
  const std::optional<NukeFlight> pose = nuke_flight_pose(s, t);
  if (!pose) return;
  out.push_back(mesh(Mesh::Nuke, pose->position, pose->colour, pose->scale, pose->yaw, pose->pitch));
  push_target_marks(out, *pose, {pose->mark_colour[0], pose->mark_colour[1], pose->mark_colour[2]}, pose->mark_colour[3],
                    pose->mark_strength, 1, true, t, U);
}

void push_warhead_shot(const WarheadShot& s, std::vector<Instance>& out, const InterceptPass& pass) {
  const f32 t = pass.t, age = t - s.start;
  if (!(age >= 0)) return;
  const f32 S = pass.figure_scale, U = pass.ring_unit, W = std::max(1.2f * U, 1.0f);
  const Vec3 L = s.launch, G{L.x, L.y - 1, L.z};
  if (age < 0.5f) {
    const f32 R = 50 * ease_out(clamp01(2 * age));
    if (R > 0.5f) out.push_back(Instance::ring(G, rgba(s.colour, 0.6f), R, std::min(R, W)));
  } else if (age < 2.5f) {
    const f32 f = 1 - (age - 0.5f) * 0.5f;
    out.push_back(mesh(Mesh::Disc, G, rgba(s.colour, 0.12f * f), 50));
    out.push_back(Instance::ring(G, rgba(s.colour, 0.6f * f), 50, W));
  }
  for (u32 i = 0; i < 3; ++i) {
    const f32 ti = s.start + 0.08f * static_cast<f32>(i);
    if (ti > t) continue;
    const f32 a = seed_draw(s.seed, 0xC795EF2Eu + i * 0x27D4EB2Fu), b = seed_draw(s.seed, 0x55E71F04u + i * 0x27D4EB2Fu);
    const Vec3 A{L.x + (2 * a - 1) * 20, s.burst_height, L.z + (2 * b - 1) * 20};
    const InterceptCurve c{L,
                           {L.x + 0.25f * (A.x - L.x), 0.35f * std::hypot(A.x - L.x, A.z - L.z) + std::max(A.y, L.y) + 4,
                            L.z + 0.25f * (A.z - L.z)},
                           A};
    const f32 k = clamp01((t - ti) / 0.44f), e = std::pow(k, 1.35f);
    if (k >= 1) {
      push_air_burst(3, render::lowbias32(s.seed ^ i), ti + 0.44f, A, 0.5f, out, pass);
      continue;
    }
    out.push_back(mesh(Mesh::Blast, bezier_point(c, e), {1, 0.92f, 0.7f, -1.4f}, 0.26f * S));
    for (u32 j = 1; j <= 4; ++j) {
      const f32 p = e - 0.03f * static_cast<f32>(j);
      if (p > 0)
        out.push_back(mesh(Mesh::Blast, bezier_point(c, p), {0.9f, 0.9f, 0.92f, (1 - 0.2f * static_cast<f32>(j)) * 0.35f},
                           std::max(0.6f * U, 0.15f)));
    }
  }
}

void intercept_instances(const InterceptLayer& layer, std::vector<Instance>& out, const InterceptPass& pass) {
  for (const InterceptShot& s : layer.shots) push_intercept_shot(s, out, pass);
  for (const WarheadShot& s : layer.warhead_shots) push_warhead_shot(s, out, pass);
}

InterceptShot staged_intercept_shot(const StagedIntercept& st, f32 t, const HeightSampler& ground) {
  InterceptShot s;
  s.launch = st.launch;
  s.reach = st.reach;
  s.colour = st.colour;
  s.seed = st.seed;
  s.start = st.start;
  s.duration = st.duration;
  s.hit = st.hit ? 1 : 0;
  s.nuke_kind = st.nuke_kind;
  s.progress_rate = st.progress_rate;
  NukeFlight f = st.flight;
  const f32 end = st.start + st.duration;
  if (t < end) {
    f.progress = clamp01(f.progress + (t - end) * st.progress_rate);
    f.position = flight_path_point(f, f.progress);
    const f32 length = std::hypot(f.to[0] - f.from[0], f.to[1] - f.from[1]);
    const f32 p = f.progress, a = f.arc_height;
    const f32 slope = f.profile == 1 ? -2 * a * p : 4 * a * (1 - 2 * p);
    f.pitch = length > 0 ? std::atan((f.to_height - f.from_height + slope) / length) : 0.0f;
    s.flight = f;
    return s;
  }
  s.flight = f;
  const std::optional<InterceptCurve> curve = intercept_curve(s, end);
  Vec3 velocity;
  if (s.hit == 0) {
    velocity = intercepts_draw_times(intercepts_draw_minus(curve->p2, curve->p1), 2.7f / std::max(s.duration, 0.001f));
  } else {
    const f32 l = std::min(std::max(st.progress_rate, 0.0f) * 0.05f + f.progress, 1.0f);
    velocity = intercepts_draw_times(intercepts_draw_minus(flight_path_point(f, l), f.position), 1.0f / 0.05f);
    s.settled = InterceptSettled{end, f.progress};
  }
  s.burst = InterceptBurst{.time = end, .point = curve->p2, .velocity = velocity, .ground = ground(curve->p2.x, curve->p2.z)};
  return s;
}

void push_staged_intercept(const StagedIntercept& staged, f32 t, std::vector<Instance>& out, const InterceptPass& pass) {
  push_intercept_shot(staged_intercept_shot(staged, t, pass.ground), out, pass);
}

}  // namespace wq::view
