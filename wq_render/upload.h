#pragma once
// What reaches the map's textures after its upload: owners and flags as whole rows,
// single rectangles written directly, or batches of rectangles staged through one
// buffer and copied on the GPU; and the map's climate grid.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/gpu/device.h"

namespace wq::render {

// A rectangle of tiles, x1 and y1 exclusive.
struct TileRect {
  u32 x0 = 0;
  u32 y0 = 0;
  u32 x1 = 0;
  u32 y1 = 0;
  friend bool operator==(const TileRect&, const TileRect&) = default;
};

// One staged rectangle waiting to be copied into the owners (target 0) or flags (1) texture.
struct TileCopy {
  u64 offset = 0;
  u32 bytes_per_row = 0;  // a multiple of 256
  u32 x = 0;
  u32 y = 0;
  u32 width = 0;
  u32 height = 0;
  u8 target = 0;
  friend bool operator==(const TileCopy&, const TileCopy&) = default;
};

inline constexpr u8 TILE_TARGET_OWNERS = 0;
inline constexpr u8 TILE_TARGET_FLAGS = 1;

// The staged path's state, one per renderer.
struct TileUploader {
  std::vector<u8> staged;        // rows of the rectangles staged since the last send
  std::vector<TileCopy> copies;  // waiting to be recorded, in staging order
  gpu::Buffer buffer;            // "tile rectangles", absent until first needed; only grows
  u64 buffer_size = 0;
};

// Size of a new staging buffer for `needed` bytes: 1.5 × the need, at least 64 KiB,
// rounded up to a multiple of 4.
u64 staging_buffer_size(u64 needed);

// The map's own moisture: width × height bytes, 0 driest to 255 wettest.
struct MapClimate {
  u32 width = 0;
  u32 height = 0;
  std::span<const u8> moisture;
};

// The "climate" texture (R8Unorm, one mip) with all its rows written.
gpu::Texture make_climate_texture(const gpu::Device& device, const gpu::Queue& queue, u32 width, u32 height,
                                  std::span<const u8> bytes);

}  // namespace wq::render
