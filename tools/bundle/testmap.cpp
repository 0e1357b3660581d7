// Writes "islet", a tiny synthetic map in the bundle's map folder format, into
// the folder given (normally assets/maps/islet). It stands in the bundle until
// the real maps are there, so that the packer, the unpack and the catalogue
// have something to carry. Deterministic: the same files every run.
//
// An oval island on open sea with a lake in its middle, on a 64 x 48 grid
// (32 x 24 and 16 x 12 at the coarser resolutions), two nations, a climate
// grid and a colour picture at half a pixel a tile.

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

constexpr int FULL_W = 64, FULL_H = 48;

struct Cell {
  bool land;
  bool lake;
  int height;
};

// The island at a point of the full grid.
Cell at(double x, double y) {
  const double u = (x - FULL_W / 2.0) / (0.4 * FULL_W), v = (y - FULL_H / 2.0) / (0.4 * FULL_H);
  const double r = u * u + v * v;
  const double lx = (x - FULL_W / 2.0) / 3.5, ly = (y - FULL_H / 2.0) / 3.5;
  if (lx * lx + ly * ly < 1) return {false, true, 0};
  if (r >= 1) return {false, false, 0};
  return {true, false, static_cast<int>((1 - r) * 24)};
}

// One grid at `scale` full tiles a cell: terrain bytes with the land, shoreline
// and ocean bits, heights on land and the distance to shore on water.
std::vector<unsigned char> grid(int scale, int& land_tiles) {
  const int w = FULL_W / scale, h = FULL_H / scale;
  std::vector<Cell> cells(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) cells[static_cast<size_t>(y * w + x)] = at((x + 0.5) * scale, (y + 0.5) * scale);
  // Steps from each water cell to the nearest land cell, four neighbours.
  std::vector<int> dist(cells.size(), -1);
  std::deque<int> queue;
  for (int i = 0; i < w * h; ++i)
    if (cells[static_cast<size_t>(i)].land) {
      dist[static_cast<size_t>(i)] = 0;
      queue.push_back(i);
    }
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    const int x = i % w, y = i / w;
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
      const int j = n[1] * w + n[0];
      if (dist[static_cast<size_t>(j)] < 0) {
        dist[static_cast<size_t>(j)] = dist[static_cast<size_t>(i)] + 1;
        queue.push_back(j);
      }
    }
  }
  std::vector<unsigned char> out(cells.size());
  land_tiles = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      const Cell& c = cells[i];
      bool shore = false;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (auto& n : next)
        if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && cells[static_cast<size_t>(n[1] * w + n[0])].land != c.land)
          shore = true;
      unsigned char b = shore ? 0x40 : 0;
      if (c.land) {
        b |= static_cast<unsigned char>(0x80 | std::min(c.height, 31));
        ++land_tiles;
      } else {
        // Distances count from the water cell next to the shore, which gets 0.
        const int d = std::max(dist[i] - 1, 0);
        b |= static_cast<unsigned char>(std::min(d / 2, 31));
        if (!c.lake) b |= 0x20;
      }
      out[i] = b;
    }
  return out;
}

bool write(const fs::path& p, const void* data, size_t n) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  return static_cast<bool>(out);
}

bool write(const fs::path& p, const std::string& text) { return write(p, text.data(), text.size()); }

std::string dims(int scale, int land) {
  return "{\"width\": " + std::to_string(FULL_W / scale) + ", \"height\": " + std::to_string(FULL_H / scale) +
         ", \"num_land_tiles\": " + std::to_string(land) + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bundle_testmap FOLDER\n");
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  bool ok = true;

  int land[3] = {};
  const char* names[3] = {"map.bin", "map4x.bin", "map16x.bin"};
  const int scales[3] = {1, 2, 4};
  for (int r = 0; r < 3; ++r) {
    auto bytes = grid(scales[r], land[r]);
    ok &= write(dir / names[r], bytes.data(), bytes.size());
  }

  // Moisture on the 16x grid: wetter towards the top.
  std::vector<unsigned char> climate;
  for (int y = 0; y < FULL_H / 4; ++y)
    for (int x = 0; x < FULL_W / 4; ++x) climate.push_back(static_cast<unsigned char>(200 - y * 10));
  ok &= write(dir / "climate.bin", climate.data(), climate.size());

  // Colour picture at half a pixel a tile: greens rising to browns with height.
  const int pw = FULL_W / 2, ph = FULL_H / 2;
  std::vector<unsigned char> rgb;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const Cell c = at((x + 0.5) * 2, (y + 0.5) * 2);
      const int t = c.land ? c.height : 0;
      rgb.push_back(static_cast<unsigned char>(70 + t * 4));
      rgb.push_back(static_cast<unsigned char>(120 + t));
      rgb.push_back(static_cast<unsigned char>(60 + t * 2));
    }
  ok &= stbi_write_jpg((dir / "colour.jpg").c_str(), pw, ph, 3, rgb.data(), 90) != 0;

  ok &= write(dir / "manifest.json",
              "{\n  \"name\": \"Islet\",\n  \"map\": " + dims(1, land[0]) + ",\n  \"map4x\": " + dims(2, land[1]) +
                  ",\n  \"map16x\": " + dims(4, land[2]) +
                  ",\n  \"nations\": [\n    {\"name\": \"Northreach\", \"flag\": \"is\", \"coordinates\": [32, 12]},\n"
                  "    {\"name\": \"Southmere\", \"flag\": \"fo\", \"coordinates\": [32, 36]}\n  ],\n"
                  "  \"landmarks\": {\"Lake\": [32, 24]}\n}\n");
  ok &= write(dir / "modes.json", "{}\n");
  ok &= write(dir / "SOURCES.txt",
              "Islet is a synthetic test map written by tools/bundle/testmap.cpp. It uses no outside data.\n");
  if (!ok) {
    std::fprintf(stderr, "bundle_testmap: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
