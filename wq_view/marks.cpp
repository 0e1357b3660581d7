// Marks of the world instances (see marks.h).

#include "wq_view/marks.h"
#include "wq_view/tone.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <numbers>

#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

using render::Instance;
using render::Mesh;

constexpr f32 PI = std::numbers::pi_v<f32>;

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

std::pair<f32, f32> push_mark_rings(std::vector<Instance>& out, const TargetMark& k, f32 time, f32 width) {
  const auto [ring, disc] = zone_of(k.kind);
  const f32 m = k.alpha_a * k.alpha_b;
  const render::Vec3 p{k.x, k.y + 0.15f, k.z};
  const f32 s = k.pulse == 1 ? std::sin((k.closing ? 6.0f : 1.0f) * PI * time) : 0.0f;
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
      f = (0.55f + 0.45f * std::sin(2.0f * PI * time)) * 0.8f;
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

bool push_bomb_in_flight(View& view, std::vector<Instance>& out, const WarheadLook& w, const BombFlight& f, f32 time,
                         NukeFlight* drawn) {
  const f32 dx = f.target_x - f.launch_x, dz = f.target_z - f.launch_z;
  const f32 length = std::hypot(dx, dz);
  const f32 speed = w.kind == 3 ? 20.0f : 10.0f;
  const f32 pace = f.segment_factor;
  const bool falling = f.arc_form == 1;
  const f32 width = view.stroke, model = view.unit_scale;
  const bool sparse = view.compact_layout;
  f32 p = 0;
  if (!w.held)
    p = length > 0 ? std::min(clamp01(((w.x - f.launch_x) * dx + (w.z - f.launch_z) * dz) / (length * length)) * pace, 1.0f)
                   : 1.0f;
  const f32 flown = p * length;
  auto arc_at = [&](f32 q) -> std::pair<f32, f32> {  // (height, slope)
    if (falling) return {f.apex * (1 - q * q), -2 * f.apex * q};
    return {4 * f.apex * q * (1 - q), 4 * f.apex * (1 - 2 * q)};
  };
  auto pitch_at = [&](f32 q, f32 distance) {
    f32 pitch = length > 0 ? std::atan((f.target_height - f.launch_height + arc_at(q).second) / length) : 0.0f;
    if (w.kind != 3) pitch *= smooth(clamp01(distance / 15.0f));
    return pitch;
  };
  const f32 pitch = pitch_at(p, flown);
  const f32 seconds = std::max(std::max(length - f.split, 0.0f) - flown, 0.0f) / (pace * speed);

  TargetMark mark{.halo = true,
                  .progress = w.kind == 2 ? std::min(flown / std::max(length - f.split, 0.001f), 1.0f) : p,
                  .rgb = w.mark,
                  .alpha_a = w.alpha_a,
                  .alpha_b = w.alpha_b,
                  .strong = w.strong,
                  .x = f.target_x,
                  .z = f.target_z,
                  .y = f.target_height,
                  .crawl_time = time,
                  .hold_pulse = w.held,
                  .closing = !w.ghost && !w.held && seconds < 10.0f,
                  .pulse = 1,
                  .band_only = w.kind == 3 && sparse,
                  .kind = w.kind};
  const auto [band_alpha, halo_radius] = push_mark_rings(out, mark, time, width);

  const f32 bx = f.launch_x + p * dx, bz = f.launch_z + p * dz;
  auto ground = [&](f32 x, f32 z) { return std::max(ground_height_at(view, x, z).y, 0.0f); };
  if (!w.ghost && w.kind != 3) {
    const f32 ring = w.kind == 1 ? 100.0f : w.kind == 2 ? 300.0f : 30.0f;
    const f32 tx = f.target_x - bx, tz = f.target_z - bz, to_target = std::hypot(tx, tz);
    const f32 gap = to_target - ring;
    if (gap > 0 && to_target > 0) {
      const f32 spacing = std::max(gap / (sparse ? 20.0f : 40.0f), std::max(6.0f * width, 5.0f));
      const u32 dots = static_cast<u32>(std::floor(gap / spacing));
      const f32 a = std::clamp(w.alpha_b * (w.alpha_a < 1 ? 0.2f : 0.45f), 0.0f, 0.95f);
      for (u32 k = 1; k <= dots; ++k) {
        const f32 x = bx + tx / to_target * spacing * static_cast<f32>(k), z = bz + tz / to_target * spacing * static_cast<f32>(k);
        out.push_back(world_mesh(Mesh::Disc, {x, ground(x, z) + 0.15f, z}, 0, {w.mark[0], w.mark[1], w.mark[2], a},
                              std::max(1.2f * width, 0.45f)));
      }
    }
  }
  if (w.kind != 3) {
    const f32 fade = w.held ? 1.0f : 1.0f - smooth(clamp01(flown / (5.0f * speed)));
    if (fade > 0)
      out.push_back(world_mesh(Mesh::Marker, {f.launch_x, f.launch_height + 0.15f, f.launch_z}, 0,
                            {1, 0.75f, 0.2f, (0.55f + 0.45f * std::sin(2 * PI * time)) * 0.9f * fade}, 3));
  }
  if (!w.ghost && !w.held) view.threats.push_back({w.unit, seconds / 10.0f, bx, bz});

  const f32 body_y = f.launch_height + p * (f.target_height - f.launch_height) + 1 + arc_at(p).first;
  if (!w.ghost) {
    static constexpr std::array<f32, 4> SCALES{1.3f, 2.2f, 2.0f, 0.7f};
    Instance body = world_mesh(Mesh::Nuke, {bx, body_y, bz}, w.heading, w.body, SCALES[std::min<u8>(w.kind, 3)] * model);
    body.attitude = {std::bit_cast<u32>(pitch), 0};
    out.push_back(body);
    if (drawn != nullptr)
      *drawn = NukeFlight{.colour = w.body,
                          .progress = p,
                          .position = body.position,
                          .yaw = w.heading,
                          .pitch = pitch,
                          .scale = body.scale,
                          .from = {f.launch_x, f.launch_z},
                          .to = {f.target_x, f.target_z},
                          .from_height = f.launch_height,
                          .to_height = f.target_height,
                          .arc_height = f.apex,
                          .speed = pace,
                          .profile = falling ? u8{1} : u8{0},
                          .mark_colour = {w.mark[0], w.mark[1], w.mark[2], 1.0f},
                          .mark_strength = w.alpha_a,
                          .targets_viewer = w.strong ? u8{1} : u8{0},
                          .kind = w.kind};
  }
  const f32 trail_alpha = w.ghost ? w.ghost_fade : 1.0f;
  u64 puffs = 0;
  render::Vec3 head{bx, ground(bx, bz), bz};
  if (w.trail && trail_alpha > 0 && length > 0) {
    const f32 step = w.kind == 3 ? 12.5f : 6.25f;
    const std::array<f32, 4> shade{w.body[0] * 0.7f + 0.285f, w.body[1] * 0.7f + 0.285f, w.body[2] * 0.7f + 0.285f, 1};
    for (u32 j = 0; j < 6; ++j) {
      const f32 back = static_cast<f32>(j + 1) * step;
      const f32 h = clamp01((flown - back) / step);
      if (!(h > 0)) break;
      const f32 q = (flown - back) / length;
      const f32 x = f.launch_x + q * dx, z = f.launch_z + q * dz;
      const f32 y = f.launch_height + q * (f.target_height - f.launch_height) + 1 + arc_at(q).first -
                    0.1f * static_cast<f32>(j + 1);
      Instance puff = world_mesh(Mesh::Contrail, {x, y, z}, w.heading,
                              {shade[0], shade[1], shade[2], h * (0.55f - 0.075f * static_cast<f32>(j)) * trail_alpha},
                              (1 + 0.15f * static_cast<f32>(j)) * model);
      puff.attitude = {std::bit_cast<u32>(pitch_at(q, flown - back)), 0};
      out.push_back(puff);
      head = {x, y, z};
      ++puffs;
    }
  }
  if (w.ghost) return false;
  view.bombs.push_back({puffs, w.unit, bx, body_y, bz, w.heading, pitch, band_alpha, halo_radius, head.x, head.y, head.z});
  return true;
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

}  // namespace wq::app
