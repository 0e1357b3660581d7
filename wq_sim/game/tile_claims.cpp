#include "wq_sim/game/tile_claims.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "wq_sim/game/border.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

// The row of a tile and the first tile of that row, worked out again only when
// the tile leaves the row of the one before: a list that runs row by row pays
// one division a row.
struct ClaimRowCursor {
  u32 width = 1;
  u32 row = 0;
  u64 start = 0;
  u64 end = 0;

  void to(u32 tile) {
    if (tile >= start && tile < end) return;
    row = tile / width;
    start = u64{row} * width;
    end = start + width;
  }
};

}  // namespace

u32 claim_free_tiles(Match& m, std::span<const u32> tiles, u16 new_owner) {
  const usize n = m.tile_owner.size();
  u32 claimed = 0;
  if (new_owner == 0 || new_owner >= m.players.size() || m.players[new_owner].tiles != 0) {
    for (u32 t : tiles) {
      if (t >= n || m.tile_owner[t] != 0) continue;
      tile_owner_change(m, t, new_owner);
      claimed += m.tile_owner[t] == new_owner ? 1 : 0;
    }
    return claimed;
  }
  const TileMap& map = *m.map;
  u16* const owner = m.tile_owner.data();
  const bool wild = m.scenario_state && !m.scenario_state->wild.empty();
  ClaimRowCursor rows{.width = std::max<u32>(map.width, 1)};
  constexpr u32 NO_ROW = std::numeric_limits<u32>::max();
  u32 marked = NO_ROW;
  u32 lowest = std::numeric_limits<u32>::max();
  // The owners, up to the first tile that carries a building: from there the
  // tiles go one by one, since a building handed over reads the owners around.
  //
  // Then the border, against the owners as they stand once those are written.
  // The realm held nothing before, so its tiles are those just claimed: a
  // claimed tile joins the border when it ends beside another owner, and no
  // other realm's tile moves on or off its border (Nobody gave the tiles, and
  // the taker was foreign to those beside them before as Nobody was). Each
  // note of a border tile also drops the kept walks of the realms beside it,
  // and the note of the lowest tile those of Nobody and the taker, as the
  // notes tile by tile would. A note reads the owners two steps around its
  // tile at most, so on a list that rises tile by tile the notes follow the
  // writing two rows and a tile behind, where those owners are final: the
  // same notes in the same order, read while the rows are still at hand.
  const bool rising = std::adjacent_find(tiles.begin(), tiles.end(), std::greater_equal<u32>()) == tiles.end();
  const u64 reach = u64{2} * map.width + 2;
  usize noted = 0;  // the tiles before it are noted
  ClaimRowCursor note_rows{.width = rows.width};
  const auto note_tile = [&](u32 t) {
    if (t >= n || owner[t] != new_owner) return;
    note_rows.to(t);
    const u32 x = static_cast<u32>(t - note_rows.start);
    const bool edge = any_neighbour_at(map, t, x, [owner, new_owner](u32 nb) { return owner[nb] != new_owner; });
    if (edge || t == lowest) note_border_change(m, t, 0);
  };
  usize done = 0;
  for (; done < tiles.size(); ++done) {
    const u32 t = tiles[done];
    if (rising) {
      // The tiles noted now are those whose owners within two steps are all written.
      while (noted < done && u64{tiles[noted]} + reach < t) note_tile(tiles[noted++]);
    }
    if (t >= n || owner[t] != 0) continue;
    if (tile_closed(m, t) || (wild && in_wild_circle(m, t))) continue;
    if (m.tile_unit[t] != 0) break;
    log_owner_change(m, t, 0, new_owner);
    owner[t] = new_owner;
    m.tile_owned_at[t] = m.tick;
    rows.to(t);
    if (rows.row != marked) {
      mark_owner_row(m, rows.row);
      marked = rows.row;
    }
    ++claimed;
    lowest = std::min(lowest, t);
  }
  m.players[new_owner].tiles += claimed;
  if (claimed != 0) {
    for (; noted < done; ++noted) note_tile(tiles[noted]);
    // Those notes also leave tiles inside the land that never joined: settled
    // now, before a later note of the same tile could add up with them.
    border_tiles(m, new_owner);
  }
  for (; done < tiles.size(); ++done) {
    const u32 t = tiles[done];
    if (t >= n || m.tile_owner[t] != 0) continue;
    tile_owner_change(m, t, new_owner);
    claimed += m.tile_owner[t] == new_owner ? 1 : 0;
  }
  return claimed;
}

}  // namespace wq::sim
