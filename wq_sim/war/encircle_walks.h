#pragma once
// Four walks over a realm's territory that decide what is cut off and what is
// still joined: the realm's land four-connected to a tile, the realm's border
// traced into eight-connected chains, whether the land around a tile reaches a
// chain, and the land four-connected to a tile within a radius.
//
// The walks read the owner plane and write only into a scratch that the match
// keeps and lends to one walk at a time. Its per-tile visit marks are never
// cleared between walks: each walk takes a fresh mark value, and a tile counts
// as visited when its mark equals that value. So no walk allocates once the
// scratch has grown, and each is linear in the tiles it visits.

#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_base/zeroed.h"

namespace wq::sim {

struct Match;

struct EncircleScratch {
  ZeroedTable<u32> stamps;       // one visit mark per tile
  std::vector<u32> stack;        // the walk's stack of tiles
  std::vector<u32> chain_tiles;  // the border chains' tiles, chain after chain
  std::vector<std::pair<u32, u32>> chains;  // [start, end) of each chain in `chain_tiles`
  std::vector<u32> visited;      // the tiles a territory walk reached, in visiting order
  std::vector<u32> realm_marks;  // per realm, grown with zeros by the chain tracing; the caller's
  std::vector<u16> realm_list;   // the caller's; the walks do not touch it
  u32 stamp = 0;                 // the last mark value taken

  // The scratch holds nothing of the match's state: a copied match starts
  // with an empty one, which the next walk sizes again.
  EncircleScratch() = default;
  EncircleScratch(const EncircleScratch&) {}
  EncircleScratch& operator=(const EncircleScratch&) { return *this; }
  EncircleScratch(EncircleScratch&&) = default;
  EncircleScratch& operator=(EncircleScratch&&) = default;
};

// `visited` := the start tile (taken without a test) and every tile of the realm
// four-connected to it, in visiting order (depth first; neighbours left, right,
// up, down).
void own_territory_from(EncircleScratch& scratch, const Match& match, u32 start, u16 realm);

// `chain_tiles` and `chains` := the realm's border traced into eight-connected
// chains: each border tile (ascending) not yet reached starts a chain, which
// takes every border tile of the realm reached through the eight directions.
void border_chains(EncircleScratch& scratch, const Match& match, u16 realm);

// As `border_chains`, from the tracing kept beside the realm's border while the
// border did not move since it was traced (`kept_border_chains`, border.h);
// a fresh tracing is kept there.
void border_chains_kept(EncircleScratch& scratch, const Match& match, u16 realm);

// The realm's tiles four-connected to the start tile include a tile of the
// chain. A chain number outside `chains` stops the program.
bool reaches_chain(EncircleScratch& scratch, const Match& match, u32 start, u16 realm, usize chain);

// As `own_territory_from`, through tiles within `radius` of the start only.
void own_territory_within(EncircleScratch& scratch, const Match& match, u32 start, u16 realm, u32 radius);

// A fresh mark value for one walk; the marks are sized to `tiles` first (a
// zeroed table, whose pages the walks touch as they reach them, and a fresh
// count when they had another length) and cleared once when the count would
// wrap.
u32 fresh_stamp(EncircleScratch& scratch, usize tiles);

}  // namespace wq::sim
