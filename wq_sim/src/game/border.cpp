#include "wq_sim/game/border.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

void settle_border(const Match& match, u16 realm);

namespace {

// One of the tile's neighbours has an owner other than `owner`.
bool foreign_neighbour(const Match& m, u32 tile, u16 owner) {
  const u16* o = m.tile_owner.data();
  const u32 w = m.map->width;
  const u32 x = tile % w;
  if (x > 0 && o[tile - 1] != owner) return true;
  if (x + 1 < w && o[tile + 1] != owner) return true;
  if (tile >= w && o[tile - w] != owner) return true;
  return u64{tile} + w < m.tile_owner.size() && o[tile + w] != owner;
}

}  // namespace

// Brings the list up to date: each noted tile is looked up in the list and
// tested against the owner plane; the ones that left are dropped in one pass,
// the ones that joined are merged in from the back.
void settle_border(const Match& m, u16 realm) {
  const Border& b = m.players[realm].border;
  std::vector<u32>& noted = b.noted_;
  if (noted.empty()) return;
  std::vector<u32>& tiles = b.tiles_;
  std::sort(noted.begin(), noted.end());
  noted.erase(std::unique(noted.begin(), noted.end()), noted.end());

  // Split the notes: the tiles that left are kept at the front of `noted`, the
  // tiles that joined go to `joined`; both stay ascending.
  usize left = 0;
  std::vector<u32> joined;
  for (u32 t : noted) {
    const bool listed = std::binary_search(tiles.begin(), tiles.end(), t);
    const bool on = on_border(m, realm, t);
    if (listed && !on) noted[left++] = t;
    if (!listed && on) joined.push_back(t);
  }

  if (left != 0) {
    auto write = std::lower_bound(tiles.begin(), tiles.end(), noted[0]);
    usize k = 0;
    for (auto read = write; read != tiles.end(); ++read) {
      if (k < left && *read == noted[k]) {
        ++k;
        continue;
      }
      *write++ = *read;
    }
    tiles.erase(write, tiles.end());
  }

  if (!joined.empty()) {
    usize i = tiles.size(), j = joined.size();
    tiles.resize(i + j);
    usize out = tiles.size();
    while (j > 0) {
      if (i > 0 && tiles[i - 1] > joined[j - 1]) {
        tiles[--out] = tiles[--i];
      } else {
        tiles[--out] = joined[--j];
      }
    }
  }
  noted.clear();
}

bool on_border(const Match& match, u16 realm, u32 tile) {
  return realm != 0 && tile < match.tile_owner.size() && match.tile_owner[tile] == realm &&
         foreign_neighbour(match, tile, realm);
}

std::span<const u32> border_tiles(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  settle_border(match, realm);
  return match.players[realm].border.tiles_;
}

void note_border_change(Match& match, u32 tile, u16 old_owner) {
  // A list that nobody walks for long is settled once its notes outgrow it, so
  // the notes stay within a multiple of the border.
  const auto note = [&match](u16 realm, u32 t) {
    WQ_ASSERT(realm < match.players.size(), "a tile owned by a realm outside the match");
    const Border& b = match.players[realm].border;
    b.noted_.push_back(t);
    if (b.noted_.size() > 64 + 2 * b.tiles_.size()) settle_border(match, realm);
  };
  const u16 new_owner = match.tile_owner[tile];
  if (old_owner != 0) note(old_owner, tile);
  if (new_owner != 0) note(new_owner, tile);
  // A neighbour's standing can move only on its own owner's border, and only
  // when that owner is one of the two.
  const NeighbourList around = neighbour_list(*match.map, tile);
  for (u32 n : neighbour_slice(around)) {
    const u16 o = match.tile_owner[n];
    if (o != 0 && (o == old_owner || o == new_owner)) note(o, n);
  }
}

void settle_borders(const Match& match) {
  for (usize r = 1; r < match.players.size(); ++r) settle_border(match, static_cast<u16>(r));
}

void rebuild_borders(Match& match) {
  for (Realm& r : match.players) {
    r.border.tiles_.clear();
    r.border.noted_.clear();
  }
  const usize n = match.tile_owner.size();
  for (u32 t = 0; t < n; ++t) {
    const u16 o = match.tile_owner[t];
    if (o == 0 || !foreign_neighbour(match, t, o)) continue;
    WQ_ASSERT(o < match.players.size(), "a tile owned by a realm outside the match");
    match.players[o].border.tiles_.push_back(t);
  }
}

std::vector<u32> land_from_border(const Match& match, u16 realm) {
  std::vector<u32> order;
  const std::span<const u32> border = border_tiles(match, realm);
  if (border.empty()) return order;
  const TileMap& map = *match.map;
  std::vector<u64> seen((match.tile_owner.size() + 63) / 64, 0);
  const auto visit = [&](u32 t) {
    u64& word = seen[t / 64];
    const u64 bit = u64{1} << (t % 64);
    if ((word & bit) != 0 || match.tile_owner[t] != realm) return;
    word |= bit;
    order.push_back(t);
  };
  for (u32 t : border) visit(t);
  for (usize next = 0; next < order.size(); ++next) {
    const NeighbourList around = neighbour_list(map, order[next]);
    for (u32 n : neighbour_slice(around)) visit(n);
  }
  return order;
}

}  // namespace wq::sim
