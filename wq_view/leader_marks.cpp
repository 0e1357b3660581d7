#include "wq_view/leader_marks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {

namespace {

constexpr f32 PROTECTION_RADIUS = 2.6f;

render::Vec3 leader_mark_point(const sim::Match& m, const GroundHeight& ground, u32 tile, f32 lift) {
  const sim::TileMap& map = *m.map;
  const f32 x = static_cast<f32>(map.x_of(tile)) + 0.5f, z = static_cast<f32>(map.y_of(tile)) + 0.5f;
  return {x, std::max(ground(x, z), 0.0f) + lift, z};
}

}  // namespace

void draw_leader_marks(const sim::Match& m, f32 now, f32 stroke, const GroundHeight& ground,
                       std::vector<render::Instance>& out) {
  const f32 width = std::max(1.6f * stroke, 0.4f);
  for (const sim::LeaderRecord& entry : m.leaders) {
    if (entry.realm >= m.players.size()) continue;
    const sim::Realm& realm = m.players[entry.realm];
    if (!realm.seated || !realm.alive) continue;
    const ui::Rgba c = ui::realm_colour(realm);
    if (m.tick < entry.tick)
      if (const std::optional<u32> tile = sim::leader_out_tile(m, entry.realm)) {
        const f32 pulse = 0.55f + 0.25f * std::sin(3.0f * now);
        out.push_back(world_mesh(render::Mesh::Disc, leader_mark_point(m, ground, *tile, 0.12f), 0,
                                 {c[0], c[1], c[2], 0.22f}, PROTECTION_RADIUS));
        out.push_back(render::Instance::ring(leader_mark_point(m, ground, *tile, 0.18f),
                                             {c[0] + (1 - c[0]) * 0.35f, c[1] + (1 - c[1]) * 0.35f,
                                              c[2] + (1 - c[2]) * 0.35f, pulse},
                                             PROTECTION_RADIUS, width));
      }
    if (entry.mourning_until > m.tick) {
      std::optional<u32> rise = sim::best_city_of(m, entry.realm);
      if (!rise) rise = sim::leader_bunker_of(m, entry.realm);
      if (!rise) continue;
      const f32 left = std::clamp(static_cast<f32>(entry.mourning_until - m.tick) /
                                      static_cast<f32>(sim::LEADER_MOURNING_TICKS),
                                  0.0f, 1.0f);
      out.push_back(world_mesh(render::Mesh::Disc, leader_mark_point(m, ground, *rise, 0.12f), 0,
                               {0.05f, 0.05f, 0.06f, 0.5f}, 3.0f));
      out.push_back(render::Instance::ring(leader_mark_point(m, ground, *rise, 0.18f), {c[0], c[1], c[2], 0.8f},
                                           2.0f + 4.0f * left, width));
    }
  }
}

}  // namespace wq::view
