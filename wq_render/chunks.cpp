#include "wq_render/chunks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"

namespace wq::render {

namespace {

// The vertex positions of one direction at stride s: 0, s, 2s, … below the span, then the span.
std::vector<u32> positions(u32 span, u32 s) {
  std::vector<u32> out;
  for (u32 p = 0; p < span; p += s) out.push_back(p);
  out.push_back(span);
  return out;
}

ChunkShape build_shape(std::vector<u32>& indices, u32 span_x, u32 span_y, u32 w) {
  ChunkShape shape;
  shape.span_x = span_x;
  shape.span_y = span_y;
  for (u32 level = 0; level < CHUNK_LEVELS; ++level) {
    const u32 s = 1u << level;
    const std::vector<u32> xs = positions(span_x, s);
    const std::vector<u32> ys = positions(span_y, s);
    const u32 first = static_cast<u32>(indices.size());
    for (usize j = 0; j + 1 < ys.size(); ++j) {
      for (u32 x : xs) {
        indices.push_back(x + ys[j] * w);
        indices.push_back(x + ys[j + 1] * w);
      }
      indices.push_back(STRIP_RESTART);
    }
    shape.ranges[level] = {first, static_cast<u32>(indices.size())};
    shape.triangles[level] = 2 * static_cast<u32>(xs.size() - 1) * static_cast<u32>(ys.size() - 1);
  }
  return shape;
}

// Box and errors of chunk (c, r) with span (sx, sy), heights by vertex.
void measure_chunk(Chunk& chunk, u32 c, u32 r, u32 sx, u32 sy, const std::function<f32(u32, u32)>& height_at) {
  const u32 ox = c * CHUNK;
  const u32 oy = r * CHUNK;
  f32 lo = height_at(ox, oy);
  f32 hi = lo;
  for (u32 j = 0; j <= sy; ++j)
    for (u32 i = 0; i <= sx; ++i) {
      const f32 v = height_at(ox + i, oy + j);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  chunk.box = {static_cast<f32>(ox) + 0.5f, lo, static_cast<f32>(oy) + 0.5f,
               static_cast<f32>(ox + sx) + 0.5f, hi, static_cast<f32>(oy + sy) + 0.5f};

  chunk.errors[0] = 0.0f;
  for (u32 level = 1; level < CHUNK_LEVELS; ++level) {
    const u32 s = 1u << level;
    const std::vector<u32> xs = positions(sx, s);
    const std::vector<u32> ys = positions(sy, s);
    f32 worst = chunk.errors[level - 1];
    for (usize b = 0; b + 1 < ys.size(); ++b) {
      for (usize a = 0; a + 1 < xs.size(); ++a) {
        const u32 x0 = ox + xs[a], x1 = ox + xs[a + 1];
        const u32 y0 = oy + ys[b], y1 = oy + ys[b + 1];
        f32 cell_error = 0.0f;
        if (x1 - x0 == y1 - y0) {
          const f32 n = static_cast<f32>(x1 - x0);
          const f32 h00 = height_at(x0, y0), h10 = height_at(x1, y0);
          const f32 h01 = height_at(x0, y1), h11 = height_at(x1, y1);
          f32 above = -INFINITY;  // largest coarse − actual
          f32 below = -INFINITY;  // largest actual − coarse
          for (u32 y = y0; y <= y1; ++y)
            for (u32 x = x0; x <= x1; ++x) {
              const f32 dx = static_cast<f32>(x - x0);
              const f32 dy = static_cast<f32>(y - y0);
              const f32 coarse = dx + dy <= n ? h00 + (h10 - h00) * dx / n + (h01 - h00) * dy / n
                                              : h11 + (h01 - h11) * (1.0f - dx / n) + (h10 - h11) * (1.0f - dy / n);
              const f32 e = coarse - height_at(x, y);
              above = std::max(above, e);
              below = std::max(below, -e);
            }
          // Floating a little above the ground is forgiven; cutting into it is not.
          cell_error = std::max(above - 0.1f, below);
        } else {
          f32 cl = height_at(x0, y0), ch = cl;
          for (u32 y = y0; y <= y1; ++y)
            for (u32 x = x0; x <= x1; ++x) {
              const f32 v = height_at(x, y);
              cl = std::min(cl, v);
              ch = std::max(ch, v);
            }
          cell_error = ch - cl;
        }
        worst = std::max(worst, cell_error);
      }
    }
    chunk.errors[level] = worst;
  }
}

u32 span_of(u32 size, u32 index) { return std::min(size - 1 - index * CHUNK, CHUNK); }

f32 distance_to_box(const std::array<f32, 6>& box, const std::array<f32, 3>& eye) {
  f32 sum = 0.0f;
  for (usize i = 0; i < 3; ++i) {
    const f32 d = eye[i] - std::clamp(eye[i], box[i], box[i + 3]);
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace

ChunkSet build_chunks(u32 w, u32 h, const std::vector<f32>& heights) {
  if (w < 2 || h < 2) panic("map must be at least 2x2");
  WQ_ASSERT(heights.size() == usize{w} * h, "one height a tile");
  if (w - 2 > 32767 || h - 2 > 32767) panic(fmt::format("{}x{} needs more chunks than the instance index holds", w, h));

  ChunkSet set;
  set.width = w;
  set.height = h;
  set.columns = (w - 2) / CHUNK + 1;
  set.rows = (h - 2) / CHUNK + 1;
  set.chunks.resize(usize{set.columns} * set.rows);
  auto height_at = [&](u32 x, u32 y) { return heights[usize{y} * w + x]; };
  for (u32 r = 0; r < set.rows; ++r) {
    for (u32 c = 0; c < set.columns; ++c) {
      const u32 sx = span_of(w, c);
      const u32 sy = span_of(h, r);
      auto found = std::find_if(set.shapes.begin(), set.shapes.end(),
                                [&](const ChunkShape& s) { return s.span_x == sx && s.span_y == sy; });
      if (found == set.shapes.end()) {
        set.shapes.push_back(build_shape(set.indices, sx, sy, w));
        found = set.shapes.end() - 1;
      }
      Chunk& chunk = set.chunks[usize{r} * set.columns + c];
      chunk.shape = static_cast<u8>(found - set.shapes.begin());
      measure_chunk(chunk, c, r, sx, sy, height_at);
    }
  }
  set.chunk_count = static_cast<u32>(set.chunks.size());
  set.index_count = static_cast<u32>(set.indices.size());
  return set;
}

void choose_chunks(ChunkSet& set, const ChunkView& view) {
  // Levels.
  if (view.tolerance > 0.0f) {
    const f32 a = view.focal / view.tolerance;
    for (Chunk& chunk : set.chunks) {
      const f32 dist = distance_to_box(chunk.box, view.eye);
      const auto& err = chunk.errors;
      const u32 e = dist >= err[3] * a ? 3 : dist >= err[2] * a ? 2 : dist >= err[1] * a ? 1 : 0;
      const u32 f = chunk.level;
      u32 level = e;
      if (e >= f) {
        // Coarser only a quarter past the threshold, so a chunk on it does not flicker.
        level = dist >= 1.25f * err[3] * a   ? std::max(f, 3u)
                : dist >= 1.25f * err[2] * a ? std::max(f, 2u)
                : dist >= 1.25f * err[1] * a ? std::max(f, 1u)
                                             : f;
      }
      chunk.level = static_cast<u8>(level);
    }
  } else {
    for (Chunk& chunk : set.chunks) chunk.level = 0;
  }

  // Culling against the left, right, bottom, top and near planes (no far plane).
  const auto& m = view.view_proj;
  auto row = [&](usize i) { return std::array<f32, 4>{m[i], m[4 + i], m[8 + i], m[12 + i]}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  std::array<std::array<f32, 4>, 5> planes;
  for (usize k = 0; k < 4; ++k) {
    planes[0][k] = r3[k] + r0[k];
    planes[1][k] = r3[k] - r0[k];
    planes[2][k] = r3[k] + r1[k];
    planes[3][k] = r3[k] - r1[k];
    planes[4][k] = r3[k] - r2[k];
  }

  set.draws.clear();
  set.triangles_drawn = 0;
  for (u32 r = 0; r < set.rows; ++r) {
    for (u32 c = 0; c < set.columns; ++c) {
      const Chunk& chunk = set.chunks[usize{r} * set.columns + c];
      const auto& b = chunk.box;
      bool outside = false;
      for (const auto& p : planes) {
        const f32 x = p[0] >= 0.0f ? b[3] + 0.5f : b[0] - 0.5f;
        const f32 y = p[1] >= 0.0f ? b[4] + 0.5f : b[1] - 0.5f;
        const f32 z = p[2] >= 0.0f ? b[5] + 0.5f : b[2] - 0.5f;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) {
          outside = true;
          break;
        }
      }
      if (outside) continue;

      const u32 l = chunk.level;
      auto coarser = [&](u32 nc, u32 nr) -> u32 {
        const u32 n = set.chunks[usize{nr} * set.columns + nc].level;
        return n > l ? n : 0;
      };
      u32 sides = 0;
      if (c > 0) sides |= coarser(c - 1, r);
      if (c + 1 < set.columns) sides |= coarser(c + 1, r) << 2;
      if (r > 0) sides |= coarser(c, r - 1) << 4;
      if (r + 1 < set.rows) sides |= coarser(c, r + 1) << 6;
      const ChunkShape& shape = set.shapes[chunk.shape];
      ChunkDraw d;
      d.first_index = shape.ranges[l][0];
      d.end_index = shape.ranges[l][1];
      d.base_vertex = static_cast<i32>(CHUNK * (c + r * set.width));
      d.instance = c | (r << 8) | (sides << 16);
      d.distance = distance_to_box(b, view.eye);
      set.draws.push_back(d);
      set.triangles_drawn += shape.triangles[l];
    }
  }
  std::stable_sort(set.draws.begin(), set.draws.end(),
                   [](const ChunkDraw& a, const ChunkDraw& b) { return total_less(a.distance, b.distance); });
}

u32 refresh_chunks(ChunkSet& set, const std::function<f32(u32, u32)>& height_at, u32 x0, u32 y0, u32 x1, u32 y1) {
  if (x0 >= x1 || y0 >= y1 || set.chunks.empty()) return 0;
  const u32 c0 = x0 == 0 ? 0 : std::min((x0 - 1) / CHUNK, set.columns - 1);
  const u32 c1 = std::min((x1 - 1) / CHUNK, set.columns - 1);
  const u32 r0 = y0 == 0 ? 0 : std::min((y0 - 1) / CHUNK, set.rows - 1);
  const u32 r1 = std::min((y1 - 1) / CHUNK, set.rows - 1);
  u32 count = 0;
  for (u32 r = r0; r <= r1; ++r) {
    for (u32 c = c0; c <= c1; ++c) {
      const u32 sx = span_of(set.width, c);
      const u32 sy = span_of(set.height, r);
      if (c * CHUNK + sx < x0 || r * CHUNK + sy < y0) continue;
      measure_chunk(set.chunks[usize{r} * set.columns + c], c, r, sx, sy, height_at);
      ++count;
    }
  }
  return count;
}

}  // namespace wq::render
