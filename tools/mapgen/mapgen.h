#pragma once
// The map generator: builds one map folder (grids, climate, colour picture,
// manifest, modes, sources) from public geographic data. A build-time tool; the
// game never links it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mapgen {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i64 = std::int64_t;
using Json = nlohmann::ordered_json;

inline constexpr u8 LAND = 0x80, SHORE = 0x40, OCEAN = 0x20, MAGNITUDE = 0x1F;

// Equidistant cylindrical georeference of the full grid: rows linear in latitude.
struct Geo {
  double lon_left = 0, lat_top = 0, dlon = 0, dlat = 0;  // degrees per full tile
  int width = 0, height = 0;                             // full grid
  double lon(double fx) const { return lon_left + fx * dlon; }
  double lat(double fy) const { return lat_top - fy * dlat; }
  double fx(double lon_deg) const { return (lon_deg - lon_left) / dlon; }
  double fy(double lat_deg) const { return (lat_top - lat_deg) / dlat; }
};

using LonLat = std::array<double, 2>;
using Polyline = std::vector<LonLat>;
using Ring = std::vector<std::array<int, 2>>;  // full-grid tile units

// ---- sources (sources.cpp) ----
// GSHHG classes at two subsamples a tile each way: 0 ocean, 1 land, 2 lake.
struct Mask {
  int width = 0, height = 0;
  std::vector<u8> cls;
};
Mask load_mask(const std::string& path, int width, int height);

// Marble's SRTM30 relief mosaic: 10800 x 5400 grey pixels, 1/30 degree each.
struct Dem {
  static constexpr int W = 10800, H = 5400;
  std::vector<u8> px;
  double at(int x, int y) const;
  double sample(double lon, double lat) const;  // bilinear at pixel centres
  double relief(double lon, double lat) const;  // grey range of the 3 x 3 pixels around
};
Dem load_dem(const std::string& folder);

// An equirectangular colour picture of the whole earth, values 0..1.
struct Imagery {
  int width = 0, height = 0;
  std::vector<float> px;  // rgb
  const float* at(int x, int y) const;
};
Imagery load_imagery(const std::string& path);

std::vector<Polyline> load_polylines(const std::string& path);  // GMT multi-segment text

// ---- grids (grids.cpp) ----
struct Grid {
  int w = 0, h = 0, div = 1;
  std::vector<u8> bytes;
  u32 land = 0;
  bool is_land(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && (bytes[static_cast<size_t>(y) * w + x] & LAND);
  }
};

struct GridInputs {
  const Geo* geo;
  const Mask* mask;
  const Dem* dem;
  u64 seed;
  std::vector<Polyline> rivers;  // burnt as lake water
  std::vector<Polyline> carve;   // cut open as sea
  std::vector<Polyline> fill;    // closed as land
};
Grid build_grid(const GridInputs& in, int div);

double fbm(double x, double y, double cell, u64 seed);
double grey_to_height(double grey);

// ---- the colour picture and climate (look.cpp) ----
struct Picture {
  int w = 0, h = 0;
  std::vector<u8> rgb;
};
struct Look {
  Picture colour;             // the 4x grid's size
  std::vector<u8> climate;    // the 16x grid's size
};
Look build_look(const Geo& geo, const Imagery& img, const Grid& g4, const Grid& g16, u64 seed);
Picture build_preview(const Geo& geo, const Grid& full, const Grid& g4, const Look& look,
                      const std::vector<std::array<int, 2>>& marks, int max_width);

// ---- authoring (author.cpp) ----
struct Place {
  std::string name, flag;
  double lon = 0, lat = 0;
};
std::vector<Place> load_places(const std::string& csv_path);  // flag,name,lon,lat

// One area of rings, tested with the even-odd rule at tile centres of a grid
// of the given divisor, exactly as the game does.
bool point_in_rings(const std::vector<Ring>& rings, i64 cx2, i64 cy2);
bool tile_in_areas(const std::vector<std::vector<Ring>>& areas, int x, int y);

std::vector<Ring> country_rings(const Json& topo, const std::string& id, const Geo& geo, double margin,
                                double tolerance);
std::vector<Ring> trace_outlines(const std::vector<u8>& mask, int w, int h, double tolerance, int min_area);

void write_text(const std::string& path, const std::string& text);
void write_bytes(const std::string& path, const std::vector<u8>& bytes);
std::string pretty(const Json& j);

}  // namespace mapgen
