#pragma once
// The process-wide cache of the maps' mode data: each map's `modes.json` is
// read once and shared read-only by every match, lobby and mode choice that
// asks for it, with the map's nation count. A file given with `--starts-file`
// may stand in for a map's own.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_sim/modes/modes_data.h"
#include "wq_sim/setup/settings.h"

namespace wq::game {

using SharedModes = std::shared_ptr<const sim::modes::ModesData>;

// A map's mode data, read from its folder at the first call; a map without a
// readable file gets the empty record. The count is the manifest's nations, or
// 0 when the record is empty.
std::pair<SharedModes, u32> cached_map_modes(std::string_view map);

// Puts `modes` under the map's name in place of any entry there.
void install_map_modes(std::string_view map, sim::modes::ModesData modes);

// Reads a mode data file with the file's name in its log lines: `file`, or the
// map's modes.json without one.
sim::modes::ModesData read_map_modes(std::string_view text, std::string_view map, std::string_view file = {});

// The invaders of a Neighbours match on the map; none for any other mode or a
// map without a neighbours section (which is then not read).
std::optional<sim::Outsiders> map_mode_plan(std::string_view map, u32 grid, sim::Mode mode, u32 arrival_ticks,
                                            bool brutal);

// An area of the neighbours' land: outlines in full-grid tiles, a point inside
// an odd number of them being inside.
using Area = std::vector<std::vector<sim::Position>>;

// The nations a match of the mode can seat on the map, of `nations`: in the
// Neighbours mode less those whose homes lie on the neighbours' land (inside a
// door or the mountains), counted once per map and grid; `nations` in any other
// mode.
u32 mode_nation_count(std::string_view map, sim::Mode mode, u32 grid, u32 nations);
// The (x, y) of each manifest nation with two whole coordinates, in order.
std::vector<sim::Position> nation_coordinates(std::span<const json::Value> nations);
// One area per door.
std::vector<Area> door_areas(std::span<const sim::modes::DoorAt> doors);
// The nations whose tile on the grid of `divisor` has its centre in an area.
u32 count_nations_in_areas(std::span<const sim::Position> nations, std::span<const Area> areas, i32 divisor);

// The seats of a match for its fixed starts: the humans and the named nations
// that the map can seat.
i32 start_seats(const sim::Settings& s, u32 map_nation_count);

// The fixed starts of the settings' mode from the map's mode data, for the
// human seats plus the named nations the map has; none when the map's mode
// data has no section or the mode takes no fixed places.
std::optional<sim::Starts> mode_places_for(std::string_view map, u32 grid, const sim::Settings& s);

}  // namespace wq::game
