// The colour picture (the realistic look of the land), the climate grid and the
// preview pictures. The land's tint comes from the NASA picture with its water,
// snow and cloud pixels painted over from the nearest land; detail comes from
// the heights; moisture from how green the tint is.
#include <algorithm>
#include <cmath>
#include <deque>

#include "tools/mapgen/mapgen.h"

namespace mapgen {

namespace {

double catmull_rom(double p0, double p1, double p2, double p3, double t) {
  return p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

u8 to_byte(double v) { return static_cast<u8>(std::clamp(static_cast<int>(std::floor(v * 255.0 + 0.5)), 0, 255)); }

// The land tint around a map: a crop of the imagery in which every pixel that is
// not plainly land is replaced by the nearest one that is, then smoothed.
struct Tint {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  double scale_x = 0, scale_y = 0;  // imagery pixels per degree
  std::vector<float> px;
  const float* at(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return &px[(static_cast<size_t>(y) * w + x) * 3];
  }
  std::array<double, 3> sample(double lon, double lat) const {
    const double fx = (lon + 180.0) * scale_x - 0.5 - x0, fy = (90.0 - lat) * scale_y - 0.5 - y0;
    const double flx = std::floor(fx), fly = std::floor(fy);
    const int ix = static_cast<int>(flx), iy = static_cast<int>(fly);
    const double tx = fx - flx, ty = fy - fly;
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
      double col[4];
      for (int j = 0; j < 4; ++j)
        col[j] = catmull_rom(at(ix - 1, iy - 1 + j)[c], at(ix, iy - 1 + j)[c], at(ix + 1, iy - 1 + j)[c],
                             at(ix + 2, iy - 1 + j)[c], tx);
      out[c] = std::clamp(catmull_rom(col[0], col[1], col[2], col[3], ty), 0.0, 1.0);
    }
    return out;
  }
};

void box_blur(std::vector<float>& px, int w, int h) {
  std::vector<float> out(px.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float s = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i)
            s += px[(static_cast<size_t>(std::clamp(y + j, 0, h - 1)) * w + std::clamp(x + i, 0, w - 1)) * 3 + c];
        out[(static_cast<size_t>(y) * w + x) * 3 + c] = s / 9.0f;
      }
  px.swap(out);
}

Tint build_tint(const Geo& geo, const Imagery& img, const Grid& g4) {
  Tint t;
  t.scale_x = img.width / 360.0;
  t.scale_y = img.height / 180.0;
  t.x0 = static_cast<int>(std::floor((geo.lon_left + 180.0) * t.scale_x)) - 8;
  t.y0 = static_cast<int>(std::floor((90.0 - geo.lat_top) * t.scale_y)) - 8;
  const int x1 = static_cast<int>(std::ceil((geo.lon(geo.width) + 180.0) * t.scale_x)) + 8;
  const int y1 = static_cast<int>(std::ceil((90.0 - geo.lat(geo.height)) * t.scale_y)) + 8;
  t.w = x1 - t.x0;
  t.h = y1 - t.y0;
  const size_t n = static_cast<size_t>(t.w) * t.h;

  // How much of each imagery pixel our own 4x grid calls land, so that coasts
  // and lakes come from the coastlines and not from the picture's colours.
  std::vector<int> land(n, 0), all(n, 0);
  for (int y = 0; y < g4.h; ++y)
    for (int x = 0; x < g4.w; ++x) {
      const double lon = geo.lon(2 * x + 1.0), lat = geo.lat(2 * y + 1.0);
      const int px = static_cast<int>(std::floor((lon + 180.0) * t.scale_x)) - t.x0;
      const int py = static_cast<int>(std::floor((90.0 - lat) * t.scale_y)) - t.y0;
      if (px < 0 || py < 0 || px >= t.w || py >= t.h) continue;
      ++all[static_cast<size_t>(py) * t.w + px];
      if (g4.bytes[static_cast<size_t>(y) * g4.w + x] & LAND) ++land[static_cast<size_t>(py) * t.w + px];
    }
  // Where a picture pixel covers many tiles its snow and cloud are painted over
  // (the heights draw the snow); where it is fine enough it is kept as it is.
  const double tiles_per_pixel = 1.0 / (t.scale_y * geo.dlat);
  const bool paint_snow = tiles_per_pixel > 3;
  std::vector<int> src(n, -1);
  std::deque<int> q;
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) {
      const size_t i = static_cast<size_t>(y) * t.w + x;
      bool on_land;
      if (all[i] > 0) {
        on_land = land[i] * 10 >= all[i] * 9;
      } else {  // a pixel finer than the grid: the tile under its centre decides
        const double lon = (t.x0 + x + 0.5) / t.scale_x - 180.0, lat = 90.0 - (t.y0 + y + 0.5) / t.scale_y;
        const int gx = static_cast<int>(std::floor(geo.fx(lon) / 2)), gy = static_cast<int>(std::floor(geo.fy(lat) / 2));
        on_land = gx < 0 || gy < 0 || gx >= g4.w || gy >= g4.h || g4.is_land(gx, gy);
      }
      const float* p = img.at(t.x0 + x, t.y0 + y);
      const float mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
      const bool snowy = paint_snow && mx - mn < 0.10f && (p[0] + p[1] + p[2]) / 3 > 0.50f;
      const bool waterish = p[2] > p[0] + 0.02f || mx < 0.06f;
      if (on_land && !waterish && !snowy) {
        src[i] = static_cast<int>(i);
        q.push_back(static_cast<int>(i));
      }
    }
  while (!q.empty()) {
    const int k = q.front();
    q.pop_front();
    const int x = k % t.w, y = k / t.w;
    const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : nb) {
      const int nx = x + d[0], ny = y + d[1];
      if (nx < 0 || ny < 0 || nx >= t.w || ny >= t.h) continue;
      const size_t j = static_cast<size_t>(ny) * t.w + nx;
      if (src[j] < 0) {
        src[j] = src[static_cast<size_t>(k)];
        q.push_back(static_cast<int>(j));
      }
    }
  }
  t.px.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const int s = src[i] < 0 ? static_cast<int>(i) : src[i];
    const float* p = img.at(t.x0 + s % t.w, t.y0 + s / t.w);
    for (int c = 0; c < 3; ++c) t.px[i * 3 + c] = p[c];
  }
  // A 3 x 3 median removes speckles and block edges; box passes smooth the rest,
  // more of them where a picture pixel covers many tiles.
  std::vector<float> med = t.px;
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x)
      for (int c = 0; c < 3; ++c) {
        float v[9];
        int m = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) v[m++] = t.at(x + i, y + j)[c];
        std::nth_element(v, v + 4, v + 9);
        med[(static_cast<size_t>(y) * t.w + x) * 3 + c] = v[4];
      }
  t.px.swap(med);
  const int passes = tiles_per_pixel > 8 ? 4 : tiles_per_pixel > 2 ? 2 : 1;
  for (int p = 0; p < passes; ++p) box_blur(t.px, t.w, t.h);
  return t;
}

double height_at(const Grid& g, int x, int y) {
  x = std::clamp(x, 0, g.w - 1);
  y = std::clamp(y, 0, g.h - 1);
  const u8 b = g.bytes[static_cast<size_t>(y) * g.w + x];
  return (b & LAND) ? static_cast<double>(b & MAGNITUDE) : 0.0;
}

}  // namespace

Look build_look(const Geo& geo, const Imagery& img, const Grid& g4, const Grid& g16, u64 seed) {
  const Tint tint = build_tint(geo, img, g4);
  // Drawn detail (fields, woods, rock, snow) fades in where the picture is coarse.
  const double tiles_per_pixel = 1.0 / (tint.scale_y * geo.dlat);
  const double detail = std::clamp((tiles_per_pixel - 1.5) / 3.0, 0.0, 1.0);
  Look look;
  Picture& pic = look.colour;
  pic.w = g4.w;
  pic.h = g4.h;
  pic.rgb.resize(static_cast<size_t>(pic.w) * pic.h * 3);
  static constexpr double FIELDS[3] = {0.42, 0.46, 0.26}, WOODS[3] = {0.15, 0.22, 0.10};
  static constexpr double MEADOW[3] = {0.40, 0.44, 0.28}, ROCK[3] = {0.48, 0.46, 0.43}, SNOW[3] = {0.92, 0.93, 0.95};
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) {
      const double fx = 2 * x + 1.0, fy = 2 * y + 1.0;
      auto c = tint.sample(geo.lon(fx), geo.lat(fy));
      const double grain = 1.0 + 0.04 * fbm(fx, fy, 6.0, seed + 7);
      if (g4.is_land(x, y)) {
        const double hh = height_at(g4, x, y);
        const double sx = height_at(g4, x + 1, y) - height_at(g4, x - 1, y);
        const double sy = height_at(g4, x, y + 1) - height_at(g4, x, y - 1);
        const double slope = std::sqrt(sx * sx + sy * sy) / 2.0;
        // How vegetated the tint is: detail of fields and woods only where it is green.
        const double green = std::clamp((c[1] - c[0]) / (c[1] + c[0] + 1e-3) * 5.0, 0.0, 1.0);
        double forest = 0.25 + 0.04 * hh + 0.35 * fbm(fx, fy, 30.0, seed + 11) + 0.2 * fbm(fx, fy, 7.0, seed + 12);
        forest = std::clamp(forest, 0.0, 1.0) * (1.0 - std::clamp((hh - 20.0) / 4.0, 0.0, 1.0));
        const double alpine = detail * std::clamp((hh - 16.0) / 4.0, 0.0, 1.0);
        const double rock = detail * std::clamp((hh - 19.5) / 4.0 + slope * 0.2 - 0.1, 0.0, 1.0);
        const double snow = detail * std::clamp((hh - 23.0) / 2.5 + 0.4 * fbm(fx, fy, 10.0, seed + 13), 0.0, 1.0);
        for (int k = 0; k < 3; ++k) {
          double veg = FIELDS[k] * (1 - forest) + WOODS[k] * forest;
          veg = veg * (1 - alpine) + MEADOW[k] * alpine;
          double v = c[k] * (1 - 0.6 * green * detail) + veg * 0.6 * green * detail;
          v = v * (1 - rock) + ROCK[k] * rock;
          c[k] = v * (1 - snow) + SNOW[k] * snow;
        }
      }
      for (int k = 0; k < 3; ++k) pic.rgb[(static_cast<size_t>(y) * pic.w + x) * 3 + k] = to_byte(c[k] * grain);
    }

  // Moisture per 16x cell from the tint: a green-red index, dimmed on bright bare
  // ground; water cells carry the land's value around them (the tint is land
  // everywhere), so filtering never dries a coast.
  std::vector<double> m(static_cast<size_t>(g16.w) * g16.h);
  for (int y = 0; y < g16.h; ++y)
    for (int x = 0; x < g16.w; ++x) {
      const auto c = tint.sample(geo.lon(4 * x + 2.0), geo.lat(4 * y + 2.0));
      const double ngrdi = (c[1] - c[0]) / (c[1] + c[0] + 1e-3);
      const double bright = (c[0] + c[1] + c[2]) / 3;
      m[static_cast<size_t>(y) * g16.w + x] =
          std::clamp(0.42 + 2.4 * ngrdi - 0.8 * std::max(0.0, bright - 0.55), 0.0, 1.0);
    }
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> out = m;
    for (int y = 0; y < g16.h; ++y)
      for (int x = 0; x < g16.w; ++x) {
        double s = 0;
        int k = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            const int xx = x + i, yy = y + j;
            if (xx < 0 || yy < 0 || xx >= g16.w || yy >= g16.h) continue;
            s += m[static_cast<size_t>(yy) * g16.w + xx];
            ++k;
          }
        out[static_cast<size_t>(y) * g16.w + x] = s / k;
      }
    m.swap(out);
  }
  look.climate.resize(m.size());
  for (size_t i = 0; i < m.size(); ++i) look.climate[i] = to_byte(m[i]);
  return look;
}

Picture build_preview(const Geo& geo, const Grid& full, const Grid& g4, const Look& look,
                      const std::vector<std::array<int, 2>>& marks, int max_width) {
  (void)geo;
  const int p = (full.w + max_width - 1) / max_width;  // full tiles per preview pixel
  Picture pv;
  pv.w = full.w / p;
  pv.h = full.h / p;
  pv.rgb.assign(static_cast<size_t>(pv.w) * pv.h * 3, 0);
  for (int y = 0; y < pv.h; ++y)
    for (int x = 0; x < pv.w; ++x) {
      const int tx = x * p + p / 2, ty = y * p + p / 2;
      const u8 b = full.bytes[static_cast<size_t>(ty) * full.w + tx];
      double c[3];
      if (b & LAND) {
        const int cx = std::min(tx / 2, look.colour.w - 1), cy = std::min(ty / 2, look.colour.h - 1);
        for (int k = 0; k < 3; ++k) c[k] = look.colour.rgb[(static_cast<size_t>(cy) * look.colour.w + cx) * 3 + k] / 255.0;
        // Light from the north-west over the 4x grid's heights.
        const int gx = tx / 2, gy = ty / 2, k = std::max(1, p / 2);
        const double d = height_at(g4, gx - k, gy - k) - height_at(g4, gx + k, gy + k);
        const double shade = std::clamp(1.0 + 0.08 * d, 0.6, 1.4);
        for (double& v : c) v *= shade;
      } else if (!(b & OCEAN)) {
        c[0] = 0.27; c[1] = 0.55; c[2] = 0.85;  // lakes and rivers
      } else {
        // A narrow light band along the coasts, then open sea.
        const double deep = std::min((b & MAGNITUDE) / 6.0, 1.0);
        c[0] = 0.36 - 0.22 * deep; c[1] = 0.62 - 0.32 * deep; c[2] = 0.80 - 0.22 * deep;
      }
      for (int k = 0; k < 3; ++k) pv.rgb[(static_cast<size_t>(y) * pv.w + x) * 3 + k] = to_byte(c[k]);
    }
  // The nations: a red dot ringed in white.
  for (const auto& m : marks) {
    const int mx = m[0] / p, my = m[1] / p;
    for (int j = -3; j <= 3; ++j)
      for (int i = -3; i <= 3; ++i) {
        const int x = mx + i, y = my + j, d2 = i * i + j * j;
        if (x < 0 || y < 0 || x >= pv.w || y >= pv.h || d2 > 9) continue;
        u8* px = &pv.rgb[(static_cast<size_t>(y) * pv.w + x) * 3];
        if (d2 <= 3) { px[0] = 214; px[1] = 32; px[2] = 32; }
        else { px[0] = 255; px[1] = 255; px[2] = 255; }
      }
  }
  return pv;
}

}  // namespace mapgen
