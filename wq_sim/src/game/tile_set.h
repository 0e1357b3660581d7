#pragma once
// A set of tile numbers for the hot paths of the tick (an attack's front): one
// ascending vector, so membership is a halving search over contiguous memory,
// an insert or erase moves the tiles above it, the size is at hand and the
// ascending walk is a plain pass that allocates nothing.

#include <initializer_list>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

class TileSet {
 public:
  TileSet() = default;
  TileSet(std::initializer_list<u32> tiles);
  TileSet& operator=(std::initializer_list<u32> tiles);

  bool contains(u32 tile) const;
  // True when the tile was not held.
  bool insert(u32 tile);
  // True when the tile was held.
  bool erase(u32 tile);
  void clear() { tiles_.clear(); }
  usize size() const { return tiles_.size(); }
  bool empty() const { return tiles_.empty(); }

  using const_iterator = std::vector<u32>::const_iterator;
  using iterator = const_iterator;
  using value_type = u32;
  const_iterator begin() const { return tiles_.begin(); }
  const_iterator end() const { return tiles_.end(); }

  friend bool operator==(const TileSet&, const TileSet&) = default;

 private:
  std::vector<u32> tiles_;  // ascending
};

}  // namespace wq::sim
