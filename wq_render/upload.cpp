// The map's upload, its climate, the ground level's shore coding, and the owner and flag
// uploads (rows, direct rectangles and staged batches).

#include "wq_render/upload.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_render/renderer.h"

namespace wq::render {

namespace {

using gpu::TextureFormat;
using gpu::TextureUsage;

gpu::Texture map_texture(const gpu::Device& device, const char* label, u32 w, u32 h, TextureFormat format) {
  return device.create_texture({.label = label,
                                .size = {w, h, 1},
                                .format = format,
                                .usage = TextureUsage::CopyDst | TextureUsage::TextureBinding});
}

template <class T>
std::span<const u8> upload_bytes_of(std::span<const T> v) {
  return {reinterpret_cast<const u8*>(v.data()), v.size_bytes()};
}

void write_whole(const gpu::Queue& queue, const gpu::Texture& texture, std::span<const u8> data, u32 bytes_per_row) {
  queue.write_texture({.texture = texture}, data, {.bytes_per_row = bytes_per_row},
                      {texture.width(), texture.height(), 1});
}

// The shore texels of the kept bytes in the coding of the ground level.
std::vector<u8> shore_for(const MapState& m, bool budget) {
  std::vector<u8> texels = shore_texels(m.width, m.height, m.bytes);
  if (budget) texels = budget_shore_texels(m.width, m.height, m.bytes, texels);
  return texels;
}

// Rows [first, end) of a tile slice into its texture.
template <class T>
void write_rows(const gpu::Queue& queue, const MapState& m, const gpu::Texture& texture, std::span<const T> data,
                std::optional<std::pair<u32, u32>> rows, const char* short_message) {
  if (data.size() < usize{m.width} * m.height) panic(short_message);
  const u32 first = rows ? std::min(rows->first, m.height) : 0;
  const u32 end = rows ? std::min(rows->second, m.height) : m.height;
  if (first >= end) return;
  const usize row = usize{m.width} * sizeof(T);
  queue.write_texture({.texture = texture, .origin = {0, first, 0}}, upload_bytes_of(data).subspan(first * row),
                      {.bytes_per_row = static_cast<u32>(row)}, {m.width, end - first, 1});
}

template <class T>
void write_rect(const gpu::Queue& queue, const MapState& m, const gpu::Texture& texture, std::span<const T> data,
                TileRect r, const char* short_message) {
  if (data.size() < usize{m.width} * m.height) panic(short_message);
  const u32 x1 = std::min(r.x1, m.width);
  const u32 y1 = std::min(r.y1, m.height);
  if (r.x0 >= x1 || r.y0 >= y1) return;
  queue.write_texture({.texture = texture, .origin = {r.x0, r.y0, 0}}, upload_bytes_of(data),
                      {.offset = (r.x0 + u64{m.width} * r.y0) * sizeof(T),
                       .bytes_per_row = static_cast<u32>(m.width * sizeof(T))},
                      {x1 - r.x0, y1 - r.y0, 1});
}

template <class T>
void stage(TileUploader& up, const MapState& m, std::span<const T> data, std::span<const TileRect> rects, u8 target) {
  const usize texel = sizeof(T);
  const u8* src = reinterpret_cast<const u8*>(data.data());
  for (const TileRect& r : rects) {
    const u32 x1 = std::min(r.x1, m.width);
    const u32 y1 = std::min(r.y1, m.height);
    if (r.x0 >= x1 || r.y0 >= y1) continue;
    const usize row_bytes = (x1 - r.x0) * texel;
    const usize pitch = (row_bytes + 255) / 256 * 256;
    const usize start = up.staged.size();
    up.staged.resize(start + pitch * (y1 - r.y0), 0);
    for (u32 y = r.y0; y < y1; ++y)
      std::memcpy(up.staged.data() + start + (y - r.y0) * pitch, src + (usize{y} * m.width + r.x0) * texel, row_bytes);
    up.copies.push_back({start, static_cast<u32>(pitch), r.x0, r.y0, x1 - r.x0, y1 - r.y0, target});
  }
}

}  // namespace

u64 staging_buffer_size(u64 needed) {
  const u64 size = std::max<u64>(needed + needed / 2, 65536);
  return (size + 3) / 4 * 4;
}

gpu::Texture make_climate_texture(const gpu::Device& device, const gpu::Queue& queue, u32 width, u32 height,
                                  std::span<const u8> bytes) {
  gpu::Texture t = map_texture(device, "climate", width, height, TextureFormat::R8Unorm);
  write_whole(queue, t, bytes, width);
  return t;
}

void Renderer::upload_map(u32 width, u32 height, std::span<const u8> bytes) {
  if (width < 2 || height < 2) panic("map must be at least 2x2");
  const usize tiles = usize{width} * height;
  if (bytes.size() < tiles) panic(fmt::format("terrain has {} bytes, need {}", bytes.size(), tiles));
  bytes = bytes.first(tiles);

  // Nothing of the old map is drawn or sent any more.
  instance_draws = InstanceDraws{};
  line_vertex_count = 0;
  tile_uploader.staged.clear();
  tile_uploader.copies.clear();

  MapState m;
  m.width = width;
  m.height = height;
  m.bytes.assign(bytes.begin(), bytes.end());
  m.heightfield = Heightfield::build(width, height, bytes).value();

  MapTextures& t = m.textures;
  t.terrain_bytes = map_texture(device, "terrain bytes", width, height, TextureFormat::R8Uint);
  t.heights = map_texture(device, "heights", width, height, TextureFormat::R8Uint);
  t.shore = map_texture(device, "shore distance", width, height, TextureFormat::Rg8Uint);
  t.owners = map_texture(device, "owners", width, height, TextureFormat::R16Uint);
  t.flags = map_texture(device, "flags", width, height, TextureFormat::R32Uint);

  const std::vector<u8> heights = m.heightfield.texture_bytes();
  write_whole(queue, t.terrain_bytes, bytes, width);
  write_whole(queue, t.heights, heights, width);
  m.shore_budget = ground_level == GROUND_BUDGET;
  write_whole(queue, t.shore, shore_for(m, m.shore_budget), 2 * width);
  const std::vector<u8> zeros(tiles * 4, 0);
  write_whole(queue, t.owners, std::span<const u8>(zeros).first(tiles * 2), 2 * width);
  write_whole(queue, t.flags, zeros, 4 * width);

  static constexpr u8 DRY[1] = {0};
  t.climate = make_climate_texture(device, queue, 1, 1, DRY);
  t.colour = colour_placeholder(device, queue);
  m.terrain_group = make_terrain_bind_group(*this, device, t);

  std::vector<f32> lifted(tiles);
  for (usize i = 0; i < tiles; ++i) lifted[i] = static_cast<f32>(heights[i]) * HEIGHT_TEXEL_STEP;
  m.chunks = build_chunks(width, height, lifted);
  m.chunk_indices = device.create_buffer_init("terrain chunk indices", gpu::BufferUsage::Index,
                                              upload_bytes_of(std::span<const u32>(m.chunks.indices)));
  map = std::move(m);
}

void Renderer::set_climate(std::optional<MapClimate> grid) {
  if (!map) return;
  if (grid && grid->width != 0 && grid->height != 0 && grid->moisture.size() == usize{grid->width} * grid->height) {
    map->textures.climate = make_climate_texture(device, queue, grid->width, grid->height, grid->moisture);
    map->own_climate = true;
  } else {
    if (!map->own_climate) return;
    static constexpr u8 DRY[1] = {0};
    map->textures.climate = make_climate_texture(device, queue, 1, 1, DRY);
    map->own_climate = false;
  }
  rebind_terrain();
}

u8 Renderer::set_ground_detail(u8 level) {
  const u8 wanted = std::min<u8>(level, GROUND_BUDGET);
  if (wanted != ground_level) {
    ground_level = wanted;
    pipelines.reset();
  }
  const bool budget = wanted == GROUND_BUDGET;
  if (map && budget != map->shore_budget) {
    write_whole(queue, map->textures.shore, shore_for(*map, budget), 2 * map->width);
    map->shore_budget = budget;
  }
  return wanted;
}

void Renderer::set_terrain_style(u8 style) {
  if (style == terrain_style) return;
  terrain_style = style;
  pipelines.reset();
}

// ---------------------------------------------------------------------------------
// Owners and flags

void Renderer::upload_owner_rows(std::span<const u16> owners, std::optional<std::pair<u32, u32>> rows) {
  if (!map) return;
  flush_map_uploads();
  write_rows(queue, *map, map->textures.owners, owners, rows, "owners slice too short");
}

void Renderer::upload_flag_rows(std::span<const u32> flags, std::optional<std::pair<u32, u32>> rows) {
  if (!map) return;
  flush_map_uploads();
  write_rows(queue, *map, map->textures.flags, flags, rows, "flags slice too short");
}

void Renderer::upload_owner_rect(std::span<const u16> owners, TileRect rect) {
  if (!map) return;
  flush_map_uploads();
  write_rect(queue, *map, map->textures.owners, owners, rect, "owners slice too short");
}

void Renderer::upload_flag_rect(std::span<const u32> flags, TileRect rect) {
  if (!map) return;
  flush_map_uploads();
  write_rect(queue, *map, map->textures.flags, flags, rect, "flags slice too short");
}

void Renderer::upload_map_blocks(std::span<const u16> owners, std::span<const u32> flags,
                                 std::span<const TileRect> owner_rects, std::span<const TileRect> flag_rects) {
  if ((owner_rects.empty() && flag_rects.empty()) || !map) return;
  const usize tiles = usize{map->width} * map->height;
  if (owners.size() < tiles) panic("owners slice too short");
  if (flags.size() < tiles) panic("flags slice too short");
  flush_map_uploads();
  TileUploader& up = tile_uploader;
  stage(up, *map, owners, owner_rects, TILE_TARGET_OWNERS);
  stage(up, *map, flags, flag_rects, TILE_TARGET_FLAGS);
  if (up.staged.empty()) return;
  if (!up.buffer || up.buffer_size < up.staged.size()) {
    up.buffer_size = staging_buffer_size(up.staged.size());
    up.buffer = device.create_buffer({.label = "tile rectangles",
                                      .size = up.buffer_size,
                                      .usage = gpu::BufferUsage::CopySrc | gpu::BufferUsage::CopyDst});
  }
  queue.write_buffer(up.buffer, 0, up.staged);
  up.staged.clear();  // the storage stays for the next frame
}

void Renderer::record_tile_copies(gpu::CommandEncoder& encoder) {
  TileUploader& up = tile_uploader;
  if (up.buffer && map) {
    for (const TileCopy& c : up.copies) {
      const gpu::Texture& target = c.target == TILE_TARGET_OWNERS ? map->textures.owners : map->textures.flags;
      encoder.copy_buffer_to_texture({.buffer = up.buffer, .layout = {.offset = c.offset, .bytes_per_row = c.bytes_per_row}},
                                     {.texture = target, .origin = {c.x, c.y, 0}}, {c.width, c.height, 1});
    }
  }
  up.copies.clear();
}

void Renderer::flush_map_uploads() {
  if (tile_uploader.copies.empty()) return;
  gpu::CommandEncoder encoder = device.create_command_encoder("tile rectangles");
  record_tile_copies(encoder);
  queue.submit(encoder.finish());
}

}  // namespace wq::render
