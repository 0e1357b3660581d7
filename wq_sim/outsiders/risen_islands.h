#pragma once
// Islands that rise from the sea for the outsiders who come on them: the
// island's shape and heights from its centre, radius and seed, the check that
// the sea there can take it, and its rise on a map with every layer that
// depends on the terrain repaired. Nothing here reads a match: every peer
// raises the same islands from the same settings.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

inline constexpr std::string_view ISLAND_REFUSAL = "This map cannot hold Atlantis";

// One tile of an island and the height it rises to (low five bits).
struct IslandTile {
  u32 tile = 0;
  u8 height = 0;
  friend bool operator==(const IslandTile&, const IslandTile&) = default;
};

// The island of an entry on a map of the size: (tile, terrain byte) in row order.
std::vector<std::pair<u32, u8>> atlantis_island(const entries::Island& island, u32 width, u32 height);

// The coastline's noise: a value 0..1024 of the position, and of a direction.
i64 value_noise(i64 x, i64 y, i64 cell, u64 seed1, u64 seed2);
i64 ring_noise(u32 direction, u64 seed);
// 128 directions counted from +x toward +y.
u32 direction_index(i64 dx, i64 dy);

// Refuses an island that is empty, names a tile twice, leaves the map, stands
// on land or comes near the coast.
std::optional<std::string_view> island_fits(const TileMap& map, std::span<const IslandTile> tiles);
// Raises the island and repairs the map; the bytes it changed (by tile) with
// their former values.
Result<std::vector<TileChange>> raise_island(TileMap& map, std::span<const IslandTile> tiles);

// Every island of a Neighbours match's cast, risen on the map.
struct RisenIslands {
  std::vector<std::vector<u32>> tiles;  // per cast member; empty but for a risen island
  std::vector<TileChange> changes;      // by tile, each with its byte from before any island rose
  std::optional<std::string> refusal;   // the last island refused
};
RisenIslands raise_outsider_islands(TileMap& map, const Settings& settings);

}  // namespace wq::sim
