// The Wanderburgs drawn by the orbit frame: their glow and ring, reach, planned
// path, the scaffold while built, the model, the gun's glow and flash, reload
// sparks, the capture's flash and rings, the scuttling lamp and damage smoke
// (see orbit.h).

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_view/draw/marks.h"
#include "wq_view/lists.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/orbit/orbit_parts.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::lowbias32;
using sim::UnitKind;
using namespace orbit_parts;

// Nine parallel lines from a to b, the middle three in `bright`.
void push_ribbon(std::vector<render::WorldLine>& lines, Vec3 a, Vec3 b, f32 s, const Rgba4& bright) {
  const f32 dx = b.x - a.x, dz = b.z - a.z, l = std::max(std::hypot(dx, dz), 0.001f);
  const f32 nx = -dz / l, nz = dx / l;
  for (const f32 o : {-2.0f, -1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
    const f32 k = o * 0.2f * s;
    const bool core = o == -1.0f || o == 0.0f || o == 1.0f;
    lines.push_back({{a.x + k * nx, a.y, a.z + k * nz},
                     {b.x + k * nx, b.y, b.z + k * nz},
                     core ? bright : view::orbit_parts::DARK});
  }
}

// The way a pressing realm leans on a Wanderburg: toward the mean of its live
// attacks' front tiles on the owner within 30 tiles, else toward the sum of its own
// tiles there; none for a zero sum.
std::optional<f32> pressure_bearing(const sim::Match& m, u16 realm, u16 owner, u32 at) {
  const sim::TileMap& map = *m.map;
  const i64 ax = at % map.width, az = at / map.width;
  i64 sx = 0, sz = 0, n = 0;
  for (const sim::AttackState& a : m.attacks) {
    if (!sim::attack_live(a) || a.attacker != realm || a.target != owner) continue;
    for (const u32 t : sim::attack_front_tiles(a)) {
      const i64 dx = i64{t % map.width} - ax, dz = i64{t / map.width} - az;
      if (dx * dx + dz * dz <= 900) sx += dx, sz += dz, ++n;
    }
  }
  if (n == 0) {
    const OwnedOffsets own = owned_offsets_within(m, at, 30, realm, {static_cast<i32>(ax), static_cast<i32>(az)});
    sx = own.sum_x, sz = own.sum_y;
  }
  if (sx == 0 && sz == 0) return std::nullopt;
  return std::atan2(static_cast<f32>(sz), static_cast<f32>(sx));
}

// Arcs on the 30-tile ring toward each realm that presses on the Wanderburg, more
// of them the larger its share.
void push_pressure_arcs(const sim::Match& m, const sim::WanderburgCard& st, const sim::Unit& u, f32 x, f32 z, f32 s,
                        const std::function<f32(f32, f32)>& ground, const OrbitColour& colour,
                        std::vector<render::WorldLine>& lines) {
  if (!(st.pressure > 0.0)) return;
  f64 total = 0.0;
  for (const sim::DiscEntry& e : st.entries) total += std::max(e.lean, 0.0);
  total = std::max(total, 1e-9);
  for (const sim::DiscEntry& e : st.entries) {
    if (!(e.lean > 0.0)) continue;
    const std::optional<f32> bearing = pressure_bearing(m, e.realm, u.owner, u.tile);
    if (!bearing) continue;
    const u32 n = static_cast<u32>(std::lround(4.0 * std::clamp(e.lean / total, 0.0, 1.0))) + 2;
    const Rgba4 c = colour(e.realm);
    for (u32 i = 0; i < n; ++i) {
      const f32 r = 30.0f - 0.25f * s * static_cast<f32>(i);
      for (u32 j = 0; j < 12; ++j) {
        const f32 a0 = *bearing - 0.55f + 1.1f * static_cast<f32>(j) / 12.0f, a1 = a0 + 1.1f / 12.0f;
        const f32 uu = (static_cast<f32>(j) + 0.5f) / 12.0f - 0.5f;
        const f32 x0 = x + r * std::cos(a0), z0 = z + r * std::sin(a0), x1 = x + r * std::cos(a1), z1 = z + r * std::sin(a1);
        lines.push_back({{x0, ground(x0, z0) + 0.3f, z0},
                         {x1, ground(x1, z1) + 0.3f, z1},
                         view::orbit_parts::light(c, (1.0f - 1.2f * std::abs(uu)) * 0.95f *
                                                         (1.0f - 0.5f * static_cast<f32>(i) / static_cast<f32>(n)))});
      }
    }
  }
}

// Bluish sparks of a Wanderburg taking its refill, at hull points that change each cycle.
void push_refill_sparks(std::vector<Instance>& out, u32 id, f32 t, f32 q,
                        const std::function<Vec3(f32, f32, f32)>& hull_point) {
  for (u32 i = 0; i < 2; ++i) {
    const f32 clock = 2.5f * t + 0.5f * static_cast<f32>(i);
    const u32 cycle = static_cast<u32>(std::max(std::floor(clock), 0.0f));
    const u32 seed = lowbias32(id * 0x9E3779B9u ^ (cycle * 7919u) ^ (i + 1));
    const f32 fw = -1.8f + 3.6f * static_cast<f32>(seed & 0xFFu) / 255.0f;
    const f32 sd = (seed & 0x100u) != 0 ? 1.2f : -1.2f;
    const f32 up = 1.0f + 0.8f * static_cast<f32>((seed >> 9) & 0xFFu) / 255.0f;
    const Vec3 at = hull_point(fw, sd, up);
    const f32 v = 0.35f + 0.65f * std::abs(std::sin(9.0f * t + static_cast<f32>(i)));
    out.push_back(world_mesh(Mesh::Blast, at, 0, {0.85f, 0.95f, 1.0f, 1.0f}, (0.04f + 0.05f * v) * q));
    out.push_back(world_mesh(Mesh::Blast, at, 0, {0.55f, 0.75f, 1.0f, -2.5f * v}, 0.4f * q));
    const f32 phase = view::orbit_parts::fract(clock);
    const f32 turn = view::orbit_parts::TAU * static_cast<f32>((seed >> 17) & 0xFFu) / 255.0f;
    for (u32 j = 0; j < 4; ++j) {
      const f32 a = turn + 0.5f * view::orbit_parts::PI * static_cast<f32>(j), d = 0.3f * phase * q;
      out.push_back(world_mesh(Mesh::Blast, {at.x + d * std::cos(a), at.y + 0.5f * d, at.z + d * std::sin(a)}, 0,
                               {1.0f, 0.92f, 0.65f, 1.0f - phase}, 0.03f * q));
    }
  }
}

// Sparks thrown from a Wanderburg about to fall apart: eight, each flying 0.55 s
// from a fire point in its own direction, then thrown again from another.
void push_damage_sparks(std::vector<Instance>& out, u32 id, f32 t, f32 q,
                        const std::function<Vec3(f32, f32, f32)>& hull_point) {
  const u32 unit_seed = id * 0x9E3779B9u ^ 0x5EEDu;
  for (u32 i = 0; i < 8; ++i) {
    const f32 clock = t / 0.55f + static_cast<f32>(i) / 8.0f;
    const u32 cycle = static_cast<u32>(std::max(std::floor(clock), 0.0f));
    const f32 u = view::orbit_parts::fract(clock);
    const u32 seed = lowbias32(i ^ (cycle * 7919u) ^ unit_seed);
    const auto [fw, up, sd] = view::orbit_parts::FIRE_POINTS[seed & 3u];
    const Vec3 from = hull_point(fw, sd, up);
    const f32 bearing = view::orbit_parts::TAU * static_cast<f32>((seed >> 8) & 0xFFFFu) / 65535.0f;
    const f32 reach = (0.5f + 0.7f * static_cast<f32>(seed >> 24) / 255.0f) * u * q;
    const f32 lift = (1.2f * u - 1.4f * u * u) * q;
    out.push_back(world_mesh(Mesh::Blast, {from.x + reach * std::cos(bearing), from.y + lift, from.z + reach * std::sin(bearing)}, 0,
                             {1.0f, 0.78f, 0.35f, 1.0f - u * u}, 0.045f * q));
  }
}

}  // namespace

void draw_walk_dust(f32 ground_y, f32 size, const Walk& walk, u32 tick, f32 alpha, f32 unit_scale,
                    std::vector<Instance>& out) {
  push_tread_dust(ground_y, size, walk, tick, alpha, unit_scale, out);
}

void push_tread_dust(f32 ground_y, f32 size, const Walk& walk, u32 tick, f32 alpha, f32 puff_scale,
                     std::vector<Instance>& out) {
  const f32 a = clamp01(alpha);
  const f32 level = walk_stir(walk, tick, a);
  if (!(level > 0.0f)) return;
  for (const DustPuff& p : walk.dust) {
    const f32 age = (static_cast<f32>(tick - p.tick) + a) / 10.0f / 0.8f;
    if (age >= 1.0f) continue;
    const f32 jitter = static_cast<f32>(lowbias32((p.tick * 0x9E3779B9u) ^ 0xD057u) & 0xFFFFu) / 65535.0f;
    const f32 side = ((jitter * 0.8f + 0.6f) * (age * 0.4f + 0.1f) + 0.95f) * p.side;
    const f32 ch = std::cos(p.hull), sh = std::sin(p.hull);
    // 1.86 lengths behind the middle, off to its tread's side, rising as it thins.
    const Vec3 at{p.at.first + (-1.86f * ch - side * sh) * size,
                  ground_y + (age * 0.5f + 0.12f) * (level * 0.65f + 0.35f) * size,
                  p.at.second + (-1.86f * sh + side * ch) * size};
    out.push_back(world_mesh(Mesh::Smoke, at, 0, {0.62f, 0.56f, 0.48f, (1.0f - age) * 0.36f * level},
                             (age * 1.1f + 0.5f) * puff_scale));
  }
}

std::optional<StrikePoint> fortress_strike_point(const OrbitState& o, const sim::Match& m, u32 slot, f32 alpha) {
  const f32 f = clamp01(alpha);
  const sim::Unit& u = m.units[slot];
  auto fired_by_it = [&](const sim::Sweep& s) {
    return !s.from_high && !s.path.empty() && s.gun && *s.gun == slot && u.alive && u.kind == UnitKind::Fortress &&
           u.owner == s.owner;
  };
  for (const sim::Sweep& s : m.space->orbital_strikes) {
    if (!fired_by_it(s)) continue;
    const f32 e = std::max(static_cast<f32>(s.step) - 1.0f + f, 0.0f);
    return StrikePoint{strike_head(m, s, e).first, e / 10.0f, true};
  }
  const Afterglow* best = newest_recent_strike(o.afterglows, m, slot, f);
  if (best == nullptr) return std::nullopt;
  const f32 age = (static_cast<f32>(m.tick - best->tick) + f + 59.0f) / 10.0f;
  return StrikePoint{view::orbit_parts::centre_of(*m.map, best->strike.path.back()), age, false};
}

WanderburgPose wanderburg_pose(const OrbitState& o, const sim::Match& m, const OrbitGround& ground, u32 slot, f32 s,
                               f32 alpha) {
  const sim::Unit& u = m.units[slot];
  const u32 id = sim::unit_id_of(m, slot);
  WanderburgPose p;
  const auto shown = o.burgs.find(id);
  std::tie(p.x, p.z) = shown != o.burgs.end() ? shown->second : view::orbit_parts::centre_of(*m.map, u.tile);
  if (const auto h = o.hulls.find(id); h != o.hulls.end()) {
    p.hull = h->second;
  } else if (const auto* f = u.data.get_if<sim::UnitData::Fortress>(); f != nullptr && !f->path.empty()) {
    const u32 next = f->path.size() > f->step + 4 ? f->path[f->step + 4] : f->path.back();
    const auto [cx, cz] = view::orbit_parts::centre_of(*m.map, next);
    if ((cx - p.x) * (cx - p.x) + (cz - p.z) * (cz - p.z) >= 0.25f) p.hull = std::atan2(cz - p.z, cx - p.x);
  }
  p.h = ground(p.x, p.z);
  const auto turret = o.turrets.find(id);
  p.turret = turret != o.turrets.end() ? turret->second : p.hull;
  const auto barrel = o.barrels.find(id);
  p.barrel = barrel != o.barrels.end() ? barrel->second : 0.0f;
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
  for (const view::orbit_parts::LiveWanderburg& burg : view::orbit_parts::live_wanderburgs(m)) {
    const sim::Unit& u = *burg.unit;
    const auto* fd = burg.data;
    const u32 slot = burg.slot, id = burg.id;
    const WanderburgPose p = wanderburg_pose(o, m, ground_at, slot, s, alpha);
    const f32 q = p.scale, x = p.x, z = p.z, h = p.h;

    Rgba4 c = colour(u.owner);
    const auto handover = std::find_if(o.handovers.begin(), o.handovers.end(), [&](const Handover& e) { return e.unit == id; });
    const f32 handover_age = handover != o.handovers.end() ? (static_cast<f32>(tick - handover->tick) + a1) / 10.0f : -1.0f;
    if (handover != o.handovers.end()) {
      const f32 w = clamp01(1.0f - std::pow(1.0f - handover_age / 1.5f, 3.0f));
      for (usize i = 0; i < 3; ++i) c[i] = handover->colour[i] + w * (c[i] - handover->colour[i]);
    }
    const f32 full = static_cast<f32>(sim::fortress_full_health(m, slot));
    const f32 damage = full > 0.0f ? 1.0f - static_cast<f32>(fd->health) / full : 0.0f;
    const u32 damage_level = damage > 0.75f ? 3 : damage > 0.5f ? 2 : damage > 0.25f ? 1 : 0;
    f32 flicker = 1.0f;
    if (damage > 0.75f) {
      const f32 k = 1.37f * static_cast<f32>(id);
      flicker = std::sin(11.0f * t + k) * std::sin(2.1f * k + 4.3f * t) > 0.55f ? 0.25f
                                                                                 : 0.8f + 0.2f * std::abs(std::sin(k + 23.0f * t));
    }
    const u32 reload_until = sim::fortress_reload_until(m, slot);
    const bool not_ready = tick < fd->ready_at, reloading = tick < reload_until, cooling = reloading || not_ready;
    const bool refitting = fd->scuttle_at.has_value() || tick < fd->refit_until;
    const f32 charge = fd->charge_from ? std::min((static_cast<f32>(tick > *fd->charge_from ? tick - *fd->charge_from : 0) + a1) / 30.0f, 1.0f) : 0.0f;
    f32 ready = 0.0f;
    if (tick >= std::max(reload_until, sim::fortress_held_until(m, slot))) {
      const f32 left = static_cast<f32>(fd->next_shot > tick ? fd->next_shot - tick : 0);
      ready = clamp01(1.0f - left / static_cast<f32>(std::max<u32>(sim::level_period(fd->level), 1)));
    }

    // The glow of its ground and its 30-tile ring.
    const Rgba4 glow = cooling ? Rgba4{0.55f, 0.55f, 0.55f, 0.05f * flicker} : with_alpha(c, 0.08f * flicker);
    for (f32 r = 28.2f; r > 1.0f; r *= 0.94f) out.push_back(world_mesh(Mesh::Marker, {x, h + 0.2f, z}, 0, glow, r));
    out.push_back(world_mesh(
        Mesh::Marker, {x, h + 0.2f, z}, 0,
        cooling ? Rgba4{0.7f, 0.7f, 0.7f, 0.85f * flicker} : view::orbit_parts::light(c, 0.85f * flicker), 30.0f));

    if (const auto siege = o.sieges.find(id); siege != o.sieges.end())
      push_pressure_arcs(m, siege->second, u, x, z, s, ground, colour, lines);

    // Its reach to a viewer at war with it, else a faint disc.
    if (o.viewer && sim::realms_at_war(m, *o.viewer, u.owner)) {
      Rgba4 band{1.0f, 0.72f - 0.57f * ready, 0.15f, band_k};
      if (refitting) {
        band = {0.6f, 0.6f, 0.6f, 0.7f * band_k};
      } else if (fd->charge_from) {
        const f32 g = 3.0f * charge;
        band = {1.0f, 0.1f, 0.08f,
                std::min(((std::cos(view::orbit_parts::TAU * (g * g + 2.0f * g)) * 0.4f + 0.6f) * 0.6f + 0.9f) * band_k,
                         0.95f)};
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
        const auto [ax, az] = view::orbit_parts::centre_of(*m.map, fd->path[first]);
        const auto [bx, bz] = view::orbit_parts::centre_of(*m.map, fd->path[last]);
        push_ribbon(lines, {ax, ground(ax, az) + 0.8f, az}, {bx, ground(bx, bz) + 0.8f, bz}, s,
                    view::orbit_parts::light(c, 0.85f));
      }
      const auto [ex, ez] = view::orbit_parts::centre_of(*m.map, fd->path.back());
      const Vec3 end{ex, ground(ex, ez) + 0.2f, ez};
      out.push_back(world_mesh(Mesh::Marker, end, 0, view::orbit_parts::DARK, 4.24f));
      out.push_back(world_mesh(Mesh::Marker, end, 0, view::orbit_parts::DARK, 3.76f));
      out.push_back(world_mesh(Mesh::Marker, end, 0, view::orbit_parts::light(c, 0.6f), 4.0f));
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
        const f32 a = static_cast<f32>(k) / 10.0f * view::orbit_parts::TAU + 0.3f * t;
        const f32 fw = (2.4f + 0.8f * w) * std::cos(a), sd = (1.75f + 0.8f * w) * std::sin(a);
        out.push_back(world_mesh(Mesh::Smoke, hull_point(fw, sd, 0.0f), 0,
                                 {0.62f, 0.56f, 0.48f, 0.5f * std::sin(view::orbit_parts::PI * w)},
                                 (0.7f + 1.2f * w) * s));
      }
      y = h - 2.8f * q * (1.0f - w);
    }

    // The model, rocking with its gait while it walks; the treads' links scroll by their phases.
    const auto walk = o.walks.find(id);
    f32 pitch = 0.0f, roll = 0.0f;
    std::array<f32, 2> treads{};
    if (walk != o.walks.end()) {
      const f32 stir = walk_stir(walk->second, tick, a1);
      pitch = 0.02f * stir * std::cos(1.7f * walk->second.phase);
      roll = 0.025f * stir * std::sin(2.2f * walk->second.phase);
      treads = walk->second.treads;
    }
    out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::Fortress, {x, y, z}, p.hull, c, q), pitch, roll));
    out.push_back(view::orbit_parts::tilted(
        world_mesh(Mesh::FortressTreads, {x, y, z}, p.hull, {treads[0], treads[1], 0, 1}, q), pitch, roll));
    const Vec3 turret{x - 0.35f * q * ch, y + 1.85f * q, z - 0.35f * q * sh};
    out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::FortressTurret, turret, p.turret, c, q), 0.0f, roll));
    const f32 ct = std::cos(p.turret), st = std::sin(p.turret), cp = std::cos(p.barrel), sp = std::sin(p.barrel);
    const Vec3 mount{turret.x + 0.1f * q * ct, turret.y + 0.6f * q, turret.z + 0.1f * q * st};
    const Vec3 barrel{mount.x - p.recoil * q * cp * ct, mount.y - p.recoil * q * sp, mount.z - p.recoil * q * cp * st};
    out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::FortressBarrel, barrel, p.turret, c, q), p.barrel, roll));

    // The gun's glow by its state, and a flash just after a shot.
    const Vec3 muzzle{mount.x + 1.5f * q * cp * ct, mount.y + 1.5f * q * sp, mount.z + 1.5f * q * cp * st};
    if (refitting) {
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {0.09f, 0.08f, 0.08f, 0.92f}, 0.08f * q));
    } else if (fd->charge_from) {
      const f32 g = 3.0f * charge;
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.85f, 0.65f + 0.2f * charge, 0.95f}, (1.5f + 0.4f * charge) * 0.08f * q));
      out.push_back(world_mesh(
          Mesh::Blast, muzzle, 0,
          {1.0f, 0.7f, 0.45f,
           -(1.6f + 2.4f * charge * charge) * (0.6f + 0.4f * std::cos(view::orbit_parts::TAU * (g * g + 2.0f * g)))},
          (1.0f + 0.25f * charge) * 0.3f * q));
    } else {
      const f32 r = ready;
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {0.45f + 0.55f * r, 0.05f + 0.6f * r * r, 0.03f + 0.45f * r * r * r, 0.35f + 0.6f * r},
                               0.08f * q * (1.0f + 0.5f * r)));
      const f32 strength = 0.2f + 1.1f * r * r * r + (r >= 1.0f ? 0.35f * (0.5f + 0.5f * std::sin(4.0f * t)) : 0.0f);
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.35f + 0.45f * r * r, 0.2f + 0.3f * r * r, -strength}, 0.3f * q));
    }
    std::optional<f32> shot_age;
    if (const auto point = fortress_strike_point(o, m, slot, alpha))
      shot_age = point->seconds;
    else if (const auto duel = o.duel_shots.find(id); duel != o.duel_shots.end())
      shot_age = (static_cast<f32>(tick - duel->second) + alpha) / 10.0f;
    if (shot_age && *shot_age < 0.15f) {
      const f32 k = 1.0f - *shot_age / 0.15f;
      out.push_back(world_mesh(Mesh::Flash, muzzle, 0, {1.0f, 0.95f, 0.85f, 0.95f * k}, (0.35f + 0.25f * k) * q));
      out.push_back(world_mesh(Mesh::Blast, muzzle, 0, {1.0f, 0.85f, 0.6f, -3.0f * k}, 0.3f * q));
    }

    // The charge's target, and for its owner the path the strike will burn.
    if (const auto ch_entry = o.charges.find(id); ch_entry != o.charges.end() && fd->charge_from && !refitting) {
      const auto [tx, tz] = view::orbit_parts::centre_of(*m.map, ch_entry->second.forecast.plan.target.tile);
      const Vec3 at{tx, ground(tx, tz) + 0.25f, tz};
      const f32 r = 3.0f - 2.2f * charge;
      out.push_back(world_mesh(Mesh::Marker, at, 0, view::orbit_parts::DARK, 1.06f * r));
      out.push_back(world_mesh(Mesh::Marker, at, 0, {1.0f, 0.12f, 0.08f, 0.95f}, r));
      const std::vector<u32>& path = ch_entry->second.tiles;
      if (o.viewer && *o.viewer == u.owner && charge >= 0.5f)
        for (usize k = 0; k + 1 < path.size(); k += (k % 4 == 0) ? 1 : 3) {
          const auto [ax, az] = view::orbit_parts::centre_of(*m.map, path[k]);
          const auto [bx, bz] = view::orbit_parts::centre_of(*m.map, path[k + 1]);
          push_ribbon(lines, {ax, ground(ax, az) + 0.9f, az}, {bx, ground(bx, bz) + 0.9f, bz}, s, {1.0f, 0.15f, 0.1f, 0.95f});
        }
    }

    if (walk != o.walks.end()) draw_walk_dust(h, q, walk->second, tick, a1, s, out);

    if (reloading)
      for (u32 i = 0; i < 2; ++i)
        out.push_back(world_mesh(Mesh::Flash, {x, h + (1.2f + 0.4f * static_cast<f32>(i)) * q, z}, 0,
                                 {1.0f, 0.7f, 0.3f, 0.5f * std::abs(std::sin(6.0f * t + 2.0f * static_cast<f32>(i)))}, 0.5f * s));

    if (const auto siege = o.sieges.find(id); siege != o.sieges.end() && siege->second.state == 4)
      push_refill_sparks(out, id, t, q, hull_point);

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
      rings(p2, view::orbit_parts::light(c, 0.75f * (1.0f - p2 * p2)));
      if (a < 5.0f)
        for (u32 i = 0; i < 10; ++i) {
          const auto [fw, up, sd] = view::orbit_parts::FIRE_POINTS[i % view::orbit_parts::FIRE_POINTS.size()];
          const u32 seed = lowbias32(id * 0x9E3779B9u ^ (i + 1));
          const f32 ph = view::orbit_parts::fract(0.4f * t + static_cast<f32>(seed & 0xFFFFu) / 65535.0f);
          const f32 bearing = view::orbit_parts::TAU * static_cast<f32>((seed >> 16) & 0xFFFFu) / 65535.0f;
          const Vec3 base = hull_point(fw, sd, up);
          out.push_back(world_mesh(Mesh::Soot, {base.x + 0.4f * ph * q * std::cos(bearing), base.y + 1.6f * ph * q, base.z + 0.4f * ph * q * std::sin(bearing)},
                                   0, {0.07f, 0.06f, 0.06f, (1.0f - ph) * 0.8f * (1.0f - a / 5.0f)}, (0.25f + 0.6f * ph) * q));
        }
    }

    // Scuttling: a red lamp counting down and smoke from the fire points.
    if (fd->scuttle_at) {
      const f32 left = std::max(static_cast<f32>(*fd->scuttle_at > tick ? *fd->scuttle_at - tick : 0) - a1, 0.0f);
      const f32 mm = 1.0f - left / 150.0f;
      const f32 b = view::orbit_parts::fract((1.5f + 6.0f * mm) * t) < 0.5f ? 1.0f : 0.15f;
      const Vec3 lamp = hull_point(0.55f, 0.0f, 2.05f);
      out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.08f, 0.05f, 0.95f * b}, 0.09f * q));
      out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.1f, 0.05f, -2.5f * b}, 0.5f * q));
      for (usize n = 0; n < view::orbit_parts::FIRE_POINTS.size(); ++n) {
        const auto [fw, up, sd] = view::orbit_parts::FIRE_POINTS[n];
        const f32 ph = view::orbit_parts::fract(0.35f * t + 0.27f * static_cast<f32>(n));
        const Vec3 base = hull_point(fw, sd, up);
        out.push_back(world_mesh(Mesh::Soot, {base.x, base.y + 1.8f * ph * q, base.z}, 0,
                                 {0.08f, 0.07f, 0.07f, (1.0f - ph) * (0.4f + 0.4f * mm)}, (0.2f + 0.5f * ph) * q));
      }
    }

    // Damage: smoke from more fire points the worse it gets, flames from level 2.
    for (u32 n = 0; damage_level > 0 && n <= damage_level && n < view::orbit_parts::FIRE_POINTS.size(); ++n) {
      const auto [fw, up, sd] = view::orbit_parts::FIRE_POINTS[n];
      const Vec3 base = hull_point(fw, sd, up);
      for (const f32 o3 : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}) {
        const f32 ph = view::orbit_parts::fract(0.28f * t + 0.29f * static_cast<f32>(n) + o3);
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
    if (damage_level == 3) push_damage_sparks(out, id, t, q, hull_point);
  }
}

namespace {

f32 degrees(f32 radians) {
  f32 d = std::fmod(radians * 180.0f / view::orbit_parts::PI, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}

std::string wanderburg_head(const sim::Match& m, u32 id, const sim::Unit& u) {
  const std::string& realm = u.owner < m.players.size() ? m.players[u.owner].name : std::string();
  return fmt::format("Wanderburg {} of {} at ({},{})", id, realm, u.tile % m.map->width, u.tile / m.map->width);
}

}  // namespace

std::vector<std::string> wanderburg_aim_lines(const OrbitState& o, const sim::Match& m, f32 fraction) {
  const f32 f = clamp01(fraction);
  const u32 tick = m.tick;
  std::vector<std::string> out;
  for (const view::orbit_parts::LiveWanderburg& burg : view::orbit_parts::live_wanderburgs(m)) {
    const sim::Unit& u = *burg.unit;
    const auto* fd = burg.data;
    const u32 slot = burg.slot, id = burg.id;
    const auto shown = o.burgs.find(id);
    const XY p = shown != o.burgs.end() ? shown->second : view::orbit_parts::centre_of(*m.map, u.tile);
    const auto value = [&](const std::map<u32, f32>& map, f32 absent) {
      const auto e = map.find(id);
      return e != map.end() ? e->second : absent;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 hull = value(o.hulls, nan), turret = value(o.turrets, nan), barrel = value(o.barrels, 0.0f);
    const f32 clearance = barrel_clearance(turret - hull);
    f32 heat = 0.0f;
    if (tick >= std::max(fd->stunned_until, fd->blast_cold_until) && tick >= std::max(fd->ready_at, fd->refit_until)) {
      const f32 left = static_cast<f32>(fd->next_shot > tick ? fd->next_shot - tick : 0);
      heat = clamp01(1.0f - left / static_cast<f32>(std::max<u32>(sim::level_period(fd->level), 1)));
    }
    std::string charging;
    if (fd->charge_from) {
      const f32 c = clamp01((static_cast<f32>(tick > *fd->charge_from ? tick - *fd->charge_from : 0) + f) / 30.0f);
      charging = fmt::format(", charging {:.2f} (fires t{})", c, std::max(*fd->charge_from + 30, fd->next_shot));
    }
    std::string aim = "nothing to face";
    if (const std::optional<AimPoint> a = fortress_aim_point(o, m, slot, f)) {
      const f32 dx = a->at.first - p.first, dz = a->at.second - p.second;
      const f32 bearing = std::atan2(dz, dx);
      const f32 lag = std::abs(view::orbit_parts::wrap(value(o.lays, bearing) - turret));
      aim = fmt::format("{} {:.1f} tiles off at {}, the turret {} deg off it",
                        a->from == AimPoint::From::Forecast ? "its next target" : "its beam's head", std::hypot(dx, dz),
                        degrees(bearing), lag > view::orbit_parts::PI ? 180.0f : degrees(lag));
    }
    out.push_back(fmt::format("{}: hull {}, turret {}, barrel {:.2f} rad (no deeper than {:.2f} there), lens heat {:.2f}{}; {}",
                              wanderburg_head(m, id, u), degrees(hull), degrees(turret), barrel, clearance, heat, charging,
                              aim));
  }
  return out;
}

std::vector<std::string> wanderburg_walk_lines(const OrbitState& o, const sim::Match& m, const OrbitGround& ground,
                                               f32 unit_scale, f32 fraction) {
  const f32 f = clamp01(fraction);
  std::vector<std::string> out;
  for (const view::orbit_parts::LiveWanderburg& burg : view::orbit_parts::live_wanderburgs(m)) {
    const sim::Unit& u = *burg.unit;
    const auto* fd = burg.data;
    const u32 slot = burg.slot, id = burg.id;
    const auto walk = o.walks.find(id);
    if (walk == o.walks.end()) continue;
    const Walk& w = walk->second;
    const WanderburgPose p = wanderburg_pose(o, m, ground, slot, unit_scale, f);
    std::vector<Instance> dust;
    draw_walk_dust(p.h, p.scale, w, m.tick, f, unit_scale, dust);
    const f32 stir = walk_stir(w, m.tick, f);
    const f32 sway = std::sin(2.2f * w.clock) * stir * 0.025f, pitch = std::cos(1.7f * w.clock) * stir * 0.02f;
    const std::string motion =
        w.walking ? fmt::format("under way, {} steps to go", fd->path.size() > fd->step + 1 ? fd->path.size() - fd->step - 1 : 0)
                  : fmt::format("stopped at t{}", w.since);
    out.push_back(fmt::format("{}: {}; stir {:.2f}, treads {:.3f} port {:.3f} starboard, sway {:.4f} pitch {:.4f}, {} puffs of dust",
                              wanderburg_head(m, id, u), motion, stir, w.treads[0], w.treads[1], sway, pitch, dust.size()));
  }
  return out;
}

}  // namespace wq::view
