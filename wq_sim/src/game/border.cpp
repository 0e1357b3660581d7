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

// One of the tile's neighbours other than `besides` has an owner other than `owner`.
bool foreign_neighbour_besides(const Match& m, u32 tile, u16 owner, u32 besides) {
  const NeighbourList around = neighbour_list(*m.map, tile);
  for (u32 n : neighbour_slice(around)) {
    if (n != besides && m.tile_owner[n] != owner) return true;
  }
  return false;
}

}  // namespace

// Marks a settled note whose tile joins the border (tiles stay below it).
constexpr u32 JOINS = 0x8000'0000u;

// Brings the list up to date. A tile's standing alternates, so its notes add
// up to one join, one leave or nothing; the tiles that left are dropped (the
// runs between them move down, front to back) and the tiles that joined go in
// from the back. The notes reserved room for the joining tiles, so settling
// allocates nothing.
void settle_border(const Match& m, u16 realm) {
  const Border& b = m.players[realm].border;
  std::vector<u32>& noted = b.noted_;
  if (noted.empty()) return;
  std::vector<u32>& tiles = b.tiles_;
  std::sort(noted.begin(), noted.end());

  // Keep one note a tile whose standing moved, in order, the joining ones marked.
  usize changes = 0, joins = 0;
  auto from = tiles.begin();
  for (usize i = 0; i < noted.size();) {
    const u32 t = noted[i] >> 1;
    i64 net = 0;
    for (; i < noted.size() && noted[i] >> 1 == t; ++i) net += (noted[i] & 1) != 0 ? 1 : -1;
    if (net == 0) continue;
    from = std::lower_bound(from, tiles.end(), t);
    const bool listed = from != tiles.end() && *from == t;
    if (net > 0 && !listed) {
      noted[changes++] = t | JOINS;
      joins += 1;
    } else if (net < 0 && listed) {
      noted[changes++] = t;
    }
  }
  noted.resize(changes);

  if (changes > joins) {
    auto read = tiles.begin(), write = tiles.begin();
    bool first = true;
    for (u32 t : noted) {
      if ((t & JOINS) != 0) continue;
      const auto at = std::lower_bound(read, tiles.end(), t);
      write = first ? at : std::move(read, at, write);
      first = false;
      read = at + 1;
    }
    write = std::move(read, tiles.end(), write);
    tiles.erase(write, tiles.end());
  }

  if (joins != 0) {
    const usize before = tiles.size();
    // Within the room the notes kept (a copied match's lists have none spare).
    tiles.resize(before + joins);
    auto end = tiles.begin() + static_cast<std::ptrdiff_t>(before);
    auto out = tiles.end();
    for (usize i = changes; i-- > 0;) {
      if ((noted[i] & JOINS) == 0) continue;
      const u32 t = noted[i] & ~JOINS;
      const auto at = std::upper_bound(tiles.begin(), end, t);
      out = std::move_backward(at, end, out);
      *--out = t;
      end = at;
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
  // A note is the tile and whether it joined. Each note keeps room in the list
  // for its tile, so that settling (in the state hash too) allocates nothing. A
  // list that nobody walks for long is settled once its notes outgrow it, so
  // the notes stay within a multiple of the border.
  const auto note = [&match](u16 realm, u32 t, bool joined) {
    WQ_ASSERT(realm < match.players.size(), "a tile owned by a realm outside the match");
    WQ_ASSERT(t < JOINS, "a tile number too large for a border list");
    const Border& b = match.players[realm].border;
    b.noted_.push_back(t << 1 | (joined ? 1 : 0));
    // The tile joins or leaves the border: the chains traced from it are stale.
    b.chains_.kept = false;
    const usize room = b.tiles_.size() + b.noted_.size();
    if (b.tiles_.capacity() < room) b.tiles_.reserve(std::max(room, 2 * b.tiles_.capacity()));
    if (b.noted_.size() > 64 + 2 * b.tiles_.size()) settle_border(match, realm);
  };
  // Only the tiles whose standing moved are noted; the neighbours' owners are
  // the same before and after.
  const u16 new_owner = match.tile_owner[tile];
  // The walks kept around the borders of the realms at and beside the tile are
  // stale now.
  const auto drop_kept = [&match](u16 realm) {
    const Border& b = match.players[realm].border;
    b.near_kept_ = false;
    b.alone_ = false;
  };
  drop_kept(old_owner);
  drop_kept(new_owner);
  if (old_owner != 0 && foreign_neighbour(match, tile, old_owner)) note(old_owner, tile, false);
  if (new_owner != 0 && foreign_neighbour(match, tile, new_owner)) note(new_owner, tile, true);
  // A neighbour's standing can move only on its own owner's border, and only
  // when that owner is one of the two: the new owner's neighbour touched a
  // foreign tile before and may now be inside; the old owner's neighbour
  // touches one now and may have been inside before.
  const NeighbourList around = neighbour_list(*match.map, tile);
  for (u32 n : neighbour_slice(around)) {
    const u16 o = match.tile_owner[n];
    drop_kept(o);
    if (o == 0) continue;
    if (o == new_owner) {
      if (!foreign_neighbour(match, n, o)) note(o, n, false);
    } else if (o == old_owner) {
      if (!foreign_neighbour_besides(match, n, o, tile)) note(o, n, true);
    }
  }
}

void rebuild_borders(Match& match) {
  for (Realm& r : match.players) {
    r.border.tiles_.clear();
    r.border.noted_.clear();
    r.border.near_kept_ = false;
    r.border.alone_ = false;
    r.border.chains_.kept = false;
  }
  const usize n = match.tile_owner.size();
  for (u32 t = 0; t < n; ++t) {
    const u16 o = match.tile_owner[t];
    if (o == 0 || !foreign_neighbour(match, t, o)) continue;
    WQ_ASSERT(o < match.players.size(), "a tile owned by a realm outside the match");
    match.players[o].border.tiles_.push_back(t);
  }
}

const std::vector<NeighbourEntry>* kept_land_neighbours(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  return b.near_kept_ ? &b.near_ : nullptr;
}

void keep_land_neighbours(const Match& match, u16 realm, const std::vector<NeighbourEntry>& walk) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  b.near_ = walk;
  b.near_kept_ = true;
}

const KeptChains* kept_border_chains(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  KeptChains& k = match.players[realm].border.chains_;
  if (!k.kept) return nullptr;
  // The marks follow from the terrain too: another map clears them. The owner
  // test stays exact after the old map is gone.
  if (k.terrain.owner_before(match.map) || match.map.owner_before(k.terrain)) {
    std::fill(k.marks.begin(), k.marks.end(), 0);
    k.terrain = match.map;
  }
  return &k;
}

void keep_border_chains(const Match& match, u16 realm, std::span<const u32> tiles,
                        std::span<const std::pair<u32, u32>> chains) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  WQ_ASSERT(b.noted_.empty(), "chains kept for a border with changes not yet settled");
  b.chains_.tiles.assign(tiles.begin(), tiles.end());
  b.chains_.chains.assign(chains.begin(), chains.end());
  b.chains_.marks.assign(chains.size(), 0);
  b.chains_.terrain = match.map;
  b.chains_.kept = true;
}

void mark_kept_chain(const Match& match, u16 realm, usize chain, u8 bits) {
  const KeptChains* k = kept_border_chains(match, realm);
  WQ_ASSERT(k != nullptr && chain < k->marks.size(), "a mark on a chain that is not kept");
  match.players[realm].border.chains_.marks[chain] |= bits;
}

bool kept_alone(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  return match.players[realm].border.alone_;
}

void keep_alone(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  match.players[realm].border.alone_ = true;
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
