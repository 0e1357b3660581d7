#pragma once
// The colour map: the map's real colours (RGBA8, display values, alpha 0 where the map
// has sea) as a mip-mapped sRGB texture, each level a 2 × 2 box filter of the one above
// in linear light, built by streaming the picture once.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/gpu/device.h"

namespace wq::render {

// A picture of the map's colours: width × height × 4 bytes, rows from the top.
struct MapPicture {
  u32 width = 0;
  u32 height = 0;
  std::span<const u8> rgba;
};

// Whom the stored colour map was built for; not applicable without one, or when the
// picture has at most one texel a tile.
enum class ColourPhone : u8 { NotApplicable, Phone, Desktop };

struct ColourLevel {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;
};

struct ColourLevels {
  u32 base = 0;                    // the first level kept
  std::vector<ColourLevel> levels; // from the base to the last
};

// Level sizes: each the one above halved (rounded down, at least 1), down to 1 × 1.
std::vector<TargetSize> colour_mip_sizes(u32 width, u32 height);

// The first level uploaded: 1 on a phone when the picture has more than one texel a
// tile and level 1 is at least 2 × 2, else 0; then down past every level wider or taller
// than `max_side` (at most to the last).
u32 colour_base_level(std::span<const TargetSize> sizes, f32 texels_per_tile, bool phone, u32 max_side);

// The levels uploaded for a picture: a phone starts from level 1 when the picture has
// more than one texel a tile and level 1 is at least 2 × 2; a level wider or taller
// than `max_side` is skipped.
ColourLevels build_colour_levels(u32 width, u32 height, std::span<const u8> rgba, f32 texels_per_tile, bool phone,
                                 u32 max_side);

// The "colour" texture (Rgba8UnormSrgb) with every kept level written.
gpu::Texture make_colour_texture(const gpu::Device& device, const gpu::Queue& queue, u32 width, u32 height,
                                 std::span<const u8> rgba, f32 texels_per_tile, bool phone);

}  // namespace wq::render
