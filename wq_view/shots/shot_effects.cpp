#include "wq_view/shots/shot_effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_view/services/match_services.h"

namespace wq::view {

namespace {

using render::Instance;
using render::Vec3;
using render::WorldLine;

constexpr std::array<f32, 3> FIRE{1.0f, 0.72f, 0.36f};
constexpr std::array<f32, 3> TRACER{1.0f, 0.88f, 0.5f};
constexpr std::array<f32, 3> SMOKE{0.42f, 0.4f, 0.38f};
constexpr std::array<f32, 4> SHELL_TRAIL{1.0f, 0.62f, 0.28f, 0.95f};
constexpr std::array<f32, 4> TRACER_LINE{1.0f, 0.86f, 0.45f, 0.9f};

void shot_light(std::vector<Instance>& out, Vec3 at, std::array<f32, 3> rgb, f32 weight, f32 size, u32 kind) {
  Instance i;
  i.position = at;
  i.colour = {rgb[0], rgb[1], rgb[2], weight};
  i.scale = size;
  i.mesh = kind;
  out.push_back(i);
}

Vec3 shot_lerp(Vec3 a, Vec3 b, f32 t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }
Vec3 shot_raised(Vec3 a, f32 dy) { return {a.x, a.y + dy, a.z}; }

// The three smoke puffs' key pairs.
constexpr std::array<std::array<u32, 2>, 3> PUFF_KEYS{{{0x5c558274u, 0x8a8043aeu},
                                                      {0xfa8cfc2du, 0x28b7bd67u},
                                                      {0x98c475e6u, 0xc6ef3720u}}};

void post_burst(const PostShell& r, f32 o, f32 s, bool extras, const GroundHeight& ground, Vec3 top,
                std::vector<Instance>& lights, std::vector<WorldLine>& segments) {
  for (u32 n = 0; n < 3; ++n) {
    const f32 a = (o - 0.08f * static_cast<f32>(n)) / 0.28f;
    if (a < 0.0f || a > 1.0f) continue;
    const f32 hx = r.x + 2.0f * shot_scatter(r.seed, tracer_key_x(n));
    const f32 hz = r.z + 2.0f * shot_scatter(r.seed, tracer_key_y(n));
    const Vec3 hit{hx, ground(hx, hz) + 0.4f, hz};
    const f32 b = std::max(a - 0.45f, 0.0f);
    const Vec3 tail = shot_lerp(top, hit, b), head = shot_lerp(top, hit, a);
    segments.push_back({tail, head, TRACER_LINE});
    segments.push_back({shot_raised(tail, 0.12f * s), shot_raised(head, 0.12f * s), TRACER_LINE});
    shot_light(lights, head, TRACER, 1.0f, 0.16f * s, LIGHT_BLAST);
    if (extras) shot_light(lights, head, FIRE, -1.8f, 0.8f * s, LIGHT_FLASH);
  }
  if (extras && o < 0.3f) shot_light(lights, top, FIRE, -0.9f, 0.5f * s, LIGHT_FLASH);
}

void gun_shell(const Gunfire& g, f32 o, f32 s, const GroundHeight& ground, std::vector<Instance>& lights,
               std::vector<WorldLine>& segments) {
  const f32 n = 2.8f * s;
  const Vec3 muzzle{g.from_x + 0.32f * n, ground(g.from_x, g.from_z) + 1.02f * n, g.from_z + 1.18f * n};
  const Vec3 target{g.to_x, ground(g.to_x, g.to_z), g.to_z};
  const f32 d = std::hypot(target.x - muzzle.x, target.z - muzzle.z);
  const f32 apex = 4.0f * std::clamp(0.35f * d, 4.0f, 18.0f);
  const auto at = [&](f32 q) { return shot_raised(shot_lerp(muzzle, target, q), apex * q * (1.0f - q)); };
  if (o < 0.15f) shot_light(lights, muzzle, FIRE, -1.4f, 1.1f * s, LIGHT_FLASH);
  if (o < 1.4f) {
    const f32 p = o / 1.4f;
    for (u32 k = 1; k <= 7; ++k) {
      const f32 fk = static_cast<f32>(k);
      const f32 q = p - 0.35f * fk / 7.0f;
      if (!(q > 0.0f)) continue;
      shot_light(lights, at(q), SMOKE, (1.0f - 0.125f * fk) * 0.5f, (0.45f + 0.08f * fk) * s, LIGHT_SMOKE);
    }
    segments.push_back({at(std::max(p - 0.08f, 0.0f)), at(p), SHELL_TRAIL});
    shot_light(lights, at(p), FIRE, -2.4f, 1.4f * s, LIGHT_FLASH);
    return;
  }
  const f32 q = (o - 1.4f) / 0.9f;
  if (q < 0.3f)
    shot_light(lights, shot_raised(target, 0.6f), FIRE, -std::max((1.0f - q / 0.3f) * 1.1f, 0.0f), 1.1f * s, LIGHT_FLASH);
  for (const auto& [ka, kb] : PUFF_KEYS) {
    const Vec3 puff{target.x + 0.8f * shot_scatter(g.identity, ka), target.y + 0.6f + 2.2f * q,
                    target.z + 0.8f * shot_scatter(g.identity, kb)};
    shot_light(lights, puff, SMOKE, (1.0f - q) * 0.55f, (0.6f + 1.2f * q) * s, LIGHT_SOOT);
  }
}

void gun_burst(const Gunfire& g, f32 o, f32 s, const GroundHeight& ground, std::vector<Instance>& lights,
               std::vector<WorldLine>& segments) {
  const f32 n = 2.8f * s;
  const Vec3 gun{g.from_x, ground(g.from_x, g.from_z) + 0.3f * n, g.from_z + 1.3f * n};
  for (u32 t = 0; t < 5; ++t) {
    const f32 a = (o - 0.07f * static_cast<f32>(t)) / 0.3f;
    if (a < 0.0f || a > 1.0f) continue;
    const f32 hx = g.to_x + 2.5f * shot_scatter(g.identity, tracer_key_x(t));
    const f32 hz = g.to_z + 2.5f * shot_scatter(g.identity, tracer_key_y(t));
    const Vec3 hit{hx, ground(hx, hz) + 0.4f, hz};
    segments.push_back({shot_lerp(gun, hit, std::max(a - 0.25f, 0.0f)), shot_lerp(gun, hit, a), TRACER_LINE});
    shot_light(lights, shot_lerp(gun, hit, a), TRACER, -2.2f, s, LIGHT_FLASH);
    shot_light(lights, shot_lerp(gun, hit, std::max(a - 0.08f, 0.0f)), TRACER, -1.0f, 0.6f * s, LIGHT_FLASH);
    if (a > 0.92f) shot_light(lights, hit, FIRE, -0.6f, 0.5f * s, LIGHT_FLASH);
  }
  if (o < 0.35f) shot_light(lights, gun, FIRE, -0.7f, 0.45f * s, LIGHT_FLASH);
}

}  // namespace

f32 shot_scatter(u32 seed, u32 key) {
  u32 z = seed ^ key;
  z ^= z >> 15;
  z *= 0x2c1b3c6du;
  z ^= z >> 12;
  return static_cast<f32>(z & 0xffffu) / 32767.5f - 1.0f;
}

u32 tracer_key_x(u32 n) { return (2u * n) * 0x9e3779b9u; }
u32 tracer_key_y(u32 n) { return (2u * n + 1u) * 0x9e3779b9u; }

void draw_meter_segments(const ShotPath& path, f32 p, f32 s, bool extras, std::vector<Instance>& lights,
                         std::vector<WorldLine>& segments) {
  for (u32 i = 0; i < 4; ++i) {
    const f32 fi = static_cast<f32>(i);
    const f32 from = std::max(p - 0.06f * (fi + 1.0f), 0.0f), to = std::max(p - 0.06f * fi, 0.0f);
    if (!(to > from)) continue;
    std::array<f32, 4> colour = SHELL_TRAIL;
    colour[3] = 0.95f - 0.2f * fi;
    segments.push_back({path(from), path(to), colour});
  }
  shot_light(lights, path(p), FIRE, extras ? -1.6f : -1.0f, 0.8f * s, LIGHT_FLASH);
}

void shell_landing_effect(Vec3 at, f32 p, u32 seed, f32 s, bool extras, std::vector<Instance>& lights) {
  p = std::clamp(p, 0.0f, 1.0f);
  shot_light(lights, at, FIRE, -(1.0f - p) * 0.8f, (1.2f * p + 0.6f) * s, LIGHT_FLASH);
  if (extras && p < 0.3f) shot_light(lights, shot_raised(at, 0.6f), FIRE, -(1.0f - p / 0.3f) * 1.1f, 1.1f * s, LIGHT_FLASH);
  for (const auto& [ka, kb] : PUFF_KEYS) {
    const Vec3 puff{at.x + 0.6f * shot_scatter(seed, ka), at.y + 0.4f + p, at.z + 0.6f * shot_scatter(seed, kb)};
    shot_light(lights, puff, SMOKE, (1.0f - p) * 0.5f, (0.5f + p) * s, LIGHT_SOOT);
  }
}

void post_shot_effects(std::span<const PostShell> records, const ShotClock& clock, f32 s, bool extras,
                       const GroundHeight& ground, const StructureTop& top, std::vector<Instance>& lights,
                       std::vector<WorldLine>& segments) {
  for (const PostShell& r : records) {
    const f32 o = clock.own_time ? clock.view_time - r.born
                                 : (static_cast<f32>(static_cast<i64>(clock.tick) - static_cast<i64>(r.tick)) +
                                    clock.fraction) /
                                       10.0f;
    if (o < 0.0f) continue;
    const std::optional<Vec3> t = top(r.post);
    if (!t) continue;
    const Vec3 p{r.x, ground(r.x, r.z), r.z};
    if (!r.shell) {
      post_burst(r, o, s, extras, ground, *t, lights, segments);
      continue;
    }
    const f32 apex = std::clamp(std::hypot(p.x - t->x, p.z - t->z) * 0.3f, 3.0f, 12.0f);
    if (extras && o < 0.15f) shot_light(lights, *t, FIRE, -1.4f, 0.9f * s, LIGHT_FLASH);
    if (o < 1.1f) {
      draw_meter_segments([&](f32 q) { return arc_point(*t, p, apex, q); }, o / 1.1f, s, extras, lights, segments);
    } else {
      shell_landing_effect(p, (o - 1.1f) / 0.8f, r.seed, s, extras, lights);
    }
  }
}

void gun_shot_effects(std::span<const Gunfire> records, f32 now, f32 s, const GroundHeight& ground,
                      std::vector<Instance>& lights, std::vector<WorldLine>& segments) {
  for (const Gunfire& g : records) {
    const f32 o = now - g.born;
    if (!(o >= 0.0f)) continue;
    if (g.gun == 1)
      gun_shell(g, o, s, ground, lights, segments);
    else
      gun_burst(g, o, s, ground, lights, segments);
  }
}

}  // namespace wq::view
