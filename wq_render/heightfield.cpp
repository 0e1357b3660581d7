#include "wq_render/heightfield.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"

namespace wq::render {

namespace {

bool is_land(u8 terrain) { return (terrain & TERRAIN_LAND_BIT) != 0; }

// The quantised height of a land tile.
f32 quantise(f32 height) { return static_cast<f32>(height_texel(height)) * 0.125f * HEIGHT_SCALE; }

}  // namespace

u8 height_texel(f32 height) {
  f32 steps = std::round(height / HEIGHT_SCALE * 8.0f);  // half away from zero
  return static_cast<u8>(std::clamp(sat_cast<i32>(steps), 0, 255));
}

std::vector<f32> smooth_heights(u32 w, u32 h, std::span<const u8> terrain, std::span<const f32> raw) {
  const usize n = usize{w} * h;
  WQ_ASSERT(terrain.size() >= n && raw.size() >= n, "one height a tile");
  std::vector<f32> heights(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
  if (w == 0 || h == 0) return heights;

  // Coast mask: land with water among the neighbours that lie in the window.
  std::vector<u8> coast(n, 0);
  for (u32 r = 0; r < h; ++r) {
    for (u32 c = 0; c < w; ++c) {
      usize i = usize{r} * w + c;
      if (!is_land(terrain[i])) continue;
      for (int dr = -1; dr <= 1 && !coast[i]; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          if (dr == 0 && dc == 0) continue;
          i64 rr = i64{r} + dr;
          i64 cc = i64{c} + dc;
          if (rr < 0 || cc < 0 || rr >= h || cc >= w) continue;
          if (!is_land(terrain[static_cast<usize>(rr) * w + static_cast<usize>(cc)])) {
            coast[i] = 1;
            break;
          }
        }
      }
    }
  }
  for (usize i = 0; i < n; ++i)
    if (coast[i]) heights[i] = std::min(heights[i], HEIGHT_SCALE);

  static constexpr f32 KERNEL[5] = {1.0f, 4.0f, 6.0f, 4.0f, 1.0f};
  std::vector<f32> scratch(n, 0.0f);
  const i64 last_c = i64{w} - 1;
  const i64 last_r = i64{h} - 1;
  for (int round = 0; round < 2; ++round) {
    for (u32 r = 0; r < h; ++r) {
      const usize row = usize{r} * w;
      for (u32 c = 0; c < w; ++c) {
        f32 sum = 0.0f;
        for (int k = 0; k < 5; ++k) {
          i64 cc = std::clamp<i64>(i64{c} + k - 2, 0, last_c);
          sum += KERNEL[k] * heights[row + static_cast<usize>(cc)];
        }
        scratch[row + c] = sum * 0.0625f;
      }
    }
    for (u32 r = 0; r < h; ++r) {
      for (u32 c = 0; c < w; ++c) {
        f32 sum = 0.0f;
        for (int k = 0; k < 5; ++k) {
          i64 rr = std::clamp<i64>(i64{r} + k - 2, 0, last_r);
          sum += KERNEL[k] * scratch[static_cast<usize>(rr) * w + c];
        }
        usize i = usize{r} * w + c;
        f32 v = sum * 0.0625f;
        if (!is_land(terrain[i]))
          v = 0.0f;
        else if (coast[i])
          v = std::min(v, HEIGHT_SCALE);
        heights[i] = v;
      }
    }
  }
  for (usize i = 0; i < n; ++i) heights[i] = is_land(terrain[i]) ? quantise(heights[i]) : 0.0f;
  return heights;
}

Result<Heightfield> Heightfield::build(u32 width, u32 height, std::span<const u8> terrain) {
  const u64 tiles = u64{width} * height;
  if (terrain.size() < tiles) return fail(fmt::format("terrain has {} bytes, need {}", terrain.size(), tiles));
  std::vector<f32> raw(static_cast<usize>(tiles));
  for (usize i = 0; i < raw.size(); ++i)
    raw[i] = is_land(terrain[i]) ? static_cast<f32>(terrain[i] & TERRAIN_MAGNITUDE_MASK) * HEIGHT_SCALE : 0.0f;
  Heightfield f;
  f.width = width;
  f.height = height;
  f.cells = smooth_heights(width, height, terrain.first(static_cast<usize>(tiles)), raw);
  for (f32 v : f.cells) f.max_height = std::max(f.max_height, v);
  return f;
}

f32 Heightfield::cell(i64 column, i64 row) const {
  if (cells.empty()) return 0.0f;
  i64 c = std::clamp<i64>(column, 0, i64{width} - 1);
  i64 r = std::clamp<i64>(row, 0, i64{height} - 1);
  return cells[static_cast<usize>(r) * width + static_cast<usize>(c)];
}

std::vector<u8> Heightfield::texture_bytes() const {
  std::vector<u8> bytes(cells.size());
  std::transform(cells.begin(), cells.end(), bytes.begin(), height_texel);
  return bytes;
}

f32 Heightfield::texel_height_at(u32 column, u32 row, f32 scale) const {
  WQ_ASSERT(column < width && row < height, "texel height outside the heightfield");
  return static_cast<f32>(height_texel(cells[usize{row} * width + column])) * scale;
}

f32 ground_height(const Heightfield& field, f32 x, f32 z) {
  if (field.cells.empty()) return 0.0f;
  const f32 xs = x - 0.5f;
  const f32 zs = z - 0.5f;
  const f32 fx = std::floor(xs);
  const f32 fz = std::floor(zs);
  const i64 ix = sat_cast<i32>(fx);
  const i64 iz = sat_cast<i32>(fz);
  const f32 h00 = field.cell(ix, iz);
  const f32 h10 = field.cell(ix + 1, iz);
  const f32 h01 = field.cell(ix, iz + 1);
  const f32 h11 = field.cell(ix + 1, iz + 1);
  const f32 tx = xs - fx;
  const f32 tz = zs - fz;
  const f32 top = h00 + tx * (h10 - h00);
  const f32 bottom = h01 + tx * (h11 - h01);
  return top + tz * (bottom - top);
}

// ---------------------------------------------------------------------------------
// Shore distances

namespace {

constexpr u32 CHAMFER_FAR = 0x7FFFFFFFu;

// Two-pass 3-4 chamfer transform in place: sources hold 0, the rest CHAMFER_FAR.
void chamfer(std::vector<u32>& d, u32 w, u32 h) {
  auto at = [&](u32 x, u32 y) -> u32& { return d[usize{y} * w + x]; };
  for (u32 y = 0; y < h; ++y) {
    for (u32 x = 0; x < w; ++x) {
      u32 v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 3);
      if (y > 0) {
        if (x > 0) v = std::min(v, at(x - 1, y - 1) + 4);
        v = std::min(v, at(x, y - 1) + 3);
        if (x + 1 < w) v = std::min(v, at(x + 1, y - 1) + 4);
      }
      at(x, y) = v;
    }
  }
  for (u32 y = h; y-- > 0;) {
    for (u32 x = w; x-- > 0;) {
      u32 v = at(x, y);
      if (x + 1 < w) v = std::min(v, at(x + 1, y) + 3);
      if (y + 1 < h) {
        if (x + 1 < w) v = std::min(v, at(x + 1, y + 1) + 4);
        v = std::min(v, at(x, y + 1) + 3);
        if (x > 0) v = std::min(v, at(x - 1, y + 1) + 4);
      }
      at(x, y) = v;
    }
  }
}

template <class IsSource>
std::vector<u32> chamfer_from(u32 w, u32 h, IsSource&& is_source) {
  std::vector<u32> d(usize{w} * h);
  for (usize i = 0; i < d.size(); ++i) d[i] = is_source(i) ? 0 : CHAMFER_FAR;
  chamfer(d, w, h);
  return d;
}

// Chamfer units to half tiles, rounded half away from zero; 255 for 255 and beyond.
u8 half_tiles(u32 v) {
  const f32 r = std::round(static_cast<f32>(v) * 2.0f / 3.0f);
  return r > 254.0f ? 255 : static_cast<u8>(r);
}

}  // namespace

ShoreDistances shore_distances(u32 w, u32 h, std::span<const u8> terrain) {
  const usize n = usize{w} * h;
  WQ_ASSERT(terrain.size() >= n, "one terrain byte a tile");
  auto land = [&](usize i) { return is_land(terrain[i]); };
  const std::vector<u32> to_land = chamfer_from(w, h, land);
  const std::vector<u32> to_water = chamfer_from(w, h, [&](usize i) { return !land(i); });
  const std::vector<u32> to_open = chamfer_from(w, h, [&](usize i) {
    return !land(i) && (terrain[i] & TERRAIN_OCEAN_BIT) != 0 && to_land[i] >= 12;
  });
  const std::vector<u32> to_sea = chamfer_from(w, h, [&](usize i) { return !land(i) && to_open[i] <= 12; });
  ShoreDistances out;
  out.coast.resize(n);
  out.sea.resize(n);
  for (usize i = 0; i < n; ++i) {
    out.coast[i] = half_tiles(land(i) ? to_water[i] : to_land[i]);
    out.sea[i] = half_tiles(to_sea[i]);
  }
  return out;
}

std::vector<u8> shore_texels(u32 w, u32 h, std::span<const u8> terrain) {
  const ShoreDistances d = shore_distances(w, h, terrain);
  std::vector<u8> texels(2 * d.coast.size());
  for (usize i = 0; i < d.coast.size(); ++i) {
    texels[2 * i] = d.coast[i];
    texels[2 * i + 1] = d.sea[i];
  }
  return texels;
}

std::vector<u8> budget_shore_texels(u32 w, u32 h, std::span<const u8> terrain, std::span<const u8> texels) {
  const usize n = usize{w} * h;
  WQ_ASSERT(terrain.size() >= n && texels.size() >= 2 * n, "one terrain byte and one texel a tile");
  std::vector<u8> out(2 * n);
  for (usize i = 0; i < n; ++i) {
    const u32 r = texels[2 * i];
    const u32 g = texels[2 * i + 1];
    // Exact up to 64 half tiles (0 raised to 1, so the sign always shows), then in steps of 4.
    const u32 v = r <= 64 ? std::max(r, 1u) : 48 + (r + 2) / 4;
    const bool land = is_land(terrain[i]);
    out[2 * i] = static_cast<u8>(land ? 128 + v : 128 - v);
    const bool lake = !land && (terrain[i] & TERRAIN_OCEAN_BIT) == 0;
    out[2 * i + 1] = static_cast<u8>(std::min(g, 127u) + (lake ? 128 : 0));
  }
  return out;
}

}  // namespace wq::render

