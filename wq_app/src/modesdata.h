#pragma once
// The process-wide cache of the maps' mode data: each map's `modes.json` is
// read once and shared read-only by every match, lobby and mode choice that
// asks for it, with the map's nation count. A file given with `--starts-file`
// may stand in for a map's own.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/modes_data.h"
#include "wq_sim/settings.h"

namespace wq::app {

using SharedModes = std::shared_ptr<const sim::modes::ModesData>;

// A map's mode data, read from its folder at the first call; a map without a
// readable file gets the empty record. The count is the manifest's nations, or
// 0 when the record is empty.
std::pair<SharedModes, u32> cached_map_modes(std::string_view map);

// Puts `modes` under the map's name in place of any entry there.
void install_map_modes(std::string_view map, sim::modes::ModesData modes);

// Reads a mode data file with the map's name in its log lines.
sim::modes::ModesData read_map_modes(std::string_view text, std::string_view map);

// The invaders of a Neighbours match on the map; none for any other mode or a
// map without a neighbours section (which is then not read).
std::optional<sim::Outsiders> map_mode_plan(std::string_view map, u32 grid, sim::Mode mode, u32 arrival_ticks,
                                            bool brutal);

}  // namespace wq::app
