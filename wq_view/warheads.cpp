#include "wq_view/warheads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;

constexpr f32 WARHEADS_PI = std::numbers::pi_v<f32>;

f32 warheads_smooth(f32 u) { return u * u * (3.0f - 2.0f * u); }

}  // namespace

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
    if (w.kind != 3) pitch *= warheads_smooth(clamp01(distance / 15.0f));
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
    const f32 fade = w.held ? 1.0f : 1.0f - warheads_smooth(clamp01(flown / (5.0f * speed)));
    if (fade > 0)
      out.push_back(world_mesh(Mesh::Marker, {f.launch_x, f.launch_height + 0.15f, f.launch_z}, 0,
                            {1, 0.75f, 0.2f, (0.55f + 0.45f * std::sin(2 * WARHEADS_PI * time)) * 0.9f * fade}, 3));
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

}  // namespace wq::view
