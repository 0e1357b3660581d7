#pragma once
// The two optional files of a map folder beside its grids: the colour picture of
// the land ("colour.jpg" or "colour.png", the map's realistic look) and
// "climate.bin", the map's own moisture on its coarsest grid. Each is checked
// against the sizes in the folder's manifest; anything missing, unreadable or of
// the wrong size gives none, and the map is then drawn without it.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::game {

// The map's moisture, one byte a cell of the "map16x" grid (4 × 4 tiles of the
// full grid), rows from the top; 0 driest, 255 wettest.
struct ClimateGrid {
  std::vector<u8> moisture;
  u32 width = 0;
  u32 height = 0;
  friend bool operator==(const ClimateGrid&, const ClimateGrid&) = default;
};

// The land's colours, RGBA with rows from the top, covering the full grid at
// half its size, its size or twice its size (0.5, 1 or 2 pixels a tile).
struct ColourPicture {
  std::vector<u8> rgba;
  u32 width = 0;
  u32 height = 0;
  f32 pixels_per_tile = 1.0f;
  friend bool operator==(const ColourPicture&, const ColourPicture&) = default;
};

std::optional<ClimateGrid> read_climate_grid(const std::filesystem::path& folder);
std::optional<ColourPicture> read_colour_picture(const std::filesystem::path& folder);
// A map folder's colour picture: its colour.jpg, else its colour.png, when a file.
std::optional<std::filesystem::path> map_colour_image(const std::filesystem::path& map_folder);

// Makes the picture transparent over the given tiles of a grid of
// `grid_width` × `grid_height` tiles, with a margin of 2 pixels at 2 pixels a
// tile and of 1 otherwise; tiles past the grid's last row are skipped.
void clear_picture_tiles(ColourPicture& picture, u32 grid_width, u32 grid_height, std::span<const u32> tiles);

}  // namespace wq::game
