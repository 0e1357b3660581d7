#include "wq_sim/game/tile_claims.h"

#include <algorithm>
#include <limits>
#include <span>

#include "wq_sim/game/border.h"
#include "wq_sim/game/flow_record.h"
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
  // The flow log's records are written in place, a block at a time, and the
  // planes are read through pointers held here (a store of a tile's tick could
  // otherwise stand for a store to the match's counts and vectors).
  const u8* const closed = m.closed_on != 0 ? m.closed_mask.data() : nullptr;
  const usize closed_n = m.closed_mask.size();
  const u32* const unit = m.tile_unit.data();
  u32* const owned_at = m.tile_owned_at.data();
  const u32 tick = m.tick;
  const bool logging = m.flow_log_on;
  constexpr usize LOG_BLOCK = 1024;
  FlowTileChange* out = nullptr;
  usize room = 0, written = 0;
  const auto keep_written = [&] {
    if (room == 0) return;
    m.flow_log.keep_tile_changes(tick, room, written);
    room = written = 0;
  };
  usize done = 0;
  for (; done < tiles.size(); ++done) {
    const u32 t = tiles[done];
    if (t >= n || owner[t] != 0) continue;
    if ((closed != nullptr && t < closed_n && closed[t] != 0) || (wild && in_closed_circle(m, t))) continue;
    if (unit[t] != 0) break;
    if (logging) {
      if (written == room) {
        keep_written();
        const std::span<FlowTileChange> block = m.flow_log.tile_change_room(LOG_BLOCK);
        out = block.data();
        room = block.size();
      }
      out[written++] = FlowTileChange{.tile = t, .old_owner = 0, .new_owner = new_owner};
    }
    owner[t] = new_owner;
    owned_at[t] = tick;
    rows.to(t);
    if (rows.row != marked) {
      mark_owner_row(m, rows.row);
      marked = rows.row;
    }
    ++claimed;
    lowest = std::min(lowest, t);
  }
  keep_written();
  m.players[new_owner].tiles += claimed;
  // The border, against the owners as they stand now. The realm held nothing
  // before, so its tiles are those just claimed: a claimed tile joins the
  // border when it ends beside another owner, and no other realm's tile moves
  // on or off its border (Nobody gave the tiles, and the taker was foreign to
  // those beside them before as Nobody was). Each note of a border tile also
  // drops the kept walks of the realms beside it, and the note of the lowest
  // tile those of Nobody and the taker, as the notes tile by tile would.
  if (claimed != 0) {
    // Run by run: the tiles that follow each other in one row share the row's
    // look up and down. A neighbour off the map is read as the tile itself,
    // which the realm holds, so it is never another owner's.
    const u32 width = map.width;
    const u64 count = map.tile_count();
    for (usize i = 0; i < done;) {
      const u32 t = tiles[i];
      if (t >= n) {
        ++i;
        continue;
      }
      rows.to(t);
      usize j = i + 1;
      while (j < done && u64{tiles[j]} == u64{t} + (j - i) && tiles[j] < rows.end && tiles[j] < n) ++j;
      const bool up = t >= width, down = rows.start + width < count;
      u32 x = static_cast<u32>(t - rows.start);
      for (usize k = i; k < j; ++k, ++x) {
        const u32 u = tiles[k];
        if (owner[u] != new_owner) continue;
        const u16 left = owner[x > 0 ? u - 1 : u], right = owner[x + 1 < width ? u + 1 : u];
        const u16 above = owner[up ? u - width : u], below = owner[down ? u + width : u];
        const bool edge = (left != new_owner) | (right != new_owner) | (above != new_owner) | (below != new_owner);
        if (edge || u == lowest) update_border(m, u, 0);
      }
      i = j;
    }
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
