// Route bands and the structures near a route (see route_band.h).

#include "wq_view/orbit/route_band.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_view/draw/marks.h"

namespace wq::view {
namespace {

using render::Mesh;
using sim::UnitKind;
using Colour = std::array<f32, 4>;

bool listed_kind(UnitKind k) {
  switch (k) {
    case UnitKind::City: case UnitKind::Port: case UnitKind::DefensePost: case UnitKind::MissileSilo:
    case UnitKind::SamLauncher: case UnitKind::Factory: case UnitKind::Airport: case UnitKind::Reactor:
    case UnitKind::Laboratory: case UnitKind::LaunchPad:
      return true;
    default:
      return false;
  }
}

std::optional<u32> level_of(const sim::Unit& u) {
  if (const auto* s = u.data.get_if<sim::UnitData::Structure>()) return s->level;
  if (const auto* f = u.data.get_if<sim::UnitData::Fortress>()) return f->level;
  return std::nullopt;
}

template <class Take>
void near_walk(const sim::Match& m, u16 realm, std::span<const u32> tiles, f64 radius, Take take) {
  for (const sim::Unit& u : m.units) {
    if (!u.alive || !listed_kind(u.kind) || u.owner != realm) continue;
    if (std::any_of(tiles.begin(), tiles.end(), [&](u32 t) { return sim::tile_distance(*m.map, u.tile, t) <= radius; }))
      take(u);
  }
}

}  // namespace

std::vector<NearStructure> structures_near_tiles(const sim::Match& m, u16 realm, std::span<const u32> tiles, f64 radius) {
  std::vector<NearStructure> out;
  near_walk(m, realm, tiles, radius, [&](const sim::Unit& u) { out.push_back({u.tile, true}); });
  return out;
}

std::vector<NearStructure> armed_structures_near_tiles(const sim::Match& m, u16 realm, std::span<const u32> tiles,
                                                       f64 radius, bool all_armed) {
  std::vector<NearStructure> out;
  near_walk(m, realm, tiles, radius, [&](const sim::Unit& u) {
    const bool armed_kind = u.kind == UnitKind::DefensePost || u.kind == UnitKind::MissileSilo ||
                            u.kind == UnitKind::SamLauncher || u.kind == UnitKind::Airport;
    if (all_armed || armed_kind) {
      out.push_back({u.tile, true});
    } else if (const std::optional<u32> level = level_of(u); level && *level >= 2) {
      out.push_back({u.tile, false});
    }
  });
  return out;
}

void push_tile_marker(const sim::Match& m, const GroundHeight& ground, std::vector<render::Instance>& out, u32 tile,
                      f32 size, Colour colour) {
  const f32 x = static_cast<f32>(tile % m.map->width) + 0.5f, z = static_cast<f32>(tile / m.map->width) + 0.5f;
  const render::Vec3 at{x, std::max(ground(x, z), 0.0f) + 0.25f, z};
  out.push_back(world_mesh(Mesh::Marker, at, 0, {0.04f, 0.04f, 0.05f, 0.7f}, 1.06f * size));
  out.push_back(world_mesh(Mesh::Marker, at, 0, {0.04f, 0.04f, 0.05f, 0.7f}, 0.94f * size));
  out.push_back(world_mesh(Mesh::Marker, at, 0, colour, size));
}

void draw_route_band(const sim::Match& m, const GroundHeight& ground, f32 width_scale, const RouteBand& route,
                     std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines) {
  if (route.tiles.empty()) return;
  const u32 w = m.map->width;
  auto centre = [&](u32 t) { return std::pair{static_cast<f32>(t % w) + 0.5f, static_cast<f32>(t / w) + 0.5f}; };
  auto lifted = [&](f32 x, f32 z) { return render::Vec3{x, std::max(ground(x, z), 0.0f) + 0.8f, z}; };
  const bool hi = route.highlight;
  const Colour core = hi ? Colour{1.0f, 0.93f, 0.62f, 0.95f} : Colour{1.0f, 0.72f, 0.66f, 0.95f};
  const Colour body = hi ? Colour{1.0f, 0.55f, 0.12f, 0.95f} : Colour{1.0f, 0.25f, 0.2f, 0.95f};
  const Colour edge{0.04f, 0.04f, 0.05f, 0.7f};
  for (usize k = 1; k < route.tiles.size(); ++k) {
    const auto [ax, az] = centre(route.tiles[k - 1]);
    const auto [bx, bz] = centre(route.tiles[k]);
    const f32 length = std::hypot(bx - ax, bz - az);
    if (length > 12.0f) continue;  // the route jumps here
    const f32 d = std::max(length, 0.001f);
    const f32 nx = (az - bz) / d, nz = (bx - ax) / d;
    for (int i = -6; i <= 6; ++i) {
      const f32 f = static_cast<f32>(i) * 0.05f * width_scale;
      const int a = std::abs(i);
      lines.push_back({lifted(ax + f * nx, az + f * nz), lifted(bx + f * nx, bz + f * nz), a <= 1 ? core : a <= 4 ? body : edge});
    }
  }
  push_tile_marker(m, ground, instances, route.tiles.front(), 1.5f, body);
  for (const NearStructure& s : route.structures)
    push_tile_marker(m, ground, instances, s.tile, 2.2f,
                     s.armed ? Colour{1.0f, 0.18f, 0.12f, 0.95f} : Colour{1.0f, 0.72f, 0.2f, 0.95f});
}

}  // namespace wq::view
