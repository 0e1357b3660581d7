// The orbit overlay drawn: satellites, strikes, beams and the effect lists (see
// orbit.h).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_view/draw/marks.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/orbit/orbit_parts.h"
#include "wq_view/orbit/route_band.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::lowbias32;
using sim::UnitKind;
using namespace orbit_parts;

constexpr Rgba4 CHARRED{0.13f, 0.12f, 0.11f, 1.0f};

f32 orbit_draw_smooth(f32 u) { return u * u * (3.0f - 2.0f * u); }
f32 orbit_draw_unit16(u32 v) { return static_cast<f32>(v & 0xFFFFu) / 65535.0f; }

// Two dark rings round the coloured one, all of `Mesh::Marker`.
void push_marker_triple(std::vector<Instance>& out, Vec3 at, f32 r, const Rgba4& colour) {
  out.push_back(world_mesh(Mesh::Marker, at, 0, view::orbit_parts::DARK, 1.06f * r));
  out.push_back(world_mesh(Mesh::Marker, at, 0, view::orbit_parts::DARK, 0.94f * r));
  out.push_back(world_mesh(Mesh::Marker, at, 0, colour, r));
}

// A circle of n line segments from angle 0 round.
void push_circle(std::vector<render::WorldLine>& lines, f32 x, f32 y, f32 z, f32 r, u32 n, const Rgba4& colour) {
  Vec3 last{x + r, y, z};
  for (u32 k = 1; k <= n; ++k) {
    const f32 a = static_cast<f32>(k) / static_cast<f32>(n) * TAU;
    const Vec3 next{x + r * std::cos(a), y, z + r * std::sin(a)};
    lines.push_back({last, next, colour});
    last = next;
  }
}

struct OrbitDrawDraw {
  const OrbitState& o;
  const sim::Match& m;
  const OrbitGround& ground_at;
  f32 t = 0, alpha = 0, s = 1;
  std::vector<Instance>& out;
  std::vector<render::WorldLine>& lines;

  f32 ground(f32 x, f32 z) const { return std::max(ground_at(x, z), 0.0f); }
  f32 age_seconds(u32 born) const { return (static_cast<f32>(m.tick - born) + clamp01(alpha)) / 10.0f; }
};

// The viewer's satellite: dashes to the point its order sends it to, the short
// way round the map's seam, and a marker there.
void satellite_aim(OrbitDrawDraw& d, u32 slot, f32 x, f32 z, const Rgba4& c) {
  const std::optional<std::pair<f64, f64>> aim = sim::satellite_aim_point(d.m, slot);
  if (!aim) return;
  const f32 w = static_cast<f32>(d.m.map->width);
  f32 dx = static_cast<f32>(aim->first) - x;
  const f32 dz = static_cast<f32>(aim->second) - z;
  if (dx > w / 2.0f) dx -= w;
  if (dx < -w / 2.0f) dx += w;
  const f32 distance = std::sqrt(dx * dx + dz * dz);
  if (!(distance > 36.0f)) return;
  auto wrapped = [&](f32 v) { return v - w * std::floor(v / w); };
  const u32 n = std::max<u32>(static_cast<u32>(std::ceil(distance / 6.0f)), 1);
  for (u32 k = 0; k < n; k += 2) {
    const f32 a = static_cast<f32>(k) / static_cast<f32>(n), b = std::min(static_cast<f32>(k + 1) / static_cast<f32>(n), 1.0f);
    const f32 ax = wrapped(x + dx * a), az = z + dz * a, bx = wrapped(x + dx * b), bz = z + dz * b;
    if (std::abs(bx - ax) > w / 2.0f) continue;  // this piece crosses the seam
    d.lines.push_back({{ax, d.ground(ax, az) + 0.9f, az}, {bx, d.ground(bx, bz) + 0.9f, bz}, with_alpha(c, 0.8f)});
  }
  const f32 mx = wrapped(x + dx), mz = z + dz;
  d.out.push_back(world_mesh(Mesh::Marker, {mx, d.ground(mx, mz) + 0.25f, mz}, 0, with_alpha(c, 0.9f), 1.6f * d.s));
}

void draw_satellites(OrbitDrawDraw& d, const OrbitColour& colour) {
  for (usize slot = 0; slot < d.m.units.size(); ++slot) {
    const sim::Unit& u = d.m.units[slot];
    if (!u.alive || u.kind != UnitKind::Satellite) continue;
    const SatPose pose = satellite_pose(d.o, d.m, d.ground_at, static_cast<u32>(slot), d.t);
    if (!pose.mesh) continue;
    const Rgba4 c = colour(u.owner);
    d.out.push_back(view::orbit_parts::tilted(world_mesh(*pose.mesh, {pose.x, pose.y, pose.z}, pose.yaw, c, 1.4f * d.s),
                                              0.0f, 0.15f * std::sin(0.5f * d.t)));
    push_marker_triple(d.out, {pose.x, d.ground(pose.x, pose.z) + 0.2f, pose.z}, 1.6f * d.s,
                       {0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1], 0.5f + 0.5f * c[2], 0.9f});
    if (!d.o.viewer || *d.o.viewer != u.owner) continue;
    satellite_aim(d, static_cast<u32>(slot), pose.x, pose.z, c);
    // A satellite choosing its own targets shows how far it looks while reach is asked for.
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (d.o.show_reach && sat != nullptr && std::holds_alternative<sim::SatOrder::Auto>(sat->order.value))
      push_circle(d.lines, pose.x, d.ground(pose.x, pose.z) + 0.6f, pose.z, 120.0f, 96, with_alpha(c, 0.45f));
  }
}

// The preview of the viewer's aim: the sweep as a band, rings at its start and
// round the structures near it; the viewer's own route, so in the bright colours.
void draw_aim_preview(OrbitDrawDraw& d) {
  if (!d.o.attack_preview) return;
  const StrikePreview& p = d.o.attack_preview->preview;
  draw_route_band(d.m, d.ground_at, d.s, {.tiles = p.sweep, .structures = p.structures, .highlight = true}, d.out,
                  d.lines);
}

// The viewer's own Wanderburg: its 60-tile reach as a band, gold when the
// target lies within it, red when not, and rings at that target. The target is
// the tile aimed at (grey when the aim is refused), else its next shot's; a
// laser aim hides it all.
void draw_own_reach(OrbitDrawDraw& d) {
  if (!d.o.viewer || (d.o.aim && d.o.aim->mode == 1)) return;
  const std::optional<u32> slot = sim::fortress_of(d.m, *d.o.viewer);
  if (!slot) return;
  const sim::Unit& u = d.m.units[*slot];
  u32 target = 0;
  bool in_reach = false, refused = false;
  if (d.o.aim) {
    const auto aimed = sim::check_fortress_aim(d.m, u.owner, d.o.aim->tile);
    if (!aimed) {
      target = d.o.aim->tile;
      in_reach = sim::tile_distance(*d.m.map, u.tile, target) <= 60.0;
      refused = true;
    } else {
      const sim::AimPreview plan =
          sim::aim_preview(d.m, *slot, d.o.aim->tile, aimed->kind == sim::TARGET_FRONT, aimed->attack);
      if (plan.kind == sim::TARGET_NONE) return;
      target = plan.struck;
      in_reach = plan.within_reach;
    }
  } else {
    const std::optional<sim::FortressForecast> forecast = sim::fortress_forecast(d.m, *slot);
    if (!forecast || forecast->brief.plan.target.kind == sim::TARGET_NONE) return;
    target = forecast->brief.plan.target.tile;
    in_reach = sim::tile_distance(*d.m.map, u.tile, target) <= 60.0;
  }
  const auto shown = d.o.burgs.find(sim::unit_id_of(d.m, *slot));
  const XY at = shown != d.o.burgs.end() ? shown->second : view::orbit_parts::centre_of(*d.m.map, u.tile);
  const Vec3 centre{at.first, d.ground(at.first, at.second) + 0.25f, at.second};
  const f32 k = 0.5f - 0.15f * clamp01((d.s - 2.4f) / 1.6f);
  const Rgba4 edge{0.05f, 0.03f, 0.02f, 1.2f * k};
  d.out.push_back(Instance::band(centre, edge, 60.0f + 0.48f * d.s, 0.48f * d.s));
  d.out.push_back(Instance::band(centre, edge, 60.0f - 1.7f * d.s, 0.48f * d.s));
  d.out.push_back(Instance::band(centre, in_reach ? Rgba4{1.0f, 0.8f, 0.25f, k} : Rgba4{1.0f, 0.3f, 0.2f, k}, 60.0f, 1.7f * d.s));
  const auto [tx, tz] = view::orbit_parts::centre_of(*d.m.map, target);
  const Vec3 ring{tx, d.ground(tx, tz) + 0.2f, tz};
  const Rgba4 mark = refused    ? Rgba4{0.65f, 0.65f, 0.65f, 0.8f}
                     : in_reach ? Rgba4{1.0f, 0.82f, 0.25f, 0.95f}
                                : Rgba4{1.0f, 0.32f, 0.22f, 0.95f};
  d.out.push_back(world_mesh(Mesh::Marker, ring, 0, view::orbit_parts::DARK, 6.36f));
  d.out.push_back(world_mesh(Mesh::Marker, ring, 0, view::orbit_parts::DARK, 5.64f));
  d.out.push_back(world_mesh(Mesh::Marker, ring, 0, mark, 6.0f));
  d.out.push_back(world_mesh(Mesh::Marker, ring, 0, mark, 1.2f));
}

// The propaganda jams still running: rings round up to three front tiles of
// each jammed realm, shrinking over the jam's last 150 ticks.
void draw_jams(OrbitDrawDraw& d, const OrbitColour& colour) {
  const f32 pulse = 0.55f + 0.45f * std::abs(std::sin(4.0f * d.t));
  const Rgba4 violet{0.82f, 0.38f, 1.0f, 1.0f};
  for (const auto& [victim, end] : d.m.jam_ends) {
    const auto source = d.o.jam_sources.find(victim);
    if (source == d.o.jam_sources.end()) continue;
    const f32 left = static_cast<f32>(static_cast<i64>(end) - static_cast<i64>(d.m.tick)) - d.alpha;
    const f32 radius = 60.0f * (0.33f + 0.67f * clamp01(left / 150.0f));
    const Rgba4 jammer = colour(source->second.owner);
    const auto [fx, fz] = source->second.from;
    for (u32 tile : sim::front_geometry(d.m, victim, fx, fz)) {
      const auto [x, z] = view::orbit_parts::centre_of(*d.m.map, tile);
      const f32 y = d.ground(x, z);
      for (u32 i = 0; i < 4; ++i)
        push_circle(d.lines, x, y + 0.6f, z, radius * (1.0f - 0.015f * static_cast<f32>(i)), 72,
                    with_alpha(violet, 0.95f * pulse));
      push_circle(d.lines, x, y + 0.6f, z, 0.9f * radius, 72, with_alpha(jammer, 0.7f * pulse));
      d.out.push_back(world_mesh(Mesh::Marker, {x, y + 0.3f, z}, 0, with_alpha(violet, 0.2f * pulse), 0.7f * radius));
    }
  }
}

// Each laser strike announced and not yet fired: the path it will burn as a band,
// ringed at its start and round the struck realm's structures within 3 tiles;
// the viewer's own strikes in the bright colours, every other in red.
void draw_announced_strikes(OrbitDrawDraw& d) {
  for (const sim::StrikeWarning& w : d.m.space->satellite_aims) {
    if (w.fired || w.path.empty()) continue;
    const bool own = d.o.viewer && *d.o.viewer == w.owner;
    draw_route_band(d.m, d.ground_at, d.s,
                    {.tiles = w.path, .structures = structures_near_tiles(d.m, w.victim, w.path, 3.0), .highlight = own},
                    d.out, d.lines);
  }
}

void draw_wrecks(OrbitDrawDraw& d) {
  const f32 q = 1.7f * d.s;
  for (const Wreck& w : d.o.wrecks) {
    const auto [x, z] = w.at;
    const f32 a = d.age_seconds(w.tick);
    const f32 f = clamp01((a - 54.0f) / 6.0f);
    const f32 y0 = d.ground(x, z) - (1.6f * f + 0.12f) * q;
    const f32 rho = (orbit_draw_unit16(w.seed) - 0.5f) * 0.35f + 0.08f;
    d.out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::Fortress, {x, y0, z}, w.hull, CHARRED, q), 0.06f, rho));
    d.out.push_back(
        view::orbit_parts::tilted(world_mesh(Mesh::FortressTreads, {x, y0, z}, w.hull, {0, 0, 0, 1}, q), 0.06f, rho));
    const f32 tau = w.turret + 0.5f + orbit_draw_unit16(lowbias32(w.seed ^ 1u));
    const Vec3 turret{x - 0.35f * q * std::cos(w.hull), y0 + 1.85f * q, z - 0.35f * q * std::sin(w.hull)};
    d.out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::FortressTurret, turret, tau, CHARRED, q), 0.0f, rho));
    d.out.push_back(view::orbit_parts::tilted(
        world_mesh(Mesh::FortressBarrel,
                   {turret.x + 0.1f * q * std::cos(tau), turret.y + 0.6f * q, turret.z + 0.1f * q * std::sin(tau)}, tau,
                   CHARRED, q),
        -0.3f, rho));
    if (a < 0.5f) {
      const f32 c = 1.0f - 2.0f * a;
      d.out.push_back(world_mesh(Mesh::Blast, {x, y0 + 1.4f * q, z}, 0, {1.0f, 0.55f, 0.18f, 0.9f * c}, (0.3f + 0.5f * (1.0f - c)) * q));
      d.out.push_back(world_mesh(Mesh::Blast, {x, y0 + 1.4f * q, z}, 0, {1.0f, 0.6f, 0.25f, -2.5f * c}, 1.4f * q));
    }
    if (a < 0.9f) {
      const f32 u = a / 0.9f, r = 2.0f + 14.0f * (1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u));
      const Rgba4 ring{1.0f, 0.55f, 0.2f, 0.8f * (1.0f - u * u)};
      d.out.push_back(world_mesh(Mesh::Marker, {x, d.ground(x, z) + 0.3f, z}, 0, ring, r));
      d.out.push_back(world_mesh(Mesh::Marker, {x, d.ground(x, z) + 0.3f, z}, 0, ring, 0.95f * r));
    }
    const f32 phi = clamp01(1.0f - a / 20.0f), sigma = clamp01(1.0f - a / 50.0f);
    const f32 ch = std::cos(w.hull), sh = std::sin(w.hull);
    for (usize j = 0; j < view::orbit_parts::FIRE_POINTS.size(); ++j) {
      const auto [fw, up, side] = view::orbit_parts::FIRE_POINTS[j];
      const Vec3 p{x + (fw * ch - side * sh) * q, y0 + up * q, z + (fw * sh + side * ch) * q};
      const f32 fj = static_cast<f32>(j);
      if (phi > 0.0f) {
        const f32 k = 0.6f + 0.4f * std::abs(std::sin(1.3f * fj + (fj + 8.0f) * d.t));
        d.out.push_back(world_mesh(Mesh::Blast, {p.x, p.y + 0.1f * q * k, p.z}, 0, {1.0f, 0.4f + 0.3f * k, 0.08f, 0.9f * phi},
                                   k * 0.13f * q * std::sqrt(phi)));
      }
      for (const f32 offset : {0.0f, 0.5f}) {
        const f32 ph = view::orbit_parts::fract(0.22f * d.t + 0.31f * fj + offset);
        d.out.push_back(world_mesh(Mesh::Soot, {p.x + 0.3f * ph * q, p.y + (2.4f * ph + 0.2f) * q, p.z}, 0,
                                   {0.08f, 0.07f, 0.07f, (1.0f - ph) * 0.6f * sigma * (1.0f - f)}, (0.6f * ph + 0.25f) * q));
      }
    }
  }
}

Mesh ruin_mesh(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return Mesh::Hamlet;
    case UnitKind::Port: return Mesh::Port;
    case UnitKind::DefensePost: return Mesh::DefensePost;
    case UnitKind::MissileSilo: return Mesh::MissileSilo;
    case UnitKind::SamLauncher: return Mesh::SamLauncher;
    case UnitKind::Factory: return Mesh::Factory;
    case UnitKind::Airport: return Mesh::Airport;
    case UnitKind::Reactor: return Mesh::Reactor;
    case UnitKind::Laboratory: return Mesh::Laboratory;
    case UnitKind::LaunchPad: return Mesh::LaunchPad;
    default: return Mesh::Marker;
  }
}

void draw_ruins(OrbitDrawDraw& d) {
  const f32 s = d.s;
  for (const Ruin& r : d.o.ruins) {
    const auto [x, z] = r.at;
    const f32 a = d.age_seconds(r.tick), e = clamp01(1.0f - a / 35.0f), g = d.ground(x, z);
    const f32 h = orbit_draw_unit16(lowbias32(r.seed ^ 3u)), v = orbit_draw_unit16(r.seed);
    d.out.push_back(view::orbit_parts::tilted(world_mesh(ruin_mesh(r.kind), {x, g - 0.12f * s, z}, TAU * v, CHARRED, s),
                                              (h - 0.5f) * 0.25f + 0.14f, 0.2f - (h - 0.5f) * 0.25f));
    if (a < 0.5f) {
      const f32 c = 1.0f - 2.0f * a;
      d.out.push_back(world_mesh(Mesh::Blast, {x, g + 0.6f * s, z}, 0, {1.0f, 0.55f, 0.18f, 0.9f * c}, (0.4f + 0.6f * (1.0f - c)) * s));
      d.out.push_back(world_mesh(Mesh::Blast, {x, g + 0.6f * s, z}, 0, {1.0f, 0.6f, 0.25f, -2.0f * c}, 1.2f * s));
    }
    if (a < 0.9f) {
      const f32 u = a / 0.9f;
      d.out.push_back(world_mesh(Mesh::Marker, {x, g + 0.3f, z}, 0, {1.0f, 0.55f, 0.2f, 0.8f * (1.0f - u * u)},
                                 1.0f + 6.0f * (1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u))));
    }
    d.out.push_back(world_mesh(Mesh::Marker, {x, g + 0.25f, z}, 0,
                               {1.0f, 0.42f, 0.12f, 0.7f * e * (0.75f + 0.25f * std::sin(TAU * v + 3.0f * d.t))}, 3.0f));
    for (const f32 o : {0.0f, 0.33f, 0.66f}) {
      const f32 p = view::orbit_parts::fract(0.3f * d.t + o + v);
      d.out.push_back(world_mesh(Mesh::Soot, {x + 0.3f * p * s, g + (2.2f * p + 0.4f) * s, z}, 0,
                                 {0.08f, 0.07f, 0.07f, (1.0f - p) * 0.55f * e}, (0.5f * p + 0.2f) * s));
    }
  }
}

void draw_salvos(OrbitDrawDraw& d) {
  const f32 m = std::max(d.s, 1.0f);
  for (const Salvo& v : d.o.salvos) {
    const f32 k = std::min(d.age_seconds(v.tick), 1.0f);
    const Vec3 a{v.from.first, d.ground(v.from.first, v.from.second), v.from.second};
    const Vec3 b{v.to.first, d.ground(v.to.first, v.to.second) + 16.0f, v.to.second};
    auto at = [&](f32 u) { return Vec3{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u}; };
    d.out.push_back(world_mesh(Mesh::Blast, at(k), 0, {1.0f, 0.85f, 0.35f, -3.0f * (1.0f - 0.4f * k)}, 0.7f * m));
    d.out.push_back(world_mesh(Mesh::Blast, at(k), 0, v.colour, 0.5f * m));
    for (u32 i = 1; i <= 5; ++i) {
      const f32 fi = static_cast<f32>(i);
      d.out.push_back(world_mesh(Mesh::Smoke, at(clamp01(k - 0.03f * fi)), 0, {1.0f, 0.9f, 0.6f, 0.5f - 0.08f * fi}, 0.5f * m));
    }
  }
}

void draw_sat_wrecks(OrbitDrawDraw& d) {
  for (const SatWreck& w : d.o.sat_wrecks) {
    const f32 q = std::min((static_cast<f32>(d.m.tick - w.tick) + clamp01(d.alpha)) / 30.0f, 1.0f);
    const auto [x, z] = w.at;
    const f32 y = d.ground(x, z) + 16.0f * (1.0f - q * q);
    d.out.push_back(view::orbit_parts::tilted(
        world_mesh(Mesh::SatLaser, {x, y, z}, TAU * orbit_draw_unit16(w.seed) + 9.0f * q, w.colour, 1.4f * d.s),
        0.6f * std::sin(TAU * orbit_draw_unit16(lowbias32(w.seed ^ 7u)) + 6.0f * q), 0.0f));
    d.out.push_back(world_mesh(Mesh::Smoke, {x, y + 0.6f, z}, 0, {0.5f, 0.5f, 0.52f, 0.6f * (1.0f - q)},
                               (1.0f + 1.5f * q) * std::max(d.s, 1.0f)));
  }
}

void draw_climbs(OrbitDrawDraw& d) {
  const f32 flicker = 0.7f + 0.2f * std::sin(30.0f * d.t);
  for (const Climb& c : d.o.climbs) {
    const auto [x, z] = c.at;
    const f32 k = clamp01((d.t - c.time) / 3.0f), b = d.ground(x, z) + 1.0f, r = (1.0f - 0.3f * k) * 1.6f * d.s;
    const f32 y = b + 36.0f * k * k;
    d.out.push_back(view::orbit_parts::tilted(world_mesh(Mesh::Rocket, {x, y, z}, 0, c.colour, r), -0.5f * k, 0.0f));
    d.out.push_back(world_mesh(Mesh::Flash, {x, y - 0.6f * r, z}, 0, {1.0f, 0.72f, 0.28f, 0.95f}, flicker * r));
    for (u32 j = 0; j < 10; ++j) {
      const f32 fj = static_cast<f32>(j);
      if (!(k > 0.04f * fj)) continue;
      const f32 back = k - 0.04f * fj;
      d.out.push_back(world_mesh(Mesh::Smoke, {x + 0.096f * fj, b + 36.0f * back * back - 0.9f * r, z + 0.048f * fj}, 0,
                                 {0.92f, 0.92f, 0.94f, std::max(0.5f - 0.04f * fj, 0.0f)}, (0.8f + 0.5f * fj) * d.s));
    }
  }
}

void draw_beams(OrbitDrawDraw& d) {
  for (const Beam& b : d.o.beams) {
    const f32 life = clamp01((d.t - b.time) / 10.0f);
    const f32 e = life < 0.06f ? life / 0.06f : life > 0.88f ? (1.0f - life) / 0.12f : 1.0f;
    const auto [tx, tz] = b.to;
    const f32 g = d.ground(tx, tz);
    const f32 hx = tx + 0.12f * (b.from.first - tx), hz = tz + 0.12f * (b.from.second - tz);
    for (u32 i = 0; i < 3; ++i) {
      const f32 u = clamp01(view::orbit_parts::fract(static_cast<f32>(i) / 3.0f + 0.55f * d.t));
      const f32 cx = hx + u * (tx - hx), cz = hz + u * (tz - hz), y = g + 16.0f - 16.0f * u;
      const f32 r = (0.88f * u * u + 0.12f) * 60.0f, a = (0.85f - 0.45f * u) * e;
      push_circle(d.lines, cx, y, cz, r, 64, with_alpha(b.colour, a));
      push_circle(d.lines, cx, y, cz, 0.955f * r, 64, with_alpha(b.colour, 0.55f * a));
    }
    d.out.push_back(world_mesh(Mesh::Blast, {hx, g + 16.0f, hz}, 0, with_alpha(b.colour, 0.5f * e), 3.6f + 0.4f * std::sin(5.0f * d.t)));
    d.out.push_back(world_mesh(Mesh::Blast, {hx, g + 16.0f, hz}, 0, {1, 1, 1, 0.7f * e}, 1.2f));
    for (const f32 o : {0.0f, 0.33f, 0.66f}) {
      const f32 p = clamp01(view::orbit_parts::fract(0.8f * d.t + o));
      d.out.push_back(world_mesh(Mesh::Marker, {tx, g + 0.3f, tz}, 0, with_alpha(b.colour, 0.22f * (1.0f - p) * e), 21.0f + 39.0f * p));
    }
  }
}

}  // namespace

SatPose satellite_pose(const OrbitState& o, const sim::Match& m, const OrbitGround& ground_at, u32 slot, f32 t) {
  SatPose pose;
  if (slot >= m.units.size()) return pose;
  const sim::Unit& u = m.units[slot];
  const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
  if (sat == nullptr) return pose;
  auto ground = [&](f32 x, f32 z) { return std::max(ground_at(x, z), 0.0f); };
  const auto shown = o.sats.find(sim::unit_id_of(m, slot));
  f32 x = shown != o.sats.end() ? shown->second.first : static_cast<f32>(sat->x);
  f32 z = shown != o.sats.end() ? shown->second.second : static_cast<f32>(sat->y);
  f32 y = ground(x, z) + 16.0f + 0.6f * std::sin(0.01f * x + 0.4f * t);
  // A satellite whose beam is running hangs toward the beam's head.
  const auto strike = std::find_if(m.space->orbital_strikes.begin(), m.space->orbital_strikes.end(), [&](const sim::Sweep& s) {
    return s.satellite && *s.satellite == slot && !s.path.empty();
  });
  if (strike != m.space->orbital_strikes.end()) {
    const f32 e = static_cast<f32>(strike->step);
    const auto [head, tile] = strike_head(m, *strike, e);
    (void)tile;
    const f32 k = 0.3f * std::min(e / 5.0f, 1.0f);
    const f32 hy = ground(head.first, head.second);
    x += k * (head.first - x), z += k * (head.second - z), y += k * (hy - y);
  }
  pose.x = x, pose.y = y, pose.z = z;
  pose.yaw = std::atan2(static_cast<f32>(sat->vy), static_cast<f32>(sat->vx));
  pose.mesh = sat->kind == sim::SatKind::Beam ? Mesh::SatBeam : Mesh::SatLaser;
  return pose;
}

void push_laser_beam(std::vector<Instance>& out, std::span<const Vec3> points, f32 width, f32 strength, bool taper,
                     HeadBoost boost) {
  if (points.size() < 2) return;
  std::vector<f32> lengths;
  f32 total = 0;
  for (usize i = 1; i < points.size(); ++i) {
    const Vec3 a = points[i - 1], b = points[i];
    lengths.push_back(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)));
    total += lengths.back();
  }
  if (!(strength > 0.0f && width > 0.0f && total > 0.001f)) return;
  auto point_at = [&](f32 s) {
    for (usize i = 0; i < lengths.size(); ++i) {
      if (s <= lengths[i] || i + 1 == lengths.size()) {
        const Vec3 a = points[i], b = points[i + 1];
        const f32 k = lengths[i] > 0.0f ? std::min(s / lengths[i], 1.0f) : 0.0f;
        return Vec3{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
      }
      s -= lengths[i];
    }
    return points.back();
  };
  struct Layer {
    Rgba4 colour;
    f32 k, w;
  };
  static constexpr std::array<Layer, 4> LAYERS{{{{0.9f, 0, 0, 0}, 0.8f, 1.0f},
                                                {{1.0f, 0, 0, 0}, 0.72f, 0.62f},
                                                {{1.0f, 0.16f, 0.1f, 0}, 0.7f, 0.3f},
                                                {{1.0f, 0.85f, 0.8f, 0}, 0.85f, 0.08f}}};
  const f32 least = total / 200.0f;
  for (const Layer& layer : LAYERS) {
    const f32 h = width * layer.w, gain = boost.gain * layer.w;
    const f32 through = std::max(1.0f - clamp01(layer.k * strength), 0.0001f);
    for (f32 s = 0; s <= total;) {
      const f32 t = s / total;
      f32 u;
      if (taper) {
        const f32 v = clamp01(t / 0.15f);
        u = (0.12f + 0.88f * orbit_draw_smooth(v)) * h;
      } else {
        u = (1.0f - 0.45f * clamp01(t)) * h;
      }
      if (boost.on) u = std::max(u, clamp01(1.0f - t / boost.length) * gain);
      const f32 step = std::max({u * 0.3f, least, 0.02f}), r = std::max(u, step);
      const f32 a = 1.0f - std::pow(through, step / std::max(2.0f * r, 0.0001f));
      out.push_back(world_mesh(Mesh::Blast, point_at(std::clamp(s, 0.0f, total)), 0, with_alpha(layer.colour, a), r));
      s += step;
    }
  }
}

void draw_strike(const OrbitState& o, const sim::Match& m, const OrbitGround& ground_at, const sim::Sweep& strike,
                 f32 age, f32 t, f32 alpha, f32 c, std::vector<Instance>& out, std::vector<render::WorldLine>& lines) {
  const u32 n = static_cast<u32>(strike.path.size());
  if (n == 0) return;
  const sim::TileMap& map = *m.map;
  auto ground = [&](f32 x, f32 z) { return std::max(ground_at(x, z), 0.0f); };
  const u32 last = n - 1;
  const auto [h, l] = strike_head(m, strike, age);
  const f32 gh = ground(h.first, h.second);
  const f32 after = std::max((age - 60.0f) / 10.0f, 0.0f);
  const f32 fade_trail = clamp01(1.0f - after / 3.0f), fade_beam = clamp01(1.0f - after / 0.3f);
  const f32 big_g = age / 10.0f, rise = orbit_draw_smooth(clamp01(4.0f * big_g));
  const f32 flicker = 0.12f * std::sin(22.0f * t + h.first) + 0.88f;
  const f32 fx = static_cast<f32>(strike.from_x), fz = static_cast<f32>(strike.from_y);

  if (fade_beam > 0.0f) {
    Vec3 source{fx, ground(fx, fz) + (strike.from_high ? 16.0f : 2.4f * c), fz};
    if (strike.from_high && strike.satellite && *strike.satellite < m.units.size() &&
        m.units[*strike.satellite].alive && m.units[*strike.satellite].kind == UnitKind::Satellite) {
      const SatPose p = satellite_pose(o, m, ground_at, *strike.satellite, t);
      if (p.mesh) source = {p.x, p.y, p.z};
    }
    // A Wanderburg's gun: the beam leaves its muzzle along the barrel.
    std::optional<Vec3> barrel;
    f32 gun_scale = 1.7f * c;
    if (!strike.from_high && strike.gun && *strike.gun < m.units.size()) {
      const sim::Unit& g = m.units[*strike.gun];
      if (g.alive && g.kind == UnitKind::Fortress && g.owner == strike.owner) {
        const WanderburgPose p = wanderburg_pose(o, m, ground_at, *strike.gun, c, alpha);
        gun_scale = p.scale;
        const f32 ch = std::cos(p.hull), sh = std::sin(p.hull), ct = std::cos(p.turret), st = std::sin(p.turret);
        const f32 cp = std::cos(p.barrel), sp = std::sin(p.barrel);
        const Vec3 mount{p.x - 0.35f * p.scale * ch + 0.1f * p.scale * ct, p.h + 1.85f * p.scale + 0.6f * p.scale,
                         p.z - 0.35f * p.scale * sh + 0.1f * p.scale * st};
        const f32 reach = (1.5f - p.recoil) * p.scale;
        source = {mount.x + reach * cp * ct, mount.y + reach * sp, mount.z + reach * cp * st};
        barrel = Vec3{cp * ct, sp, cp * st};
      }
    }
    const f32 kw = strike.from_high ? 3.4f : 2.4f * c / 1.6f;
    const f32 width = (0.65f * rise + 0.35f) * kw * fade_beam;
    const f32 intensity = (0.6f * fade_beam + 0.4f) * flicker * rise;
    const Vec3 head{h.first, gh, h.second};
    if (strike.from_high) {
      const f32 mx = source.x + 0.875f * (h.first - source.x), mz = source.z + 0.875f * (h.second - source.z);
      const Vec3 bend{mx, ground(mx, mz) + 8.0f, mz};
      const HeadBoost highlight = o.marked_realms.contains(strike.owner) ? HeadBoost{true, 0.5f * width, 0.15f} : HeadBoost{};
      const std::array<Vec3, 2> upper{source, bend}, lower{bend, head};
      push_laser_beam(out, upper, 0.22f * width, intensity, false, highlight);
      push_laser_beam(out, lower, width, intensity, false, {});
    } else if (barrel) {
      const Vec3 d = *barrel;
      const f32 lh = std::max(std::hypot(d.x, d.z), 0.3f);
      const f32 along = ((h.first - source.x) * d.x + (h.second - source.z) * d.z);
      const f32 k = std::min(1.5f * gun_scale, std::max(0.0f, 0.5f * along / lh)) / lh;
      const std::array<Vec3, 3> beam{source, Vec3{source.x + k * d.x, source.y + k * d.y, source.z + k * d.z}, head};
      push_laser_beam(out, beam, width, intensity, true, {});
    } else {
      const Vec3 near{h.first + 0.14f * (source.x - h.first), source.y, h.second + 0.14f * (source.z - h.second)};
      const std::array<Vec3, 2> beam{near, head};
      push_laser_beam(out, beam, width, intensity, false, {});
    }
    if (strike.from_high && big_g < 0.4f) {
      const f32 k = 1.0f - big_g / 0.4f;
      out.push_back(world_mesh(Mesh::Blast, source, 0, {1.0f, 0.4f, 0.3f, -6.0f * k * k}, 1.1f));
    } else if (barrel && big_g < 0.3f) {
      const f32 k = 1.0f - big_g / 0.3f;
      out.push_back(world_mesh(Mesh::Blast, source, 0, {1.0f, 0.4f, 0.3f, -6.0f * k * k}, 0.35f * gun_scale));
    }
    const f32 b = 0.12f * flicker + 0.94f, q = 0.7f * rise + 0.3f;
    out.push_back(world_mesh(Mesh::Blast, {h.first, gh + 0.6f * fade_beam, h.second}, 0, {1.0f, 0.12f, 0.04f, 0.28f * rise},
                             4.6f * b * fade_beam * q));
    out.push_back(world_mesh(Mesh::Blast, {h.first, gh + 1.1f * fade_beam, h.second}, 0, {1.0f, 0.35f, 0.1f, 0.34f * rise},
                             2.8f * b * fade_beam * q));
    out.push_back(world_mesh(Mesh::Blast, {h.first, gh + 1.5f * fade_beam, h.second}, 0, {1.0f, 0.9f, 0.8f, 0.55f * rise},
                             1.4f * b * fade_beam * q));
    for (u32 j = 0; j < 4; ++j) {
      const f32 r = 1.0f - clamp01(view::orbit_parts::fract(1.5f * t + static_cast<f32>(j) / 4.0f));
      out.push_back(world_mesh(Mesh::Marker, {h.first, gh + 0.3f, h.second}, 0,
                               {1.0f, 0.14f, 0.06f, 0.8f * r * r * fade_beam * rise}, 6.0f + 26.0f * (1.0f - r * r * r)));
    }
  }

  // The burns behind the head, the newest first.
  const f32 fn = static_cast<f32>(n);
  for (i64 tile = l; tile >= 0; --tile) {
    const f32 strength = 1.0f - (age - 60.0f * static_cast<f32>(tile) / fn) / 20.0f;
    if (strength <= 0.0f) break;
    const f32 k = std::min(strength, 1.0f);
    const auto [x, z] = view::orbit_parts::centre_of(map, strike.path[static_cast<usize>(tile)]);
    out.push_back(world_mesh(Mesh::Blast, {x, ground(x, z) + 0.1f, z}, 0,
                             {1.0f, 0.7f * k * k + 0.18f, 0.45f * k * k * k + 0.05f, 0.7f * k}, 0.9f * k + 0.8f));
  }

  // Sparks: the same for the same strike from frame to frame.
  auto r = [](u32 x) { return static_cast<f32>(lowbias32(x) % 65536u) / 65535.0f; };
  const u32 h0 = (u32{strike.owner} << 20) ^ (strike.path[0] * 0x2c1b3c6du) ^ strike.path[last];
  for (u32 k = 0; k < 24; ++k) {
    const f32 phase = 0.6f * r(h0 ^ (k * 0x9e3779b9u));
    const f32 cycle = std::floor((big_g + phase) / 0.6f);
    const f32 birth = 0.6f * cycle - phase;
    if (!(birth >= 0.0f && birth < 6.0f)) continue;
    const f32 k0 = std::min(std::max(10.0f * birth, 0.0f) * fn / 60.0f, static_cast<f32>(last));
    const u32 mm = cycle >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<u32>(std::max(cycle, 0.0f));
    const u32 h2 = lowbias32(h0 ^ lowbias32(mm * 7919u + k));
    const f32 at = std::max(k0 - r(h2) * std::min(k0, 4.0f), 0.0f);
    const f32 u = clamp01((big_g - birth) / 0.6f);
    const f32 theta = TAU * r(h2 ^ 1u), radius = u * (6.0f * r(h2 ^ 2u) + 2.0f);
    const f32 lift = 4.0f * (1.0f - u) * u * (3.0f * r(h2 ^ 3u) + 2.0f);
    const auto [px, pz] = path_point(map, strike.path, at);
    out.push_back(world_mesh(Mesh::Blast, {px + radius * std::cos(theta), ground(px, pz) + 0.3f + lift, pz + radius * std::sin(theta)}, 0,
                             {1.0f, 0.78f - 0.45f * u, 0.22f - 0.18f * u, 0.98f * (1.0f - u * u)}, 0.24f - 0.1f * u));
  }

  // Smoke over the head tile and every second tile behind it.
  for (i64 tile = l, count = 0; tile >= 0 && count < 24; tile -= 2, ++count) {
    const f32 since = (age - 60.0f * static_cast<f32>(tile) / fn) / 10.0f;
    if (!(since > 0.0f)) continue;
    const f32 k = clamp01((since - 2.0f) * 0.25f);
    const auto [x, z] = view::orbit_parts::centre_of(map, strike.path[static_cast<usize>(tile)]);
    out.push_back(world_mesh(Mesh::Soot, {x, ground(x, z) + 0.8f + 1.6f * k, z}, 0,
                             {0.5f, 0.44f, 0.4f, (0.2f - 0.06f * k) * std::min(since / 0.4f, 1.0f) * fade_trail}, 2.2f + 2.5f * k));
  }

  // The path still ahead.
  if (age <= 60.0f && l < n) {
    for (u32 i = l; i + 2 < n; i += 2) {
      const auto [ax, az] = view::orbit_parts::centre_of(map, strike.path[i]);
      const auto [bx, bz] = view::orbit_parts::centre_of(map, strike.path[i + 2]);
      lines.push_back({{ax, ground(ax, az) + 0.5f, az}, {bx, ground(bx, bz) + 0.5f, bz}, {1.0f, 0.3f, 0.24f, 0.5f}});
    }
  }
}

// In this order: satellites, Wanderburgs, the aim's preview, the viewer's
// Wanderburg's reach, announced strikes, then the effect lists, strikes and beams.
void draw_orbit_frame(const OrbitState& o, const sim::Match& m, const OrbitGround& ground, f32 t, f32 alpha,
                      f32 unit_scale, const OrbitColour& colour, std::vector<Instance>& instances,
                      std::vector<render::WorldLine>& lines) {
  OrbitDrawDraw d{.o = o, .m = m, .ground_at = ground, .t = t, .alpha = alpha, .s = unit_scale, .out = instances, .lines = lines};
  draw_satellites(d, colour);
  draw_wanderburgs(o, m, ground, t, alpha, unit_scale, colour, instances, lines);
  draw_aim_preview(d);
  draw_own_reach(d);
  draw_announced_strikes(d);
  draw_jams(d, colour);
  draw_wrecks(d);
  draw_ruins(d);
  draw_salvos(d);
  draw_sat_wrecks(d);
  draw_climbs(d);
  const f32 a = clamp01(alpha);
  for (const sim::Sweep& s : m.space->orbital_strikes)
    if (!s.path.empty())
      draw_strike(o, m, ground, s, std::max(static_cast<f32>(s.step) - 1.0f + a, 0.0f), t, alpha, unit_scale, instances, lines);
  for (const Afterglow& g : o.afterglows)
    draw_strike(o, m, ground, g.strike, static_cast<f32>(m.tick - g.tick) + a + 59.0f, t, alpha, unit_scale, instances, lines);
  draw_beams(d);
}

}  // namespace wq::view
