#include "wq_view/picking/screen_points.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"
#include "wq_view/view.h"

namespace wq::view {
namespace {

std::optional<render::ScreenPoint> ground_point_on_screen(const View& view, const render::Camera& camera, u32 width,
                                                          u32 height, f32 x, f32 z) {
  return render::project_to_screen(camera, width, height, ground_height_at(view, x, z));
}

}  // namespace

std::optional<ScreenSpan> tile_screen_span(const View& view, const sim::TileMap& map, const render::Camera& camera,
                                           u32 width, u32 height, u32 tile) {
  const f32 x = static_cast<f32>(tile % map.width) + 0.5f, z = static_cast<f32>(tile / map.width) + 0.5f;
  const auto at = ground_point_on_screen(view, camera, width, height, x, z);
  if (!at) return std::nullopt;
  ScreenSpan out{*at, 1.0f};
  if (const auto east = ground_point_on_screen(view, camera, width, height, x + 1.0f, z))
    out.span = std::hypot(east->x - at->x, east->y - at->y);
  return out;
}

void realm_tile_marks(std::vector<RealmTileMark>& out, const View& view, const sim::Match& match,
                      const render::Camera& camera, u32 width, u32 height, u16 realm, u32 kind, u8 style,
                      f32 progress) {
  const std::span<const u32> tiles = sim::border_tiles(match, realm);
  const usize every = std::max<usize>(1, tiles.size() / 1800);
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  const u32 map_width = std::max<u32>(match.map->width, 1);
  for (usize i = 0; i < tiles.size(); i += every) {
    const f32 x = static_cast<f32>(tiles[i] % map_width) + 0.5f, z = static_cast<f32>(tiles[i] / map_width) + 0.5f;
    const auto at = ground_point_on_screen(view, camera, width, height, x, z);
    if (at && at->x > -30.0f && at->y > -30.0f && at->x < w + 30.0f && at->y < h + 30.0f)
      out.push_back({kind, *at, 0.0f, progress, realm, style});
  }
}

}  // namespace wq::view
