// Readers of the generator's sources: the GSHHG class mask written by GMT, Marble's
// relief tiles, the NASA colour picture and GMT's multi-segment polyline text.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/mapgen/mapgen.h"

namespace mapgen {

namespace {

std::vector<u8> read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(f), {}};
}

}  // namespace

Mask load_mask(const std::string& path, int width, int height) {
  // GMT's native byte grid: a fixed header, then the rows from the north.
  std::vector<u8> raw = read_all(path);
  const size_t need = static_cast<size_t>(width) * 2 * height * 2;
  if (raw.size() < need) throw std::runtime_error(path + " is smaller than the map's mask");
  Mask m;
  m.width = width * 2;
  m.height = height * 2;
  m.cls.assign(raw.end() - static_cast<std::ptrdiff_t>(need), raw.end());
  for (u8& c : m.cls) c = std::min<u8>(c, 2);
  return m;
}

double Dem::at(int x, int y) const {
  x = ((x % W) + W) % W;
  y = std::clamp(y, 0, H - 1);
  return px[static_cast<size_t>(y) * W + x];
}

double Dem::sample(double lon, double lat) const {
  const double fx = (lon + 180.0) * W / 360.0 - 0.5, fy = (90.0 - lat) * H / 180.0 - 0.5;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
  const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

double Dem::relief(double lon, double lat) const {
  const int x = static_cast<int>(std::floor((lon + 180.0) * W / 360.0));
  const int y = static_cast<int>(std::floor((90.0 - lat) * H / 180.0));
  double lo = 255, hi = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const double v = at(x + i, y + j);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return hi - lo;
}

Dem load_dem(const std::string& folder) {
  // Level 3 of the tile pyramid: 16 x 8 tiles of 675 pixels.
  Dem d;
  d.px.assign(static_cast<size_t>(Dem::W) * Dem::H, 0);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c) {
      const std::string row = std::to_string(r), col = std::to_string(c);
      const std::string name = std::string(6 - row.size(), '0') + row + "_" + std::string(6 - col.size(), '0') + col;
      const std::string path = folder + "/" + std::string(6 - row.size(), '0') + row + "/" + name + ".jpg";
      int w = 0, h = 0, n = 0;
      u8* p = stbi_load(path.c_str(), &w, &h, &n, 1);
      if (!p || w != 675 || h != 675) {
        if (p) stbi_image_free(p);
        throw std::runtime_error("cannot read the relief tile " + path);
      }
      for (int y = 0; y < 675; ++y)
        std::copy(p + y * 675, p + y * 675 + 675, &d.px[static_cast<size_t>(r * 675 + y) * Dem::W + c * 675]);
      stbi_image_free(p);
    }
  return d;
}

const float* Imagery::at(int x, int y) const {
  x = ((x % width) + width) % width;
  y = std::clamp(y, 0, height - 1);
  return &px[(static_cast<size_t>(y) * width + x) * 3];
}

Imagery load_imagery(const std::string& path) {
  Imagery img;
  int n = 0;
  u8* p = stbi_load(path.c_str(), &img.width, &img.height, &n, 3);
  if (!p) throw std::runtime_error("cannot read the colour picture " + path);
  img.px.resize(static_cast<size_t>(img.width) * img.height * 3);
  for (size_t i = 0; i < img.px.size(); ++i) img.px[i] = static_cast<float>(p[i]) / 255.0f;
  stbi_image_free(p);
  return img;
}

std::vector<Polyline> load_polylines(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::vector<Polyline> out;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '>') {
      out.emplace_back();
      continue;
    }
    if (out.empty()) out.emplace_back();
    const char* p = line.data();
    const char* end = p + line.size();
    LonLat ll{};
    for (double& v : ll) {
      while (p < end && (*p == ' ' || *p == '\t')) ++p;
      auto [q, ec] = std::from_chars(p, end, v);
      if (ec != std::errc()) throw std::runtime_error("bad number in " + path + ": " + line);
      p = q;
    }
    out.back().push_back(ll);
  }
  std::erase_if(out, [](const Polyline& pl) { return pl.size() < 2; });
  return out;
}

}  // namespace mapgen
