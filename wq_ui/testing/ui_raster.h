#pragma once
// A small software rasteriser of the GUI's triangles, for tests: it draws the
// tessellated meshes (premultiplied alpha, bilinear font texture and the
// texture store's pictures) into an RGBA image so tests can read pixels and
// write PNGs for a person to look at.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wq_ui/gui/context.h"

namespace wq::ui::testing {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // premultiplied, 0..1
  Color32 at(int x, int y) const {
    const float* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    auto b = [](float v) { return static_cast<u8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(p[0]), b(p[1]), b(p[2]), b(p[3])};
  }
};

template <class Picture>
inline void sample(const Picture* tex, float u, float v, float out[4]) {
  if (!tex || tex->width == 0) {
    out[0] = out[1] = out[2] = out[3] = 1;
    return;
  }
  const float x = u * static_cast<float>(tex->width) - 0.5f;
  const float y = v * static_cast<float>(tex->height) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  auto texel = [&](int tx, int ty, int c) {
    tx = std::clamp(tx, 0, static_cast<int>(tex->width) - 1);
    ty = std::clamp(ty, 0, static_cast<int>(tex->height) - 1);
    return tex->rgba[(static_cast<std::size_t>(ty) * tex->width + static_cast<std::size_t>(tx)) * 4 + static_cast<std::size_t>(c)] / 255.0f;
  };
  for (int c = 0; c < 4; ++c) {
    const float a = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
    const float b = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
    out[c] = a * (1 - fy) + b * fy;
  }
}

// Draws the meshes over `background` (opaque); meshes of a picture read it from
// `pictures` when given (white without).
inline Image rasterize(const std::vector<ClippedMesh>& meshes, const FontImage* font, int width, int height,
                       Color32 background, const TextureStore* pictures = nullptr) {
  Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = background.r / 255.0f;
    img.rgba[i + 1] = background.g / 255.0f;
    img.rgba[i + 2] = background.b / 255.0f;
    img.rgba[i + 3] = background.a / 255.0f;
  }
  for (const ClippedMesh& m : meshes) {
    const bool font_mesh = m.texture == TextureId::font();
    const FontImage* tex = font_mesh ? font : nullptr;
    const TexturePicture* pic = !font_mesh && pictures ? pictures->picture(m.texture) : nullptr;
    const int cx0 = std::max(0, static_cast<int>(std::floor(m.clip_rect.min.x)));
    const int cy0 = std::max(0, static_cast<int>(std::floor(m.clip_rect.min.y)));
    const int cx1 = std::min(width, static_cast<int>(std::ceil(m.clip_rect.max.x)));
    const int cy1 = std::min(height, static_cast<int>(std::ceil(m.clip_rect.max.y)));
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const Vertex* v[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
      float area = (v[1]->pos.x - v[0]->pos.x) * (v[2]->pos.y - v[0]->pos.y) - (v[1]->pos.y - v[0]->pos.y) * (v[2]->pos.x - v[0]->pos.x);
      if (area == 0) continue;
      if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
      }
      const int x0 = std::max(cx0, static_cast<int>(std::floor(std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}))));
      const int x1 = std::min(cx1, static_cast<int>(std::ceil(std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}))));
      const int y0 = std::max(cy0, static_cast<int>(std::floor(std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}))));
      const int y1 = std::min(cy1, static_cast<int>(std::ceil(std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}))));
      auto edge = [](const Vertex* a, const Vertex* b, float px, float py) {
        return (b->pos.x - a->pos.x) * (py - a->pos.y) - (b->pos.y - a->pos.y) * (px - a->pos.x);
      };
      // Top-left rule: a pixel centre on a shared edge belongs to one triangle only.
      auto owns = [](const Vertex* a, const Vertex* b, float w) {
        if (w != 0) return w > 0;
        const float dy = b->pos.y - a->pos.y;
        const float dx = b->pos.x - a->pos.x;
        return (dy == 0 && dx < 0) || dy > 0;
      };
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f;
          const float py = static_cast<float>(y) + 0.5f;
          const float w0 = edge(v[1], v[2], px, py);
          const float w1 = edge(v[2], v[0], px, py);
          const float w2 = edge(v[0], v[1], px, py);
          if (!owns(v[1], v[2], w0) || !owns(v[2], v[0], w1) || !owns(v[0], v[1], w2)) continue;
          const float b0 = w0 / area;
          const float b1 = w1 / area;
          const float b2 = w2 / area;
          float tc[4];
          const float tu = v[0]->uv.x * b0 + v[1]->uv.x * b1 + v[2]->uv.x * b2;
          const float tv = v[0]->uv.y * b0 + v[1]->uv.y * b1 + v[2]->uv.y * b2;
          if (pic)
            sample(pic, tu, tv, tc);
          else
            sample(tex, tu, tv, tc);
          const u8 Color32::*ch[4] = {&Color32::r, &Color32::g, &Color32::b, &Color32::a};
          float src[4];
          for (int c = 0; c < 4; ++c)
            src[c] = ((v[0]->color.*ch[c]) * b0 + (v[1]->color.*ch[c]) * b1 + (v[2]->color.*ch[c]) * b2) / 255.0f * tc[c];
          float* dst = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
          for (int c = 0; c < 4; ++c) dst[c] = src[c] + dst[c] * (1 - src[3]);
        }
      }
    }
  }
  return img;
}

bool write_png(const Image& img, const std::string& path);

}  // namespace wq::ui::testing
