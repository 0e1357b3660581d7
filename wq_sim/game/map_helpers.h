#pragma once
// Small tile tests and scans that other concerns hand to the match: landmass
// comparisons, the distance to a point, the free-tile and usable-tile filters,
// the count of buildable sites around a tile, the fizzled Trojan horse's event
// and the nations' spoken lines.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

// A naval base a warship may be sent to: its tile, its owner and how many
// warships it docks at once.
struct NavalBase {
  u32 tile = 0;
  u16 owner = 0;
  u32 capacity = 0;
};
// Of the realm's bases beside water of the water body (a left, right, up or
// down neighbour that is water of it, by the water bodies the sea routes were
// last prepared with) and, with `need_room`, with fewer of the
// realm's warships docked there than its capacity: the one nearest the tile,
// the first in the list on equal distances.
std::optional<u32> nearest_base_with_room(const Match& match, std::span<const NavalBase> bases, u16 realm, u32 body,
                                          u32 tile, bool need_room);

// A bot's scan over tiles of its own on one landmass: the tiles that lie in a
// chunk (35 by 35 tiles) the chunk test accepts, or next to one in the same
// chunk row, are listed; of the others only the one nearest the scan's point
// is kept (the smaller tile on equal squared distances).
struct ChunkScan {
  u16 realm = 0;
  u32 landmass = 0;
  i64 x0 = 0, y0 = 0;
  std::function<bool(i64 column, i64 row)> chunk_test;
  std::vector<u32> tiles;
  std::optional<u32> nearest;
  i64 nearest_d2 = 0;
};
// One step of the scan at (x, y); nothing for a point off the grid, a tile of
// another owner or a tile off the landmass.
void chunk_scan_step(const Match& match, ChunkScan& scan, i32 x, i32 y);

// Records that a Trojan horse came to nothing.
void push_horse_fizzled(Match& match, u16 player, u32 tile);
// A named nation says one of the lines to `listener`: an `Emote` chosen by a
// hash of the tick and the nation, so the line costs no draw of the match's
// generator. Any other realm says nothing.
void nation_reply_line(Match& match, u16 realm, std::span<const std::string_view> lines, u16 listener);

}  // namespace wq::sim
