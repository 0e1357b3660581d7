// Marks of the world instances (see marks.h).

#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <numbers>

#include "wq_sim/game/match.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;

constexpr f32 MARKS_PI = std::numbers::pi_v<f32>;

f32 smooth(f32 u) { return u * u * (3.0f - 2.0f * u); }

// (ring radius, disc radius or 0) of a warhead kind's zone.
std::pair<f32, f32> zone_of(u8 kind) {
  switch (kind) {
    case 1: return {100, 80};
    case 2: return {300, 0};
    case 3: return {18, 12};
    default: return {30, 12};
  }
}

}  // namespace

Instance world_mesh(Mesh mesh, render::Vec3 at, f32 yaw, std::array<f32, 4> colour, f32 scale) {
  Instance i;
  i.position = at;
  i.yaw = yaw;
  i.colour = colour;
  i.scale = scale;
  i.mesh = render::mesh_number(mesh);
  return i;
}

void push_target_ring(std::vector<Instance>& out, render::Vec3 at, const std::array<f32, 4>& c, f32 w) {
  out.push_back(Instance::ring(at, {0.05f, 0.04f, 0.04f, std::min(0.9f * c[3], 0.85f)}, 3.0f + 0.45f * w, 2.0f * w));
  out.push_back(Instance::ring(at, c, 3.0f, w));
}

std::pair<f32, f32> push_mark_rings(std::vector<Instance>& out, const TargetMark& k, f32 time, f32 width) {
  const auto [ring, disc] = zone_of(k.kind);
  const f32 m = k.alpha_a * k.alpha_b;
  const render::Vec3 p{k.x, k.y + 0.15f, k.z};
  const f32 s = k.pulse == 1 ? std::sin((k.closing ? 6.0f : 1.0f) * MARKS_PI * time) : 0.0f;
  if (disc > 0 && !k.band_only) {
    const f32 a = std::clamp((0.04f * s + (k.closing ? 0.08f : 0.0f) + (k.strong ? 0.22f : 0.18f)) * m, 0.0f, 0.95f);
    out.push_back(world_mesh(Mesh::Disc, p, 0, {k.rgb[0], k.rgb[1], k.rgb[2], a}, disc));
    out.push_back(Instance::ring(p, {k.rgb[0], k.rgb[1], k.rgb[2], std::clamp(0.85f * m, 0.0f, 0.95f)}, disc,
                                 std::max(width, 0.8f)));
  }
  const f32 b = k.scale * ring;
  const f32 band_alpha = std::clamp((0.85f + 0.1f * s) * m, 0.0f, 0.95f);
  Instance band = Instance::band(p, {k.rgb[0], k.rgb[1], k.rgb[2], band_alpha}, b, 1.2f * std::max(width, 1.0f));
  band.yaw = k.crawl_time * 12.0f / std::max(ring, 1.0f);
  out.push_back(band);
  if (k.band_only) return {band_alpha, 0};
  f32 halo = 0;
  if (k.halo) {
    f32 radius = ring, f = 0;
    if (k.hold_pulse) {
      f = (0.55f + 0.45f * std::sin(2.0f * MARKS_PI * time)) * 0.8f;
    } else {
      radius = ring * (1.0f - clamp01(k.progress));
      f = 0.35f + 0.45f * k.progress;
    }
    if (k.hold_pulse || radius >= 1.0f) {
      const std::array<f32, 4> c{(k.rgb[0] + 1) / 2, (k.rgb[1] + 1) / 2, (k.rgb[2] + 1) / 2,
                                 std::clamp(f * m, 0.0f, 0.95f)};
      out.push_back(Instance::ring(p, c, radius, std::max(0.8f * width, 0.6f)));
      halo = radius;
    }
  }
  out.push_back(world_mesh(Mesh::Disc, p, 0, {k.rgb[0], k.rgb[1], k.rgb[2], std::clamp(0.9f * m, 0.0f, 0.95f)},
                        std::max(1.5f * width, 1.2f)));
  return {band_alpha, halo};
}

BlastLook blast_look(f32 t, f32 s) {
  BlastLook b;
  const f32 u0 = clamp01(t / 0.15f), u1 = clamp01((t + 0.03f) / 0.06f);
  b.flash = 2.6f * (1 - u0) * (1 - u0) * smooth(u1);
  b.flash_r = std::max(0.5f, s * (0.25f + 0.3f * (1 - (1 - u0) * (1 - u0) * (1 - u0))));
  const f32 g0 = clamp01((t + 0.02f) / 0.15f), g1 = clamp01(t / 1.5f);
  const f32 grown = 1 - (1 - g1) * (1 - g1) * (1 - g1);
  b.fire = 1.5f * smooth(g0) * (1 - smooth(g1));
  b.fire_r = std::max(0.5f, s * grown);
  b.heat = (1 - g1) * (1 - g1);
  b.wash = 0.35f * smooth(g0) * (1 - smooth(g1));
  b.wash_r = std::max(0.5f, 1.8f * s * grown);
  const f32 w = clamp01(t / 0.08f), q = std::max(0.0f, 1 - t / 1.2f);
  b.shock = 0.85f * smooth(w) * q * q;
  b.shock_r = std::max(0.5f, 1.8f * s * (1 - q * q));
  const f32 a = clamp01(2 * t), w6 = clamp01(t / 6);
  b.dust = 0.5f * smooth(a) * (1 - smooth(w6));
  b.dust_r = std::max(0.5f, s * (0.4f + 0.9f * (1 - (1 - w6) * (1 - w6))));
  return b;
}

void draw_blast(std::vector<Instance>& out, f32 x, f32 h, f32 z, f32 age, f32 size) {
  const BlastLook b = blast_look(age, size);
  if (b.flash > 0) out.push_back(world_mesh(Mesh::Blast, {x, h + 0.4f, z}, 0, {1, 0.97f, 0.9f, -b.flash}, b.flash_r));
  if (b.fire > 0)
    out.push_back(world_mesh(Mesh::Blast, {x, h + 0.2f, z}, 0,
                          {1, 0.35f + 0.55f * b.heat, 0.08f + 0.55f * b.heat * b.heat, -b.fire}, b.fire_r));
  if (b.wash > 0) out.push_back(world_mesh(Mesh::Blast, {x, h, z}, 0, {1, 0.45f, 0.15f, -b.wash}, b.wash_r));
  if (b.shock > 0) out.push_back(world_mesh(Mesh::Marker, {x, h + 0.1f, z}, 0, {1, 0.75f, 0.45f, b.shock}, b.shock_r));
  if (b.dust > 0) out.push_back(world_mesh(Mesh::Marker, {x, h + 0.08f, z}, 0, {0.55f, 0.5f, 0.42f, b.dust}, b.dust_r));
  for (u32 j = 0; j < 40; ++j) {
    const f32 aj = age - 0.2f * static_cast<f32>(j);
    if (!(aj >= 0.0f && aj < 12.0f)) continue;
    const f32 q = aj / 12.0f, theta = 2.399f * static_cast<f32>(j);
    const f32 alpha = 0.5f * smooth(std::min(1.0f, aj)) * (1 - smooth(std::min(1.0f, q)));
    out.push_back(world_mesh(Mesh::Smoke,
                          {x + 0.06f * size * q * std::sin(theta), h + 0.5f * q * std::min(size, 60.0f) + 1,
                           z + 0.06f * size * q * std::cos(theta)},
                          0, {0.22f, 0.2f, 0.18f, alpha}, std::clamp(0.02f * size * (q + 0.4f), 0.6f, 6.0f)));
  }
}

std::vector<u32> first_seed_tiles(const sim::Match& match, std::span<const u32> seeds, std::span<const u32> tiles,
                                  usize n) {
  if (n >= seeds.size()) return {tiles.begin(), tiles.end()};
  if (n == 0) return {};
  const u32 w = match.map->width;
  std::vector<u32> out;
  for (u32 t : tiles) {
    const i64 x = t % w, y = t / w;
    usize nearest = 0;
    i64 best = -1;
    for (usize i = 0; i < seeds.size(); ++i) {
      const i64 dx = x - i64{seeds[i] % w}, dy = y - i64{seeds[i] / w};
      const i64 d = dx * dx + dy * dy;
      if (best < 0 || d < best) best = d, nearest = i;
    }
    if (nearest < n) out.push_back(t);
  }
  return out;
}

}  // namespace wq::view
