#pragma once
// Realms' borders. A realm's border is the set of its tiles that have a
// neighbour (left, right, up, down; nothing beyond the map's edge) held by
// another owner, Nobody included.
//
// Whether a tile lies on a realm's border follows from the owner plane alone, so
// `on_border` reads it there. For the walks, each realm keeps its border tiles in
// a list, and `border_tiles` hands it out in ascending tile order. The list is
// not reordered on every owner change: `tile_owner_change` notes, per realm, the
// tiles that the change moved onto or off the border, and the next walk of that
// realm's border settles them (a sort of the notes and one pass over the list,
// allocating nothing, so the state hash may do it). Every walk therefore sees
// the exact ascending border of the moment, however many tiles changed hands
// since the last one, and a realm whose border did not move pays nothing.
//
// The interface, for every rule that reads borders:
//   on_border(match, realm, tile)   membership, from the owners of the tile and its neighbours;
//   border_tiles(match, realm)      the ascending walk (a contiguous span: read it before
//                                   the next owner change, which may move it);
//   tile_owner_change               (tiles.h) the one way in and out of a border;
//   land_from_border(match, realm)  the realm's land, walked from its border;
//   rebuild_borders(match)          every list anew from the owner plane, for a match
//                                   whose owners were written directly (test fixtures).
//
// Beside its list a realm keeps the last walk of the land around its border
// (`kept_land_neighbours`): it follows from the owners of the realm's tiles and
// of the tiles beside them, so an owner change of such a tile drops it, and
// with it the finding that no other realm holds a tile beside the border
// (`kept_alone`), which follows from the same owners. The dropped walk still
// answers for the border tiles more than a row below the lowest tile that
// changed owner since and for those more than a row above the highest
// (`kept_land_neighbours_below`): the next walk takes the first part of it
// as it stands, walks the tiles between, and takes the last part too when
// every owner the dropped walk met before it is met again. It also keeps the last
// tracing of its border into chains (`kept_border_chains`), which follows from
// the border list alone: every note of a tile that joins or leaves the list
// drops it, and so does `rebuild_borders`.

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

struct Match;
struct TileMap;

// One entry of a realm's land-neighbour list: an owner touching it by land
// (owner 0 is free land) and where.
struct LandNeighbour {
  u16 owner = 0;
  u32 contact = 0;  // the first of the owner's tiles found beside the border
  friend bool operator==(const LandNeighbour&, const LandNeighbour&) = default;
};

// A realm's border traced into eight-connected chains (`border_chains` in
// encircle_walks.h), kept beside its list while the list stays as it was. It
// is derived data: a copied border starts without it, and a border assigned
// over another drops it.
struct KeptChains {
  std::vector<u32> tiles;                   // the chains' tiles, chain after chain
  std::vector<std::pair<u32, u32>> chains;  // [start, end) of each chain in `tiles`
  // Per chain, bits set by `mark_kept_chain` (the encirclement stage's findings
  // that the chain's own tiles and the terrain keep it open) and cleared when
  // the chains are kept anew or the match's map is another than `terrain`.
  std::vector<u8> marks;
  std::weak_ptr<const TileMap> terrain;
  bool kept = false;

  KeptChains() = default;
  KeptChains(const KeptChains&) {}
  KeptChains& operator=(const KeptChains&) {
    kept = false;
    return *this;
  }
  KeptChains(KeptChains&& o) noexcept
      : tiles(std::move(o.tiles)),
        chains(std::move(o.chains)),
        marks(std::move(o.marks)),
        terrain(std::move(o.terrain)),
        kept(std::exchange(o.kept, false)) {}
  KeptChains& operator=(KeptChains&& o) noexcept {
    tiles = std::move(o.tiles);
    chains = std::move(o.chains);
    marks = std::move(o.marks);
    terrain = std::move(o.terrain);
    kept = std::exchange(o.kept, false);
    return *this;
  }
};

struct KeptNearPart;

// The centre of a realm's border in the land mass holding most of it (the bots'
// `border_region_centres`): whether it has one, its column, the land mass and
// its row.
struct RegionCentre {
  bool found = false;
  i64 x = 0;
  u32 region = 0;
  i64 y = 0;
  friend bool operator==(const RegionCentre&, const RegionCentre&) = default;
};

// A border's centre kept beside the border list until a tile joins or leaves
// the border or the map is another; dropped on copy.
struct KeptCentre {
  bool kept = false;
  RegionCentre centre;
  std::weak_ptr<const TileMap> terrain;

  KeptCentre() = default;
  KeptCentre(const KeptCentre&) {}
  KeptCentre& operator=(const KeptCentre&) {
    kept = false;
    return *this;
  }
};

// One realm's border list; read it through `border_tiles`.
class Border {
 public:
  // The same stored lists, notes included: two realms that went through the
  // same steps compare equal. Compare `border_tiles` to compare borders. The
  // kept walk and the kept chains are not compared: they are derived.
  friend bool operator==(const Border& a, const Border& b) {
    return a.tiles_ == b.tiles_ && a.noted_ == b.noted_;
  }

 private:
  friend std::span<const u32> border_tiles(const Match& match, u16 realm);
  friend void update_border(Match& match, u32 tile, u16 old_owner);
  friend void rebuild_borders(Match& match);
  friend void settle_border(const Match& match, u16 realm);
  friend const std::vector<LandNeighbour>* kept_land_neighbours(const Match& match, u16 realm);
  friend void keep_land_neighbours(const Match& match, u16 realm, const std::vector<LandNeighbour>& walk,
                                   std::span<const u32> from);
  friend KeptNearPart kept_land_neighbours_below(const Match& match, u16 realm);
  friend const KeptChains* kept_border_chains(const Match& match, u16 realm);
  friend void keep_border_chains(const Match& match, u16 realm, std::span<const u32> tiles,
                                 std::span<const std::pair<u32, u32>> chains);
  friend void mark_kept_chain(const Match& match, u16 realm, usize chain, u8 bits);
  friend bool kept_alone(const Match& match, u16 realm);
  friend void keep_alone(const Match& match, u16 realm);
  friend const RegionCentre* kept_border_centre(const Match& match, u16 realm);
  friend void keep_border_centre(const Match& match, u16 realm, const RegionCentre& centre);

  // Ascending and exact as of the last settling.
  mutable std::vector<u32> tiles_;
  // The tiles whose standing moved since, each time it moved: tile << 1, and 1
  // when it joined. Unordered.
  mutable std::vector<u32> noted_;
  // The last walk of the land around the border, while `near_kept_`, with
  // the border tile each entry was met from, on the map it was walked on.
  mutable std::vector<LandNeighbour> near_;
  mutable std::vector<u32> near_from_;
  mutable std::weak_ptr<const TileMap> near_map_;
  mutable bool near_kept_ = false;
  // The lowest tile whose owner changed beside or on the border since the
  // walk was kept; NEAR_WHOLE while none did.
  static constexpr u32 NEAR_WHOLE = 0xFFFF'FFFFu;
  mutable u32 near_low_ = NEAR_WHOLE;
  // The highest such tile; meaningful while `near_low_` is not NEAR_WHOLE.
  mutable u32 near_high_ = 0;
  // No other realm held a tile beside the border when it was last looked
  // at, and no owner near the border changed since.
  mutable bool alone_ = false;
  // The last tracing of the border into chains, while `chains_.kept`.
  mutable KeptChains chains_;
  // The border's centre, while `centre_.kept`.
  mutable KeptCentre centre_;
};

// The tile is on the realm's border: the realm (not Nobody) owns it and one of
// its neighbours has another owner.
bool on_border(const Match& match, u16 realm, u32 tile);

// The realm's border tiles in ascending order. The span stays valid until the
// next owner change of a tile of the match.
std::span<const u32> border_tiles(const Match& match, u16 realm);

// Part of `tile_owner_change`, called once the tile's new owner is written:
// notes the tile for its old and its new owner, and each neighbour held by
// either of them for that realm.
void update_border(Match& match, u32 tile, u16 old_owner);

// Empties every realm's border list and fills it again from the owner plane.
void rebuild_borders(Match& match);

// The realm's kept walk of the land around its border, or null when none is
// kept or a tile of the realm or beside one changed owner since it was kept.
const std::vector<LandNeighbour>* kept_land_neighbours(const Match& match, u16 realm);
// Keeps a walk of the border as it stands now; `from`: per entry, the border
// tile it was met from (ascending, as the walk goes).
void keep_land_neighbours(const Match& match, u16 realm, const std::vector<LandNeighbour>& walk,
                          std::span<const u32> from);

// What a kept walk still tells once owners changed: its entries met from the
// border tiles below `below` (the first `count` entries) are those a walk
// of the border as it stands now meets from the same tiles, and no other
// owner lies beside those tiles. The border tiles above `above` are
// untouched too: each of them and its neighbours keep their owners, so a
// walk over them meets the same tiles in the same order. The kept walk met
// there, from entry `tail` on, every owner that it had not met before them.
// `kept` is false, `count` 0 and `below` 0 when nothing of a walk is kept
// (or the map is another).
struct KeptNearPart {
  std::span<const LandNeighbour> entries;
  std::span<const u32> from;  // per entry, the border tile it was met from
  usize count = 0;
  u32 below = 0;
  usize tail = 0;
  u32 above = 0;
  bool kept = false;
};
KeptNearPart kept_land_neighbours_below(const Match& match, u16 realm);

// The realm's border as last traced into chains, or null when none is kept or
// a tile joined or left the border since it was kept. Its marks are cleared
// first when the match's map is another than the one they were set on.
const KeptChains* kept_border_chains(const Match& match, u16 realm);
// Keeps a tracing of the realm's border as it stands now (settled, with no
// owner change since the tracing), with no chain marked.
void keep_border_chains(const Match& match, u16 realm, std::span<const u32> tiles,
                        std::span<const std::pair<u32, u32>> chains);
// Adds the bits to the mark of a chain of the realm's kept tracing; a broken
// invariant when none is kept or the chain is not one of it.
void mark_kept_chain(const Match& match, u16 realm, usize chain, u8 bits);

// The realm's kept border centre, or null when none is kept, a tile joined or
// left the border since, or the match's map is another than it was taken on.
const RegionCentre* kept_border_centre(const Match& match, u16 realm);
// Keeps the centre of the realm's border as it stands now (settled, with no
// owner change since it was worked out).
void keep_border_centre(const Match& match, u16 realm, const RegionCentre& centre);

// Whether the realm was found with no other realm's tile beside its border
// (left, right, up or down of a border tile) and no tile of the realm or
// beside one changed owner since; `keep_alone` notes that finding.
bool kept_alone(const Match& match, u16 realm);
void keep_alone(const Match& match, u16 realm);

// The realm's tiles that its border reaches over its own land: the border tiles
// in ascending order, then the tiles a breadth-first walk from them meets
// (neighbours left, right, up, down). Every tile of a realm that does not hold
// the whole map is among them.
std::vector<u32> land_from_border(const Match& match, u16 realm);

}  // namespace wq::sim
