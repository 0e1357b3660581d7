#pragma once
// The maps manifest: what a map folder's `manifest.json` says (the map's display
// name, its grid size at each resolution, its named nations, the campaign mark
// and its landmarks), and the strict reader of the whole file. The simulation's
// map loader and the application's map catalogue both read it through here.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/json_codec.h"
#include "wq_base/types.h"

namespace wq::sim {

// A tile of the full grid: column x from the left edge, row y from the top.
// Written in JSON as the array [x, y].
struct Position {
  i32 x = 0;
  i32 y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The size of one grid file.
struct MapDims {
  u32 width = 0;
  u32 height = 0;
  // As the file says; nothing relies on it (a loaded map counts its own land).
  u32 num_land_tiles = 0;
  friend bool operator==(const MapDims&, const MapDims&) = default;
};

// A named AI nation that the map offers.
struct NationInfo {
  std::string name;
  std::string flag;          // flag code, "" when absent
  Position coordinates;      // on the full grid
  friend bool operator==(const NationInfo&, const NationInfo&) = default;
};

struct Manifest {
  std::string name;
  MapDims map;     // map.bin, the full grid
  MapDims map4x;   // map4x.bin, half the width and height
  MapDims map16x;  // map16x.bin, a quarter of the width and height
  std::vector<NationInfo> nations;
  bool campaign = false;
  std::map<std::string, Position> landmarks;
  friend bool operator==(const Manifest&, const Manifest&) = default;
};

// Reads the complete contents of one `manifest.json`. Exactly one JSON value,
// white space around it allowed; records as objects (unknown keys skipped, a key
// given twice refused, required keys checked in declaration order) or as arrays
// of their values in declaration order. The error is the JSON reader's, with the
// line and column of the fault.
Result<Manifest> parse_manifest(std::string_view bytes);

// The field number of a key of the extras record of a map's mode data file:
// "doors" 0, "mountains" 1, "sides" 2, "vs_ai" 3, "atlantis" 4, "aliens" 5,
// "moon" 6, and 7 for any other key (which the reader skips with its value).
// Keys are compared byte for byte, letter case included.
u8 modes_extras_field_id(std::string_view key);

}  // namespace wq::sim

template <>
struct wq::json::Codec<wq::sim::Position> {
  using Pair = std::array<i32, 2>;
  static constexpr std::string_view expecting = Codec<Pair>::expecting;
  static Result<wq::sim::Position> read(Value&& v, Route route) {
    Pair p = WQ_TRY(Codec<Pair>::read(std::move(v), route));
    return wq::sim::Position{p[0], p[1]};
  }
  static Result<wq::sim::Position> read_text(Reader& r) {
    Pair p = WQ_TRY(Codec<Pair>::read_text(r));
    return wq::sim::Position{p[0], p[1]};
  }
  static Value to_value(const wq::sim::Position& p) { return Codec<Pair>::to_value(Pair{p.x, p.y}); }
  static void write(std::string& out, const wq::sim::Position& p) { Codec<Pair>::write(out, Pair{p.x, p.y}); }
};

template <>
struct wq::json::Record<wq::sim::MapDims> {
  using T = wq::sim::MapDims;
  static constexpr std::string_view name = "struct MapDims";
  static constexpr auto fields = std::tuple{field("width", &T::width), field("height", &T::height),
                                            field_or_default("num_land_tiles", &T::num_land_tiles)};
};

template <>
struct wq::json::Record<wq::sim::NationInfo> {
  using T = wq::sim::NationInfo;
  static constexpr std::string_view name = "struct NationInfo";
  static constexpr auto fields = std::tuple{field("name", &T::name), field_or_default("flag", &T::flag),
                                            field("coordinates", &T::coordinates)};
};

template <>
struct wq::json::Record<wq::sim::Manifest> {
  using T = wq::sim::Manifest;
  static constexpr std::string_view name = "struct Manifest";
  static constexpr auto fields = std::tuple{
      field("name", &T::name),
      field("map", &T::map),
      field("map4x", &T::map4x),
      field("map16x", &T::map16x),
      field_or_default("nations", &T::nations),
      field_or_default("campaign", &T::campaign),
      field_or_default("landmarks", &T::landmarks)};
};
