// Paints the built-in "excuse_me" picture: a face saying "excuse me", eyebrows
// up and mouth round, over a dusky ground, 153 x 202 pixels. Each shape is a
// distance field sampled sixteen times a pixel and laid over the ones below it;
// a brush pass smears the colours a little within their surfaces and a paper
// grain finishes it. Everything is the program's own drawing, reproducible
// from its fixed seed.
//
//   excuse_me_picture <output PNG>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "tools/picture_kit/picture_kit.h"

#include "wq_base/types.h"

namespace {

using namespace wq;
using picture_kit::Rng;
using picture_kit::value_noise;

constexpr u32 WIDTH = 153;
constexpr u32 HEIGHT = 202;
constexpr u32 SUBSAMPLES = 4;  // a side: 16 samples a pixel

struct Rgba {
  f32 r = 0, g = 0, b = 0, a = 0;
};

Rgba rgb(f32 r, f32 g, f32 b, f32 a = 1) { return {r, g, b, a}; }

// `top` laid over `under` (straight alpha).
Rgba over(Rgba under, Rgba top) {
  const f32 a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {};
  const auto mix = [&](f32 t, f32 u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba shade(Rgba c, f32 k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Rgba with_alpha(Rgba c, f32 a) { return {c.r, c.g, c.b, c.a * a}; }

f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
f32 smooth(f32 e0, f32 e1, f32 x) {
  const f32 t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// The ellipse's level: below 1 inside.
f32 ellipse(f32 x, f32 y, f32 cx, f32 cy, f32 rx, f32 ry) {
  const f32 dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

// The distance from the point to the segment.
f32 segment(f32 x, f32 y, f32 ax, f32 ay, f32 bx, f32 by) {
  const f32 px = x - ax, py = y - ay, ux = bx - ax, uy = by - ay;
  const f32 t = clamp01((px * ux + py * uy) / (ux * ux + uy * uy));
  const f32 dx = px - ux * t, dy = py - uy * t;
  return std::sqrt(dx * dx + dy * dy);
}

// The distance to a quadratic curve from a through b (its control) to c, as
// eight straight pieces.
f32 curve(f32 x, f32 y, f32 ax, f32 ay, f32 bx, f32 by, f32 cx, f32 cy) {
  f32 best = 1e9f;
  f32 px = ax, py = ay;
  for (int i = 1; i <= 8; ++i) {
    const f32 t = static_cast<f32>(i) / 8, u = 1 - t;
    const f32 qx = u * u * ax + 2 * u * t * bx + t * t * cx;
    const f32 qy = u * u * ay + 2 * u * t * by + t * t * cy;
    best = std::min(best, segment(x, y, px, py, qx, qy));
    px = qx;
    py = qy;
  }
  return best;
}

const Rgba SKIN = rgb(234, 184, 142);
const Rgba HAIR = rgb(74, 46, 30);
const Rgba BROW = rgb(58, 36, 24);
const Rgba COAT = rgb(44, 50, 84);

// The hair's lower edge at a column: a fringe parted to the left that falls to
// the ears at the sides.
f32 hairline(f32 x) {
  const f32 d = x - 64;
  return std::min(54.0f + 0.010f * d * d + 5 * std::sin(x * 0.35f) * smooth(40, 110, x), 104.0f);
}

// The picture at one point (pixel units, y down).
Rgba paint(f32 x, f32 y) {
  // The ground: dusk violet above, deep teal below, a warm glow behind the head.
  const f32 t = y / HEIGHT;
  Rgba c = rgb(64 + (26 - 64) * t, 42 + (60 - 42) * t, 92 + (78 - 92) * t);
  c = over(c, with_alpha(rgb(255, 188, 120), 0.38f * (1 - smooth(0.2f, 1.4f, std::sqrt(ellipse(x, y, 76, 92, 70, 80))))));

  // Shoulders in a coat, a shirt collar and a red tie.
  if (ellipse(x, y, 76.5f, 236, 92, 74) < 1) {
    const f32 light = 1.05f - 0.25f * smooth(0, 70, std::abs(x - 76.5f));
    c = over(c, shade(COAT, light));
  }
  const bool collar = y > 168 && std::abs(x - 76.5f) < (y - 168) * 0.9f + 10 && std::abs(x - 76.5f) > (y - 168) * 0.25f;
  if (collar && y < 202 && ellipse(x, y, 76.5f, 236, 92, 74) < 1) c = over(c, rgb(232, 228, 218));
  if (y > 174 && std::abs(x - 76.5f) < 4 + (y - 174) * 0.18f && y < 202) c = over(c, rgb(176, 46, 44));

  // The neck, shaded under the chin.
  if (std::abs(x - 76.5f) < 15 && y > 132 && y < 180) {
    const f32 under_chin = 1 - 0.28f * (1 - smooth(140, 165, y));
    c = over(c, shade(SKIN, 0.86f * under_chin));
  }

  // The ears.
  for (const f32 ex : {35.0f, 118.0f})
    if (ellipse(x, y, ex, 102, 9, 13) < 1) c = over(c, shade(SKIN, 0.9f - 0.12f * (ellipse(x, y, ex, 102, 9, 13))));

  // The head: lit from the upper left.
  const f32 head = ellipse(x, y, 76.5f, 98, 41, 53);
  if (head < 1) {
    const f32 lit = 1.08f - 0.22f * std::sqrt(ellipse(x, y, 66, 84, 52, 62)) - 0.1f * smooth(0.7f, 1.0f, head);
    c = over(c, shade(SKIN, lit));
    // Rosy cheeks.
    for (const f32 cx : {54.0f, 99.0f})
      c = over(c, with_alpha(rgb(238, 128, 118), 0.42f * (1 - smooth(0.0f, 1.0f, ellipse(x, y, cx, 124, 11, 7)))));
  }

  // The hair: a cap with a parted fringe and strands.
  if (ellipse(x, y, 76.5f, 88, 47, 50) < 1 && y < hairline(x) && y < 120) {
    const f32 strand = 0.9f + 0.12f * std::sin(x * 1.3f + y * 0.35f) + 0.06f * std::sin(x * 3.1f - y * 0.8f);
    const f32 lit = 1.15f - 0.35f * smooth(30, 70, y) + 0.18f * (1 - smooth(0, 28, std::abs(x - 58)));
    c = over(c, shade(HAIR, strand * lit));
  }

  // The eyebrows, raised high.
  if (curve(x, y, 46, 82, 56, 70, 68, 78) < 2.6f) c = over(c, BROW);
  if (curve(x, y, 85, 78, 97, 70, 107, 82) < 2.6f) c = over(c, BROW);

  // The eyes, wide open: whites, brown irises, pupils and a glint, lids above.
  for (const f32 ex : {58.0f, 95.0f}) {
    const f32 white = ellipse(x, y, ex, 99, 9.5f, 7.5f);
    if (white < 1) {
      c = over(c, rgb(246, 244, 238));
      const f32 iris = ellipse(x, y, ex + 1, 100, 5, 5);
      if (iris < 1) c = over(c, shade(rgb(104, 70, 40), 1.1f - 0.35f * iris));
      if (ellipse(x, y, ex + 1, 100, 2.4f, 2.4f) < 1) c = over(c, rgb(20, 14, 12));
      if (ellipse(x, y, ex - 0.6f, 98.2f, 1.3f, 1.3f) < 1) c = over(c, rgb(255, 255, 255));
    }
    if (std::abs(std::sqrt(ellipse(x, y, ex, 100, 10.5f, 9)) - 1) < 0.09f && y < 99) c = over(c, rgb(70, 40, 30));
  }

  // The nose: a soft shadow down its side and the nostrils.
  c = over(c, with_alpha(rgb(150, 90, 60), 0.32f * (1 - smooth(0, 1, ellipse(x, y, 81, 112, 4, 10)))));
  if (curve(x, y, 71, 121, 76.5f, 125, 82, 121) < 1.1f) c = over(c, with_alpha(rgb(150, 84, 60), 0.8f));

  // The mouth, round on "excuse me": lips, the dark inside, a hint of teeth.
  const f32 lips = ellipse(x, y, 76.5f, 139, 8.5f, 9.5f);
  if (lips < 1) {
    c = over(c, rgb(190, 86, 86));
    const f32 inside = ellipse(x, y, 76.5f, 139.5f, 5.5f, 6.8f);
    if (inside < 1) c = over(c, shade(rgb(96, 24, 32), 0.8f + 0.3f * inside));
    if (inside < 1 && y < 135) c = over(c, rgb(240, 236, 226));
  }

  return c;
}

// Brush dabs that take the colour under their centre and lay it, half
// transparent, along a short stroke.
void brush(std::vector<Rgba>& px, u64 seed, usize dabs) {
  Rng rng{seed};
  const std::vector<Rgba> src = px;
  for (usize d = 0; d < dabs; ++d) {
    const f32 cx = rng.unit() * WIDTH, cy = rng.unit() * HEIGHT;
    const Rgba col = src[std::min<usize>(static_cast<usize>(cy), HEIGHT - 1) * WIDTH + std::min<usize>(static_cast<usize>(cx), WIDTH - 1)];
    const f32 angle = (rng.unit() - 0.5f) * 3.0f;
    const f32 len = 3 + 3 * rng.unit(), half = 0.7f + 0.5f * rng.unit();
    const f32 ux = std::cos(angle), uy = std::sin(angle);
    for (i32 oy = -4; oy <= 4; ++oy)
      for (i32 ox = -4; ox <= 4; ++ox) {
        const i32 x = static_cast<i32>(cx) + ox, y = static_cast<i32>(cy) + oy;
        if (x < 0 || y < 0 || x >= static_cast<i32>(WIDTH) || y >= static_cast<i32>(HEIGHT)) continue;
        const f32 along = static_cast<f32>(ox) * ux + static_cast<f32>(oy) * uy;
        const f32 across = -static_cast<f32>(ox) * uy + static_cast<f32>(oy) * ux;
        const f32 e = along * along / (len * len / 4) + across * across / (half * half);
        if (e > 1) continue;
        Rgba& p = px[static_cast<usize>(y) * WIDTH + static_cast<usize>(x)];
        const f32 k = 0.3f * (1 - e);
        p.r += (col.r - p.r) * k;
        p.g += (col.g - p.g) * k;
        p.b += (col.b - p.b) * k;
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: excuse_me_picture <output PNG>\n");
    return 2;
  }
  std::vector<Rgba> px(static_cast<usize>(WIDTH) * HEIGHT);
  for (u32 y = 0; y < HEIGHT; ++y)
    for (u32 x = 0; x < WIDTH; ++x) {
      Rgba sum;
      for (u32 sy = 0; sy < SUBSAMPLES; ++sy)
        for (u32 sx = 0; sx < SUBSAMPLES; ++sx) {
          const Rgba s = paint(static_cast<f32>(x) + (static_cast<f32>(sx) + 0.5f) / SUBSAMPLES,
                               static_cast<f32>(y) + (static_cast<f32>(sy) + 0.5f) / SUBSAMPLES);
          sum.r += s.r * s.a;
          sum.g += s.g * s.a;
          sum.b += s.b * s.a;
          sum.a += s.a;
        }
      Rgba& p = px[static_cast<usize>(y) * WIDTH + x];
      p = sum.a > 0 ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (SUBSAMPLES * SUBSAMPLES)} : Rgba{};
    }
  brush(px, 0x455843, 9000);
  std::vector<u8> bytes;
  bytes.reserve(px.size() * 4);
  for (u32 y = 0; y < HEIGHT; ++y)
    for (u32 x = 0; x < WIDTH; ++x) {
      const Rgba& p = px[static_cast<usize>(y) * WIDTH + x];
      const f32 grain = 1 + (value_noise(7, x / 3.0f, y / 3.0f) - 0.5f) * 0.06f + (value_noise(8, x / 17.0f, y / 17.0f) - 0.5f) * 0.08f;
      for (const f32 v : {p.r, p.g, p.b}) bytes.push_back(static_cast<u8>(std::lround(std::clamp(v * grain, 0.0f, 255.0f))));
      bytes.push_back(static_cast<u8>(std::lround(std::clamp(p.a * 255, 0.0f, 255.0f))));
    }
  stbi_write_png_compression_level = 9;
  if (stbi_write_png(argv[1], WIDTH, HEIGHT, 4, bytes.data(), WIDTH * 4) == 0) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
