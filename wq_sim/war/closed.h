#pragma once
// Closed land: tiles that leave play for good. The Whiteout storm closes a ring
// of the map now and then, and the Neighbours mode closes the neighbours' land
// and a set of mountains from the start. A closed tile belongs to Nobody for the
// rest of the match; what stood on it is destroyed. The rules that keep realms
// off closed tiles read `tile_closed` and `closed_land_refusal` (tiles.h).

#include <optional>
#include <span>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Closes the tiles (any order, repeats allowed): those on the map, not closed
// yet and not the flag tile, each once in ascending order, handed to Nobody;
// then what stands on them is cleared and `TilesClosed` is recorded, and every
// realm that held land before is looked at for a last loss. An empty call
// records nothing.
void close_tiles(Match& match, std::span<const u32> tiles);

struct ClearedUnits {
  u32 units = 0;     // units destroyed
  f64 troops = 0.0;  // the troops aboard them
  friend bool operator==(const ClearedUnits&, const ClearedUnits&) = default;
};
// Clears what stands on the tiles (ascending, no repeats): units other than
// flying weapons, satellites, Strongholds and the Supreme Leader are destroyed
// (`UnitDestroyed`), the tiles leave every attack's front, Supply Hubs on them
// are lost (`AirheadLost` with `cause`) and Wanderburgs stop short of them.
ClearedUnits clear_units_on_tiles(Match& match, std::span<const u32> tiles, u16 by, AirheadLossCause cause);

// In the Neighbours mode, while closed regions are in force, a closed tile's
// words: "closed mountains" or "the neighbours' land"; none otherwise.
std::optional<std::string_view> closed_tile_text(const Match& match, u32 tile);

// The tile is one of the Neighbours mode's closed mountains.
bool is_neighbours_mountain(const Match& match, u32 tile);

}  // namespace wq::sim
