#pragma once
// The ground's height: one smoothed, quantised height per tile, built from the map's
// terrain bytes, and the bilinear surface between tile centres that the terrain and
// instance programs draw and the CPU stands things on.
//
// World frame: x east (tile column), z south (tile row), y up; tile (c, r) covers
// [c, c+1) x [r, r+1) and has its centre at (c + 0.5, r + 0.5).

#include <span>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::render {

// World height of one magnitude step of the terrain; also the cap on coast tiles.
inline constexpr f32 HEIGHT_SCALE = 0.28f;
// World height of one step of the height texture (an eighth of a magnitude step).
inline constexpr f32 HEIGHT_TEXEL_STEP = 0.035f;

// Terrain byte: bit 7 land, bit 5 ocean, bits 0-4 the magnitude (the land's height step).
inline constexpr u8 TERRAIN_LAND_BIT = 0x80;
inline constexpr u8 TERRAIN_OCEAN_BIT = 0x20;
inline constexpr u8 TERRAIN_MAGNITUDE_MASK = 0x1f;

struct Heightfield {
  std::vector<f32> cells;  // width x height, row-major
  u32 width = 0;
  u32 height = 0;
  f32 max_height = 0.0f;  // the largest cell, 0 without cells

  // Needs at least width x height terrain bytes ("terrain has {} bytes, need {}").
  static Result<Heightfield> build(u32 width, u32 height, std::span<const u8> terrain);

  // The cell with both indices clamped into the grid; 0 without cells.
  f32 cell(i64 column, i64 row) const;
  // One byte per tile: the cell in eighths of a magnitude step (the height texture).
  std::vector<u8> texture_bytes() const;
  // The height the GPU sees at a tile inside the grid: its texture byte times `scale`.
  f32 texel_height_at(u32 column, u32 row, f32 scale) const;

  friend bool operator==(const Heightfield&, const Heightfield&) = default;
};

// The height texture's byte for a height: height / 0.28 x 8, rounded half away from
// zero, clamped to 0..255.
u8 height_texel(f32 height);

// Smoothed, quantised heights of a w x h window of tiles (`terrain` and `raw` hold one
// entry per tile of the window, row-major; raw = magnitude x 0.28 on land, 0 on water).
// Coast tiles (land with water among its eight neighbours inside the window) are
// capped at 0.28, before and after each of the two rounds of the 1-4-6-4-1 filter.
std::vector<f32> smooth_heights(u32 w, u32 h, std::span<const u8> terrain, std::span<const f32> raw);

// The bilinear ground height at world point (x, z); flat beyond the border, 0 without cells.
f32 ground_height(const Heightfield& field, f32 x, f32 z);

// ---------------------------------------------------------------------------------
// Shore distances: how far each tile lies from the coast and from the sea, in half tiles
// (3-4 chamfer distances × 2 / 3, 255 meaning that far or more, or no such tile).

// Shore texels a tile; the terrain program has the same constant.
inline constexpr u32 SHORE_TEXEL_PER_TILE = 2;

struct ShoreDistances {
  std::vector<u8> coast;  // land: to the nearest water; water: to the nearest land
  std::vector<u8> sea;    // to the nearest sea tile, 0 on the sea
};

// Sea: water within four tiles of open ocean (ocean water at least four tiles from land).
ShoreDistances shore_distances(u32 w, u32 h, std::span<const u8> terrain);
// The two distances interleaved: coast then sea for each tile (the Full and Mobile coding).
std::vector<u8> shore_texels(u32 w, u32 h, std::span<const u8> terrain);
// The Budget coding of the same texels: red 128 ± the coast distance (compressed above 64,
// + on land, − on water), green the sea distance up to 127 with bit 7 marking a lake.
std::vector<u8> budget_shore_texels(u32 w, u32 h, std::span<const u8> terrain, std::span<const u8> texels);

}  // namespace wq::render
