#pragma once
// Working space the match lends to one tile search at a time: a visit mark per
// tile, the tile each visited tile was reached from, and a first-in first-out
// queue. A search takes a fresh mark value instead of clearing the marks, so
// once the space has grown a search allocates nothing but its answer.

#include <vector>

#include "wq_base/types.h"
#include "wq_base/zeroed.h"

namespace wq::sim {

struct SearchScratch {
  ZeroedTable<u32> stamps;   // per tile: the mark of the last search that visited it
  std::vector<u32> came_from;  // per tile: where the search reached it from (valid where marked)
  std::vector<u32> queue;    // the search's queue; `head` is its front
  usize head = 0;
  u32 stamp = 0;             // the mark of the current search

  // A fresh mark for one search over `tiles` tiles, with the queue emptied.
  // The space is sized first; when the mark would wrap, every mark is cleared
  // and the count starts again at 1.
  u32 fresh(usize tiles) {
    if (stamps.size() != tiles) {
      stamps.assign_zeroed(tiles);
      came_from.assign(tiles, 0);
      stamp = 0;
    }
    stamp += 1;
    if (stamp == 0) {
      stamps.clear_all();
      stamp = 1;
    }
    queue.clear();
    head = 0;
    return stamp;
  }
  bool visited(u32 tile) const { return stamps[tile] == stamp; }
  void visit(u32 tile, u32 from) {
    stamps[tile] = stamp;
    came_from[tile] = from;
    queue.push_back(tile);
  }

  // The space holds nothing of the match's state: a copied match starts with
  // an empty one, which the next search sizes again.
  SearchScratch() = default;
  SearchScratch(const SearchScratch&) {}
  SearchScratch& operator=(const SearchScratch&) { return *this; }
  SearchScratch(SearchScratch&&) = default;
  SearchScratch& operator=(SearchScratch&&) = default;
};

}  // namespace wq::sim
