#include "wq_view/fronts/selection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_render/meshes.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_view/draw/marks.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;

constexpr f32 SELECTION_PI = std::numbers::pi_v<f32>;
// The relation colour of the viewer's own side.
constexpr std::array<f32, 3> SELECTION_OWN{0.3686f, 0.8902f, 0.4353f};

}  // namespace

void draw_front_selection(const std::optional<FrontSelection>& selection, const sim::Match& m, f32 alpha, f32 stroke,
                          const GroundHeight& ground, const RealmColour& colour, std::vector<Instance>& instances,
                          std::vector<render::WorldLine>& lines) {
  if (!selection || selection->tiles.empty()) return;
  const sim::TileMap& map = *m.map;
  const usize n = map.terrain.size();
  const std::vector<u32>& tiles = selection->tiles;
  auto held = [&](u32 tile) {
    return tile < n && m.tile_owner[tile] == selection->facing &&
           std::binary_search(tiles.begin(), tiles.end(), tile);
  };
  const f32 time = static_cast<f32>(m.tick) + std::min(alpha, 1.0f);
  const f32 pulse = 0.5f + 0.5f * std::sin(2.0f * SELECTION_PI * time / 10.0f);
  const std::array<f32, 4> line{SELECTION_OWN[0], SELECTION_OWN[1], SELECTION_OWN[2], 0.55f + 0.35f * pulse};
  std::array<f32, 4> dot = colour(selection->realm);
  dot[3] = 0.85f;
  auto point = [&](u32 tile, f32 lift) {
    const f32 x = static_cast<f32>(tile % map.width) + 0.5f, z = static_cast<f32>(tile / map.width) + 0.5f;
    return Vec3{x, ground(x, z) + lift, z};
  };
  for (u32 tile : tiles) {
    if (!held(tile)) continue;
    const u32 x = tile % map.width, z = tile / map.width;
    if (x + 1 < map.width && held(tile + 1)) lines.push_back({point(tile, 0.3f), point(tile + 1, 0.3f), line});
    if (z + 1 < map.height && held(tile + map.width))
      lines.push_back({point(tile, 0.3f), point(tile + map.width, 0.3f), line});
    if ((x + z) % 3 == 0) instances.push_back(world_mesh(Mesh::Disc, point(tile, 0.2f), 0, dot, 0.5f * stroke));
  }
}

AttackMarkStyle attack_mark_style(u8 style) {
  switch (style) {
    case 0: return {96, 0.35f};
    case 2: return {24, 0.8f};
    default: return {48, 0.5f};
  }
}

void draw_attack_marks(const sim::Match& m, std::optional<u32> attack, const GroundHeight& ground, f32 time, f32 u,
                       f32 stroke, u8 style, const RealmColour& colour, std::vector<Instance>& instances) {
  if (!attack) return;
  const sim::AttackState* a = sim::attack_by_id(m, *attack);
  if (a == nullptr || a->finished || a->front.empty()) return;
  const sim::TileMap& map = *m.map;
  const AttackMarkStyle look = attack_mark_style(style);
  const usize n = a->front.size();
  const usize step = (n + look.marks - 1) / look.marks;
  const usize count = (n + step - 1) / step;
  const std::array<f32, 4> tint = colour(a->attacker);
  const f32 strength = a->retreating ? 0.5f : 1.0f;
  f64 sx = 0, sz = 0;
  usize k = 0;
  for (auto it = a->front.begin(); it != a->front.end(); ++it, ++k) {
    if (k % step != 0) continue;
    const u32 tile = *it;
    const f32 x = static_cast<f32>(tile % map.width) + 0.5f, z = static_cast<f32>(tile / map.width) + 0.5f;
    sx += x;
    sz += z;
    const f32 i = static_cast<f32>(k / step) / static_cast<f32>(count);
    const f32 wave = time / 20.0f - i;
    const f32 lit = 1.0f - (wave - std::floor(wave));
    instances.push_back(world_mesh(Mesh::Disc, {x, ground(x, z) + 0.25f, z}, 0,
                                   {tint[0], tint[1], tint[2], strength * (0.55f + 0.4f * lit * lit)}, look.size * u));
  }
  const f32 cx = static_cast<f32>(sx / static_cast<f64>(count)), cz = static_cast<f32>(sz / static_cast<f64>(count));
  push_target_ring(instances, {cx, ground(cx, cz) + 0.15f, cz}, {tint[0], tint[1], tint[2], 0.9f * strength},
                   std::max(stroke, 0.3f));
}

}  // namespace wq::view
