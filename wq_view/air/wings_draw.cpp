// The air wings drawn: jets in formation with exhaust, contrails and gunfire,
// SAM missiles on their arcs, and wrecks falling, crashing and smoking. Nothing is
// kept between frames; every variation comes from the records' seeds.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_view/air/wings.h"
#include "wq_view/draw/marks.h"

namespace wq::view {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::WorldLine;

namespace {

constexpr f32 WINGS_DRAW_PI = std::numbers::pi_v<f32>;
constexpr f32 MISSILE_FLIGHT = 0.7f;
constexpr f32 WRECK_FALL = 2.4f;

f32 wings_draw_unit16(u32 v, u32 salt) { return static_cast<f32>(lowbias32(v ^ salt) & 0xFFFF) / 65535.0f; }
f32 wings_draw_ground_at(const WingGround& ground, f32 x, f32 z) { return std::max(ground(x, z), 0.0f); }

Instance mesh_at(Mesh mesh, Vec3 at, f32 yaw, std::array<f32, 4> colour, f32 scale, f32 pitch = 0, f32 roll = 0) {
  Instance i = world_mesh(mesh, at, yaw, colour, scale);
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

// The gun slot of a time: 14 a second, each jet at its own offset.
u32 gun_slot(f32 t, u32 seed) {
  const f64 n = std::floor(14.0 * t + 10.0 * wings_draw_unit16(seed, 0xBEEF));
  if (!(n > 0)) return 0;
  if (n >= static_cast<f64>(std::numeric_limits<u32>::max())) return std::numeric_limits<u32>::max();
  return static_cast<u32>(n);
}

void push_missile(const WingMissile& m, const WingGround& ground, f32 t, f32 S, std::vector<Instance>& out,
                  std::vector<WorldLine>& lines) {
  const f32 p = (t - m.born) / MISSILE_FLIGHT;
  const f32 h0 = wings_draw_ground_at(ground, m.from.x, m.from.z) + 0.8f;
  Vec2 end = m.aim;
  f32 end_h = m.homing ? m.aim_height : wings_draw_ground_at(ground, m.aim.x, m.aim.z) + m.height;
  if (!m.hit) {
    const f32 d = 2.0f + 2.0f * static_cast<f32>(m.seed & 0xFFFF) / 65535.0f;
    end = {end.x + d, end.z - d / 2};
    end_h += 1.5f;
  }
  auto at = [&](f32 u) {
    return Vec3{m.from.x + (end.x - m.from.x) * u, h0 + (end_h - h0) * u + 2.5f * std::sin(WINGS_DRAW_PI * u),
                m.from.z + (end.z - m.from.z) * u};
  };
  if (p < 1) {
    const f32 head = std::clamp(p, 0.0f, 1.0f);
    lines.push_back({at(head), at(std::clamp(p - 0.08f, 0.0f, 1.0f)), {1, 0.95f, 0.75f, 1}});
    out.push_back(mesh_at(Mesh::Flash, at(head), 0, {1, 0.8f, 0.4f, 1}, 0.28f * S));
    const f32 alphas[] = {0.38f, 0.26f, 0.14f}, scales[] = {0.32f, 0.44f, 0.56f};
    for (u32 i = 1; i <= 3; ++i)
      out.push_back(mesh_at(Mesh::Smoke, at(std::clamp(p - 0.05f * static_cast<f32>(i), 0.0f, 1.0f)), 0,
                            {0.9f, 0.9f, 0.9f, alphas[i - 1]}, scales[i - 1] * S));
    return;
  }
  const f32 v = std::min((p - 1) / 0.6f, 1.0f);
  const auto [q, r] = m.hit ? std::pair{1.4f, 0.9f} : std::pair{0.8f, 0.5f};
  const Vec3 e = at(1);
  out.push_back(mesh_at(Mesh::Flash, e, 0, {1, 0.7f, 0.3f, 1}, (q - r * v) * S));
  out.push_back(mesh_at(Mesh::Soot, {e.x, e.y + 0.5f * v * S, e.z}, 0, {0.2f, 0.18f, 0.16f, (1 - v) * 0.6f},
                        (0.8f * v + 0.5f) * S));
}

void push_wreck(const WingWreck& w, const WingGround& ground, f32 t, f32 S, std::array<f32, 4> colour,
                std::vector<Instance>& out) {
  const f32 tau = t - w.start;
  if (tau < 0) return;
  const f32 c = std::cos(w.heading), s = std::sin(w.heading);
  const f32 r = static_cast<f32>(w.seed & 0xFFFF) / 65535.0f;
  const f32 cx = w.at.x + 7 * S * c, cz = w.at.z + 7 * S * s;
  const f32 gc = wings_draw_ground_at(ground, cx, cz);
  const f32 h0 = w.from_jet ? w.height : wings_draw_ground_at(ground, w.at.x, w.at.z) + 7.5f;
  if (tau < WRECK_FALL) {
    const f32 u = tau / WRECK_FALL;
    auto wobble = [&](f32 v) { return std::sin(9 * v + 6 * r) * (1 - v) * 1.2f; };
    auto at = [&](f32 v) {
      const f32 q = wobble(v);
      return Vec3{w.at.x + 7 * S * c * v - s * q, h0 + (gc + 0.2f - h0) * v * v, w.at.z + 7 * S * s * v + c * q};
    };
    const Vec3 p = at(u);
    const f32 yaw = w.heading + 1.2f * u;
    out.push_back(mesh_at(Mesh::Fighter, p, yaw, colour, S, -0.9f * u, r > 0.5f ? wobble(u) : -wobble(u)));
    const f32 flames[][3] = {{0.3f, 0.2f, std::sin(17 * t + 9 * r)}, {0.65f, 0.3f, std::sin(22 * t + 9 * r)}};
    for (const auto& [back, up, f] : flames)
      out.push_back(mesh_at(Mesh::Flash, {p.x - back * S * c, p.y + up, p.z - back * S * s}, yaw + 0.4f * f,
                            {1, 0.5f + 0.2f * std::abs(f), 0.12f, 0.95f}, (0.7f + 0.2f * f) * S));
    for (u32 i = 0; i < 4; ++i) {
      const f32 lag = 0.06f * static_cast<f32>(i + 1);
      if (u - lag < 0) continue;
      const Vec3 q = at(u - lag);
      out.push_back(mesh_at(Mesh::Soot, {q.x, q.y + 0.3f * static_cast<f32>(i), q.z}, 0,
                            {0.1f, 0.09f, 0.08f, 0.7f - 0.12f * static_cast<f32>(i)},
                            (0.4f + 0.25f * static_cast<f32>(i)) * S));
    }
    return;
  }
  const f32 after = tau - WRECK_FALL;
  if (after < 0.45f) {
    const f32 v = after / 0.45f;
    out.push_back(mesh_at(Mesh::Flash, {cx, gc + 0.6f * S, cz}, 0, {1, 0.7f, 0.3f, 1}, (1.6f - v) * S));
    out.push_back(mesh_at(Mesh::Blast, {cx, gc, cz}, 0, {1, 0.6f, 0.2f, (1 - v) * 0.5f}, (1.2f * v + 0.3f) * S));
  }
  for (u32 i = 0; i < 5; ++i) {
    const f32 v = (after - 0.3f * static_cast<f32>(i)) / 3.8f;
    if (v < 0 || v >= 1) continue;
    out.push_back(mesh_at(Mesh::Soot, {cx + 0.6f * v * S * c, gc + (3.2f * v + 0.4f) * S, cz + 0.6f * v * S * s}, 0,
                          {0.12f, 0.1f, 0.09f, (1 - v) * 0.75f}, (1.3f * v + 0.6f) * S));
  }
}

}  // namespace

void push_wing_jet(const Jet& jet, const WingGround& ground, f32 t, f32 S, std::array<f32, 4> colour, bool trails,
                   std::vector<Instance>& out, std::vector<WorldLine>& lines) {
  const bool parked = jet.state == JET_ROLLOUT;
  const f32 k = parked ? S * std::clamp(1 - 2 * (jet.blend - 1.1f), 0.0f, 1.0f) : S;
  if (k <= 0.01f) return;
  const f32 c = std::cos(jet.shown_heading), s = std::sin(jet.shown_heading);
  const f32 x = jet.shown_position.x, z = jet.shown_position.z;
  struct Plane {
    f32 a, b, drop, scale;
  };
  const Plane planes[] = {{0, 0, 0, 1},
                          {parked ? 0.0f : 1.35f, parked ? -3.3f : -1.5f, 0.2f, 0.9f},
                          {parked ? 0.0f : -1.35f, parked ? -6.6f : -1.5f, 0.2f, 0.9f}};
  const u32 count = jet.planes >= 8 ? 3 : jet.planes >= 4 ? 2 : 1;
  std::array<Vec3, 3> muzzles{};
  for (u32 i = 0; i < count; ++i) {
    const Plane& p = planes[i];
    const f32 px = x + k * (-s * p.a + c * p.b), pz = z + k * (c * p.a + s * p.b);
    const f32 h = parked ? wings_draw_ground_at(ground, px, pz) + 0.25f : jet.altitude - p.drop * k;
    out.push_back(mesh_at(Mesh::Fighter, {px, h, pz}, jet.shown_heading, colour, p.scale * k, jet.pitch, jet.bank));
    muzzles[i] = {px + 0.9f * k * c, h - 0.1f, pz + 0.9f * k * s};
  }
  if (!trails) return;
  if (!parked) {
    const f32 h = jet.altitude;
    out.push_back(mesh_at(Mesh::Flash, {x - k * c, h + 0.1f * k, z - k * s}, jet.shown_heading,
                          {1, 0.62f, 0.25f, 0.85f}, 0.22f * k));
    out.push_back(mesh_at(Mesh::Contrail, {x - 1.6f * k * c, h - 0.05f, z - 1.6f * k * s}, jet.shown_heading,
                          {1, 1, 1, 0.35f}, 0.9f * k));
    out.push_back(mesh_at(Mesh::Contrail, {x - 2.9f * k * c, h - 0.05f, z - 2.9f * k * s}, jet.shown_heading,
                          {1, 1, 1, 0.2f}, 0.9f * k));
  }
  if (jet.strike_kind == STRIKE_NONE) return;
  const u32 seed = lowbias32(jet.id);
  const u32 n = gun_slot(t, seed);
  const u32 h = lowbias32(seed ^ n);
  if ((h & 1) != 0) return;
  const Vec3 m = count >= 2 && (lowbias32(n ^ 0x2F) & 1) == 0 ? muzzles[1] : muzzles[0];
  const f32 spread = static_cast<f32>(h & 0xFFFE) / 65535.0f - 0.5f;
  const auto [tx, ty, tz] = jet.strike;
  if (jet.strike_kind == STRIKE_AIR) {
    const Vec3 end{tx - 2 * spread * s, ty + wings_draw_unit16(n, 5) - 0.5f, tz + 2 * spread * c};
    lines.push_back({m, end, {1, 0.85f, 0.5f, 0.8f}});
    if ((lowbias32(seed ^ n ^ 0x42) & 1) == 0) out.push_back(mesh_at(Mesh::Flash, end, 0, {1, 0.8f, 0.5f, 0.8f}, 0.2f * S));
    return;
  }
  const f32 gx = tx + 3 * spread * c + 1.6f * (wings_draw_unit16(n, 0x99) - 0.5f);
  const f32 gz = tz + 3 * spread * s + 1.6f * (wings_draw_unit16(n, 0x77) - 0.5f);
  const f32 g = wings_draw_ground_at(ground, gx, gz);
  lines.push_back({m, {gx, g + 0.2f, gz}, {1, 0.9f, 0.55f, 0.85f}});
  out.push_back(mesh_at(Mesh::Flash, {gx, g + 0.25f, gz}, 0, {1, 0.8f, 0.45f, 0.9f}, 0.35f * S));
  out.push_back(mesh_at(Mesh::Smoke, {gx, g + 0.5f * S, gz}, 0, {0.6f, 0.55f, 0.45f, 0.35f}, 0.5f * S));
}

void wing_effect_instances(const Wings& wings, const WingGround& ground, f32 t, f32 S, const WingColour& colour,
                           std::vector<Instance>& out, std::vector<WorldLine>& lines) {
  for (const auto& [id, jet] : wings.jets)
    if (jet.orphaned && (jet.hidden & 1) == 0) push_wing_jet(jet, ground, t, S, colour(jet.owner), true, out, lines);
  for (const WingMissile& m : wings.missiles) push_missile(m, ground, t, S, out, lines);
  for (const WingWreck& w : wings.wrecks) push_wreck(w, ground, t, S, colour(w.owner), out);
}

}  // namespace wq::view
