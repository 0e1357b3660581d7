#pragma once
// Terrain that changes while a match runs (land rising from the sea): the map's new
// bytes are compared with the renderer's kept copy and only what changed is rewritten:
// whole rows of the terrain bytes, a widened rectangle of heights (with the heightfield's
// cells and the chunks over it) and a wider rectangle of shore distances. Owners and
// flags are not touched.

#include <span>

#include "wq_base/types.h"
#include "wq_render/upload.h"

namespace wq::render {

struct Renderer;

struct TerrainPatch {
  u32 chunks_refreshed = 0;
  bool heights_changed = false;
  TileRect heights;  // the tiles whose height may have changed, before widening
  bool coast_changed = false;
  TileRect shore;  // the tiles whose land or ocean bit changed, before widening
  friend bool operator==(const TerrainPatch&, const TerrainPatch&) = default;
};

// Tiles a change of height reaches through the smoothing (and its context).
inline constexpr u32 PATCH_HEIGHT_REACH = 5;
// Tiles a change of the coast reaches through the shore distances (and their context).
inline constexpr u32 PATCH_SHORE_REACH = 136;

// Brings the renderer's map up to date with `bytes` (the whole map, row-major), which may
// differ from the kept copy only in rows [first_row, end_row) (cut at the map's height).
// Without a map it returns at once with nothing changed. Stops the program with
// "terrain has {} bytes, need {}" when fewer than width × height bytes are given.
TerrainPatch apply_terrain_patch(Renderer& renderer, std::span<const u8> bytes, u32 first_row, u32 end_row);

}  // namespace wq::render
