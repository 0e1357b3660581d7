#pragma once
// The terrain's chunks as the frame recording draws them: the frame's draw list over
// the "terrain chunk indices" buffer.

#include <vector>

#include "wq_base/types.h"

namespace wq::render {

// One chunk drawn this frame, nearest first.
struct ChunkDraw {
  u32 first_index = 0;
  u32 end_index = 0;
  i32 base_vertex = 0;
  u32 instance = 0;  // the instance word the vertex stage reads
  f32 distance = 0.0f;
};

struct ChunkSet {
  u32 chunk_count = 0;
  u32 index_count = 0;
  std::vector<ChunkDraw> draws;  // this frame's
  u64 triangles_drawn = 0;       // this frame's
};

}  // namespace wq::render
