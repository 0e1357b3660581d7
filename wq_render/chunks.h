#pragma once
// The terrain's chunks: the ground grid (one vertex at each tile centre, vertex index =
// tile index) cut into squares of 128 quads a side, each drawable at four levels of
// detail (every 1st, 2nd, 4th or 8th vertex) as u32 triangle strips with restarts. Each
// frame the levels are chosen from the distance and a screen-error tolerance, chunks
// outside the view are culled, and every drawn chunk learns which neighbours are drawn
// coarser, so that the vertex stage can move its border vertices onto theirs.

#include <array>
#include <functional>
#include <vector>

#include "wq_base/types.h"

namespace wq::render {

// Chunk side in quads; the terrain program has the same constant.
inline constexpr u32 CHUNK = 128;
inline constexpr u32 CHUNK_LEVELS = 4;
inline constexpr u32 STRIP_RESTART = 0xFFFFFFFFu;
// Height of the view at distance 1 with the 45 degree field of view (2 tan 22.5°).
inline constexpr f32 VIEW_HEIGHT_AT_ONE = 0.82842714f;

// The screen-error tolerance of each terrain detail setting, in pixels: "Full", "High",
// "Medium", "Low", "Coarse". (This is the terrain's level of detail, not the ground
// level Full/Mobile/Budget of the terrain program.)
inline constexpr std::array<f32, 5> TERRAIN_DETAIL_TOLERANCE = {0.0f, 1.0f, 2.0f, 4.0f, 6.0f};

// One chunk drawn this frame, nearest first.
struct ChunkDraw {
  u32 first_index = 0;
  u32 end_index = 0;
  i32 base_vertex = 0;  // 128 × (column + row × map width)
  // Bits 0-7 the column, 8-15 the row, then the level of each neighbour drawn coarser
  // (0 where none), two bits each: 16-17 left, 18-19 right, 20-21 top, 22-23 bottom.
  u32 instance = 0;
  f32 distance = 0.0f;  // eye to the chunk's box
};

// The strips of one chunk size, shared by every chunk of that size.
struct ChunkShape {
  std::array<std::array<u32, 2>, CHUNK_LEVELS> ranges{};  // per level: first index, end index
  std::array<u32, CHUNK_LEVELS> triangles{};
  u32 span_x = 0;
  u32 span_y = 0;
};

struct Chunk {
  std::array<f32, 6> box{};  // min x, y, z, max x, y, z
  std::array<f32, CHUNK_LEVELS> errors{};  // world units; level 0 is 0, never falling
  u8 shape = 0;
  u8 level = 0;  // this frame's (the last frame's until chosen again)
};

struct ChunkSet {
  u32 width = 0;
  u32 height = 0;
  u32 chunk = CHUNK;
  u32 columns = 0;
  u32 rows = 0;
  std::vector<Chunk> chunks;  // row by row
  std::vector<ChunkShape> shapes;
  std::vector<u32> indices;  // relative to a chunk's origin vertex, the map width the row pitch
  u32 chunk_count = 0;
  u32 index_count = 0;
  std::vector<ChunkDraw> draws;  // this frame's
  u64 triangles_drawn = 0;       // this frame's
};

// What a frame's level choice and culling look from.
struct ChunkView {
  std::array<f32, 16> view_proj{};  // column-major
  std::array<f32, 3> eye{};
  f32 focal = 1.0f;       // pixels: the target height (at least 1) / 0.82842714
  f32 tolerance = 0.0f;   // pixels; 0 draws every chunk at full detail
};

// Builds the chunk set of a w × h grid from one height per vertex. Stops the program
// with "map must be at least 2x2", "one height a tile" or
// "{w}x{h} needs more chunks than the instance index holds".
ChunkSet build_chunks(u32 w, u32 h, const std::vector<f32>& heights);

// Chooses every chunk's level, culls against the view and fills the draw list, nearest first.
void choose_chunks(ChunkSet& set, const ChunkView& view);

// Recomputes the boxes and errors of the chunks whose vertices meet the rectangle
// [x0, x1) × [y0, y1), heights from `height_at(x, y)`. Returns how many were refreshed.
u32 refresh_chunks(ChunkSet& set, const std::function<f32(u32, u32)>& height_at, u32 x0, u32 y0, u32 x1, u32 y1);

}  // namespace wq::render
