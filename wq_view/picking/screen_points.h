#pragma once
// Where tiles and a realm's land show on the screen, through the view's
// renderer and the camera: a tile's centre with its width there, and the marks
// the HUD draws over a realm's border tiles for a whole-realm effect. They read
// the match and the view and change nothing.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"

namespace wq::sim {
struct Match;
struct TileMap;
}  // namespace wq::sim

namespace wq::view {

struct View;

// A tile's centre on the screen and the tile's width there: the distance to the
// point one tile east at its own ground height (1 when that point does not
// project).
struct ScreenSpan {
  render::ScreenPoint at;
  f32 span = 1;
};
// None when the tile's centre does not project (behind the camera).
std::optional<ScreenSpan> tile_screen_span(const View& view, const sim::TileMap& map, const render::Camera& camera,
                                           u32 width, u32 height, u32 tile);

// A mark that the HUD draws over a realm's land (a culture's effect).
struct RealmTileMark {
  u32 kind = 0;
  render::ScreenPoint at;
  f32 span = 0;
  f32 progress = 0;
  u16 realm = 0;
  u8 style = 0;
  friend bool operator==(const RealmTileMark&, const RealmTileMark&) = default;
};
// Marks over the realm's border tiles: every k-th tile of its border in the
// set's order (k = n / 1800, at least 1), from the first, whose centre lies on
// the screen or within 30 pixels outside it.
void realm_tile_marks(std::vector<RealmTileMark>& out, const View& view, const sim::Match& match,
                      const render::Camera& camera, u32 width, u32 height, u16 realm, u32 kind, u8 style,
                      f32 progress);

}  // namespace wq::view
