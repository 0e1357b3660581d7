// The models of the building paths (see path_models.h).

#include "wq_view/paths/path_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::PickKind;
using sim::UnitKind;
using Rgba = std::array<f32, 4>;

constexpr Rgba PATH_MODELS_TARP{0.52f, 0.52f, 0.5f, 1.0f};

struct Site {
  const sim::Unit& unit;
  const sim::PickEntry& pick;
  u32 tile = 0;
  f32 x = 0, z = 0;
  u32 level = 1;  // the raw level, 1 without one
  bool in_force = false;
};

f32 highest_ground(const PathModelFrame& f, f32 x, f32 z, f32 h) {
  f32 best = f.ground(x, z);
  for (const f32 dx : {-h, h})
    for (const f32 dz : {-h, h}) best = std::max(best, f.ground(x + dx, z + dz));
  return best;
}

// The reach of a path in force while its building is selected or the pointer
// is within its footprint.
void reach_band(const PathModelFrame& f, const Site& s, const sim::Match& m, f32 radius, Rgba colour, f32 footprint,
                std::vector<Instance>& out) {
  if (!s.in_force) return;
  const bool selected = f.selected && *f.selected == sim::unit_id_of(m, static_cast<u32>(&s.unit - m.units.data()));
  const bool hovered =
      f.hover && *f.hover < m.map->tile_count() && sim::tile_distance(*m.map, *f.hover, s.tile) <= footprint + 0.5;
  if (!selected && !hovered) return;
  out.push_back(Instance::band({s.x, f.ground(s.x, s.z) + 0.2f, s.z}, colour, radius, std::max(1.5f * f.stroke, 0.35f)));
}

// Whether a plane of the airport at the tile is away on an airlift drop.
bool plane_away_on_drop(const sim::Match& m, u32 tile) {
  return std::any_of(m.air->drop_records.begin(), m.air->drop_records.end(),
                     [&](const sim::AirliftFlight& d) { return d.from == tile; });
}

struct Heritage {
  PickKind kind;
  Mesh detailed, plain;
  f32 z_low, z_high;  // z offset below level 3 and from it
  f32 scale_detailed, scale_plain, h;
  Rgba colour;
};

f32 heritage_x(PickKind kind, u32 level, bool detailed) {
  switch (kind) {
    case PickKind::Pyramid: {
      if (!detailed) return 1.3f + 1.4f * (1.0f + 0.15f * static_cast<f32>(std::max(level, 1u) - 1));
      static constexpr std::array<f32, 7> LOW{3.1f, 3.1f, 3.55f, 4.0f, 4.0f, 4.45f, 4.45f};
      return level < 7 ? LOW[level] : level < 10 ? 4.9f : 5.35f;
    }
    case PickKind::WingedArmoury: return -0.1f;
    case PickKind::TriremePens: return 1.85f + 0.2f * static_cast<f32>((level >= 3) + (level >= 6));
    case PickKind::BomberWing: return level >= 3 ? 2.2f : 1.9f;
    default: return 1.85f;  // the Parade Square
  }
}

constexpr Heritage HERITAGE[] = {
    {PickKind::Pyramid, Mesh::Pyramid, Mesh::PyramidLow, -0.55f, -0.55f, 1.2800596f, 1.2800596f, 1.2160566f, {1, 1, 1, 1}},
    {PickKind::WingedArmoury, Mesh::WingedHall, Mesh::Drum, 1.55f, 1.85f, 0.82f, 0.82f, 1.2f, {0.95f, 0.15f, 0.16f, 1}},
    {PickKind::TriremePens, Mesh::TriremeSheds, Mesh::Slab, 0.7f, 0.7f, 0.85f, 0.85f, 1.25f, {0.1f, 0.35f, 0.72f, 1}},
    {PickKind::BomberWing, Mesh::Bomber, Mesh::Plane, -0.8f, -0.8f, 0.9f, 0.9f, 1.2f, {0, 0, 0, 1}},
    {PickKind::ParadeSquare, Mesh::ParadeSquare, Mesh::Mast, -0.35f, -0.35f, 1.0736842f, 1.02f, 0.9f, {0.67f, 0.43f, 0.19f, 1}},
};

struct Works {
  PickKind kind;
  Mesh detailed, plain;
  f32 dx_low, dx_high, dy, dz_low, dz_high, scale_detailed;  // detailed figures
  f32 plain_dx, plain_dz, scale_plain;
  Rgba colour;
  f32 reach;  // 0: none shown
};

constexpr Works WORKS[] = {
    {PickKind::FreightHub, Mesh::RailYard, Mesh::Slab, 1.5f, 1.8f, 0, -0.1f, -0.1f, 0.7f, 2.1f, -0.1f, 0.9f, {1.0f, 0.74f, 0.18f, 1}, 0},
    {PickKind::ArmsWorks, Mesh::ArmsHall, Mesh::Drum, -0.1f, -0.1f, 0, 1.25f, 1.55f, 0.7f, -0.1f, 1.85f, 0.85f, {0.58f, 0.6f, 0.62f, 1}, 0},
    {PickKind::Foundry, Mesh::FoundryStack, Mesh::Mast, -1.7f, -2.0f, 0, -1.3f, -1.6f, 0.65f, -1.9f, -1.6f, 0.82f, {1.0f, 0.4f, 0.08f, 1}, 40},
    {PickKind::Observatory, Mesh::ObservatoryDome, Mesh::Dome, -0.5f, -0.5f, 0.335f, 0.02f, 0.02f, 0.65f, 0.0f, -1.9f, 0.9f, {0.95f, 0.95f, 0.92f, 1}, 150},
    {PickKind::PatentOffice, Mesh::PatentHall, Mesh::Slab, 1.35f, 1.35f, 0, 0.05f, 0.05f, 0.68f, 1.95f, 0.05f, 0.85f, {0.16f, 0.17f, 0.19f, 1}, 0},
    {PickKind::SalvageYard, Mesh::ScrapYard, Mesh::Mast, -1.8f, -1.8f, 0, 0.75f, 0.75f, 0.72f, -1.95f, 1.25f, 0.9f, {1.0f, 0.74f, 0.18f, 1}, 0},
};

template <class Row, usize N>
const Row* row_of(const Row (&table)[N], PickKind kind) {
  for (const Row& r : table)
    if (r.kind == kind) return &r;
  return nullptr;
}

// ---- City, Port, Airport and Missile Silo paths

struct BuildingPath {
  PickKind kind;
  Mesh mesh;
  f32 plain_x, plain_z;  // offsets in plain models, times the size
  f32 ring, size;        // the works' and the model's factors in plain models
  f32 x, x_step, z, z_step;  // offsets in detailed models: grow by the step a growth step
  std::optional<Rgba> tint;  // replaces the owner's colour
};

constexpr Rgba GOLD_TINT{1.0f, 0.74f, 0.18f, 1.0f};

const std::array<BuildingPath, 12> BUILDING_PATHS{{
    {PickKind::Garrison, Mesh::Barracks, -1.35f, -0.15f, 1.1f, 0.75f, -1.25f, -0.08f, -0.35f, 0, std::nullopt},
    {PickKind::Exchange, Mesh::ExchangeDome, 1.25f, 0.1f, 1.0f, 0.72f, 0.95f, 0.06f, 0.15f, 0, GOLD_TINT},
    {PickKind::Shelter, Mesh::BlastDoors, 0.0f, 1.35f, 1.0f, 0.68f, -0.05f, 0, 1.15f, 0.05f, Rgba{0.72f, 0.9f, 1.0f, 1}},
    {PickKind::FreePort, Mesh::Cranes, 1.25f, -0.2f, 1.0f, 0.7f, 1.1f, 0, -0.4f, 0, GOLD_TINT},
    {PickKind::HarbourBattery, Mesh::CoastGuns, 0.0f, 1.25f, 1.0f, 0.72f, 0.15f, 0, 1.18f, 0, Rgba{0.12f, 0.12f, 0.13f, 1}},
    {PickKind::NavalYard, Mesh::DryDock, -1.1f, 0.25f, 1.0f, 0.72f, -0.95f, 0, 0.1f, 0, std::nullopt},
    {PickKind::HardenedHangars, Mesh::HangarArches, -1.1f, 0.75f, 1.0f, 0.72f, -1.0f, 0, 0.72f, 0, std::nullopt},
    {PickKind::ForwardStrip, Mesh::SecondRunway, 1.1f, -0.65f, 1.1f, 0.78f, 1.05f, 0, -0.62f, 0, std::nullopt},
    {PickKind::Airlift, Mesh::CargoPlane, 0.9f, 0.85f, 1.0f, 0.62f, 0.82f, 0, 0.86f, 0, std::nullopt},
    {PickKind::FastReload, Mesh::RailLoader, 1.05f, -0.35f, 1.0f, 0.75f, 0.95f, 0, -0.35f, 0, std::nullopt},
    {PickKind::HardenedSilo, Mesh::BlastCap, 0.0f, 1.1f, 1.0f, 0.72f, 0.0f, 0, 0.95f, 0, std::nullopt},
    {PickKind::DeepMagazine, Mesh::MagazineBunker, -1.0f, -0.15f, 1.0f, 0.72f, -0.92f, 0, -0.12f, 0, std::nullopt},
}};

// How far the building has grown, by its kind and level: the detailed models
// move out and grow with it.
u32 growth_step(UnitKind kind, u32 level) {
  switch (kind) {
    case UnitKind::City: {
      static constexpr std::array<u32, 7> LOW{0, 0, 1, 2, 2, 3, 3};
      return level < 7 ? LOW[level] : level < 10 ? 4 : 5;
    }
    case UnitKind::Port: return level < 3 ? 0 : level < 6 ? 1 : 2;
    default: return level < 3 ? 0 : 1;  // the Airport and the Missile Silo
  }
}

// The yaw toward the nearest water tile within 8 tiles (the first of equals in
// row order); 0 with none.
f32 yaw_to_nearest_water(const sim::TileMap& map, u32 tile) {
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  std::optional<std::pair<i64, i64>> best;
  i64 best_d = 0;
  sim::for_tiles_within(map, tile, 8, [&](u32 t) {
    if (map.is_land(t)) return;
    const i64 dx = i64{map.x_of(t)} - cx, dy = i64{map.y_of(t)} - cy;
    const i64 d = dx * dx + dy * dy;
    if (!best || d < best_d) {
      best = std::pair{dx, dy};
      best_d = d;
    }
  });
  return best ? std::atan2(static_cast<f32>(best->second), static_cast<f32>(best->first)) : 0.0f;
}

}  // namespace

Rgba path_owner_colour(const sim::Match& m, u16 realm) {
  if (realm == 0 || realm >= m.players.size()) return {0.6f, 0.6f, 0.6f, 1.0f};
  return ui::realm_colour(m.players[realm]);
}

void push_hint_ring(const sim::TileMap& map, const std::function<f32(f32, f32)>& ground, u32 tile, f32 radius,
                    f32 now, f32 stroke, std::vector<Instance>& out) {
  const f32 x = static_cast<f32>(tile % map.width) + 0.5f, z = static_cast<f32>(tile / map.width) + 0.5f;
  const f32 a = 0.35f + 0.25f * (1.0f + std::sin(2.2f * now));
  out.push_back(Instance::ring({x, ground(x, z) + 0.2f, z}, {1.0f, 0.8f, 0.25f, a}, radius, std::max(1.8f * stroke, 0.35f)));
}

void pick_hint_ring(const sim::Match& m, const PickView& f, std::vector<Instance>& out, UnitKind kind) {
  if (!f.viewer) return;
  const std::optional<u32> tile = pick_hint_site(m, *f.viewer, kind);
  if (!tile) return;
  const f32 factor = kind == UnitKind::City                                                           ? 2.4f
                     : kind == UnitKind::Port || kind == UnitKind::Airport || kind == UnitKind::MissileSilo ? 2.0f
                                                                                                       : 1.8f;
  push_hint_ring(*m.map, f.ground, *tile, factor * f.unit_scale, f.now, f.stroke, out);
}

void pick_marks(EventMarks& marks, const sim::Match& m, const PickView& f,
                              std::vector<Instance>& out) {
  const sim::TileMap& map = *m.map;
  const f32 W = f.stroke;
  const f32 opacity = std::min(1.0f, 2.0f - 2.0f * f.far_fade);
  for (const auto& [tile, pick] : m.picks) {
    const auto row = std::find_if(BUILDING_PATHS.begin(), BUILDING_PATHS.end(),
                                  [&](const BuildingPath& b) { return b.kind == pick.kind; });
    if (row == BUILDING_PATHS.end()) continue;
    const sim::Unit* on = sim::unit_on_tile(m, tile);
    if (on == nullptr || !on->alive || on->kind != sim::pick_building(pick.kind)) continue;
    const auto* st = on->data.get_if<sim::UnitData::Structure>();
    const u32 level = std::max(st != nullptr ? st->level : 1u, 1u);
    const u32 X = growth_step(on->kind, level);
    const f32 w = 1.0f + 0.04f * static_cast<f32>(X);
    const f32 ox = f.detailed ? row->x + row->x_step * static_cast<f32>(X) : row->plain_x;
    const f32 oz = f.detailed ? row->z + row->z_step * static_cast<f32>(X) : row->plain_z;
    const f32 ring = f.detailed ? 1.1f * w : row->ring, size = f.detailed ? 0.72f * w : row->size;
    const f32 s = (f.detailed ? 1.0f + 0.03f * static_cast<f32>(level - 1) : 1.0f) * f.unit_scale;
    const f32 cx = static_cast<f32>(tile % map.width) + 0.5f, cz = static_cast<f32>(tile / map.width) + 0.5f;
    const f32 g = f.ground(cx, cz);
    const f32 x = cx + s * ox, z = cz + s * oz;
    const bool in_force = m.tick >= pick.active_at;
    const bool cracked = m.blast_marks.contains(tile);
    Rgba c = !in_force && pick.tarp ? PATH_MODELS_TARP : row->tint ? *row->tint : path_owner_colour(m, on->owner);
    if (cracked)
      for (usize i = 0; i < 3; ++i) c[i] *= 0.45f;
    c[3] = opacity;
    // An Airlift airport whose plane is out on a drop shows no plane at home.
    const bool plane_away = pick.kind == PickKind::Airlift &&
                            (plane_away_on_drop(m, tile) || plane_away_in_view(marks, tile));
    if (opacity > 0.0f && !plane_away) {
      const f32 yaw = pick.kind == PickKind::HarbourBattery ? yaw_to_nearest_water(map, tile) : 0.0f;
      out.push_back(world_mesh(row->mesh, {x, g, z}, yaw, c, s * size));
    }
    const render::Vec3 at{x, g + 0.2f, z};
    pick_build_ring(pick, in_force, at, s * ring, W, out);
    if (cracked) out.push_back(Instance::ring(at, {1.0f, 0.42f, 0.08f, 0.95f}, 1.25f * s * ring, std::max(1.8f * W, 0.4f)));
    if (in_force && pick.kind == PickKind::Shelter)
      out.push_back(Instance::band(at, {0.72f, 0.9f, 1.0f, 0.86f}, 20.0f, std::max(1.5f * W, 0.35f)));
    if (in_force && pick.kind == PickKind::HarbourBattery) {
      Rgba own = path_owner_colour(m, on->owner);
      own[3] = 0.86f;
      out.push_back(Instance::band(at, own, 80.0f, std::max(1.6f * W, 0.4f)));
    }
    marks.path_tags.push_back({.tile = tile, .x = x, .z = z, .owner = on->owner, .kind = pick.kind});
  }
  for (const UnitKind kind : {UnitKind::City, UnitKind::Port, UnitKind::Airport, UnitKind::MissileSilo})
    pick_hint_ring(m, f, out, kind);
}

void pick_build_ring(const sim::PickEntry& pick, bool in_force, render::Vec3 at, f32 size, f32 stroke,
                     std::vector<Instance>& out) {
  if (in_force) return;
  if (pick.tarp) {
    out.push_back(world_mesh(Mesh::Disc, {at.x, at.y - 0.1f, at.z}, 0, {0.52f, 0.52f, 0.5f, 0.45f}, 1.3f * size));
    return;
  }
  const f32 width = std::max(2.0f * stroke, 0.45f);
  out.push_back(Instance::ring(at, {0.05f, 0.05f, 0.05f, 0.85f}, 1.7f * size, width));
  out.push_back(Instance::band(at, {0.98f, 0.8f, 0.1f, 0.95f}, 1.7f * size, width));
}

void draw_heritage_models(const sim::Match& m, const PathModelFrame& f, std::vector<Instance>& out,
                          std::vector<PickMark>& tags) {
  const f32 S = f.unit_scale;
  const f32 opacity = std::min(1.0f, 2.0f - 2.0f * f.far_fade);
  const auto site_at = [&](u32 tile, const sim::PickEntry& pick) -> std::optional<Site> {
    const sim::Unit* on = sim::unit_on_tile(m, tile);
    if (on == nullptr || !on->alive || on->kind != sim::pick_building(pick.kind)) return std::nullopt;
    const sim::Unit& u = *on;
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    return Site{u, pick, tile, static_cast<f32>(tile % m.map->width) + 0.5f, static_cast<f32>(tile / m.map->width) + 0.5f,
                st != nullptr ? st->level : 1u, sim::part3_pick_live(m, tile, pick.kind)};
  };
  const auto body = [&](const Site& s, const Rgba& own) {
    Rgba c = !s.in_force && s.pick.tarp ? PATH_MODELS_TARP : own;
    c[3] = opacity;
    return c;
  };

  for (const auto& [tile, pick] : m.picks) {
    const Heritage* h = row_of(HERITAGE, pick.kind);
    if (h == nullptr) continue;
    const std::optional<Site> s = site_at(tile, pick);
    if (!s) continue;
    const f32 X = s->x + heritage_x(pick.kind, s->level, f.detailed) * S;
    const f32 Z = s->z + (s->level >= 3 ? h->z_high : h->z_low) * S;
    const f32 y = highest_ground(f, X, Z, h->h * S);
    Rgba own = pick.kind == PickKind::BomberWing ? path_owner_colour(m, s->unit.owner) : h->colour;
    if (pick.kind == PickKind::TriremePens && !f.detailed) own = {0.95f, 0.97f, 1.0f, 1};
    const Rgba c = body(*s, own);
    if (opacity > 0.0f) {
      const f32 scale = (f.detailed ? h->scale_detailed : h->scale_plain) * S;
      const bool away = pick.kind == PickKind::BomberWing && plane_away_on_drop(m, tile);
      if (!away) out.push_back(world_mesh(f.detailed ? h->detailed : h->plain, {X, y, Z}, 0, c, scale));
      if (pick.kind == PickKind::TriremePens && !f.detailed) {
        out.push_back(world_mesh(Mesh::Drum, {X, y + 0.24f * 0.85f * S, Z}, 0, body(*s, h->colour), 0.5f * 0.85f * S));
      }
      if (pick.kind == PickKind::BomberWing && f.detailed)
        out.push_back(world_mesh(Mesh::BomberHangarDoor, {X - 0.85f * S, y, Z - 0.7f * S}, 0, c, 0.9f * S));
    }
    pick_build_ring(pick, s->in_force, {s->x, f.ground(s->x, s->z) + 0.2f, s->z}, h->h * S, f.stroke, out);
    if (pick.kind == PickKind::TriremePens) reach_band(f, *s, m, 60.0f, {0.12f, 0.8f, 0.76f, 0.82f}, h->h * S, out);
    if (pick.kind == PickKind::BomberWing) reach_band(f, *s, m, 150.0f, path_owner_colour(m, s->unit.owner), h->h * S, out);
    tags.push_back({.tile = tile, .x = s->x, .z = s->z, .owner = s->unit.owner, .kind = pick.kind});
  }

  for (const auto& [tile, pick] : m.picks) {
    const Works* w = row_of(WORKS, pick.kind);
    if (w == nullptr) continue;
    const std::optional<Site> s = site_at(tile, pick);
    if (!s) continue;
    const bool high = s->level >= 3;
    const f32 u = f.detailed ? S * (1.0f + 0.03f * static_cast<f32>(std::max(s->level, 1u) - 1)) : S;
    const f32 scale = f.detailed ? w->scale_detailed : w->scale_plain;
    const f32 X = s->x + (f.detailed ? (high ? w->dx_high : w->dx_low) : w->plain_dx) * u;
    const f32 Z = s->z + (f.detailed ? (high ? w->dz_high : w->dz_low) : w->plain_dz) * u;
    const f32 base = f.detailed && pick.kind == PickKind::Observatory ? f.ground(s->x, s->z)
                                                                        : highest_ground(f, X, Z, 1.2f * scale * u);
    const f32 y = base + (f.detailed ? w->dy : 0.0f) * u;
    if (opacity > 0.0f) out.push_back(world_mesh(f.detailed ? w->detailed : w->plain, {X, y, Z}, 0, body(*s, w->colour), scale * u));
    pick_build_ring(pick, s->in_force, {s->x, f.ground(s->x, s->z) + 0.2f, s->z}, 1.2f * u, f.stroke, out);
    if (w->reach > 0.0f) reach_band(f, *s, m, w->reach, {1.0f, 0.74f, 0.18f, 0.82f}, 1.2f * u, out);
    tags.push_back({.tile = tile, .x = s->x, .z = s->z, .owner = s->unit.owner, .kind = pick.kind});
  }
}

}  // namespace wq::view
