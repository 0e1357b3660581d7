#pragma once
// The map catalogue: where the assets folder and each map's folder are, which
// maps can be offered, and the light facts about a map (display name, nation
// count, grid size) that menus, lobbies and thumbnails show before a map is
// loaded. Nothing is cached and nothing is written: every call looks at the
// file system afresh. Failures give defaults, except in `load_campaign_map`.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/map.h"

namespace wq::game {

// The folder that holds `maps`: the unpacked bundle's folder, else `assets` in
// the working folder, else `assets` beside the executable, the first in which
// an entry named `maps` exists; the relative path `assets` when none has one.
std::filesystem::path assets_dir();

// Whether a map name names one folder of the maps folder: not empty, not "."
// or "..", no "/", "\\" or zero byte. Every map name read from outside (the
// command line, a replay, lobby.json) passes it before it becomes a path.
bool is_map_folder_name(std::string_view name);

// assets_dir()/maps/MAP, whether or not it exists.
std::filesystem::path map_path(std::string_view map);

// The playable maps: the folders under `maps` that hold a manifest.json which
// is not marked as a campaign map (or cannot be read), sorted by their bytes.
std::vector<std::string> list_map_folders();
// The names of the map folders in the folder (`assets/maps`), in listing
// order: every folder with a manifest that does not mark a campaign map (a
// manifest that does not read keeps its folder); entries that cannot be read
// are passed over.
std::vector<std::string> map_folder_names(const std::filesystem::path& maps);

// The manifest's `name`, or the identifier itself when it cannot be had.
std::string map_display_name(std::string_view map);

// The length of the manifest's `nations` array; 0 when unknown.
u32 map_nations(std::string_view map);

// The width and height of the manifest's grid at a resolution; (0, 0) when unknown.
std::pair<u32, u32> map_size(std::string_view map, sim::Resolution resolution);

// Loads a map that is marked as a campaign map; any other name fails with
// "\"NAME\" is not a campaign map".
Result<sim::TileMap> load_campaign_map(std::string_view map, sim::Resolution resolution);

}  // namespace wq::game
