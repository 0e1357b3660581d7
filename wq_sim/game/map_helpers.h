#pragma once
// Small tile tests and scans that other concerns hand to the match: landmass
// comparisons, the distance to a point, the free-tile and usable-tile filters,
// the count of buildable sites around a tile, the fizzled Trojan horse's event
// and the nations' spoken lines.

#include <span>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// Tile b's landmass is no less than half the size of tile a's (water, an
// unnumbered mass and one mass always compare).
bool landmass_comparable(const TileMap& map, u32 a, u32 b);
// As `landmass_comparable`, and tile b lies outside every circle (rim inside).
bool landmass_outside_circles(const TileMap& map, std::span<const Circle> circles, u32 a, u32 b);
// The tile's centre lies less than 150 tiles from the point (or on it).
bool point_within_150(const TileMap& map, f64 px, f64 py, u32 tile);
// A tile below `bound` that nobody owns, neither closed nor in a scenario's wild circle.
bool free_open_tile(const Match& match, u32 bound, u32 tile);
// The realm's own tile with no live Stronghold, not closed, outside the wild
// circles, and free of a live building unless bit 0 of `flags` allows one.
bool tile_usable_by(const Match& match, u16 realm, u32 flags, u32 tile);
// The tiles within 40 of the tile (clipped to the grid) on which the realm may
// build a City, a Port or a Defense Post.
u64 buildable_sites_near(const Match& match, u16 realm, u32 tile);

// Records that a Trojan horse came to nothing.
void push_horse_fizzled(Match& match, u16 player, u32 tile);
// A named nation says one of the lines to `listener`: an `Emote` chosen by a
// hash of the tick and the nation, so the line costs no draw of the match's
// generator. Any other realm says nothing.
void nation_reply_line(Match& match, u16 realm, std::span<const std::string_view> lines, u16 listener);

}  // namespace wq::sim
