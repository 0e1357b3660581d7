// The three tile grids of a map: land by a majority vote of the GSHHG subsamples,
// lakes and sea told apart, rivers burnt in, straits cut open, heights from the
// relief with a little deterministic detail, then the distance and shore bits.
#include <algorithm>
#include <cmath>
#include <deque>

#include "tools/mapgen/mapgen.h"

namespace mapgen {

namespace {

u64 mix64(u64 z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double lattice(i64 x, i64 y, u64 seed) {
  const u64 inner = mix64(static_cast<u64>(y) + seed * 0xD1B54A32D192ED03ull);
  const u64 h = mix64(static_cast<u64>(x) * 0x9E3779B97F4A7C15ull ^ inner);
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;
}

double value_noise(double x, double y, double cell, u64 seed) {
  const double fx = x / cell, fy = y / cell;
  const double flx = std::floor(fx), fly = std::floor(fy);
  const i64 ix = static_cast<i64>(flx), iy = static_cast<i64>(fly);
  double tx = fx - flx, ty = fy - fly;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Tiles of a polyline on a grid, as a 4-connected chain (a diagonal step also
// takes the tile beside it, so water cut along the line stays one body).
template <class F>
void walk_line(const Geo& geo, int div, const Polyline& line, int w, int h, F&& visit) {
  auto tile = [&](const LonLat& p, double t, const LonLat& q) {
    const double lon = p[0] + (q[0] - p[0]) * t, lat = p[1] + (q[1] - p[1]) * t;
    return std::array<int, 2>{static_cast<int>(std::floor(geo.fx(lon) / div)),
                              static_cast<int>(std::floor(geo.fy(lat) / div))};
  };
  auto mark = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) visit(x, y);
  };
  std::array<int, 2> last{-1 << 30, -1 << 30};
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double dx = (geo.fx(line[i + 1][0]) - geo.fx(line[i][0])) / div;
    const double dy = (geo.fy(line[i + 1][1]) - geo.fy(line[i][1])) / div;
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 4.0)) + 1;
    for (int s = 0; s <= steps; ++s) {
      const auto t = tile(line[i], static_cast<double>(s) / steps, line[i + 1]);
      if (t == last) continue;
      if (last[0] != (-1 << 30) && t[0] != last[0] && t[1] != last[1]) mark(t[0], last[1]);
      mark(t[0], t[1]);
      last = t;
    }
  }
}

}  // namespace

double fbm(double x, double y, double cell, u64 seed) {
  const double a = value_noise(x, y, cell, seed);
  const double b = value_noise(x, y, cell / 2, seed + 1);
  const double c = value_noise(x, y, cell / 4, seed + 2);
  return (a + 0.5 * b + 0.25 * c) / 1.75;
}

// Marble's grey is a monotonic, compressive encoding of elevation: sea level near
// grey 92, about 450 m at 152, 2000 m near 188, 4800 m at 230.
double grey_to_height(double grey) {
  static constexpr double G[] = {94, 152, 165, 188, 240};
  static constexpr double T[] = {0, 8, 10, 20, 31};
  if (grey <= G[0]) return 0;
  for (int i = 1; i < 5; ++i)
    if (grey <= G[i]) return T[i - 1] + (grey - G[i - 1]) / (G[i] - G[i - 1]) * (T[i] - T[i - 1]);
  return 31;
}

Grid build_grid(const GridInputs& in, int div) {
  const Geo& geo = *in.geo;
  const Mask& mask = *in.mask;
  Grid g;
  g.div = div;
  g.w = geo.width / div;
  g.h = geo.height / div;
  const size_t n = static_cast<size_t>(g.w) * g.h;
  enum : u8 { SEA = 0, GROUND = 1, LAKE = 2 };
  std::vector<u8> cls(n);
  const int s = 2 * div;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      int count[3] = {0, 0, 0};
      for (int j = 0; j < s; ++j) {
        const u8* row = &mask.cls[static_cast<size_t>(y * s + j) * mask.width + static_cast<size_t>(x) * s];
        for (int i = 0; i < s; ++i) ++count[row[i]];
      }
      u8 c = SEA;
      if (2 * count[GROUND] >= s * s) c = GROUND;  // ties go to land
      else if (count[LAKE] > count[SEA]) c = LAKE;
      cls[static_cast<size_t>(y) * g.w + x] = c;
    }
  for (const Polyline& l : in.fill)
    walk_line(geo, div, l, g.w, g.h, [&](int x, int y) { cls[static_cast<size_t>(y) * g.w + x] = GROUND; });
  for (const Polyline& l : in.rivers)
    walk_line(geo, div, l, g.w, g.h, [&](int x, int y) {
      u8& c = cls[static_cast<size_t>(y) * g.w + x];
      if (c == GROUND) c = LAKE;
    });
  for (const Polyline& l : in.carve)
    walk_line(geo, div, l, g.w, g.h, [&](int x, int y) { cls[static_cast<size_t>(y) * g.w + x] = SEA; });

  g.bytes.assign(n, 0);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const size_t i = static_cast<size_t>(y) * g.w + x;
      if (cls[i] != GROUND) {
        g.bytes[i] = cls[i] == SEA ? OCEAN : 0;
        continue;
      }
      // The height at the tile's centre in full-grid units, so all three grids agree.
      const double fx = (x + 0.5) * div, fy = (y + 0.5) * div;
      const double lon = geo.lon(fx), lat = geo.lat(fy);
      const double base = grey_to_height(in.dem->sample(lon, lat));
      const double rel = in.dem->relief(lon, lat);
      const double amp = 0.4 + 3.5 * std::clamp((base - 6.0) / 14.0, 0.0, 1.0) + 1.5 * std::clamp(rel / 40.0, 0.0, 1.0);
      const double hh = base + amp * fbm(fx, fy, 40.0, in.seed);
      g.bytes[i] = static_cast<u8>(LAND | std::clamp(static_cast<int>(std::floor(hh + 0.5)), 0, 31));
      ++g.land;
    }

  // Water: the 4-neighbour step distance d to the nearest land, stored as min(d / 2, 31).
  std::vector<int> dist(n, -1);
  std::deque<u32> q;
  for (size_t i = 0; i < n; ++i)
    if (g.bytes[i] & LAND) {
      dist[i] = 0;
      q.push_back(static_cast<u32>(i));
    }
  while (!q.empty()) {
    const u32 t = q.front();
    q.pop_front();
    const int x = static_cast<int>(t % g.w), y = static_cast<int>(t / g.w);
    const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : nb) {
      const int nx = x + d[0], ny = y + d[1];
      if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h) continue;
      const size_t k = static_cast<size_t>(ny) * g.w + nx;
      if (dist[k] < 0) {
        dist[k] = dist[t] + 1;
        q.push_back(static_cast<u32>(k));
      }
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (!(g.bytes[i] & LAND)) g.bytes[i] |= static_cast<u8>(dist[i] < 0 ? 31 : std::min(dist[i] / 2, 31));

  // Shoreline on both sides of every land/water edge.
  std::vector<u8> out = g.bytes;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const size_t i = static_cast<size_t>(y) * g.w + x;
      const u8 me = g.bytes[i] & LAND;
      const bool edge = (x > 0 && (g.bytes[i - 1] & LAND) != me) || (x + 1 < g.w && (g.bytes[i + 1] & LAND) != me) ||
                        (y > 0 && (g.bytes[i - g.w] & LAND) != me) || (y + 1 < g.h && (g.bytes[i + g.w] & LAND) != me);
      if (edge) out[i] |= SHORE;
    }
  g.bytes.swap(out);
  return g;
}

}  // namespace mapgen
