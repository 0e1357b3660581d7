// The Wanderburgs drawn by the orbit frame: their glow and ring, reach, planned
// path, the scaffold while built, the model, the gun's glow and flash, reload
// sparks, the capture's flash and rings, the scuttling lamp and damage smoke
// (see orbit.h).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_app/view/marks.h"
#include "wq_app/view/orbit.h"
#include "wq_app/view/orbit_parts.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::app {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::lowbias32;
using sim::UnitKind;
using namespace orbit_parts;

u32 level_period(u32 level) { return level <= 1 ? 750 : level == 2 ? 650 : 550; }

// Nine parallel lines from a to b, the middle three in `bright`.
void push_ribbon(std::vector<render::WorldLine>& lines, Vec3 a, Vec3 b, f32 s, const Rgba4& bright) {
  const f32 dx = b.x - a.x, dz = b.z - a.z, l = std::max(std::hypot(dx, dz), 0.001f);
  const f32 nx = -dz / l, nz = dx / l;
  for (const f32 o : {-2.0f, -1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
    const f32 k = o * 0.2f * s;
    const bool core = o == -1.0f || o == 0.0f || o == 1.0f;
    lines.push_back({{a.x + k * nx, a.y, a.z + k * nz}, {b.x + k * nx, b.y, b.z + k * nz}, core ? bright : DARK});
  }
}

}  // namespace

std::optional<StrikePoint> fortress_strike_point(const OrbitState& o, const sim::Match& m, u32 slot, f32 alpha) {
  const f32 f = clamp01(alpha);
  const sim::Unit& u = m.units[slot];
  auto fired_by_it = [&](const sim::Sweep& s) {
    return !s.from_high && !s.path.empty() && s.gun && *s.gun == slot && u.alive && u.kind == UnitKind::Fortress &&
           u.owner == s.owner;
  };
  for (const sim::Sweep& s : m.orbital_strikes) {
    if (!fired_by_it(s)) continue;
    const f32 e = std::max(static_cast<f32>(s.step) - 1.0f + f, 0.0f);
    return StrikePoint{strike_head(m, s, e).first, e / 10.0f, true};
  }
  const Afterglow* best = nullptr;
  for (const Afterglow& g : o.afterglows) {
    if (!fired_by_it(g.strike) || !(static_cast<f32>(m.tick - g.tick) + f < 20.0f)) continue;
    if (best == nullptr || g.tick >= best->tick) best = &g;
  }
  if (best == nullptr) return std::nullopt;
  const f32 age = (static_cast<f32>(m.tick - best->tick) + f + 59.0f) / 10.0f;
  return StrikePoint{centre_of(*m.map, best->strike.path.back()), age, false};
}

WanderburgPose wanderburg_pose(const OrbitState& o, const sim::Match& m, const OrbitGround& ground, u32 slot, f32 s,
                               f32 alpha) {
  const sim::Unit& u = m.units[slot];
  const u32 id = sim::unit_id_of(m, slot);
  WanderburgPose p;
  const auto shown = o.burgs.find(id);
  std::tie(p.x, p.z) = shown != o.burgs.end() ? shown->second : centre_of(*m.map, u.tile);
  if (const auto h = o.hulls.find(id); h != o.hulls.end()) {
    p.hull = h->second;
  } else if (const auto* f = u.data.get_if<sim::UnitData::Fortress>(); f != nullptr && !f->path.empty()) {
    const u32 next = f->path.size() > f->step + 4 ? f->path[f->step + 4] : f->path.back();
    const auto [cx, cz] = centre_of(*m.map, next);
    if ((cx - p.x) * (cx - p.x) + (cz - p.z) * (cz - p.z) >= 0.25f) p.hull = std::atan2(cz - p.z, cx - p.x);
  }
  p.h = ground(p.x, p.z);
  p.turret = p.hull;
  p.scale = 1.7f * s;
  if (const std::optional<StrikePoint> shot = fortress_strike_point(o, m, slot, alpha); shot && shot->seconds < 0.35f) {
    const f32 k = 1.0f - shot->seconds / 0.35f;
    p.recoil = 0.22f * k * k;
    p.barrel += 0.08f * k * k;
  }
  return p;
}

void draw_wanderburgs(const OrbitState& o, const sim::Match& m, const OrbitGround& ground_at, f32 t, f32 alpha, f32 s,
                      const OrbitColour& colour, std::vector<Instance>& out, std::vector<render::WorldLine>& lines) {
  auto ground = [&](f32 x, f32 z) { return std::max(ground_at(x, z), 0.0f); };
  const f32 a1 = clamp01(alpha);
  const u32 tick = m.tick;
  const f32 band_k = 0.5f - 0.15f * clamp01((s - 2.4f) / 1.6f);
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* fd = u.data.get_if<sim::UnitData::Fortress>();
    if (!u.alive || u.kind != UnitKind::Fortress || fd == nullptr) continue;
    const u32 id = sim::unit_id_of(m, static_cast<u32>(slot));
    const WanderburgPose p = wanderburg_pose(o, m, ground, static_cast<u32>(slot), s, alpha);
    const f32 q = p.scale, x = p.x, z = p.z, h = std::max(p.h, 0.0f);

    Rgba4 c = colour(u.owner);
    const auto handover = std::find_if(o.handovers.begin(), o.handovers.end(), [&](const Handover& e) { return e.unit == id; });
    const f32 handover_age = handover != o.handovers.end() ? (static_cast<f32>(tick - handover->tick) + a1) / 10.0f : -1.0f;
    if (handover != o.handovers.end()) {
      const f32 w = clamp01(1.0f - std::pow(1.0f - handover_age / 1.5f, 3.0f));
      for (usize i = 0; i < 3; ++i) c[i] = handover->colour[i] + w * (c[i] - handover->colour[i]);
    }
    const f32 full = static_cast<f32>(sim::fortress_full_health(m, static_cast<u32>(slot)));
    const f32 damage = full > 0.0f ? 1.0f - static_cast<f32>(fd->health) / full : 0.0f;
    const u32 damage_level = damage > 0.75f ? 3 : damage > 0.5f ? 2 : damage > 0.25f ? 1 : 0;
    f32 flicker = 1.0f;
    if (damage > 0.75f) {
      const f32 k = 1.37f * static_cast<f32>(id);
      flicker = std::sin(11.0f * t + k) * std::sin(2.1f * k + 4.3f * t) > 0.55f ? 0.25f
                                                                                 : 0.8f + 0.2f * std::abs(std::sin(k + 23.0f * t));
    }
    const u32 reload_until = sim::fortress_reload_until(m, static_cast<u32>(slot));
    const bool not_ready = tick < fd->ready_at, reloading = tick < reload_until, cooling = reloading || not_ready;
    const bool refitting = fd->scuttle_at.has_value() || tick < fd->refit_until;
    const f32 charge = fd->charge_from ? std::min((static_cast<f32>(tick > *fd->charge_from ? tick - *fd->charge_from : 0) + a1) / 30.0f, 1.0f) : 0.0f;
    f32 ready = 0.0f;
    if (tick >= std::max(reload_until, sim::fortress_held_until(m, static_cast<u32>(slot)))) {
      const f32 left = static_cast<f32>(fd->next_shot > tick ? fd->next_shot - tick : 0);
      ready = clamp01(1.0f - left / static_cast<f32>(std::max<u32>(level_period(fd->level), 1)));
    }

    // The glow of its ground and its 30-tile ring.
    const Rgba4 glow = cooling ? Rgba4{0.55f, 0.55f, 0.55f, 0.05f * flicker} : with_alpha(c, 0.08f * flicker);
    for (f32 r = 28.2f; r > 1.0f; r *= 0.94f) out.push_back(world_mesh(Mesh::Marker, {x, h + 0.2f, z}, 0, glow, r));
    out.push_back(world_mesh(Mesh::Marker, {x, h + 0.2f, z}, 0, cooling ? Rgba4{0.7f, 0.7f, 0.7f, 0.85f * flicker} : light(c, 0.85f * flicker), 30.0f));

    // Its reach to a viewer at war with it, else a faint disc.
    if (o.viewer && sim::realms_at_war(m, *o.viewer, u.owner)) {
      Rgba4 band{1.0f, 0.72f - 0.57f * ready, 0.15f, band_k};
      if (refitting) {
        band = {0.6f, 0.6f, 0.6f, 0.7f * band_k};
      } else if (fd->charge_from) {
        const f32 g = 3.0f * charge;
        band = {1.0f, 0.1f, 0.08f, std::min(((std::cos(TAU * (g * g + 2.0f * g)) * 0.4f + 0.6f) * 0.6f + 0.9f) * band_k, 0.95f)};
      }
      const Vec3 at{x, h + 0.2f, z};
      const Rgba4 edge{0.05f, 0.03f, 0.02f, 1.2f * band[3]};
      out.push_back(Instance::band(at, edge, 60.0f + 0.48f * s, 0.48f * s));
      out.push_back(Instance::band(at, edge, 60.0f - 1.7f * s, 0.48f * s));
      out.push_back(Instance::band(at, band, 60.0f, 1.7f * s));
    } else if (!refitting) {
      out.push_back(world_mesh(Mesh::Marker, {x, h + 0.15f, z}, 0, with_alpha(c, 0.05f), 60.0f));
    }

    // The path still to walk, in runs of up to six tiles.
    if (fd->step + 1 < fd->path.size()) {
      for (usize first = fd->step; first < fd->path.size(); first += 6) {
        const usize last = std::min(first + 5, fd->path.size() - 1);
        const auto [ax, az] = centre_of(*m.map, fd->path[first]);
        const auto [bx, bz] = centre_of(*m.map, fd->path[last]);
        push_ribbon(lines, {ax, ground(ax, az) + 0.8f, az}, {bx, ground(bx, bz) + 0.8f, bz}, s, light(c, 0.85f));
      }
      const auto [ex, ez] = centre_of(*m.map, fd->path.back());
      const Vec3 end{ex, ground(ex, ez) + 0.2f, ez};
      out.push_back(world_mesh(Mesh::Marker, end, 0, DARK, 4.24f));
      out.push_back(world_mesh(Mesh::Marker, end, 0, DARK, 3.76f));
      out.push_back(world_mesh(Mesh::Marker, end, 0, light(c, 0.6f), 4.0f));
    }

    const f32 ch = std::cos(p.hull), sh = std::sin(p.hull);
    auto hull_point = [&](f32 forward, f32 side, f32 up) {
      return Vec3{x + (forward * ch - side * sh) * q, h + up * q, z + (forward * sh + side * ch) * q};
    };
    f32 y = h;
    if (not_ready) {
      // The scaffold: posts at the corners and the middles of the long sides, three rails, two braces.
      const f32 v = clamp01(1.0f - (static_cast<f32>(fd->ready_at - tick) - a1) / 40.0f), w = v * v * (3.0f - 2.0f * v);
      const Rgba4 amber{0.95f, 0.74f, 0.25f, 0.95f};
      const std::array<std::pair<f32, f32>, 6> posts{{{2.1f, 1.45f}, {0.0f, 1.45f}, {-2.1f, 1.45f},
                                                       {-2.1f, -1.45f}, {0.0f, -1.45f}, {2.1f, -1.45f}}};
      for (usize i = 0; i < posts.size(); ++i) {
        const auto [fw, sd] = posts[i];
        const auto [nf, ns] = posts[(i + 1) % posts.size()];
        lines.push_back({hull_point(fw, sd, 0.0f), hull_point(fw, sd, 2.6f), amber});
        for (const f32 up : {0.9f, 1.75f, 2.6f}) lines.push_back({hull_point(fw, sd, up), hull_point(nf, ns, up), amber});
      }
      lines.push_back({hull_point(2.1f, 1.45f, 0.0f), hull_point(-2.1f, 1.45f, 2.6f), amber});
      lines.push_back({hull_point(2.1f, -1.45f, 0.0f), hull_point(-2.1f, -1.45f, 2.6f), amber});
      out.push_back(world_mesh(Mesh::Marker, {x, h + 0.2f, z}, 0, {0.95f, 0.74f, 0.25f, 0.8f}, 3.0f * q));
      if (w <= 0.0f) {
        const Rgba4 weld{1.0f, 0.85f, 0.5f, 0.7f * std::max(std::sin(9.0f * t), 0.0f)};
        out.push_back(world_mesh(Mesh::Flash, {x, h, z}, 0, weld, 0.35f * s));
        for (const f32 k : {2.0f, 4.0f}) {
          const Vec3 at = k == 2.0f ? hull_point(0.6f * 2.1f, -0.6f * 1.45f, 0.0f) : hull_point(0.0f, 0.6f * 1.45f, 0.0f);
          out.push_back(world_mesh(Mesh::Flash, at, 0, {1.0f, 0.85f, 0.5f, 0.7f * std::max(std::sin(9.0f * t + 1.7f * k), 0.0f)}, 0.35f * s));
        }
        continue;
      }
      for (u32 k = 0; k < 10; ++k) {
        const f32 a = static_cast<f32>(k) / 10.0f * TAU + 0.3f * t;
        const f32 fw = (2.4f + 0.8f * w) * std::cos(a), sd = (1.75f + 0.8f * w) * std::sin(a);
        out.push_back(world_mesh(Mesh::Smoke, hull_point(fw, sd, 0.0f), 0, {0.62f, 0.56f, 0.48f, 0.5f * std::sin(PI * w)},
                                 (0.7f + 1.2f * w) * s));
      }
      y = h - 2.8f * q * (1.0f - w);
    }

    // The model.
    out.push_back(world_mesh(Mesh::Fortress, {x, y, z}, p.hull, c, q));
    out.push_back(world_mesh(Mesh::FortressTreads, {x, y, z}, p.hull, {0, 0, 0, 1}, q));
    const Vec3 turret{x - 0.35f * q * ch, y + 1.85f * q, z - 0.35f * q * sh};
    out.push_back(world_mesh(Mesh::FortressTurret, turret, p.turret, c, q));
    const f32 ct = std::cos(p.turret), st = std::sin(p.turret), cp = std::cos(p.barrel), sp = std::sin(p.barrel);
    const Vec3 mount{turret.x + 0.1f * q * ct, turret.y + 0.6f * q, turret.z + 0.1f * q * st};
    const Vec3 barrel{mount.x - p.recoil * q * cp * ct, mount.y - p.recoil * q * sp, mount.z - p.recoil * q * cp * st};
    out.push_back(tilted(world_mesh(Mesh::FortressBarrel, barrel, p.turret, c, q), p.barrel, 0.0f));

    // The gun's glow by its state, and a flash just after a shot.
    const Vec3 muzzle{mount.x + 1.5f * q * cp * ct, mount.y + 1.5f * q * sp, mount.z + 1.5f * q * cp * st};
    if (refitting) {
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {0.09f, 0.08f, 0.08f, 0.92f}, 0.08f * q));
    } else if (fd->charge_from) {
      const f32 g = 3.0f * charge;
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.85f, 0.65f + 0.2f * charge, 0.95f}, (1.5f + 0.4f * charge) * 0.08f * q));
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0,
                               {1.0f, 0.7f, 0.45f, -(1.6f + 2.4f * charge * charge) * (0.6f + 0.4f * std::cos(TAU * (g * g + 2.0f * g)))},
                               (1.0f + 0.25f * charge) * 0.3f * q));
    } else {
      const f32 r = ready;
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {0.45f + 0.55f * r, 0.05f + 0.6f * r * r, 0.03f + 0.45f * r * r * r, 0.35f + 0.6f * r},
                               0.08f * q * (1.0f + 0.5f * r)));
      const f32 strength = 0.2f + 1.1f * r * r * r + (r >= 1.0f ? 0.35f * (0.5f + 0.5f * std::sin(4.0f * t)) : 0.0f);
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.35f + 0.45f * r * r, 0.2f + 0.3f * r * r, -strength}, 0.3f * q));
    }
    std::optional<f32> shot_age;
    if (const auto point = fortress_strike_point(o, m, static_cast<u32>(slot), alpha))
      shot_age = point->seconds;
    else if (const auto duel = o.duel_shots.find(id); duel != o.duel_shots.end())
      shot_age = (static_cast<f32>(tick - duel->second) + alpha) / 10.0f;
    if (shot_age && *shot_age < 0.15f) {
      const f32 k = 1.0f - *shot_age / 0.15f;
      out.push_back(world_mesh(Mesh::Flash, muzzle, 0, {1.0f, 0.95f, 0.85f, 0.95f * k}, (0.35f + 0.25f * k) * q));
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.85f, 0.6f, -3.0f * k}, 0.3f * q));
    }

    if (reloading)
      for (u32 i = 0; i < 2; ++i)
        out.push_back(world_mesh(Mesh::Flash, {x, h + (1.2f + 0.4f * static_cast<f32>(i)) * q, z}, 0,
                                 {1.0f, 0.7f, 0.3f, 0.5f * std::abs(std::sin(6.0f * t + 2.0f * static_cast<f32>(i)))}, 0.5f * s));

    // A capture: a flash over the hull, rings in gold then in the new colour, smoke.
    if (handover_age >= 0.0f) {
      const f32 a = handover_age;
      if (a < 0.3f) {
        const f32 k = 1.0f - a / 0.3f;
        out.push_back(world_mesh(Mesh::Blast, {x, y + 2.0f * q, z}, 0, {1.0f, 0.95f, 0.85f, 0.8f * k}, (0.2f + 0.3f * (1.0f - k)) * q));
        out.push_back(world_mesh(Mesh::Blast, {x, y + 2.0f * q, z}, 0, {1.0f, 0.9f, 0.7f, -2.0f * k}, q));
      }
      auto rings = [&](f32 share, const Rgba4& ring) {
        if (!(share >= 0.0f && share < 1.0f)) return;
        const f32 r = 2.0f + 28.0f * (1.0f - (1.0f - share) * (1.0f - share) * (1.0f - share));
        for (const f32 k : {1.0f, 0.96f, 0.92f}) out.push_back(world_mesh(Mesh::Marker, {x, h + 0.3f, z}, 0, ring, k * r));
      };
      const f32 p1 = a / 0.9f, p2 = (a - 0.15f) / 0.9f;
      rings(p1, {1.0f, 0.82f, 0.3f, 0.95f * (1.0f - p1 * p1)});
      rings(p2, light(c, 0.75f * (1.0f - p2 * p2)));
      if (a < 5.0f)
        for (u32 i = 0; i < 10; ++i) {
          const auto [fw, up, sd] = FIRE_POINTS[i % FIRE_POINTS.size()];
          const u32 seed = lowbias32(id * 0x9E3779B9u ^ (i + 1));
          const f32 ph = fract(0.4f * t + static_cast<f32>(seed & 0xFFFFu) / 65535.0f);
          const f32 bearing = TAU * static_cast<f32>((seed >> 16) & 0xFFFFu) / 65535.0f;
          const Vec3 base = hull_point(fw, sd, up);
          out.push_back(world_mesh(Mesh::Soot, {base.x + 0.4f * ph * q * std::cos(bearing), base.y + 1.6f * ph * q, base.z + 0.4f * ph * q * std::sin(bearing)},
                                   0, {0.07f, 0.06f, 0.06f, (1.0f - ph) * 0.8f * (1.0f - a / 5.0f)}, (0.25f + 0.6f * ph) * q));
        }
    }

    // Scuttling: a red lamp counting down and smoke from the fire points.
    if (fd->scuttle_at) {
      const f32 left = std::max(static_cast<f32>(*fd->scuttle_at > tick ? *fd->scuttle_at - tick : 0) - a1, 0.0f);
      const f32 mm = 1.0f - left / 150.0f;
      const f32 b = fract((1.5f + 6.0f * mm) * t) < 0.5f ? 1.0f : 0.15f;
      const Vec3 lamp = hull_point(0.55f, 0.0f, 2.05f);
      out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.08f, 0.05f, 0.95f * b}, 0.09f * q));
      out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.1f, 0.05f, -2.5f * b}, 0.5f * q));
      for (usize n = 0; n < FIRE_POINTS.size(); ++n) {
        const auto [fw, up, sd] = FIRE_POINTS[n];
        const f32 ph = fract(0.35f * t + 0.27f * static_cast<f32>(n));
        const Vec3 base = hull_point(fw, sd, up);
        out.push_back(world_mesh(Mesh::Soot, {base.x, base.y + 1.8f * ph * q, base.z}, 0,
                                 {0.08f, 0.07f, 0.07f, (1.0f - ph) * (0.4f + 0.4f * mm)}, (0.2f + 0.5f * ph) * q));
      }
    }

    // Damage: smoke from more fire points the worse it gets, flames from level 2.
    for (u32 n = 0; damage_level > 0 && n <= damage_level && n < FIRE_POINTS.size(); ++n) {
      const auto [fw, up, sd] = FIRE_POINTS[n];
      const Vec3 base = hull_point(fw, sd, up);
      for (const f32 o3 : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}) {
        const f32 ph = fract(0.28f * t + 0.29f * static_cast<f32>(n) + o3);
        const f32 drift = 0.25f * std::sin(1.7f * static_cast<f32>(n) + 0.5f * t) * ph * q;
        out.push_back(world_mesh(Mesh::Soot, {base.x - drift * sh, base.y + (1.4f * ph + 0.15f) * q, base.z + drift * ch}, 0,
                                 {0.1f, 0.09f, 0.08f, 0.7f * (1.0f - ph)}, (0.16f + 0.42f * ph) * q));
      }
      if (damage_level >= 2 && n < damage_level - 1) {
        const f32 f = std::abs(std::sin(7.0f * t + 1.9f * static_cast<f32>(n)));
        const std::array<f32, 3> lifts{0.0f, 0.16f, 0.26f}, sizes{0.11f, 0.085f, 0.06f};
        for (usize j = 0; j < 3; ++j)
          out.push_back(world_mesh(Mesh::Blast, {base.x, base.y + lifts[j] * q, base.z}, 0,
                                   {1.0f, 0.35f + 0.35f * f - 0.12f * static_cast<f32>(j), 0.06f, 0.9f}, sizes[j] * q * f));
        out.push_back(world_mesh(Mesh::Blast, {base.x, base.y + 0.12f * q, base.z}, 0, {1.0f, 0.45f, 0.12f, -(0.9f + 0.5f * f)}, 0.35f * q));
      }
    }
  }
}

}  // namespace wq::app
