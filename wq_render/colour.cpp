// The colour map, the palette and the binding of the colour texture.

#include "wq_render/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_base/log.h"
#include "wq_base/numeric.h"
#include "wq_base/numfmt.h"
#include "wq_render/renderer.h"

namespace wq::render {

namespace {

f32 decode_byte(u8 v) {
  const f32 c = static_cast<f32>(v) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// A byte's linear light, looked up: a colour map decodes millions of channels,
// and a power for each was most of its levels' cost.
f32 decode_channel(u8 v) {
  static const std::array<f32, 256> table = [] {
    std::array<f32, 256> t{};
    for (usize i = 0; i < t.size(); ++i) t[i] = decode_byte(static_cast<u8>(i));
    return t;
  }();
  return table[v];
}

u8 encode_channel(f32 v) {
  const f32 c = std::clamp(v, 0.0f, 1.0f);
  const f32 e = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return static_cast<u8>(std::clamp(sat_cast<i32>(std::round(e * 255.0f)), 0, 255));
}

u8 alpha_byte(f32 v) { return static_cast<u8>(std::clamp(sat_cast<i32>(std::round(v * 255.0f)), 0, 255)); }

// One level's accumulator: sums of the rows of the level above until a row is complete.
struct Accumulator {
  u32 width = 0;
  u32 height = 0;
  u32 src_width = 0;
  u32 src_height = 0;
  u32 rows_in = 0;
  u32 row = 0;  // the destination row being filled
  std::vector<f32> sums;
};

}  // namespace

std::vector<TargetSize> colour_mip_sizes(u32 width, u32 height) {
  std::vector<TargetSize> sizes{{width, height}};
  while (sizes.back().width > 1 || sizes.back().height > 1) {
    const TargetSize& s = sizes.back();
    sizes.push_back({std::max(s.width / 2, 1u), std::max(s.height / 2, 1u)});
  }
  return sizes;
}

u32 colour_base_level(std::span<const TargetSize> sizes, f32 texels_per_tile, bool phone, u32 max_side) {
  const usize count = sizes.size();
  u32 base = texels_per_tile > 1.0f && phone && count >= 2 && sizes[1].width >= 2 && sizes[1].height >= 2 ? 1 : 0;
  const u32 side = std::max(max_side, 1u);
  while ((sizes[base].width > side || sizes[base].height > side) && base + 1 < count) ++base;
  return base;
}

ColourLevels build_colour_levels(u32 width, u32 height, std::span<const u8> rgba, f32 texels_per_tile, bool phone,
                                 u32 max_side) {
  const std::vector<TargetSize> sizes = colour_mip_sizes(width, height);
  const u32 count = static_cast<u32>(sizes.size());
  const u32 base = colour_base_level(sizes, texels_per_tile, phone, max_side);

  ColourLevels out;
  out.base = base;
  out.levels.resize(count - base);
  for (u32 l = base; l < count; ++l) {
    out.levels[l - base].width = sizes[l].width;
    out.levels[l - base].height = sizes[l].height;
  }
  if (base == 0) out.levels[0].rgba.assign(rgba.begin(), rgba.begin() + usize{width} * height * 4);
  if (count == 1) return out;

  std::vector<Accumulator> acc(count);  // acc[l] builds level l from level l − 1
  for (u32 l = 1; l < count; ++l) {
    acc[l].width = sizes[l].width;
    acc[l].height = sizes[l].height;
    acc[l].src_width = sizes[l - 1].width;
    acc[l].src_height = sizes[l - 1].height;
    acc[l].sums.assign(usize{sizes[l].width} * 4, 0.0f);
  }
  for (u32 l = base; l < count; ++l) out.levels[l - base].rgba.reserve(usize{sizes[l].width} * sizes[l].height * 4);

  // Feeds one finished row of level l − 1 (linear light) into level l, and so on down.
  std::vector<f32> finished;
  auto feed = [&](auto&& self, u32 l, const std::vector<f32>& src) -> void {
    Accumulator& a = acc[l];
    for (u32 x = 0; x < a.src_width; ++x) {
      const usize d = usize{std::min(x / 2, a.width - 1)} * 4;
      for (usize k = 0; k < 4; ++k) a.sums[d + k] += src[usize{x} * 4 + k];
    }
    ++a.rows_in;
    const bool last_row = a.row + 1 == a.height;
    const u32 rows_needed = last_row ? a.src_height - 2 * a.row : 2;
    if (a.rows_in < rows_needed) return;
    std::vector<f32> row(usize{a.width} * 4);
    for (u32 x = 0; x < a.width; ++x) {
      const u32 cols = x + 1 == a.width ? a.src_width - 2 * x : 2;
      const f32 n = static_cast<f32>(a.rows_in * cols);
      for (usize k = 0; k < 4; ++k) row[usize{x} * 4 + k] = a.sums[usize{x} * 4 + k] / n;
    }
    std::fill(a.sums.begin(), a.sums.end(), 0.0f);
    a.rows_in = 0;
    ++a.row;
    if (l >= base) {
      std::vector<u8>& bytes = out.levels[l - base].rgba;
      for (u32 x = 0; x < a.width; ++x) {
        for (usize k = 0; k < 3; ++k) bytes.push_back(encode_channel(row[usize{x} * 4 + k]));
        bytes.push_back(alpha_byte(row[usize{x} * 4 + 3]));
      }
    }
    if (l + 1 < count) self(self, l + 1, row);
  };

  std::vector<f32> linear(usize{width} * 4);
  for (u32 y = 0; y < height; ++y) {
    const u8* src = rgba.data() + usize{y} * width * 4;
    for (u32 x = 0; x < width; ++x) {
      for (usize k = 0; k < 3; ++k) linear[usize{x} * 4 + k] = decode_channel(src[usize{x} * 4 + k]);
      linear[usize{x} * 4 + 3] = static_cast<f32>(src[usize{x} * 4 + 3]) / 255.0f;
    }
    feed(feed, 1, linear);
  }
  return out;
}

gpu::Texture make_colour_texture(const gpu::Device& device, const gpu::Queue& queue, u32 width, u32 height,
                                 std::span<const u8> rgba, f32 texels_per_tile, bool phone) {
  const ColourLevels built =
      build_colour_levels(width, height, rgba, texels_per_tile, phone, device.limits().max_texture_dimension_2d);
  const ColourLevel& top = built.levels.front();
  if (width > 1)
    log::info("wq_render::renderer::colour", "map colours {} x {} ({} a tile): {} x {} up, from mip {}", width, height,
              fmt_display_f32(texels_per_tile), top.width, top.height, built.base);
  gpu::Texture texture = device.create_texture(
      {.label = "colour",
       .size = {top.width, top.height, 1},
       .mip_level_count = static_cast<u32>(built.levels.size()),
       .format = gpu::TextureFormat::Rgba8UnormSrgb,
       .usage = gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  for (u32 m = 0; m < built.levels.size(); ++m) {
    const ColourLevel& level = built.levels[m];
    queue.write_texture({.texture = texture, .mip_level = m}, level.rgba, {.bytes_per_row = 4 * level.width},
                        {level.width, level.height, 1});
  }
  return texture;
}

// ---------------------------------------------------------------------------------
// The renderer's colour inputs

void Renderer::set_palette(std::span<const std::array<f32, 4>> colours) {
  if (colours.empty()) return;
  const usize n = std::min<usize>(colours.size(), PALETTE_ENTRIES);
  queue.write_buffer(palette, 0, {reinterpret_cast<const u8*>(colours.data()), n * 16});
}

void Renderer::set_colour_map(std::optional<MapPicture> picture, f32 texels_per_tile) {
  if (!map) return;
  const bool accepted = picture && picture->width > 1 && picture->height > 1 &&
                        picture->rgba.size() == usize{picture->width} * picture->height * 4;
  if (accepted) {
    const bool phone = ground_level != GROUND_FULL;
    map->colour_map = make_colour_texture(device, queue, picture->width, picture->height, picture->rgba,
                                          texels_per_tile, phone);
    map->colour_phone = texels_per_tile > 1.0f ? (phone ? ColourPhone::Phone : ColourPhone::Desktop)
                                               : ColourPhone::NotApplicable;
  } else {
    if (!map->colour_map) return;
    map->colour_map.reset();
    map->colour_phone = ColourPhone::NotApplicable;
  }
  bind_colour_texture();
}

void Renderer::bind_colour_texture() {
  if (!map) return;
  if (realistic_look && map->colour_map) {
    if (map->textures.colour == *map->colour_map) return;
    map->textures.colour = *map->colour_map;
  } else {
    if (map->textures.colour && map->textures.colour.width() == 1) return;
    map->textures.colour = colour_placeholder(device, queue);
  }
  rebind_terrain();
}

bool Renderer::colour_map_wants_reload() const {
  if (!map || map->colour_phone == ColourPhone::NotApplicable) return false;
  const bool phone = ground_level != GROUND_FULL;
  return (map->colour_phone == ColourPhone::Phone) != phone;
}

void Renderer::set_realistic_look(bool on) {
  if (on == realistic_look) return;
  realistic_look = on;
  bind_colour_texture();
}

gpu::Texture colour_placeholder(const gpu::Device& device, const gpu::Queue& queue) {
  static constexpr u8 GREY[4] = {128, 128, 128, 255};
  return make_colour_texture(device, queue, 1, 1, GREY, 0.5f, false);
}

}  // namespace wq::render
