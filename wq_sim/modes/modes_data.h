#pragma once
// A map's mode data (`modes.json`): the fixed places of the flag, whiteout and
// tour matches, the circles of the sides, the humans-versus-AI circle and the
// neighbours section with its doors and invaders. The file is read leniently: a
// section that cannot be read is reported and dropped alone, and a file that is
// not JSON gives an empty record. Beside the reader stand the builders that turn
// a record into a match's fixed starts and into the invaders' plan.
//
// Every coordinate and radius of the file is in tiles of the map's full grid;
// the builders divide them for the coarser grids.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_sim/setup/maps.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim::modes {

// A named tile.
struct Point {
  std::string name;
  Position at;
  friend bool operator==(const Point&, const Point&) = default;
};

// A named circle.
struct Named {
  std::string name;
  Position at;
  i32 r = 0;
  friend bool operator==(const Named&, const Named&) = default;
};

// A circle of a side, or of the humans in a humans-versus-AI match.
struct Circle {
  Position at;
  i32 r = 0;
  friend bool operator==(const Circle&, const Circle&) = default;
};

// For a number of seats, the indices of the points open to them.
using OpenMap = std::map<u32, std::vector<u8>>;

struct Flag {
  Position pass;
  std::vector<Point> points;
  OpenMap open;
  friend bool operator==(const Flag&, const Flag&) = default;
};

struct Whiteout {
  Position eye;
  i32 r = 0;  // the storm's radius
  std::vector<Point> points;
  OpenMap open;
  friend bool operator==(const Whiteout&, const Whiteout&) = default;
};

using Ring = std::vector<Position>;

// A neighbouring country that takes part as an outsider.
struct DoorAt {
  std::string name;
  std::string flag;
  std::vector<std::string> cantons;
  std::vector<Ring> rings;
  std::vector<Point> places;
  friend bool operator==(const DoorAt&, const DoorAt&) = default;
};

struct AtlantisAt {
  std::string name;
  std::string flag;
  Position at;
  i32 r = 0;
  u64 seed = 0;
  friend bool operator==(const AtlantisAt&, const AtlantisAt&) = default;
};

struct AliensAt {
  std::string name;
  std::string flag;
  u32 landings = 0;
  i32 r = 0;
  friend bool operator==(const AliensAt&, const AliensAt&) = default;
};

struct MoonAt {
  std::string name;
  std::string flag;
  u32 pods = 0;
  i32 r = 0;
  i32 ring = 0;
  friend bool operator==(const MoonAt&, const MoonAt&) = default;
};

using SidesMap = std::map<u8, std::vector<Circle>>;

struct NeighboursData {
  std::vector<DoorAt> doors;
  std::vector<Ring> mountains;
  SidesMap sides;
  std::optional<Circle> vs_ai;
  std::optional<AtlantisAt> atlantis;
  std::optional<AliensAt> aliens;
  std::optional<MoonAt> moon;
  friend bool operator==(const NeighboursData&, const NeighboursData&) = default;
};

// One map's mode data; each absent or unreadable section holds its empty value.
struct ModesData {
  std::optional<Flag> flag;
  std::optional<Whiteout> whiteout;
  SidesMap sides;
  std::optional<Circle> vs_ai;
  std::vector<Named> stages;
  std::vector<u8> doomsday_free_starts;
  std::optional<NeighboursData> neighbours;
  friend bool operator==(const ModesData&, const ModesData&) = default;
};

// True when the data has no section, no stage and no side table: a map without mode data.
bool is_empty(const ModesData& data);

// ---------------------------------------------------------------- readers
// Each reads from a parsed value and gives the record or the JSON reader's error.
// Records are read from an object (keys matched exactly, other keys skipped) or
// from an array of their fields in declaration order.

json::Result<Position> read_position(const json::Value& v);
// A number of a "sides" or "open" key: the whole text one JSON integer from 0 to
// `max`, nothing before or after it. `max` is 255 or 4294967295.
json::Result<u32> read_side_key(std::string_view text, u32 max = 255);
json::Result<Point> read_point(const json::Value& v);
json::Result<Named> read_named(const json::Value& v);
json::Result<OpenMap> read_open_map(const json::Value& v);
json::Result<Flag> read_flag(const json::Value& v);
json::Result<Whiteout> read_whiteout(const json::Value& v);
json::Result<Circle> read_circle(const json::Value& v);
json::Result<SidesMap> read_sides(const json::Value& v);
json::Result<std::vector<Named>> read_stages(const json::Value& v);
json::Result<std::vector<u8>> read_small_numbers(const json::Value& v);
json::Result<NeighboursData> read_neighbours_data(const json::Value& v);

// A whole `modes.json`. Never fails: a text that is not JSON gives the empty
// record, and each section that cannot be read is dropped; both are told to
// `warn` with one line naming the file: `file`, or "MAP/modes.json" without one.
using WarnLine = std::function<void(const std::string&)>;
ModesData read_map_modes(std::string_view text, std::string_view map, const WarnLine& warn = {},
                         std::string_view file = {});

// ---------------------------------------------------------------- builders

// The divisor of a grid index: 1, 2 or 4 for the full, 4x and 16x grids.
i32 grid_divisor(u32 grid);

// The points with their coordinates divided by `divisor`, truncating toward zero.
std::vector<Point> scale_named_points(const std::vector<Point>& points, i32 divisor);
// The flag's and the whiteout's start points for a grid: `scale_named_points`.
std::vector<Point> scale_points(const std::vector<Point>& points, i32 divisor);

// The indexes below `points`, in their order.
std::vector<u8> valid_point_indexes(const std::vector<u8>& indexes, usize points);

// One entry of the lobby's list of setting changes: a kind (0 to 3), a number
// that only kind 1 is keyed by, and its two value bytes.
struct KeyedChange {
  u16 kind = 0;
  u16 number = 0;
  std::array<u8, 2> values{};
  friend bool operator==(const KeyedChange&, const KeyedChange&) = default;
};

// Puts `change` at the end of `changes` in place of every entry with its key:
// the same kind, and for kind 1 also the same number.
void replace_keyed_change(std::vector<KeyedChange>& changes, const KeyedChange& change);

// A flag or whiteout section made the point set of a match: its points scaled
// by `divisor` and, of the index list kept for `realms` (the list of that
// count, else of the smallest count above it, else of the largest), the
// indexes of existing points. The zones, circles and stages stay empty, and
// so do the objective and its ring, which the section's caller adds.
Starts mode_point_set(u32 realms, i32 divisor, const std::vector<Point>& points, const OpenMap& lists);

// The tour's zones with every coordinate and radius divided by `divisor`.
std::vector<Stage> scale_tour_zones(const std::vector<Named>& zones, i32 divisor);

// The fixed places of a match of `mode` with `seats` seats at the map detail
// `grid` (0 full, 1 quarter, 2 sixteenth: its coordinates divided by 1, 2, 4):
// the flag's points and pass, the whiteout's points, eye and radius, or the
// tour's stages; none for another mode or a section without places.
std::optional<Starts> mode_places_by_detail(const ModesData& data, Mode mode, i32 seats, u32 grid);

// ---------------------------------------------------------------- the neighbours' plan

// The kinds of a neighbour in the plan, reached as `NeighbourEntry::Custom` and
// so on. `scale` is the grid's divisor (1, 2 or 4).
namespace neighbour_kinds {

// A door of the map's own list: the centre of each of its cantons, as
// (found, tile). The section names a door's cantons without their tiles, so
// every centre is (0, 0), not found; the door's land and its centre come from
// its outlines when the match is built.
struct Custom {
  std::vector<std::pair<u32, u32>> centres;
  i32 scale = 1;
  friend bool operator==(const Custom&, const Custom&) = default;
};
// The island, as the section gives it.
struct Atlantis {
  Position at;
  u64 seed = 0;
  i32 r = 0;
  i32 scale = 1;
  friend bool operator==(const Atlantis&, const Atlantis&) = default;
};
// The landings; `r` divided by the scale, at least 1.
struct Aliens {
  u32 landings = 0;
  i32 r = 0;
  friend bool operator==(const Aliens&, const Aliens&) = default;
};
// The pods; `r` and `ring` divided by the scale, each at least 1.
struct Moon {
  u32 pods = 0;
  i32 r = 0;
  i32 ring = 0;
  friend bool operator==(const Moon&, const Moon&) = default;
};

}  // namespace neighbour_kinds

// What a map's neighbours section brings to a Neighbours match, adjusted to
// the grid the match runs on.
struct NeighboursPlan {
  // One neighbour, in the plan's order; `tick` is its arrival in ticks after
  // the plan's `arrival`.
  struct NeighbourEntry {
    using Custom = neighbour_kinds::Custom;
    using Atlantis = neighbour_kinds::Atlantis;
    using Aliens = neighbour_kinds::Aliens;
    using Moon = neighbour_kinds::Moon;
    using Kind = std::variant<Custom, Atlantis, Aliens, Moon>;

    std::string name;
    std::string flag;
    std::vector<Position> places;
    Kind kind;
    u64 tick = 0;
    friend bool operator==(const NeighbourEntry&, const NeighbourEntry&) = default;
  };

  std::vector<NeighbourEntry> entries;
  std::vector<Ring> point_lists;  // the section's mountain outlines, copied
  u32 arrival = 0;                // the neighbours' arrival tick, as given
  u32 list_scale = 0;             // the scale when `point_lists` has any, else 0
  bool peace_on_arrival = false;  // as given
  friend bool operator==(const NeighboursPlan&, const NeighboursPlan&) = default;
};

// The plan of a map's neighbours section for the grid `grid` (0 full, 1 the 4x
// grid, 2 the 16x grid): the doors when there are any, each arriving with the
// arrival tick; else the island, then the landings (3000 ticks later) and the
// pods (6000 ticks later). None without doors and island.
std::optional<NeighboursPlan> neighbours_plan(const NeighboursData& data, u32 arrival, bool peace_on_arrival,
                                              u32 grid);
// The settings' outsiders block of that plan: each neighbour a member of the
// cast (a door keeps its outlines and divides them by the scale), the mountain
// outlines its walls, with the strength given. None where the plan is none.
std::optional<Outsiders> outsiders_plan(const NeighboursData& data, u32 arrival_ticks, bool brutal, u32 grid);
// Whether the section brings invaders at all: a door or the island (the
// landings and the pods only follow the island).
bool neighbours_bring_invaders(const NeighboursData& data);

}  // namespace wq::sim::modes
