// Paints the embedded mode pictures: each mode's artwork is composed of
// vector shapes in a 120 x 100 design box (the box of the modes' drawn scenes,
// whose fuller versions these are), drawn at 960 x 800 pixels through the GUI's
// tessellator, given a painterly finish (seeded brush dabs that smear each
// colour along its surface, then the fine marks that must stay crisp: stars,
// snow, rain; a paper grain, a warm lift of the shadows and a soft vignette)
// and scaled with the Lanczos3 filter to 480 x 400 and 240 x 200. The
// disasters pictures are turned pure grey. Everything is the program's own
// drawing, reproducible from the fixed seeds.
//
//   mode_pictures <output folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "tools/picture_kit/picture_kit.h"

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/tessellator.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/culture_art.h"

namespace {

using namespace wq;
using picture_kit::Rng;
using picture_kit::Canvas;
using picture_kit::value_noise;
using ui::Color32;

constexpr u32 WIDTH = 960;
constexpr u32 HEIGHT = 800;
constexpr f32 UNIT = 8.0F;  // pixels per design unit
constexpr f32 PI = std::numbers::pi_v<f32>;

struct P {
  f32 x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, f32 k) { return {a.x * k, a.y * k}; }
f32 length(P a) { return std::hypot(a.x, a.y); }
P unit(P a) {
  const f32 l = length(a);
  return l > 0 ? a * (1 / l) : P{1, 0};
}
P normal(P d) { return {-d.y, d.x}; }
P rotate(P p, P about, f32 angle) {
  const f32 c = std::cos(angle), s = std::sin(angle);
  const P d = p - about;
  return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

Color32 rgb(u8 r, u8 g, u8 b) { return Color32::from_rgb(r, g, b); }
Color32 grey(u8 v) { return Color32::from_rgb(v, v, v); }
// An opaque colour laid at `alpha` (0..1), premultiplied.
Color32 fade(Color32 c, f32 alpha) {
  const f32 a = std::clamp(alpha, 0.0F, 1.0F);
  auto ch = [a](u8 v) { return static_cast<u8>(std::lround(static_cast<f32>(v) * a)); };
  return Color32::from_rgba_premultiplied(ch(c.r), ch(c.g), ch(c.b), static_cast<u8>(std::lround(255 * a)));
}
Color32 mix(Color32 a, Color32 b, f32 t) {
  auto ch = [t](u8 x, u8 y) {
    return static_cast<u8>(std::lround(static_cast<f32>(x) + (static_cast<f32>(y) - static_cast<f32>(x)) * t));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Points along curves, the ends included.
std::vector<P> quad_curve(P a, P b, P c, int n) {
  std::vector<P> out;
  for (int i = 0; i <= n; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(n);
    const f32 u = 1 - t;
    out.push_back(a * (u * u) + b * (2 * u * t) + c * (t * t));
  }
  return out;
}
std::vector<P> cubic_curve(P a, P b, P c, P d, int n) {
  std::vector<P> out;
  for (int i = 0; i <= n; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(n);
    const f32 u = 1 - t;
    out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
  }
  return out;
}
// A smooth line through the points (Catmull-Rom), `n` steps a span.
std::vector<P> spline(const std::vector<P>& pts, int n) {
  std::vector<P> out;
  for (usize i = 0; i + 1 < pts.size(); ++i) {
    const P p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, pts.size() - 1)];
    for (int k = 0; k < n; ++k) {
      const f32 t = static_cast<f32>(k) / static_cast<f32>(n), t2 = t * t, t3 = t2 * t;
      out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                    0.5F);
    }
  }
  out.push_back(pts.back());
  return out;
}
// A dome over the base line from x0 to x1 whose top is at (cx, top).
std::vector<P> hill(f32 x0, f32 x1, f32 cx, f32 top, f32 base, int n = 24) {
  std::vector<P> out{{x0, base}};
  for (int i = 0; i <= n; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(n);
    const f32 x = x0 + (x1 - x0) * t;
    const f32 half = x < cx ? cx - x0 : x1 - cx;
    const f32 k = (x - cx) / half;
    out.push_back({x, base - (base - top) * (0.5F + 0.5F * std::cos(PI * std::clamp(k, -1.0F, 1.0F)))});
  }
  out.push_back({x1, base});
  return out;
}

// The shapes of one layer of a picture, in design units.
class Art {
 public:
  std::vector<ui::Shape> shapes;

  ui::Pos2 at(P p) const { return {p.x * UNIT, p.y * UNIT}; }

  void fill(const std::vector<P>& pts, Color32 c) {
    ui::PathShape path;
    for (P p : pts) path.points.push_back(at(p));
    path.closed = true;
    path.fill = c;
    shapes.emplace_back(std::move(path));
  }
  // A polygon whose colour runs from c0 at height y0 to c1 at y1.
  void fill_v(const std::vector<P>& pts, f32 y0, Color32 c0, f32 y1, Color32 c1) {
    std::vector<ui::Pos2> mapped;
    for (P p : pts) mapped.push_back(at(p));
    ui::Mesh m;
    for (P p : pts) m.vertices.push_back({at(p), {0, 0}, mix(c0, c1, std::clamp((p.y - y0) / (y1 - y0), 0.0F, 1.0F))});
    m.indices = ui::triangulate_polygon(mapped);
    shapes.push_back(ui::mesh(std::move(m)));
  }
  // A polygon whose colour runs from c0 at p0 to c1 at p1 (constant across).
  void fill_lin(const std::vector<P>& pts, P p0, Color32 c0, P p1, Color32 c1) {
    std::vector<ui::Pos2> mapped;
    for (P p : pts) mapped.push_back(at(p));
    const P d = p1 - p0;
    const f32 dd = d.x * d.x + d.y * d.y;
    ui::Mesh m;
    for (P p : pts) {
      const f32 t = ((p.x - p0.x) * d.x + (p.y - p0.y) * d.y) / dd;
      m.vertices.push_back({at(p), {0, 0}, mix(c0, c1, std::clamp(t, 0.0F, 1.0F))});
    }
    m.indices = ui::triangulate_polygon(mapped);
    shapes.push_back(ui::mesh(std::move(m)));
  }
  void rect(f32 x0, f32 y0, f32 x1, f32 y1, Color32 c) { fill({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c); }
  // Bands of a vertical gradient across the whole picture, stop by stop.
  void sky(const std::vector<std::pair<f32, Color32>>& stops) {
    for (usize i = 0; i + 1 < stops.size(); ++i) {
      const auto [y0, c0] = stops[i];
      const auto [y1, c1] = stops[i + 1];
      fill_v({{-2, y0}, {122, y0}, {122, y1}, {-2, y1}}, y0, c0, y1, c1);
    }
  }
  void ellipse(P c, f32 rx, f32 ry, Color32 col, f32 angle = 0) {
    std::vector<P> pts;
    for (int i = 0; i < 48; ++i) {
      const f32 a = 2 * PI * static_cast<f32>(i) / 48;
      pts.push_back(rotate({c.x + rx * std::cos(a), c.y + ry * std::sin(a)}, c, angle));
    }
    fill(pts, col);
  }
  void disc(P c, f32 r, Color32 col) { ellipse(c, r, r, col); }
  // A soft light: `col` at `strength` in the middle fading to nothing at the rim.
  void glow(P c, f32 r, Color32 col, f32 strength, f32 squash = 1) {
    constexpr int RINGS = 10, SIDES = 64;
    ui::Mesh m;
    m.vertices.push_back({at(c), {0, 0}, fade(col, strength)});
    for (int k = 1; k <= RINGS; ++k) {
      const f32 t = static_cast<f32>(k) / RINGS;
      const Color32 ring = fade(col, strength * (1 - t) * (1 - t));
      for (int i = 0; i < SIDES; ++i) {
        const f32 a = 2 * PI * static_cast<f32>(i) / SIDES;
        m.vertices.push_back({at({c.x + r * t * std::cos(a), c.y + r * t * squash * std::sin(a)}), {0, 0}, ring});
      }
    }
    for (int i = 0; i < SIDES; ++i) m.indices.insert(m.indices.end(), {0, 1 + static_cast<u32>(i), 1 + static_cast<u32>((i + 1) % SIDES)});
    for (int k = 1; k < RINGS; ++k)
      for (int i = 0; i < SIDES; ++i) {
        const u32 a = 1 + static_cast<u32>((k - 1) * SIDES + i), b = 1 + static_cast<u32>((k - 1) * SIDES + (i + 1) % SIDES);
        const u32 c2 = a + SIDES, d = b + SIDES;
        m.indices.insert(m.indices.end(), {a, c2, b, b, c2, d});
      }
    shapes.push_back(ui::mesh(std::move(m)));
  }
  // A circle's outline, `w` wide.
  void ring(P c, f32 r, f32 w, Color32 col) {
    constexpr u32 SIDES = 48;
    ui::Mesh m;
    for (u32 i = 0; i < SIDES; ++i) {
      const f32 a = 2 * PI * static_cast<f32>(i) / SIDES;
      m.vertices.push_back({at({c.x + (r + w / 2) * std::cos(a), c.y + (r + w / 2) * std::sin(a)}), {0, 0}, col});
      m.vertices.push_back({at({c.x + (r - w / 2) * std::cos(a), c.y + (r - w / 2) * std::sin(a)}), {0, 0}, col});
    }
    for (u32 i = 0; i < SIDES; ++i) {
      const u32 j = (i + 1) % SIDES;
      m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1});
    }
    shapes.push_back(ui::mesh(std::move(m)));
  }
  void line(P a, P b, f32 w, Color32 c) { shapes.push_back(ui::line_segment(at(a), at(b), {w * UNIT, c})); }
  // A band along the points, `half(t)` wide on each side at its share t of the way.
  void ribbon(const std::vector<P>& pts, const std::function<f32(f32)>& half, Color32 c) { fill(ribbon_outline(pts, half), c); }
  // The same band fading along its length from alpha a0 to a1.
  void ribbon_fade(const std::vector<P>& pts, const std::function<f32(f32)>& half, Color32 c, f32 a0, f32 a1) {
    ui::Mesh m;
    const usize n = pts.size();
    for (usize i = 0; i < n; ++i) {
      const f32 t = static_cast<f32>(i) / static_cast<f32>(n - 1);
      const P d = unit(pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]);
      const P side = normal(d) * half(t);
      const Color32 col = fade(c, a0 + (a1 - a0) * t);
      m.vertices.push_back({at(pts[i] + side), {0, 0}, col});
      m.vertices.push_back({at(pts[i] - side), {0, 0}, col});
    }
    for (u32 i = 0; i + 1 < n; ++i) m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 1, 2 * i + 3});
    shapes.push_back(ui::mesh(std::move(m)));
  }
  static std::vector<P> ribbon_outline(const std::vector<P>& pts, const std::function<f32(f32)>& half) {
    const usize n = pts.size();
    std::vector<P> left, right;
    for (usize i = 0; i < n; ++i) {
      const f32 t = static_cast<f32>(i) / static_cast<f32>(n - 1);
      const P d = unit(pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]);
      const P side = normal(d) * half(t);
      left.push_back(pts[i] + side);
      right.push_back(pts[i] - side);
    }
    std::vector<P> out = left;
    out.insert(out.end(), right.rbegin(), right.rend());
    return out;
  }
  // A stroke of even width along the points, with round ends.
  void stroke(const std::vector<P>& pts, f32 w, Color32 c) {
    ribbon(pts, [w](f32) { return w / 2; }, c);
    disc(pts.front(), w / 2, c);
    disc(pts.back(), w / 2, c);
  }
  // An arrow from the tail along the points to the tip: shaft `shaft` wide,
  // a head `head` wide and `head_length` long.
  void arrow(const std::vector<P>& pts, f32 shaft, f32 head, f32 head_length, Color32 c) {
    // Walk back from the tip to where the head starts.
    std::vector<P> body = pts;
    f32 left = head_length;
    while (body.size() > 2 && length(body.back() - body[body.size() - 2]) < left) {
      left -= length(body.back() - body[body.size() - 2]);
      body.pop_back();
    }
    const P tip = pts.back();
    const P d = unit(body.back() - body[body.size() - 2]);
    const P base = body.back() - d * left;
    body.back() = base;
    const P n = normal(unit(tip - base));
    std::vector<P> outline = ribbon_outline(body, [shaft](f32) { return shaft / 2; });
    // The shaft's left side, the head, the shaft's right side.
    const usize k = body.size();
    std::vector<P> shape(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(k));
    shape.push_back(base + n * (head / 2));
    shape.push_back(tip);
    shape.push_back(base - n * (head / 2));
    shape.insert(shape.end(), outline.begin() + static_cast<std::ptrdiff_t>(k), outline.end());
    fill(shape, c);
  }
};

// A layer's shapes drawn and read back, premultiplied floats 0..1.
ui::testing::Image draw(const std::vector<ui::Shape>& shapes) {
  ui::HeadlessRunner runner({static_cast<f32>(WIDTH), static_cast<f32>(HEIGHT)}, 1.0F);
  const ui::FullOutput out = runner.run([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    p.extend(shapes);
  });
  return ui::testing::rasterize(out.meshes(), nullptr, static_cast<int>(WIDTH), static_cast<int>(HEIGHT), ui::TRANSPARENT);
}

Canvas to_canvas(const ui::testing::Image& img) {
  Canvas c{WIDTH, HEIGHT, std::vector<f32>(img.rgba.size())};
  for (usize i = 0; i < img.rgba.size(); i += 4) {
    const f32 a = std::clamp(img.rgba[i + 3], 0.0F, 1.0F);
    for (usize k = 0; k < 3; ++k) c.px[i + k] = a > 0 ? std::clamp(img.rgba[i + k] / a, 0.0F, 1.0F) * 255.0F : 0.0F;
    c.px[i + 3] = a * 255.0F;
  }
  return c;
}

// The overlay's premultiplied pixels laid over the canvas.
void lay_over(Canvas& c, const ui::testing::Image& top) {
  for (usize i = 0; i < c.px.size(); i += 4) {
    const f32 a = std::clamp(top.rgba[i + 3], 0.0F, 1.0F);
    for (usize k = 0; k < 3; ++k) c.px[i + k] = top.rgba[i + k] * 255.0F + c.px[i + k] * (1 - a);
  }
}

// Brush dabs: each takes the colour under its centre and lays it, half
// transparent, along a short stroke, so that colours smear within their
// surfaces and edges fray a little, as a brush leaves them.
void brush(Canvas& c, u64 seed, usize dabs, f32 length_px, f32 width_px, f32 slant) {
  Rng rng{seed};
  const Canvas src = c;
  for (usize d = 0; d < dabs; ++d) {
    const f32 cx = rng.unit() * static_cast<f32>(c.w);
    const f32 cy = rng.unit() * static_cast<f32>(c.h);
    const u32 sx = std::min(static_cast<u32>(cx), c.w - 1);
    const u32 sy = std::min(static_cast<u32>(cy), c.h - 1);
    const f32* col = &src.px[(static_cast<usize>(sy) * src.w + sx) * 4];
    const f32 angle = slant + (rng.unit() - 0.5F) * 0.9F;
    const f32 len = length_px * (0.6F + 0.8F * rng.unit());
    const f32 half_w = width_px * (0.6F + 0.6F * rng.unit()) / 2;
    const f32 jitter = (rng.unit() - 0.5F) * 8.0F;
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
        const f32 k = 0.4F * (1 - e);
        for (int ch = 0; ch < 3; ++ch) p[ch] += (col[ch] + jitter - p[ch]) * k;
      }
    }
  }
}

// Paper grain (two octaves of noise, a few per cent of the value) and the
// grade: shadows lifted warm, colours a touch fuller, a soft vignette.
void finish(Canvas& c, u64 seed, f32 vignette) {
  for (u32 y = 0; y < c.h; ++y) {
    for (u32 x = 0; x < c.w; ++x) {
      f32* p = c.at(x, y);
      const f32 fx = static_cast<f32>(x), fy = static_cast<f32>(y);
      const f32 grain = (value_noise(seed, fx / 5.0F, fy / 5.0F) - 0.5F) * 0.04F +
                        (value_noise(seed + 1, fx / 23.0F, fy / 23.0F) - 0.5F) * 0.06F;
      const f32 lum = 0.299F * p[0] + 0.587F * p[1] + 0.114F * p[2];
      const f32 dx = fx / static_cast<f32>(c.w) - 0.5F, dy = fy / static_cast<f32>(c.h) - 0.5F;
      const f32 v = 1.0F - vignette * std::min(1.0F, (dx * dx + dy * dy) * 2.2F);
      const f32 lift = (1 - lum / 255.0F) * 8.0F;
      const f32 warm[3] = {lift * 1.0F, lift * 0.55F, lift * 0.1F};
      for (int ch = 0; ch < 3; ++ch) {
        f32 s = lum + (p[ch] - lum) * 1.06F;
        s = (s + warm[ch]) * (1 + grain) * v;
        p[ch] = s;
      }
    }
  }
}

void make_grey(Canvas& c) {
  for (usize i = 0; i < c.px.size(); i += 4) {
    const f32 l = 0.299F * c.px[i] + 0.587F * c.px[i + 1] + 0.114F * c.px[i + 2];
    c.px[i] = c.px[i + 1] = c.px[i + 2] = l;
  }
}

ui::TexturePicture to_picture(const Canvas& c) {
  ui::TexturePicture pic{c.w, c.h, std::vector<u8>(c.px.size())};
  for (usize i = 0; i < c.px.size(); i += 4) {
    for (usize k = 0; k < 3; ++k) pic.rgba[i + k] = static_cast<u8>(std::lround(std::clamp(c.px[i + k], 0.0F, 255.0F)));
    pic.rgba[i + 3] = 255;
  }
  return pic;
}

bool write_png(const std::filesystem::path& path, const ui::TexturePicture& pic, bool grey_only) {
  std::vector<u8> bytes;
  bytes.reserve(pic.rgba.size() / 4 * 3);
  // 64 levels a channel: the grain hides the steps, and the file is a third
  // of its size.
  auto level = [](u8 v) { return static_cast<u8>(std::min(255, (v + 2) / 4 * 4)); };
  for (usize i = 0; i < pic.rgba.size(); i += 4) {
    if (grey_only) {
      const u8 g = level(pic.rgba[i + 1]);
      bytes.insert(bytes.end(), {g, g, g});
    } else {
      bytes.insert(bytes.end(), {level(pic.rgba[i]), level(pic.rgba[i + 1]), level(pic.rgba[i + 2])});
    }
  }
  const int ok = stbi_write_png(path.c_str(), static_cast<int>(pic.width), static_cast<int>(pic.height), 3, bytes.data(),
                                static_cast<int>(pic.width) * 3);
  if (ok == 0) std::fprintf(stderr, "%s could not be written\n", path.c_str());
  return ok != 0;
}

// ---- the palette the modes' scenes share

const Color32 SKY_LOW = rgb(207, 226, 242);
const Color32 GRASS = rgb(92, 154, 78);
const Color32 RED = rgb(216, 68, 58);
const Color32 DEEP_RED = rgb(168, 44, 40);
const Color32 BLUE = rgb(60, 111, 214);
const Color32 DEEP_BLUE = rgb(38, 76, 168);
const Color32 POLE = rgb(42, 47, 58);
const Color32 SLATE = rgb(59, 67, 87);
const Color32 GOLD = rgb(242, 193, 78);
const Color32 SUN = rgb(245, 207, 58);
const Color32 WHITE = rgb(243, 238, 242);
const Color32 SNOW = rgb(242, 245, 250);

// A flag of `w` x `h` flying from the pole's top at `top`, waving toward
// `dir` (+1 right, -1 left), with a darker fold.
void flag(Art& a, P top, f32 w, f32 h, f32 dir, Color32 cloth, Color32 fold) {
  std::vector<P> upper, lower;
  for (int i = 0; i <= 12; ++i) {
    const f32 t = static_cast<f32>(i) / 12;
    const f32 wave = std::sin(t * 2 * PI * 0.9F) * h * 0.14F * t;
    upper.push_back({top.x + dir * w * t, top.y + wave + t * h * 0.08F});
    lower.push_back({top.x + dir * w * t, top.y + h + wave - t * h * 0.04F});
  }
  std::vector<P> shape = upper;
  shape.insert(shape.end(), lower.rbegin(), lower.rend());
  a.fill(shape, cloth);
  // The fold where the cloth turns away.
  std::vector<P> band;
  for (int i = 5; i <= 7; ++i) band.push_back(upper[static_cast<usize>(i)]);
  for (int i = 7; i >= 5; --i) band.push_back(lower[static_cast<usize>(i)]);
  a.fill(band, fold);
}

void pole(Art& a, P foot, f32 top_y, f32 w) {
  a.rect(foot.x - w / 2, top_y, foot.x + w / 2, foot.y, POLE);
  a.disc({foot.x, top_y - w * 0.3F}, w * 0.9F, GOLD);
}

// ---- the seven pictures: `a` is brushed, `fx` is laid on after the brush

// Two realms' hills, red and blue, each under its flag; a white arrow pushes
// from the red land into the blue one; a sun with rays over the valley.
void classic(Art& a, Art& fx) {
  a.sky({{-1, rgb(62, 108, 178)}, {30, rgb(104, 152, 210)}, {62, SKY_LOW}, {101, SKY_LOW}});
  const P sun{60, 15};
  a.glow(sun, 30, rgb(255, 240, 190), 0.6F);
  for (int i = 0; i < 14; ++i) {
    const f32 ang = 2 * PI * static_cast<f32>(i) / 14 + 0.1F;
    const f32 r1 = 9.5F, r2 = i % 2 == 0 ? 17.5F : 14.5F, half = 0.09F;
    a.fill({{sun.x + r1 * std::cos(ang - half), sun.y + r1 * std::sin(ang - half)},
            {sun.x + r2 * std::cos(ang), sun.y + r2 * std::sin(ang)},
            {sun.x + r1 * std::cos(ang + half), sun.y + r1 * std::sin(ang + half)}},
           fade(rgb(255, 226, 120), 0.85F));
  }
  a.disc(sun, 8, rgb(250, 206, 70));
  a.disc({sun.x - 1.2F, sun.y - 1.2F}, 5.6F, rgb(255, 226, 120));
  // Clouds.
  for (P c : {P{12, 22}, P{17, 20}, P{22, 23}, P{102, 25}, P{108, 23}, P{113, 26}}) a.ellipse(c, 6, 3.2F, fade(WHITE, 0.85F));
  // Far land, nobody's yet.
  a.fill(spline({{-2, 66}, {10, 60}, {30, 62}, {50, 58}, {70, 61}, {92, 57}, {122, 62}, {122, 72}, {-2, 72}}, 6),
         rgb(150, 184, 158));
  a.fill(spline({{34, 72}, {48, 64}, {60, 66}, {72, 63}, {86, 72}}, 6), rgb(122, 166, 128));
  // The red realm: its hill on the left and its plain down to the frontier,
  // which bulges into the blue land where the arrow pushes.
  const P valley{60, 69.6F};
  const std::vector<P> frontier = spline({valley, {61, 72}, {66, 74}, {73, 76}, {76, 80}, {71, 85}, {65, 88}, {63, 93}, {64, 101}}, 6);
  std::vector<P> red;
  for (P p : hill(-34, 62, 26, 32, 70, 36))
    if (p.x < valley.x && p.y < 70) red.push_back(p);
  red.insert(red.begin(), {-34, 70});
  red.insert(red.end(), frontier.begin(), frontier.end());
  red.push_back({-34, 101});
  a.fill_lin(red, {0, 40}, rgb(200, 92, 74), {56, 60}, rgb(236, 138, 112));
  a.fill_v(red, 60, fade(rgb(150, 50, 44), 0), 101, fade(rgb(150, 50, 44), 0.45F));
  // The blue realm's hill and plain right of the frontier.
  std::vector<P> blue{valley};
  for (P p : hill(58, 154, 94, 36, 70, 36))
    if (p.x > valley.x && p.y < 70) blue.push_back(p);
  blue.push_back({154, 70});
  blue.push_back({154, 101});
  for (auto it = frontier.rbegin(); it != frontier.rend() - 1; ++it) blue.push_back(*it);
  a.fill_lin(blue, {120, 44}, rgb(62, 100, 186), {64, 60}, rgb(126, 164, 232));
  a.fill_v(blue, 60, fade(rgb(28, 50, 130), 0), 101, fade(rgb(28, 50, 130), 0.45F));
  // A hamlet on each land.
  for (auto [x, y, roof] : {std::tuple{12.0F, 80.0F, DEEP_RED}, {19.0F, 82.0F, DEEP_RED}, {15.5F, 86.5F, DEEP_RED},
                            {100.0F, 82.0F, DEEP_BLUE}, {107.0F, 80.0F, DEEP_BLUE}, {104.0F, 86.5F, DEEP_BLUE}}) {
    a.rect(x - 2.6F, y - 3, x + 2.6F, y + 1.2F, rgb(246, 238, 226));
    a.fill({{x - 3.2F, y - 3}, {x, y - 6}, {x + 3.2F, y - 3}}, roof);
    a.rect(x - 0.7F, y - 1.6F, x + 0.7F, y + 1.2F, rgb(120, 110, 104));
  }
  // The frontier: each realm's border in its deep colour.
  std::vector<P> red_edge, blue_edge;
  for (P p : frontier) {
    red_edge.push_back({p.x - 0.6F, p.y});
    blue_edge.push_back({p.x + 0.6F, p.y});
  }
  a.stroke(red_edge, 1.2F, DEEP_RED);
  a.stroke(blue_edge, 1.2F, DEEP_BLUE);
  // The flags on the hilltops, facing each other.
  pole(a, {26, 33}, 15, 1.3F);
  flag(a, {26.6F, 15.8F}, 15, 10, 1, RED, DEEP_RED);
  pole(a, {94, 37}, 17, 1.3F);
  flag(a, {93.4F, 17.8F}, 15, 10, -1, BLUE, DEEP_BLUE);
  // The arrow, its shadow first.
  const std::vector<P> path = quad_curve({28, 84}, {52, 64}, {88, 74}, 24);
  std::vector<P> shadow;
  for (P p : path) shadow.push_back({p.x + 0.8F, p.y + 1.4F});
  fx.arrow(shadow, 6, 15, 10, fade(rgb(40, 24, 40), 0.35F));
  fx.arrow(path, 6, 15, 10, rgb(250, 250, 248));
}

// Dusk: a white missile with a red nose rises from an open silo, its smoke
// lit by the flame; a golden alarm bell rings in the sky.
void doomsday(Art& a, Art& fx) {
  a.sky({{-1, rgb(30, 22, 58)}, {26, rgb(70, 44, 100)}, {50, rgb(168, 84, 110)}, {66, rgb(240, 150, 90)},
         {76, rgb(252, 190, 118)}});
  a.glow({92, 74}, 34, rgb(255, 200, 130), 0.55F, 0.6F);
  a.disc({92, 74}, 6.5F, rgb(255, 214, 150));
  a.fill(spline({{-2, 70}, {14, 66}, {32, 69}, {54, 65}, {76, 68}, {100, 64}, {122, 67}, {122, 76}, {-2, 76}}, 6),
         rgb(98, 58, 92));
  a.fill_v({{-2, 73}, {122, 73}, {122, 101}, {-2, 101}}, 73, rgb(52, 42, 62), 101, rgb(30, 25, 40));
  a.fill(spline({{-2, 78}, {20, 74}, {40, 76}, {60, 73.5F}, {80, 75}, {122, 74}, {122, 80}, {-2, 80}}, 6), rgb(43, 37, 53));
  // The silo: a concrete pad, its collar, the open shaft glowing, the two
  // doors of its hatch swung open.
  const P mouth{34, 86};
  a.fill({{-2, 101}, {10, 88.5F}, {14, 84}, {54, 84}, {58, 88.5F}, {70, 101}}, rgb(64, 57, 76));
  a.fill({{10, 88.5F}, {14, 84}, {54, 84}, {58, 88.5F}}, rgb(92, 84, 104));
  a.ellipse({mouth.x, mouth.y + 0.8F}, 15, 5, rgb(96, 90, 110));
  a.ellipse(mouth, 14, 4.4F, rgb(146, 140, 160));
  a.ellipse(mouth, 10.6F, 3.1F, rgb(22, 14, 26));
  a.glow(mouth, 12, rgb(255, 150, 70), 0.8F, 0.35F);
  for (f32 s : {-1.0F, 1.0F}) {
    const P hinge{mouth.x + s * 11, mouth.y - 0.4F};
    const P far{mouth.x + s * 18.5F, mouth.y - 12.5F};
    const P dd = unit(far - hinge);
    const P nn = normal(dd) * (2.4F * s);
    a.fill({hinge, far, far + nn, hinge + nn}, s > 0 ? rgb(96, 90, 112) : rgb(132, 126, 148));
    a.fill({hinge, far, far - nn * 0.5F, hinge - nn * 0.5F}, rgb(160, 154, 176));
  }
  // The missile's flight, straight up and leaning right.
  const P d = unit({0.34F, -1});
  const P n = normal(d);
  const P tail = mouth + d * 20;
  // Smoke billowing from the shaft and trailing behind the missile, each
  // puff lit from below by the flame.
  Rng rng{0xD00D};
  auto puff = [&](P c, f32 r, f32 heat) {
    a.disc({c.x + r * 0.1F, c.y + r * 0.14F}, r, mix(rgb(178, 160, 182), rgb(236, 150, 100), heat));
    a.disc({c.x - r * 0.12F, c.y - r * 0.14F}, r * 0.82F, mix(rgb(238, 230, 238), rgb(255, 214, 160), heat));
  };
  for (int i = 0; i < 26; ++i) {
    const f32 side = i % 2 == 0 ? -1.0F : 1.0F;
    const f32 k = rng.unit();
    puff({mouth.x + side * (3 + 24 * k), mouth.y - 1.5F - rng.range(0, 6) * (1 - k)}, rng.range(3.6F, 6.4F) * (1 - 0.3F * k),
         0.6F * (1 - k));
  }
  for (int i = 0; i < 22; ++i) {
    const f32 t = static_cast<f32>(i) / 22;
    puff(mouth + d * (t * 17) + n * rng.range(-2.5F, 2.5F), rng.range(3.4F, 5.0F) * (1.1F - 0.5F * t), 0.8F - 0.5F * t);
  }
  // The flame.
  fx.glow(tail - d * 3, 16, rgb(255, 190, 100), 0.75F);
  fx.fill({tail + n * 2.6F, tail - d * 10 + n * 0.8F, tail - d * 15, tail - d * 10 - n * 0.8F, tail - n * 2.6F},
          rgb(252, 150, 56));
  fx.fill({tail + n * 1.7F, tail - d * 8, tail - n * 1.7F}, rgb(255, 236, 170));
  // The missile: fins, body, shade, bands, nose.
  const f32 body = 26, half = 3.2F;
  const P top = tail + d * body;
  for (f32 s : {1.0F, -1.0F})
    fx.fill({tail + d * 7 + n * (s * half), tail + n * (s * (half + 4.4F)) - d * 1.2F, tail + n * (s * (half + 4.4F)) - d * 0.2F,
             tail + n * (s * half)},
            s > 0 ? rgb(176, 168, 190) : rgb(214, 208, 224));
  fx.fill({tail + n * half, tail - n * half, top - n * half, top + n * half}, WHITE);
  fx.fill({tail + n * half, tail + n * (half * 0.25F), top + n * (half * 0.25F), top + n * half}, rgb(206, 198, 216));
  fx.fill({tail - n * (half * 0.35F), tail - n * (half * 0.75F), top - n * (half * 0.75F), top - n * (half * 0.35F)},
          rgb(255, 252, 255));
  for (f32 at : {5.0F, 17.5F})
    fx.fill({tail + d * at + n * half, tail + d * at - n * half, tail + d * (at + 1.6F) - n * half, tail + d * (at + 1.6F) + n * half},
            SLATE);
  fx.fill({tail + d * 0.2F + n * (half * 1.05F), tail + d * 0.2F - n * (half * 1.05F), tail - d * 1.4F - n * (half * 0.8F),
           tail - d * 1.4F + n * (half * 0.8F)},
          rgb(96, 92, 110));
  std::vector<P> nose;
  for (int i = 0; i <= 10; ++i) {
    const f32 t = static_cast<f32>(i) / 10;
    nose.push_back(top + d * (t * 9) + n * (half * std::sqrt(1 - t * t)));
  }
  for (int i = 10; i >= 0; --i) {
    const f32 t = static_cast<f32>(i) / 10;
    nose.push_back(top + d * (t * 9) - n * (half * std::sqrt(1 - t * t)));
  }
  fx.fill(nose, RED);
  std::vector<P> nose_shade;
  for (int i = 0; i <= 10; ++i) {
    const f32 t = static_cast<f32>(i) / 10;
    nose_shade.push_back(top + d * (t * 9) + n * (half * std::sqrt(1 - t * t)));
  }
  for (int i = 10; i >= 0; --i) {
    const f32 t = static_cast<f32>(i) / 10;
    nose_shade.push_back(top + d * (t * 9) + n * (half * 0.25F * std::sqrt(1 - t * t)));
  }
  fx.fill(nose_shade, DEEP_RED);
  // Stars over the dusk.
  Rng stars{0x57A25};
  for (int i = 0; i < 46; ++i) {
    const P c{stars.range(0, 120), stars.range(0, 40)};
    if (c.x > 70 && c.x < 112 && c.y < 40) continue;  // the bell's sky stays clear
    fx.disc(c, stars.range(0.18F, 0.42F), fade(rgb(255, 244, 230), stars.range(0.5F, 1) * (1 - c.y / 50)));
  }
  // The bell, swinging, with its ringing lines.
  const P crown{91, 13};
  const f32 swing = -0.22F;
  auto b = [&](f32 x, f32 y) { return rotate({crown.x + x, crown.y + y}, crown, swing); };
  std::vector<P> bell;
  const f32 xs[] = {-11, -10, -8.2F, -7.2F, -6.8F, -6.0F, -4.2F, 0};
  const f32 ys[] = {22, 19.5F, 16.5F, 12, 8, 5, 2.6F, 1.6F};
  for (int i = 0; i < 8; ++i) bell.push_back(b(xs[i], ys[i]));
  for (int i = 6; i >= 0; --i) bell.push_back(b(-xs[i], ys[i]));
  fx.glow(b(0, 12), 22, rgb(255, 214, 120), 0.35F);
  fx.fill({b(-1.6F, 2), b(-2.2F, -1.6F), b(0, -3.2F), b(2.2F, -1.6F), b(1.6F, 2)}, rgb(200, 146, 46));
  fx.disc(b(0, 24.2F), 2.2F, rgb(150, 100, 34));
  fx.fill(bell, GOLD);
  std::vector<P> shade_side;
  for (int i = 0; i < 8; ++i) shade_side.push_back(b(xs[i], ys[i]));
  for (int i = 7; i >= 0; --i) shade_side.push_back(b(xs[i] * 0.45F, ys[i]));
  fx.fill(shade_side, rgb(210, 150, 50));
  fx.fill({b(3.2F, 4), b(4.4F, 8), b(5.2F, 14), b(6.6F, 19), b(4.8F, 19), b(3.6F, 13), b(2.6F, 7)}, rgb(255, 230, 150));
  fx.fill({b(-11.6F, 21.2F), b(11.6F, 21.2F), b(11.6F, 23.6F), b(-11.6F, 23.6F)}, rgb(214, 158, 54));
  for (int i = 0; i < 3; ++i) {
    const f32 r = 15 + 3.2F * static_cast<f32>(i);
    for (f32 s : {-1.0F, 1.0F}) {
      std::vector<P> arc;
      for (int k = 0; k <= 8; ++k) {
        const f32 t = (static_cast<f32>(k) / 8 - 0.5F) * 0.7F;
        arc.push_back(b(s * r * std::cos(t), 12 + r * std::sin(t)));
      }
      fx.stroke(arc, 1.0F, fade(rgb(255, 226, 140), 0.9F - 0.2F * static_cast<f32>(i)));
    }
  }
}

// A fir at its foot, `h` high.
void fir(Art& a, P foot, f32 h, Color32 green, Color32 snow) {
  a.rect(foot.x - h * 0.05F, foot.y - h * 0.18F, foot.x + h * 0.05F, foot.y, rgb(86, 62, 50));
  for (int i = 0; i < 3; ++i) {
    const f32 k = static_cast<f32>(i);
    const f32 base = foot.y - h * (0.12F + 0.27F * k);
    const f32 top = base - h * 0.42F;
    const f32 w = h * (0.34F - 0.08F * k);
    a.fill({{foot.x - w, base}, {foot.x, top}, {foot.x + w, base}}, green);
    a.fill({{foot.x - w * 0.55F, top + (base - top) * 0.45F}, {foot.x, top}, {foot.x + w * 0.55F, top + (base - top) * 0.45F},
            {foot.x + w * 0.2F, top + (base - top) * 0.52F}, {foot.x - w * 0.1F, top + (base - top) * 0.4F},
            {foot.x - w * 0.35F, top + (base - top) * 0.55F}},
           snow);
  }
}

// Driving snow over a last green island with its house, firs and red flag.
void whiteout(Art& a, Art& fx) {
  a.sky({{-1, rgb(124, 136, 158)}, {30, rgb(176, 186, 202)}, {58, rgb(226, 230, 238)}, {101, rgb(226, 230, 238)}});
  a.fill(spline({{-2, 60}, {12, 54}, {26, 57}, {44, 60}, {60, 59}, {80, 55}, {98, 51}, {122, 58}, {122, 62}, {-2, 62}}, 6),
         rgb(196, 206, 222));
  a.fill_v({{-2, 59}, {122, 59}, {122, 101}, {-2, 101}}, 59, rgb(236, 240, 247), 101, SNOW);
  // Drifts' blue shadows on the snowfield.
  for (auto [c, rx] : {std::pair{P{12, 70}, 22.0F}, {P{106, 67}, 20.0F}, {P{20, 96}, 26.0F}, {P{104, 95}, 28.0F}})
    a.glow(c, rx, rgb(190, 204, 226), 0.55F, 0.2F);
  // The island: its icy rim, the land, the snow eating in from the edge.
  const P mid{60, 80};
  a.glow({mid.x, mid.y + 1}, 46, rgb(176, 192, 216), 0.7F, 0.34F);
  a.ellipse(mid, 38, 12.5F, rgb(70, 130, 64));
  a.ellipse({mid.x - 1, mid.y - 1.8F}, 33, 9.6F, GRASS);
  auto edge = [&](f32 t, f32 f) { return P{mid.x + 38 * f * std::cos(t), mid.y + 12.5F * f * std::sin(t)}; };
  for (int i = 0; i < 11; ++i) {
    const f32 t = 2 * PI * static_cast<f32>(i) / 11 + 0.3F;
    const f32 deep = i % 3 == 0 ? 0.72F : 0.82F;
    a.fill({edge(t - 0.26F, 1.06F), edge(t - 0.1F, 0.92F), edge(t, deep), edge(t + 0.12F, 0.92F), edge(t + 0.27F, 1.06F)},
           SNOW);
  }
  // The firs behind the house, the house, the flag.
  fir(a, {38, 79}, 18, rgb(40, 92, 62), SNOW);
  fir(a, {74, 77}, 21, rgb(36, 86, 58), SNOW);
  fir(a, {83, 81}, 14, rgb(44, 98, 66), SNOW);
  a.rect(48, 68, 66, 81, rgb(168, 104, 66));
  a.rect(48, 68, 50.5F, 81, rgb(140, 84, 54));
  a.fill({{45.5F, 69}, {57, 59}, {68.5F, 69}}, rgb(92, 60, 56));
  a.fill({{44.8F, 69.5F}, {57, 58.4F}, {69.2F, 69.5F}, {66.8F, 69.5F}, {57, 60.8F}, {47.2F, 69.5F}}, SNOW);
  a.fill({{49.5F, 65}, {57, 58.4F}, {64.5F, 65}, {61, 64}, {57, 60.6F}, {53, 64}}, SNOW);
  a.rect(62, 58.5F, 64.6F, 64.5F, rgb(92, 60, 56));
  a.rect(61.6F, 57.8F, 65, 59, SNOW);
  a.rect(52, 71.5F, 57, 76, SUN);
  a.rect(54.3F, 71.5F, 54.8F, 76, rgb(140, 84, 54));
  a.rect(59.5F, 73, 63.5F, 81, rgb(110, 68, 46));
  a.rect(48, 80, 66, 81.4F, SNOW);
  pole(a, {29, 82}, 54, 1.1F);
  flag(a, {29.5F, 54.4F}, 14, 9, 1, RED, DEEP_RED);
  // The wind: veils of blown snow, then the flakes.
  Rng rng{0x5E0E};
  for (int i = 0; i < 9; ++i) {
    const f32 y = rng.range(0, 96), x = rng.range(-30, 70);
    fx.ribbon_fade(quad_curve({x, y}, {x + 30, y + 4}, {x + 70, y + 14}, 16), [](f32 t) { return 1.5F + 2 * std::sin(PI * t); },
                   SNOW, 0, 0.35F);
  }
  for (int i = 0; i < 520; ++i) {
    const P c{rng.range(-6, 124), rng.range(-4, 102)};
    const f32 len = rng.range(1.2F, 4.5F), w = rng.range(0.25F, 0.7F);
    const f32 alpha = rng.range(0.45F, 0.95F);
    fx.line(c, {c.x + len, c.y + len * 0.42F}, w, fade(rgb(250, 252, 255), alpha));
  }
  for (int i = 0; i < 70; ++i) fx.disc({rng.range(0, 120), rng.range(0, 100)}, rng.range(0.45F, 1.1F), fade(SNOW, 0.9F));
}

// A red flag on a green hill between two snow-capped mountains, a sandy path
// winding up to it.
void flag_mode(Art& a, Art& fx) {
  a.sky({{-1, rgb(62, 110, 180)}, {36, rgb(128, 172, 222)}, {74, SKY_LOW}, {101, SKY_LOW}});
  for (P c : {P{46, 14}, P{52, 12}, P{57, 15}, P{80, 30}, P{85, 28.5F}}) a.ellipse(c, 6, 2.6F, fade(WHITE, 0.8F));
  // The mountains: a lit face, a shaded face, a snow cap.
  struct Peak {
    P top;
    f32 left, right, base;
  };
  for (const Peak& m : {Peak{{24, 14}, -22, 70, 78}, Peak{{96, 18}, 50, 142, 78}}) {
    a.fill({{m.left, m.base}, m.top, {m.right, m.base}}, rgb(111, 127, 159));
    a.fill({m.top, {m.right, m.base}, {m.top.x + 6, m.base}, {m.top.x + 4, m.top.y + 30}}, rgb(136, 152, 184));
    const f32 k = 0.3F;
    const P l = m.top + (P{m.left, m.base} - m.top) * k, r = m.top + (P{m.right, m.base} - m.top) * k;
    std::vector<P> cap{m.top, r};
    for (int i = 1; i < 6; ++i) {
      const P q = r + (l - r) * (static_cast<f32>(i) / 6);
      cap.push_back({q.x, q.y + (i % 2 == 0 ? -3.5F : 1.5F)});
    }
    cap.push_back(l);
    a.fill(cap, SNOW);
    a.fill({m.top, {m.top.x - 2.5F, m.top.y + 9}, {m.top.x - 6, m.top.y + 14}, l}, rgb(206, 216, 234));
  }
  // The meadows at the mountains' feet, the hills: the green one in the
  // middle and the darker ones in front.
  a.fill_v(spline({{-2, 74}, {20, 71}, {50, 73}, {80, 70.5F}, {122, 73}, {122, 101}, {-2, 101}}, 6), 70, rgb(104, 158, 88), 101,
           rgb(70, 128, 64));
  a.fill_v(hill(8, 112, 60, 44, 101, 30), 44, rgb(120, 176, 96), 100, rgb(70, 128, 64));
  a.fill_v(hill(-20, 36, -2, 74, 101, 20), 74, rgb(79, 138, 74), 100, rgb(58, 110, 58));
  a.fill_v(hill(84, 140, 124, 72, 101, 20), 72, rgb(79, 138, 74), 100, rgb(58, 110, 58));
  // The path up, its shaded edge under it.
  const std::vector<P> path = spline({{44, 102}, {54, 93}, {68, 86}, {66, 77}, {55, 70}, {56, 60}, {61, 52}, {60, 46}}, 10);
  auto half = [](f32 t) { return 5.2F * (1 - t) * (1 - t) + 0.9F; };
  a.ribbon(path, [&](f32 t) { return half(t) + 0.7F; }, rgb(186, 156, 104));
  a.ribbon(path, half, rgb(230, 204, 148));
  // Stones and bushes beside the path.
  for (auto [c, r] : {std::pair{P{36, 90}, 2.6F}, {P{76, 82}, 2.0F}, {P{48, 72}, 1.6F}, {P{67, 66}, 1.3F}})
    a.ellipse(c, r, r * 0.7F, rgb(146, 150, 160));
  for (auto [c, r] : {std::pair{P{30, 84}, 3.0F}, {P{82, 90}, 3.4F}, {P{72, 70}, 2.2F}, {P{50, 64}, 1.8F}, {P{88, 78}, 2.6F}})
    a.ellipse(c, r, r * 0.75F, rgb(50, 104, 54));
  // The cairn and the flag on the top.
  a.fill({{55, 47}, {57, 43.5F}, {63, 43.5F}, {65, 47}}, rgb(128, 132, 142));
  pole(a, {60, 44}, 16, 1.2F);
  flag(a, {60.5F, 16.8F}, 20, 12, 1, RED, DEEP_RED);
  fx.glow({60, 24}, 20, rgb(255, 255, 240), 0.12F);
}

// A cyclist standing on the ground point `g`, facing right, `k` times the
// drawn size, in the yellow jersey.
void cyclist(Art& a, P g, f32 k) {
  auto at = [&](f32 x, f32 y) { return P{g.x + x * k, g.y + y * k}; };
  const Color32 dark = POLE, skin = rgb(214, 160, 118), tyre = rgb(36, 38, 48);
  for (P hub : {at(-6.5F, -4.6F), at(6.5F, -4.6F)}) {
    a.disc(hub, 4.2F * k, fade(rgb(40, 44, 56), 0.25F));
    for (int i = 0; i < 6; ++i) {
      const f32 ang = PI * static_cast<f32>(i) / 6;
      const P r{std::cos(ang) * 4.0F * k, std::sin(ang) * 4.0F * k};
      a.line(hub - r, hub + r, 0.12F * k, rgb(170, 174, 186));
    }
    a.ring(hub, 4.25F * k, 0.8F * k, tyre);
    a.ring(hub, 3.75F * k, 0.25F * k, rgb(170, 174, 186));
    a.disc(hub, 0.6F * k, rgb(170, 174, 186));
  }
  const P rear = at(-6.5F, -4.6F), front = at(6.5F, -4.6F), crank = at(-0.8F, -4.4F), seat = at(-3.4F, -11.4F),
          head = at(4.8F, -12.2F);
  const Color32 frame = rgb(200, 46, 44);
  for (auto [p, q] : {std::pair{rear, crank}, {crank, seat}, {seat, rear}, {seat, head}, {head, crank}, {head, front}})
    a.stroke({p, q}, 0.75F * k, frame);
  a.stroke({at(-4.6F, -12), at(-2.2F, -12)}, 0.8F * k, dark);
  a.stroke({head, at(5.6F, -13.2F), at(7.2F, -12.4F), at(7.0F, -11.0F)}, 0.6F * k, dark);
  // The far leg, the body, the near leg, the arm, the head.
  const P hip = at(-3.2F, -13.4F), shoulder = at(3.4F, -18.6F);
  a.stroke({hip, at(1.2F, -9.6F), at(0.6F, -6.2F)}, 1.5F * k, rgb(150, 112, 84));
  a.stroke({at(0.6F, -6.2F), at(2.0F, -6.2F)}, 1.1F * k, dark);
  a.ribbon({hip, (hip + shoulder) * 0.5F + P{0, -0.8F * k}, shoulder}, [k](f32 t) { return (2.3F - 0.3F * t) * k; }, SUN);
  a.ribbon({hip + P{-0.2F * k, 0.6F * k}, at(-1.0F, -14.6F)}, [k](f32) { return 2.0F * k; }, dark);
  a.stroke({hip, at(0.0F, -9.0F), at(-1.6F, -3.2F)}, 1.7F * k, skin);
  a.stroke({hip, at(0.0F, -9.0F)}, 2.0F * k, dark);
  a.stroke({at(-1.6F, -3.2F), at(-0.2F, -3.0F)}, 1.2F * k, dark);
  a.stroke({shoulder, at(5.2F, -15.4F), at(6.6F, -12.6F)}, 1.1F * k, skin);
  a.stroke({shoulder, at(4.6F, -16.6F)}, 1.5F * k, SUN);
  const P face = at(5.6F, -20.4F);
  a.disc(face, 1.9F * k, skin);
  a.fill({face + P{0.4F * k, -0.5F * k}, face + P{2.0F * k, -0.5F * k}, face + P{1.9F * k, 0.2F * k}, face + P{0.5F * k, 0.1F * k}},
         dark);
  std::vector<P> helmet;
  for (int i = 0; i <= 12; ++i) {
    const f32 t = PI + PI * static_cast<f32>(i) / 12;
    helmet.push_back(face + P{-0.3F * k + 2.4F * k * std::cos(t), -0.5F * k + 1.9F * k * std::sin(t)});
  }
  helmet.push_back(face + P{-3.6F * k, 0.1F * k});
  a.fill(helmet, SUN);
}

// Sunset: the road winds up toward a village on the hill; the rider in the
// yellow jersey on the near bend.
void tour(Art& a, Art& fx) {
  a.sky({{-1, rgb(78, 78, 148)}, {26, rgb(146, 98, 150)}, {48, rgb(234, 140, 114)}, {66, rgb(255, 200, 144)},
         {101, rgb(255, 200, 144)}});
  const P sun{78, 58};
  a.glow(sun, 34, rgb(255, 214, 150), 0.7F);
  a.disc(sun, 10, SUN);
  a.disc(sun, 8.2F, rgb(252, 222, 110));
  a.fill(spline({{-2, 60}, {16, 55}, {40, 58}, {60, 54}, {86, 57}, {106, 52}, {122, 55}, {122, 66}, {-2, 66}}, 6),
         rgb(170, 110, 128));
  // The fields under the hills; the hills: the village's hill on the left,
  // another right, the near slope.
  a.rect(-2, 64, 122, 101, rgb(92, 148, 80));
  a.fill(hill(-24, 64, 18, 40, 84, 30), rgb(63, 122, 74));
  a.fill(hill(66, 150, 108, 50, 84, 30), rgb(72, 128, 78));
  a.fill_v(hill(-30, 150, 60, 64, 101, 40), 64, rgb(118, 170, 92), 100, rgb(84, 140, 72));
  // The village: houses and a church against the sky, their windows lit.
  struct House {
    f32 x, y, w, h;
  };
  for (const House& h : {House{4, 45, 6, 5}, House{11, 42.5F, 5.5F, 6}, House{24, 42, 6, 5.5F}, House{31, 44.5F, 5.5F, 5},
                         House{-2, 48, 5, 4.5F}}) {
    a.rect(h.x, h.y - h.h, h.x + h.w, h.y + 2, SLATE);
    a.fill({{h.x - 0.8F, h.y - h.h}, {h.x + h.w / 2, h.y - h.h - 3.6F}, {h.x + h.w + 0.8F, h.y - h.h}}, rgb(46, 52, 70));
    a.rect(h.x + h.w / 2 - 0.9F, h.y - h.h + 1.4F, h.x + h.w / 2 + 0.9F, h.y - h.h + 3.2F, SUN);
  }
  a.rect(17.5F, 30, 21.5F, 44, SLATE);
  a.fill({{17, 30}, {19.5F, 20}, {22, 30}}, rgb(46, 52, 70));
  a.rect(18.6F, 32.5F, 20.4F, 35, SUN);
  // The road: its verge, the surface, the painted middle line.
  const std::vector<P> road = spline({{10, 104}, {44, 94}, {78, 86}, {84, 80}, {66, 74}, {46, 68}, {34, 60}, {26, 50}}, 12);
  auto half = [](f32 t) { return 8.5F * std::pow(1 - t, 1.6F) + 0.5F; };
  a.ribbon(road, [&](f32 t) { return half(t) * 1.12F + 0.3F; }, rgb(196, 174, 138));
  a.ribbon(road, half, rgb(238, 226, 196));
  for (usize i = 0; i + 3 < road.size() / 2; i += 4) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(road.size() - 1);
    a.stroke({road[i], road[i + 2]}, std::max(0.25F, 0.7F * (1 - t)), fade(rgb(255, 255, 255), 0.85F));
  }
  // Poplars along the road.
  for (auto [x, y, h] : {std::tuple{90.0F, 80.0F, 13.0F}, {97.0F, 78.0F, 11.0F}, {103.0F, 76.5F, 9.0F}, {8.0F, 84.0F, 12.0F}})
    a.ellipse({x, y - h / 2}, h * 0.18F, h / 2, rgb(48, 96, 58));
  fx.glow({sun.x, sun.y - 4}, 40, rgb(255, 190, 130), 0.18F);
  cyclist(fx, {50, 95.5F}, 1.45F);
}

// Night: a green island with lit houses under the stars, a meteor falling,
// red arrows pressing in from left, right and below.
void neighbours(Art& a, Art& fx) {
  a.sky({{-1, rgb(6, 14, 44)}, {36, rgb(18, 34, 84)}, {62, rgb(62, 95, 158)}, {101, rgb(62, 95, 158)}});
  a.fill(spline({{-2, 63}, {18, 61}, {40, 62.4F}, {80, 61}, {104, 62}, {122, 61}, {122, 65}, {-2, 65}}, 6), rgb(44, 50, 73));
  a.fill_v({{-2, 64}, {122, 64}, {122, 101}, {-2, 101}}, 64, rgb(30, 48, 90), 101, rgb(16, 28, 60));
  // Moonlight on the water.
  Rng rng{0xAE1};
  for (int i = 0; i < 26; ++i) {
    const f32 y = rng.range(66, 99), x = rng.range(-4, 116), w = rng.range(3, 9) * (0.5F + (y - 64) / 36);
    a.rect(x, y, x + w, y + 0.45F, fade(rgb(96, 130, 186), 0.45F));
  }
  // The island: its shore, its land, its houses.
  const P mid{60, 74};
  a.ellipse({mid.x, mid.y + 1.8F}, 30, 11.5F, rgb(22, 36, 70));
  a.ellipse(mid, 28, 10.4F, rgb(128, 122, 96));
  a.ellipse({mid.x, mid.y - 1}, 25.5F, 8.6F, rgb(72, 132, 72));
  a.ellipse({mid.x - 2, mid.y - 2.8F}, 18, 5.2F, rgb(96, 158, 84));
  struct House {
    f32 x, y, w, h;
  };
  for (const House& h : {House{41, 75, 5.5F, 4.5F}, House{49, 72.5F, 6, 5}, House{58, 70.5F, 6.5F, 5.5F}, House{67, 72.5F, 5.5F, 4.5F},
                         House{53, 78.5F, 6, 4.5F}, House{63, 79, 5.5F, 4.2F}, House{73, 76.5F, 5, 4}}) {
    fx.glow({h.x + h.w / 2, h.y - h.h / 2}, 7, rgb(255, 200, 90), 0.35F);
    a.rect(h.x, h.y - h.h, h.x + h.w, h.y, rgb(40, 46, 68));
    a.fill({{h.x - 0.7F, h.y - h.h}, {h.x + h.w / 2, h.y - h.h - 2.8F}, {h.x + h.w + 0.7F, h.y - h.h}}, rgb(28, 32, 50));
    fx.rect(h.x + 0.9F, h.y - h.h + 1.0F, h.x + 2.2F, h.y - h.h + 2.3F, GOLD);
    fx.rect(h.x + h.w - 2.2F, h.y - h.h + 1.0F, h.x + h.w - 0.9F, h.y - h.h + 2.3F, GOLD);
  }
  // The stars and their sparkles.
  for (int i = 0; i < 110; ++i) {
    const P c{rng.range(0, 120), rng.range(0, 58)};
    fx.disc(c, rng.range(0.15F, 0.45F), fade(rgb(230, 236, 248), rng.range(0.4F, 1) * (1.1F - c.y / 64)));
  }
  for (P p : {P{12, 18}, P{34, 30}, P{86, 40}, P{104, 30}, P{70, 12}, P{50, 44}}) {
    fx.glow(p, 3, rgb(223, 230, 242), 0.5F);
    fx.fill({{p.x, p.y - 2.4F}, {p.x + 0.5F, p.y}, {p.x, p.y + 2.4F}, {p.x - 0.5F, p.y}}, rgb(236, 240, 250));
    fx.fill({{p.x - 2.4F, p.y}, {p.x, p.y - 0.5F}, {p.x + 2.4F, p.y}, {p.x, p.y + 0.5F}}, rgb(236, 240, 250));
  }
  // The meteor, falling toward the island.
  const P head{80, 26};
  const std::vector<P> trail = quad_curve({122, -6}, {102, 8}, head, 20);
  fx.ribbon_fade(trail, [](f32 t) { return 0.4F + 2.2F * t; }, rgb(255, 190, 120), 0, 0.55F);
  fx.ribbon_fade(trail, [](f32 t) { return 0.2F + 1.0F * t; }, rgb(255, 240, 210), 0, 0.95F);
  fx.glow(head, 10, rgb(255, 200, 140), 0.7F);
  fx.disc(head, 1.8F, rgb(255, 248, 230));
  // The arrows.
  const Color32 edge = rgb(120, 28, 30);
  for (const auto& [tail, tip] : {std::pair{P{-4, 72}, P{28, 74}}, {P{124, 72}, P{92, 74}}, {P{60, 104}, P{60, 87}}}) {
    const std::vector<P> pts{tail, tip};
    fx.arrow({tail + P{0.6F, 0.9F}, tip + P{0.6F, 0.9F}}, 6.4F, 16, 9, fade(rgb(0, 0, 0), 0.35F));
    fx.arrow(pts, 6.4F, 16, 9, edge);
    const P d = unit(tip - tail);
    fx.arrow({tail + d * 0.8F, tip - d * 1.6F}, 4.6F, 12.4F, 7, RED);
  }
}

// A tornado's funnel and a lightning bolt in the rain (painted in greys).
void disasters(Art& a, Art& fx) {
  a.sky({{-1, grey(44)}, {22, grey(70)}, {52, grey(124)}, {66, grey(160)}, {101, grey(160)}});
  // Far hills, the ground, a farm and trees bent by the wind.
  a.fill(spline({{-2, 66}, {20, 61}, {44, 64}, {70, 60}, {96, 63}, {122, 59}, {122, 72}, {-2, 72}}, 6), grey(96));
  a.fill_v({{-2, 70}, {122, 70}, {122, 101}, {-2, 101}}, 70, grey(82), 101, grey(46));
  a.rect(94, 64, 104, 71, grey(54));
  a.fill({{93, 64}, {99, 59.5F}, {105, 64}}, grey(40));
  a.rect(97.6F, 66.5F, 99.6F, 71, grey(30));
  for (auto [x, h] : {std::pair{108.0F, 10.0F}, {113.0F, 8.0F}, {14.0F, 9.0F}}) {
    a.stroke({{x, 72}, {x + 0.6F, 72 - h * 0.6F}, {x + 2, 72 - h}}, 0.8F, grey(36));
    a.ellipse({x + 2.8F, 72 - h}, h * 0.34F, h * 0.22F, grey(40), -0.5F);
  }
  // The clouds: a dark bank of round lumps, each a little lighter at its
  // underside; a lowering over the funnel.
  Rng rng{0x7A7E};
  a.rect(-2, -2, 122, 12, grey(48));
  std::vector<std::pair<P, f32>> lumps;
  for (int i = 0; i < 30; ++i) lumps.push_back({{rng.range(-10, 130), rng.range(2, 20)}, rng.range(7, 13)});
  for (int i = 0; i < 6; ++i) lumps.push_back({{rng.range(26, 56), rng.range(16, 24)}, rng.range(5, 8)});
  std::ranges::sort(lumps, {}, [](const auto& l) { return l.first.y; });
  for (const auto& [c, r] : lumps) {
    const f32 depth = std::clamp((c.y - 2) / 22, 0.0F, 1.0F);
    a.ellipse({c.x, c.y + r * 0.1F}, r, r * 0.62F, grey(static_cast<u8>(76 + 30 * depth)));
    a.ellipse({c.x - r * 0.04F, c.y - r * 0.08F}, r * 0.96F, r * 0.56F, grey(static_cast<u8>(48 + 20 * depth)));
  }
  // The funnel: a twisting band from the cloud base to the ground, shaded on
  // its far side and ringed by the winds.
  const std::vector<P> axis = cubic_curve({40, 20}, {46, 44}, {34, 60}, {50, 84}, 40);
  auto half = [](f32 t) { return 13 * std::pow(1 - t, 1.7F) + 1.3F; };
  a.ribbon(axis, half, grey(124));
  std::vector<P> far_side;
  for (usize i = 0; i < axis.size(); ++i) {
    const f32 t = static_cast<f32>(i) / 40;
    const P dd = unit(axis[std::min<usize>(i + 1, 40)] - axis[i == 0 ? 0 : i - 1]);
    far_side.push_back(axis[i] - normal(dd) * (half(t) * 0.55F));
  }
  a.ribbon(far_side, [&](f32 t) { return half(t) * 0.45F; }, fade(grey(60), 0.45F));
  for (int i = 0; i < 22; ++i) {
    const f32 t = (static_cast<f32>(i) + 0.3F + 0.4F * rng.unit()) / 22;
    const usize k = static_cast<usize>(t * 40);
    const P c = axis[k];
    const P dd = unit(axis[std::min<usize>(k + 1, 40)] - axis[k == 0 ? 0 : k - 1]);
    const P nn = normal(dd);
    const f32 w = half(t);
    std::vector<P> arc;
    for (int j = 0; j <= 10; ++j) {
      const f32 q = static_cast<f32>(j) / 10 * 2 - 1;
      arc.push_back(c + nn * (q * w * 0.96F) + dd * ((1 - q * q) * w * 0.26F + q * w * 0.14F));
    }
    a.stroke(arc, std::max(0.35F, w * rng.range(0.06F, 0.12F)), fade(grey(i % 2 == 0 ? 84 : 170), 0.6F));
  }
  // Dust and debris at its foot.
  a.glow({50, 84}, 20, grey(150), 0.6F, 0.45F);
  for (int i = 0; i < 14; ++i) {
    const P c{50 + rng.range(-12, 12), 84 + rng.range(-4, 1.5F)};
    const f32 r = rng.range(2.6F, 5);
    a.ellipse(c, r, r * 0.62F, fade(grey(static_cast<u8>(rng.range(112, 146))), 0.75F));
  }
  for (int i = 0; i < 18; ++i) {
    const P c{50 + rng.range(-16, 16), 80 + rng.range(-18, 4)};
    const f32 s = rng.range(0.4F, 1.0F), r = rng.range(0, PI);
    fx.fill({rotate({c.x - s, c.y - s * 0.4F}, c, r), rotate({c.x + s, c.y - s * 0.5F}, c, r), rotate({c.x + s * 0.7F, c.y + s * 0.5F}, c, r)},
            grey(30));
  }
  // The lightning: its glow, the bolt, a branch.
  const std::vector<P> bolt{{96, 10}, {88, 28}, {94, 29}, {82, 50}, {88, 51}, {76, 76}};
  fx.glow({86, 40}, 34, grey(255), 0.3F);
  fx.glow({76, 76}, 10, grey(255), 0.45F);
  std::vector<P> left, right;
  for (usize i = 0; i < bolt.size(); ++i) {
    const f32 w = 1.6F * (1 - static_cast<f32>(i) / static_cast<f32>(bolt.size())) + 0.3F;
    left.push_back({bolt[i].x - w, bolt[i].y});
    right.push_back({bolt[i].x + w, bolt[i].y});
  }
  std::vector<P> band = left;
  band.insert(band.end(), right.rbegin(), right.rend());
  fx.fill(band, grey(252));
  fx.stroke({{88, 51}, {96, 58}, {99, 66}}, 0.5F, grey(240));
  // The rain, slanting with the wind.
  for (int i = 0; i < 420; ++i) {
    const P c{rng.range(-10, 130), rng.range(10, 104)};
    const f32 len = rng.range(3, 7);
    fx.line(c, {c.x - len * 0.32F, c.y + len}, rng.range(0.2F, 0.42F), fade(grey(230), rng.range(0.25F, 0.6F)));
  }
}

struct Picture {
  const char* name;
  void (*paint)(Art&, Art&);
  u64 seed;
  f32 vignette;
  bool grey;
};

bool make(const std::filesystem::path& out, const Picture& p) {
  Art base, top;
  p.paint(base, top);
  Canvas c = to_canvas(draw(base.shapes));
  brush(c, p.seed, 26000, 13, 4.5F, 0);
  brush(c, p.seed + 7, 12000, 6, 2.5F, 0);
  lay_over(c, draw(top.shapes));
  finish(c, p.seed + 11, p.vignette);
  if (p.grey) make_grey(c);
  const ui::TexturePicture big = ui::scale_lanczos3(to_picture(c), 480, 400);
  const ui::TexturePicture small = ui::scale_lanczos3(big, 240, 200);
  bool ok = write_png(out / (std::string(p.name) + "_480.png"), big, p.grey);
  ok = write_png(out / (std::string(p.name) + "_240.png"), small, p.grey) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mode_pictures <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  stbi_write_png_compression_level = 9;
  const Picture pictures[] = {
      {"classic", classic, 0xC1A55, 0.18F, false},
      {"doomsday", doomsday, 0xD0035, 0.22F, false},
      {"whiteout", whiteout, 0x3417E, 0.05F, false},
      {"flag", flag_mode, 0xF1A6, 0.16F, false},
      {"tour", tour, 0x7002, 0.2F, false},
      {"neighbours", neighbours, 0x4E16, 0.22F, false},
      {"natural_disasters", disasters, 0xD15A, 0.22F, true},
  };
  bool ok = true;
  for (const Picture& p : pictures) ok = make(out, p) && ok;
  return ok ? 0 : 1;
}
