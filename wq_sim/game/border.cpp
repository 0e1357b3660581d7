#include "wq_sim/game/border.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

void settle_border(const Match& match, u16 realm);

// Marks a settled note whose tile joins the border (tiles stay below it).
constexpr u32 JOINS = 0x8000'0000u;

namespace {

// One of the tile's neighbours has an owner other than `owner`.
bool foreign_neighbour(const Match& m, u32 tile, u16 owner) {
  const u16* o = m.tile_owner.data();
  return any_neighbour_at(*m.map, tile, tile % m.map->width, [&](u32 n) { return o[n] != owner; });
}

// One of the tile's neighbours other than `besides` has an owner other than `owner`.
bool foreign_neighbour_besides(const Match& m, u32 tile, u16 owner, u32 besides) {
  const u16* o = m.tile_owner.data();
  return any_neighbour_at(*m.map, tile, tile % m.map->width,
                          [&](u32 n) { return n != besides && o[n] != owner; });
}

// Sorts the notes ascending with `room` (as long as the notes) to spare. Short
// lists go by comparison; longer ones by their bytes, low to high, each a
// stable counting pass, skipping a byte that all notes share. `top` bounds
// every note.
void sort_notes(std::span<u32> notes, std::span<u32> room, u32 top) {
  if (notes.size() < 64) {
    std::sort(notes.begin(), notes.end());
    return;
  }
  u32 bytes = 1;
  while (bytes < 4 && (top >> (8 * bytes)) != 0) bytes += 1;
  u32 counts[4][256] = {};
  for (const u32 v : notes) {
    for (u32 d = 0; d < bytes; ++d) counts[d][(v >> (8 * d)) & 0xFFu] += 1;
  }
  u32* from = notes.data();
  u32* to = room.data();
  const usize n = notes.size();
  for (u32 d = 0; d < bytes; ++d) {
    u32* const count = counts[d];
    if (count[(from[0] >> (8 * d)) & 0xFFu] == n) continue;
    u32 sum = 0;
    for (u32 c = 0; c < 256; ++c) sum += std::exchange(count[c], sum);
    for (usize i = 0; i < n; ++i) {
      const u32 v = from[i];
      to[count[(v >> (8 * d)) & 0xFFu]++] = v;
    }
    std::swap(from, to);
  }
  if (from != notes.data()) std::copy(from, from + n, notes.data());
}

// The first place at or after `at` in the ascending run [at, end) whose tile
// is not below `t`: a few steps from `at` when the notes lie close, a search
// in a doubling window when they lie far apart.
const u32* first_not_below(const u32* at, const u32* end, u32 t) {
  usize step = 1;
  const u32* low = at;
  while (low + step < end && low[step] < t) {
    low += step;
    step *= 2;
  }
  const u32* high = low + step < end ? low + step + 1 : end;
  return std::lower_bound(low, high, t);
}

// Moves [from, to) down to `out` (at or before `from`) and returns its end.
u32* move_down(const u32* from, const u32* to, u32* out) {
  if (out == from) return out + (to - from);
  return std::move(from, to, out);
}

// The map a kept finding was taken on is the match's: the owner test stays
// exact after the old map is gone.
bool on_terrain(const Match& match, const std::weak_ptr<const TileMap>& terrain) {
  return !terrain.owner_before(match.map) && !match.map.owner_before(terrain);
}

}  // namespace

// Brings the list up to date. A tile's standing alternates, so its notes add
// up to one join, one leave or nothing. The sorted notes are summed up per
// tile first, then merged with the list in one pass from the front: the list
// moves back by the count of tiles that may join, and its runs between the
// noted tiles move forward again to their place, the joining tiles written
// between them and the leaving ones left out. The notes reserved room for the
// joining tiles and for sorting the notes, so settling allocates nothing.
void settle_border(const Match& m, u16 realm) {
  const Border& b = m.players[realm].border;
  std::vector<u32>& noted = b.noted_;
  if (noted.empty()) return;
  std::vector<u32>& tiles = b.tiles_;
  const usize listed = tiles.size();
  // Within the room the notes kept (a copied match's lists have none spare).
  tiles.resize(listed + noted.size());
  const auto top = static_cast<u32>(std::min<u64>(u64{m.tile_owner.size()} * 2, 0xFFFF'FFFFu));
  sort_notes(noted, std::span<u32>(tiles).subspan(listed), top);

  // One entry a tile whose notes do not cancel: the tile, and JOINS when it
  // joined.
  usize changes = 0, rising = 0;
  for (usize i = 0; i < noted.size();) {
    const u32 t = noted[i] >> 1;
    i64 net = 0;
    for (; i < noted.size() && noted[i] >> 1 == t; ++i) net += (noted[i] & 1) != 0 ? 1 : -1;
    if (net == 0) continue;
    noted[changes++] = net > 0 ? t | JOINS : t;
    rising += net > 0 ? 1 : 0;
  }

  u32* const list = tiles.data();
  if (rising != 0) std::move_backward(list, list + listed, list + listed + rising);
  const u32* read = list + rising;
  const u32* const end = list + rising + listed;
  u32* write = list;
  for (usize i = 0; i < changes; ++i) {
    const u32 t = noted[i] & ~JOINS;
    const u32* const at = first_not_below(read, end, t);
    write = move_down(read, at, write);
    read = at;
    const bool in_list = at != end && *at == t;
    if ((noted[i] & JOINS) != 0) {
      if (!in_list) *write++ = t;
    } else if (in_list) {
      read += 1;
    }
  }
  write = move_down(read, end, write);
  tiles.resize(static_cast<usize>(write - list));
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

void update_border(Match& match, u32 tile, u16 old_owner) {
  // A note is the tile and whether it joined. Each note keeps room in the list
  // for its tile, so that settling (in the state hash too) allocates nothing. A
  // list that nobody walks for long is settled once its notes outgrow it, so
  // the notes stay within a multiple of the border.
  const auto note = [&match](u16 realm, u32 t, bool joined) {
    WQ_ASSERT(realm < match.players.size(), "a tile owned by a realm outside the match");
    WQ_ASSERT(t < JOINS, "a tile number too large for a border list");
    const Border& b = match.players[realm].border;
    b.noted_.push_back(t << 1 | (joined ? 1 : 0));
    // The tile joins or leaves the border: the chains traced from it and the
    // centre are stale.
    b.chains_.kept = false;
    b.centre_.kept = false;
    const usize room = b.tiles_.size() + b.noted_.size();
    if (b.tiles_.capacity() < room) b.tiles_.reserve(std::max(room, 2 * b.tiles_.capacity()));
    if (b.noted_.size() > 64 + 2 * b.tiles_.size()) settle_border(match, realm);
  };
  // Only the tiles whose standing moved are noted; the neighbours' owners are
  // the same before and after.
  const u16 new_owner = match.tile_owner[tile];
  // The walks kept around the borders of the realms at and beside the tile are
  // stale now.
  const auto drop_kept = [&match, tile](u16 realm) {
    const Border& b = match.players[realm].border;
    b.near_high_ = b.near_low_ == Border::NEAR_WHOLE ? tile : std::max(b.near_high_, tile);
    b.near_low_ = std::min(b.near_low_, tile);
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
  for_each_neighbour_at(*match.map, tile, tile % match.map->width, [&](u32 n) {
    const u16 o = match.tile_owner[n];
    drop_kept(o);
    if (o == 0) return;
    if (o == new_owner) {
      if (!foreign_neighbour(match, n, o)) note(o, n, false);
    } else if (o == old_owner) {
      if (!foreign_neighbour_besides(match, n, o, tile)) note(o, n, true);
    }
  });
}

void rebuild_borders(Match& match) {
  for (Realm& r : match.players) {
    r.border.tiles_.clear();
    r.border.noted_.clear();
    r.border.near_kept_ = false;
    r.border.near_low_ = Border::NEAR_WHOLE;
    r.border.alone_ = false;
    r.border.chains_.kept = false;
    r.border.centre_.kept = false;
  }
  const usize n = match.tile_owner.size();
  for (u32 t = 0; t < n; ++t) {
    const u16 o = match.tile_owner[t];
    if (o == 0 || !foreign_neighbour(match, t, o)) continue;
    WQ_ASSERT(o < match.players.size(), "a tile owned by a realm outside the match");
    match.players[o].border.tiles_.push_back(t);
  }
}

const std::vector<LandNeighbour>* kept_land_neighbours(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  return b.near_kept_ && b.near_low_ == Border::NEAR_WHOLE && !b.near_map_.owner_before(match.map) &&
                 !match.map.owner_before(b.near_map_)
             ? &b.near_
             : nullptr;
}

void keep_land_neighbours(const Match& match, u16 realm, const std::vector<LandNeighbour>& walk,
                          std::span<const u32> from) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  WQ_ASSERT(from.size() == walk.size(), "a kept walk needs the border tile of each entry");
  const Border& b = match.players[realm].border;
  b.near_ = walk;
  b.near_from_.assign(from.begin(), from.end());
  b.near_map_ = match.map;
  b.near_kept_ = true;
  b.near_low_ = Border::NEAR_WHOLE;
}

KeptNearPart kept_land_neighbours_below(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  if (!b.near_kept_ || b.near_map_.owner_before(match.map) || match.map.owner_before(b.near_map_)) return {};
  // A change of a tile's owner moves only the tile and its four neighbours
  // onto or off the border, and changes the neighbour owners of those same
  // tiles: every border tile below the one a row above it is untouched.
  const u32 w = match.map->width;
  const u32 below = b.near_low_ == Border::NEAR_WHOLE ? Border::NEAR_WHOLE
                    : b.near_low_ >= w                ? b.near_low_ - w
                                                      : 0;
  const auto end = std::lower_bound(b.near_from_.begin(), b.near_from_.end(), below);
  // Likewise every border tile past the one a row below the highest tile
  // that changed owner.
  const u32 above = b.near_low_ == Border::NEAR_WHOLE           ? Border::NEAR_WHOLE
                    : b.near_high_ >= Border::NEAR_WHOLE - w ? Border::NEAR_WHOLE
                                                               : b.near_high_ + w;
  const auto tail = std::upper_bound(end, b.near_from_.end(), above);
  return {.entries = b.near_,
          .from = b.near_from_,
          .count = static_cast<usize>(end - b.near_from_.begin()),
          .below = below,
          .tail = static_cast<usize>(tail - b.near_from_.begin()),
          .above = above,
          .kept = true};
}

const KeptChains* kept_border_chains(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  KeptChains& k = match.players[realm].border.chains_;
  if (!k.kept) return nullptr;
  // The marks follow from the terrain too: another map clears them.
  if (!on_terrain(match, k.terrain)) {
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

const RegionCentre* kept_border_centre(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const KeptCentre& k = match.players[realm].border.centre_;
  if (!k.kept || !on_terrain(match, k.terrain)) return nullptr;
  return &k.centre;
}

void keep_border_centre(const Match& match, u16 realm, const RegionCentre& centre) {
  WQ_ASSERT(realm < match.players.size(), "the border of a realm outside the match");
  const Border& b = match.players[realm].border;
  WQ_ASSERT(b.noted_.empty(), "a centre kept for a border with changes not yet settled");
  KeptCentre& k = b.centre_;
  k.centre = centre;
  k.terrain = match.map;
  k.kept = true;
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
