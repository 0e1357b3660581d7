#include "wq_render/terrain_patch.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_render/renderer.h"

namespace wq::render {

namespace {

bool terrain_patch_is_land(u8 b) { return (b & TERRAIN_LAND_BIT) != 0; }

// A bounding box grown tile by tile; empty until the first tile.
struct Bounds {
  TileRect rect;
  bool any = false;
  void add(u32 x, u32 y) {
    if (!any) {
      rect = {x, y, x + 1, y + 1};
      any = true;
      return;
    }
    rect.x0 = std::min(rect.x0, x);
    rect.y0 = std::min(rect.y0, y);
    rect.x1 = std::max(rect.x1, x + 1);
    rect.y1 = std::max(rect.y1, y + 1);
  }
};

TileRect widened(TileRect r, u32 by, u32 w, u32 h) {
  return {r.x0 > by ? r.x0 - by : 0, r.y0 > by ? r.y0 - by : 0, std::min(r.x1 + by, w), std::min(r.y1 + by, h)};
}

u32 rect_width(TileRect r) { return r.x1 - r.x0; }
u32 rect_height(TileRect r) { return r.y1 - r.y0; }

// The map bytes of a rectangle, row-major.
std::vector<u8> cut(const MapState& m, TileRect r) {
  std::vector<u8> out;
  out.reserve(usize{rect_width(r)} * rect_height(r));
  for (u32 y = r.y0; y < r.y1; ++y) {
    const auto row = m.bytes.begin() + static_cast<std::ptrdiff_t>(usize{y} * m.width);
    out.insert(out.end(), row + r.x0, row + r.x1);
  }
  return out;
}

// Smooths the heights of R from its bytes with `PATCH_HEIGHT_REACH` tiles of context,
// writes them into the heightfield and the heights texture and refreshes the chunks.
u32 patch_heights(Renderer& renderer, MapState& m, TileRect changed) {
  const TileRect r = widened(changed, PATCH_HEIGHT_REACH, m.width, m.height);
  const TileRect ctx = widened(r, PATCH_HEIGHT_REACH, m.width, m.height);
  const u32 cw = rect_width(ctx);
  const std::vector<u8> bytes = cut(m, ctx);
  std::vector<f32> raw(bytes.size());
  for (usize i = 0; i < bytes.size(); ++i)
    raw[i] = terrain_patch_is_land(bytes[i]) ? static_cast<f32>(bytes[i] & TERRAIN_MAGNITUDE_MASK) * HEIGHT_SCALE : 0.0f;
  const std::vector<f32> smooth = smooth_heights(cw, rect_height(ctx), bytes, raw);

  Heightfield& field = m.heightfield;
  std::vector<u8> texels;
  texels.reserve(usize{rect_width(r)} * rect_height(r));
  for (u32 y = r.y0; y < r.y1; ++y) {
    for (u32 x = r.x0; x < r.x1; ++x) {
      const f32 v = smooth[usize{y - ctx.y0} * cw + (x - ctx.x0)];
      field.cells[usize{y} * m.width + x] = v;
      texels.push_back(height_texel(v));
    }
  }
  field.max_height = 0.0f;
  for (f32 v : field.cells) field.max_height = std::max(field.max_height, v);

  renderer.queue.write_texture({.texture = m.textures.heights, .origin = {r.x0, r.y0, 0}}, texels,
                               {.bytes_per_row = rect_width(r)}, {rect_width(r), rect_height(r), 1});
  const auto height_at = [&field](u32 x, u32 y) { return field.texel_height_at(x, y, HEIGHT_TEXEL_STEP); };
  return refresh_chunks(m.chunks, height_at, r.x0, r.y0, r.x1, r.y1);
}

// Recomputes the shore texels of S from its bytes with `PATCH_SHORE_REACH` tiles of
// context, in the coding the texture holds, and writes them.
void patch_shore(Renderer& renderer, const MapState& m, TileRect changed) {
  const TileRect s = widened(changed, PATCH_SHORE_REACH, m.width, m.height);
  const TileRect ctx = widened(s, PATCH_SHORE_REACH, m.width, m.height);
  const u32 cw = rect_width(ctx);
  const std::vector<u8> around = shore_texels(cw, rect_height(ctx), cut(m, ctx));
  const u32 sw = rect_width(s);
  std::vector<u8> texels;
  texels.reserve(usize{2} * sw * rect_height(s));
  for (u32 y = s.y0; y < s.y1; ++y) {
    const auto row = around.begin() + static_cast<std::ptrdiff_t>(2 * (usize{y - ctx.y0} * cw + (s.x0 - ctx.x0)));
    texels.insert(texels.end(), row, row + 2 * static_cast<std::ptrdiff_t>(sw));
  }
  if (m.shore_budget) texels = budget_shore_texels(sw, rect_height(s), cut(m, s), texels);
  renderer.queue.write_texture({.texture = m.textures.shore, .origin = {s.x0, s.y0, 0}}, texels,
                               {.bytes_per_row = 2 * sw}, {sw, rect_height(s), 1});
}

}  // namespace

TerrainPatch apply_terrain_patch(Renderer& renderer, std::span<const u8> bytes, u32 first_row, u32 end_row) {
  TerrainPatch out;
  if (!renderer.map) return out;
  MapState& m = *renderer.map;
  const usize tiles = usize{m.width} * m.height;
  if (bytes.size() < tiles) panic(fmt::format("terrain has {} bytes, need {}", bytes.size(), tiles));

  Bounds any, heights, coast;
  const u32 first = std::min(first_row, m.height);
  const u32 end = std::min(end_row, m.height);
  for (u32 y = first; y < end; ++y) {
    for (u32 x = 0; x < m.width; ++x) {
      const usize i = usize{y} * m.width + x;
      const u8 was = m.bytes[i];
      const u8 now = bytes[i];
      if (was == now) continue;
      any.add(x, y);
      const u8 diff = was ^ now;
      if ((diff & TERRAIN_LAND_BIT) != 0 || (terrain_patch_is_land(now) && (diff & TERRAIN_MAGNITUDE_MASK) != 0)) heights.add(x, y);
      if ((diff & (TERRAIN_LAND_BIT | TERRAIN_OCEAN_BIT)) != 0) coast.add(x, y);
    }
  }
  if (!any.any) return out;

  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tiles), m.bytes.begin());
  const u32 rows = any.rect.y1 - any.rect.y0;
  renderer.queue.write_texture({.texture = m.textures.terrain_bytes, .origin = {0, any.rect.y0, 0}},
                               std::span<const u8>(m.bytes).subspan(usize{any.rect.y0} * m.width, usize{rows} * m.width),
                               {.bytes_per_row = m.width}, {m.width, rows, 1});
  if (heights.any) {
    out.heights_changed = true;
    out.heights = heights.rect;
    out.chunks_refreshed = patch_heights(renderer, m, heights.rect);
  }
  if (coast.any) {
    out.coast_changed = true;
    out.shore = coast.rect;
    patch_shore(renderer, m, coast.rect);
  }
  return out;
}

}  // namespace wq::render
