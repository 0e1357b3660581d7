#include "wq_sim/game/tile_set.h"

#include <algorithm>

namespace wq::sim {

TileSet::TileSet(std::initializer_list<u32> tiles) { *this = tiles; }

TileSet& TileSet::operator=(std::initializer_list<u32> tiles) {
  tiles_.assign(tiles.begin(), tiles.end());
  std::sort(tiles_.begin(), tiles_.end());
  tiles_.erase(std::unique(tiles_.begin(), tiles_.end()), tiles_.end());
  return *this;
}

bool TileSet::contains(u32 tile) const { return std::binary_search(tiles_.begin(), tiles_.end(), tile); }

bool TileSet::insert(u32 tile) {
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at != tiles_.end() && *at == tile) return false;
  tiles_.insert(at, tile);
  return true;
}

bool TileSet::erase(u32 tile) {
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at == tiles_.end() || *at != tile) return false;
  tiles_.erase(at);
  return true;
}

}  // namespace wq::sim
