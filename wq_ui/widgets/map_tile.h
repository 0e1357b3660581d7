#pragma once
// A map as the player picks it: a framed button with the map's picture in a
// dark well, its title under it, a hover text naming the chosen detail's grid
// size, a hover sound, a click sound and the keyboard's focus ring. The tile
// only reports the click; the caller decides what choosing the map means.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

class Ui;
class Context;

// The map as the tile shows it; none for a map that is not in the bundle.
struct MapTileRecord {
  std::optional<TextureId> picture;  // none: no picture (the grid could not be read)
  u32 picture_width = 1;
  u32 picture_height = 1;
  std::string_view title;
  std::array<std::pair<u32, u32>, 3> grid_sizes{};  // by detail: full, quarter, sixteenth
};

// Where the tile's parts lie at scale `s` with `band` points kept for the title.
struct MapTileGeometry {
  Rect well;
  std::optional<Rect> picture;  // centred in the well, its aspect kept
  u8 frame_radius = 0;
  u8 well_radius = 0;
  friend bool operator==(const MapTileGeometry&, const MapTileGeometry&) = default;
};
MapTileGeometry map_tile_geometry(Rect tile, f32 band, f32 s, std::optional<std::pair<u32, u32>> picture_size);

struct MapTilePaint {
  Color32 fill;
  Stroke outline;
  friend bool operator==(const MapTilePaint&, const MapTilePaint&) = default;
};
MapTilePaint map_tile_paint(bool selected, bool hovered);

// "Quarter · 1000 x 500 tiles".
std::string map_tile_hover_text(u8 resolution, const std::array<std::pair<u32, u32>, 3>& grid_sizes);
// The pan of a sound at a tile: -0.4 at the screen's left to 0.4 at its right.
f32 map_tile_pan(Rect tile, f32 screen_width);

// The sounds the tile asks for this frame.
// The click sound's pan when the tile was clicked; the hover sound is queued by
// the caller's sound queue from the response.
struct MapTileSounds {
  std::optional<f32> click_pan;
};

struct MapTileOutcome {
  Response response;
  MapTileSounds sounds;
};

MapTileOutcome map_tile(Ui& ui, Rect tile, std::string_view map, const std::optional<MapTileRecord>& record,
                        bool selected, u8 resolution, f32 band, f32 s);


}  // namespace wq::ui
