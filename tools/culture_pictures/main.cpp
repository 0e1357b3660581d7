// Paints the embedded culture pictures: each card landscape is the culture's
// vector scene drawn large (twice the final size, then scaled down), given a
// painterly finish of our own (seeded brush dabs that smear each colour along
// its surface, a paper grain and a warm colour grade) and written at 1200 x
// 1000 and, scaled with the Lanczos3 filter, at 600 x 500; each sigil is a
// light emblem on a transparent ground, drawn at 512 pixels and scaled to 256,
// 128 and 64. Everything is the program's own drawing, reproducible from the
// fixed seeds.
//
//   culture_pictures <output folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "tools/picture_kit/picture_kit.h"

#include "wq_hud/cultures/canvas.h"
#include "wq_hud/cultures/scenes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/culture_art.h"

namespace {

using namespace wq;
using picture_kit::Rng;
using picture_kit::Canvas;
using picture_kit::value_noise;

// The shapes drawn in a frame of `size` pixels and read back, premultiplied.
ui::TexturePicture draw(u32 size_x, u32 size_y, const std::vector<ui::Shape>& shapes) {
  ui::HeadlessRunner runner({static_cast<f32>(size_x), static_cast<f32>(size_y)}, 1.0F);
  const ui::FullOutput out = runner.run([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    p.extend(shapes);
  });
  const ui::testing::Image img = ui::testing::rasterize(out.meshes(), nullptr, static_cast<int>(size_x),
                                                        static_cast<int>(size_y), ui::TRANSPARENT);
  ui::TexturePicture pic{size_x, size_y, std::vector<u8>(static_cast<usize>(size_x) * size_y * 4)};
  for (usize i = 0; i < pic.rgba.size(); ++i)
    pic.rgba[i] = static_cast<u8>(std::lround(std::clamp(img.rgba[i], 0.0F, 1.0F) * 255.0F));
  return pic;
}

Canvas unpremultiply(const ui::TexturePicture& pic) {
  Canvas c{pic.width, pic.height, std::vector<f32>(pic.rgba.size())};
  for (usize i = 0; i < pic.rgba.size(); i += 4) {
    const f32 a = pic.rgba[i + 3];
    for (usize k = 0; k < 3; ++k) c.px[i + k] = a > 0 ? pic.rgba[i + k] * 255.0F / a : 0.0F;
    c.px[i + 3] = a;
  }
  return c;
}

ui::TexturePicture premultiply(const Canvas& c) {
  ui::TexturePicture pic{c.w, c.h, std::vector<u8>(c.px.size())};
  for (usize i = 0; i < c.px.size(); i += 4) {
    const f32 a = std::clamp(c.px[i + 3], 0.0F, 255.0F);
    for (usize k = 0; k < 3; ++k)
      pic.rgba[i + k] = static_cast<u8>(std::lround(std::clamp(c.px[i + k], 0.0F, 255.0F) * a / 255.0F));
    pic.rgba[i + 3] = static_cast<u8>(std::lround(a));
  }
  return pic;
}

// Brush dabs: each takes the colour under its centre and lays it, half
// transparent, along a short stroke, so that colours smear within their
// surfaces and edges fray a little, as a brush leaves them.
void brush(Canvas& c, u64 seed, usize dabs, f32 length, f32 width) {
  Rng rng{seed};
  const Canvas src = c;
  for (usize d = 0; d < dabs; ++d) {
    const f32 cx = rng.unit() * static_cast<f32>(c.w);
    const f32 cy = rng.unit() * static_cast<f32>(c.h);
    const u32 sx = std::min(static_cast<u32>(cx), c.w - 1);
    const u32 sy = std::min(static_cast<u32>(cy), c.h - 1);
    const f32* col = &src.px[(static_cast<usize>(sy) * src.w + sx) * 4];
    if (col[3] < 1) continue;
    // Mostly level strokes, as a landscape is painted, with some spread.
    const f32 angle = (rng.unit() - 0.5F) * 0.9F;
    const f32 len = length * (0.6F + 0.8F * rng.unit());
    const f32 half_w = width * (0.6F + 0.6F * rng.unit()) / 2;
    const f32 jitter = (rng.unit() - 0.5F) * 10.0F;
    const f32 ux = std::cos(angle), uy = std::sin(angle);
    const i32 r = static_cast<i32>(std::ceil(len / 2 + half_w));
    for (i32 oy = -r; oy <= r; ++oy) {
      for (i32 ox = -r; ox <= r; ++ox) {
        const i32 x = static_cast<i32>(cx) + ox;
        const i32 y = static_cast<i32>(cy) + oy;
        if (x < 0 || y < 0 || x >= static_cast<i32>(c.w) || y >= static_cast<i32>(c.h)) continue;
        const f32 along = static_cast<f32>(ox) * ux + static_cast<f32>(oy) * uy;
        const f32 across = -static_cast<f32>(ox) * uy + static_cast<f32>(oy) * ux;
        const f32 e = (along * along) / (len * len / 4) + (across * across) / (half_w * half_w);
        if (e > 1) continue;
        f32* p = c.at(static_cast<u32>(x), static_cast<u32>(y));
        if (p[3] < 1) continue;  // the brush stays on the painted ground
        const f32 k = 0.45F * (1 - e);
        for (int ch = 0; ch < 3; ++ch) p[ch] += (col[ch] + jitter - p[ch]) * k;
      }
    }
  }
}

// Paper grain (two octaves of noise, a few per cent of the value) and the
// grade: shadows lifted warm, colours a touch fuller, a soft vignette.
void finish(Canvas& c, u64 seed, bool vignette) {
  for (u32 y = 0; y < c.h; ++y) {
    for (u32 x = 0; x < c.w; ++x) {
      f32* p = c.at(x, y);
      if (p[3] < 1) continue;
      const f32 fx = static_cast<f32>(x), fy = static_cast<f32>(y);
      const f32 grain = (value_noise(seed, fx / 9.0F, fy / 9.0F) - 0.5F) * 0.05F +
                        (value_noise(seed + 1, fx / 41.0F, fy / 41.0F) - 0.5F) * 0.07F;
      const f32 lum = 0.299F * p[0] + 0.587F * p[1] + 0.114F * p[2];
      f32 v = 1.0F;
      if (vignette) {
        const f32 dx = fx / static_cast<f32>(c.w) - 0.5F, dy = fy / static_cast<f32>(c.h) - 0.5F;
        v = 1.0F - 0.22F * std::min(1.0F, (dx * dx + dy * dy) * 2.2F);
      }
      const f32 lift = (1 - lum / 255.0F) * 10.0F;
      const f32 warm[3] = {lift * 1.0F, lift * 0.55F, lift * 0.1F};
      for (int ch = 0; ch < 3; ++ch) {
        f32 s = lum + (p[ch] - lum) * 1.08F;  // fuller colour
        s = (s + warm[ch]) * (1 + grain) * v;
        p[ch] = s;
      }
    }
  }
}

bool write_png(const std::filesystem::path& path, const ui::TexturePicture& pic, bool alpha) {
  std::vector<u8> bytes;
  if (alpha) {
    // Straight alpha, as PNG keeps it.
    bytes.resize(pic.rgba.size());
    for (usize i = 0; i < pic.rgba.size(); i += 4) {
      const u32 a = pic.rgba[i + 3];
      for (usize k = 0; k < 3; ++k) bytes[i + k] = a > 0 ? static_cast<u8>(std::min<u32>(255, (pic.rgba[i + k] * 255 + a / 2) / a)) : 0;
      bytes[i + 3] = static_cast<u8>(a);
    }
  } else {
    bytes.reserve(pic.rgba.size() / 4 * 3);
    // Cards keep 64 levels a channel: the grain hides the steps, and the file
    // is a third of its size.
    auto level = [](u8 v) { return static_cast<u8>(std::min(255, (v + 2) / 4 * 4)); };
    for (usize i = 0; i < pic.rgba.size(); i += 4)
      bytes.insert(bytes.end(), {level(pic.rgba[i]), level(pic.rgba[i + 1]), level(pic.rgba[i + 2])});
  }
  const int ch = alpha ? 4 : 3;
  const int ok = stbi_write_png(path.c_str(), static_cast<int>(pic.width), static_cast<int>(pic.height), ch, bytes.data(),
                                static_cast<int>(pic.width) * ch);
  if (ok == 0) std::fprintf(stderr, "%s could not be written\n", path.c_str());
  return ok != 0;
}

// The sigils: light emblems (the callers tint them) with a darker etched edge.
void sigil_shapes(hud::ArtCanvas& c, u8 culture) {
  const ui::Color32 light{236, 232, 222, 255};
  const ui::Color32 shade{168, 162, 150, 255};
  switch (culture) {
    case 1:  // a pyramid under the sun
      c.art_circle(60, 34, 13, light);
      c.art_polygon({{18, 92}, {60, 44}, {60, 92}}, shade);
      c.art_polygon({{60, 44}, {102, 92}, {60, 92}}, light);
      break;
    case 2:  // a hussar's wing
      for (int i = 0; i < 9; ++i) {
        const f32 t = static_cast<f32>(i) / 8.0F;
        const ui::Pos2 root{60, 100};
        const f32 a = (30 + 120 * t) * std::numbers::pi_v<f32> / 180;
        const f32 len = i % 2 == 0 ? 64.0F : 56.0F;
        hud::art_kite(c, root, {root.x + len * std::cos(a), root.y - len * std::sin(a)}, 7.5F, i % 2 ? shade : light);
      }
      c.art_circle(60, 100, 7, shade);
      break;
    case 4:  // a column under its pediment
      c.art_polygon({{28, 40}, {60, 24}, {92, 40}}, light);
      c.art_rect(30, 42, 90, 48, shade);
      for (f32 x : {38.0F, 54.0F, 70.0F}) c.art_rect(x, 50, x + 12, 86, light);
      c.art_rect(28, 88, 92, 94, shade);
      break;
    default: break;
  }
}

bool make_culture(const std::filesystem::path& out, const char* name, u8 culture, u64 seed) {
  // The card: drawn at twice its size, finished, scaled.
  std::vector<ui::Shape> shapes;
  hud::ArtCanvas canvas = hud::ArtCanvas::place(shapes, ui::Rect::from_min_max({0, 0}, {2400, 2000}), 0);
  hud::paint_culture_scene(canvas, culture);
  Canvas card = unpremultiply(draw(2400, 2000, shapes));
  brush(card, seed, 90000, 26, 9);
  brush(card, seed + 7, 40000, 12, 5);
  finish(card, seed + 11, true);
  const ui::TexturePicture big = ui::scale_lanczos3(premultiply(card), 1200, 1000);
  const ui::TexturePicture small = ui::scale_lanczos3(big, 600, 500);
  bool ok = write_png(out / (std::string(name) + "_card.png"), big, false);
  ok = write_png(out / (std::string(name) + "_card_600.png"), small, false) && ok;

  std::vector<ui::Shape> sigil;
  hud::ArtCanvas sc{sigil, ui::Rect::from_min_max({0, 0}, {512, 512}), {16, -4}, 0, 4.0F};
  sigil_shapes(sc, culture);
  Canvas s = unpremultiply(draw(512, 512, sigil));
  finish(s, seed + 13, false);
  const ui::TexturePicture s512 = premultiply(s);
  for (u32 side : {256U, 128U, 64U})
    ok = write_png(out / (std::string(name) + "_sigil_" + std::to_string(side) + ".png"), ui::scale_lanczos3(s512, side, side),
                   true) &&
         ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: culture_pictures <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  stbi_write_png_compression_level = 9;
  bool ok = make_culture(out, "poland", 2, 0x504F4C);
  ok = make_culture(out, "egypt", 1, 0x454759) && ok;
  ok = make_culture(out, "greece", 4, 0x475245) && ok;
  return ok ? 0 : 1;
}
