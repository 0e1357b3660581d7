// The Seilbahn cables (see cables.h).

#include "wq_view/paths/cables.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_view/draw/marks.h"

namespace wq::view {
namespace {

using render::Mesh;
using render::Vec3;

constexpr f32 SAG = 12.5f;  // 3.125 at the middle
constexpr f32 STATION_HEIGHT = 1.845f;

// 0..1; a place that is not a number counts as 0.
f32 unit_clamp(f32 v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

struct Cable {
  f32 ax = 0, az = 0, dx = 0, dz = 0, ha = 0, hb = 0;
  // The height of the exact curve at a parameter.
  f32 curve(f32 s) const { return ha + s * (hb - ha) - SAG * s * (1.0f - s); }
  // The drawn cable: the curve at every fifth, straight between.
  f32 height(f32 s) const {
    const f32 k = std::clamp(std::floor(5.0f * s), 0.0f, 4.0f);
    const f32 s0 = k / 5.0f, s1 = (k + 1.0f) / 5.0f;
    return curve(s0) + (s - s0) / (s1 - s0) * (curve(s1) - curve(s0));
  }
  Vec3 point(f32 s) const { return {ax + s * dx, height(s), az + s * dz}; }
};

}  // namespace

std::vector<u32> cable_stops(const sim::Match& m, const sim::PostLink& link) {
  const sim::TileMap& map = *m.map;
  std::vector<u32> stops{link.a};
  const f64 span = sim::tile_distance(map, link.a, link.b);
  for (const f64 mark : {30.0, 60.0}) {
    if (span <= mark) break;
    std::optional<u32> best;
    f64 best_off = 0.0;
    for (const u32 t : link.tiles) {
      const f64 off = std::abs(sim::tile_distance(map, link.a, t) - mark);
      if (!best || off < best_off || (off == best_off && t < *best)) best = t, best_off = off;
    }
    if (best) stops.push_back(*best);
  }
  if (stops.back() != link.b) stops.push_back(link.b);
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  return stops;
}

void draw_cable_lines(const sim::Match& m, const std::function<f32(f32, f32)>& ground, f32 s, bool detailed,
                      std::vector<render::Instance>& out, std::vector<render::WorldLine>& lines) {
  const sim::TileMap& map = *m.map;
  const auto centre = [&](u32 t) {
    return std::array<f32, 2>{static_cast<f32>(t % map.width) + 0.5f, static_cast<f32>(t / map.width) + 0.5f};
  };
  for (const sim::PostLink& link : m.trenches) {
    if (!link.cable) continue;
    const std::vector<u32> stops = cable_stops(m, link);
    const auto [ax, az] = centre(link.a);
    const auto [bx, bz] = centre(link.b);
    Cable c{ax, az, bx - ax, bz - az, ground(ax, az) + STATION_HEIGHT * s, ground(bx, bz) + STATION_HEIGHT * s};
    const f32 length2 = c.dx * c.dx + c.dz * c.dz;
    std::vector<f32> places;
    for (const u32 stop : stops) {
      const auto [x, z] = centre(stop);
      places.push_back(unit_clamp(((x - ax) * c.dx + (z - az) * c.dz) / length2));
    }

    // Lift the whole cable until it clears the ground by the unit scale everywhere sampled.
    std::vector<f32> samples = places;
    const u32 n = std::max(static_cast<u32>(std::ceil(4.0f * std::max(std::abs(c.dx), std::abs(c.dz)))), 1u);
    for (u32 i = 0; i <= n; ++i) samples.push_back(static_cast<f32>(i) / static_cast<f32>(n));
    f32 lift = 0.0f;
    for (const f32 t : samples) {
      const Vec3 p = c.point(t);
      lift = std::max(lift, ground(p.x, p.z) + s - p.y);
    }
    c.ha += lift;
    c.hb += lift;

    for (const f32 t : places) {
      const Vec3 p = c.point(t);
      const f32 floor = ground(p.x, p.z);
      out.push_back(world_mesh(detailed ? Mesh::Pylon : Mesh::Mast, {p.x, floor, p.z}, 0, {0.57f, 0.6f, 0.63f, 1.0f},
                               (p.y - floor) / (detailed ? 1.305f : 1.2f)));
    }
    for (u32 j = 0; j < 5; ++j)
      lines.push_back({c.point(static_cast<f32>(j) / 5.0f), c.point(static_cast<f32>(j + 1) / 5.0f), {0.23f, 0.25f, 0.27f, 0.95f}});
    if (detailed)
      out.push_back(world_mesh(Mesh::Gondola, {ax + 0.5f * c.dx, c.ha + 0.5f * (c.hb - c.ha) - 3.0f - 0.48f * s, az + 0.5f * c.dz},
                               0, {1, 1, 1, 1}, s));
  }
}

}  // namespace wq::view
