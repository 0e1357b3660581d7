#include "wq_sim/game/tile_set.h"

#include <algorithm>
#include <cstring>

#include "wq_base/panic.h"

namespace wq::sim {


TileSet::TileSet(std::initializer_list<u32> tiles) { *this = tiles; }

TileSet& TileSet::operator=(std::initializer_list<u32> tiles) {
  clear();
  tiles_.assign(tiles.begin(), tiles.end());
  std::sort(tiles_.begin(), tiles_.end());
  tiles_.erase(std::unique(tiles_.begin(), tiles_.end()), tiles_.end());
  return *this;
}

void TileSet::check_settled() const { WQ_ASSERT(!holding_, "a tile set read while changes to it are held"); }

bool TileSet::contains(u32 tile) const {
  check_settled();
  return std::binary_search(tiles_.begin(), tiles_.end(), tile);
}

bool TileSet::insert(u32 tile) {
  check_settled();
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at != tiles_.end() && *at == tile) return false;
  tiles_.insert(at, tile);
  return true;
}

bool TileSet::erase(u32 tile) {
  check_settled();
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at == tiles_.end() || *at != tile) return false;
  tiles_.erase(at);
  return true;
}

void TileSet::clear() {
  tiles_.clear();
  notes_.clear();
  holding_ = false;
}

void TileSet::add(u32 tile) {
  if (!holding_) {
    insert(tile);
    return;
  }
  WQ_ASSERT(notes_.size() < (usize{1} << 31), "too many changes held for a tile set");
  notes_.push_back(u64{tile} << 32 | notes_.size() << 1 | 1);
}

void TileSet::remove(u32 tile) {
  if (!holding_) {
    erase(tile);
    return;
  }
  WQ_ASSERT(notes_.size() < (usize{1} << 31), "too many changes held for a tile set");
  notes_.push_back(u64{tile} << 32 | notes_.size() << 1);
}

void TileSet::settle() {
  holding_ = false;
  if (notes_.empty()) return;
  // A note is the tile, then its place in the batch, then 1 for an add: sorted,
  // the notes of one tile follow each other in their order, and the last one
  // decides whether the tile is held.
  std::sort(notes_.begin(), notes_.end());
  merged_.resize(tiles_.size() + notes_.size());
  u32* out = merged_.data();
  const u32* held = tiles_.data();
  const u32* const held_end = held + tiles_.size();
  const u64* note = notes_.data();
  const u64* const notes_end = note + notes_.size();
  // The held tiles between two noted ones move over in one piece.
  for (; note != notes_end; ++note) {
    const u32 tile = static_cast<u32>(*note >> 32);
    if (note + 1 != notes_end && static_cast<u32>(note[1] >> 32) == tile) continue;
    // Eight at a time while the eighth is below the tile, then one by one.
    while (held_end - held >= 8 && held[7] < tile) {
      std::memcpy(out, held, 8 * sizeof(u32));
      out += 8;
      held += 8;
    }
    while (held != held_end && *held < tile) *out++ = *held++;
    if (held != held_end && *held == tile) ++held;
    if ((*note & 1) != 0) *out++ = tile;
  }
  out = std::copy(held, held_end, out);
  merged_.resize(static_cast<usize>(out - merged_.data()));
  tiles_.swap(merged_);
  merged_.clear();
  notes_.clear();
}

bool operator==(const TileSet& a, const TileSet& b) {
  a.check_settled();
  b.check_settled();
  return a.tiles_ == b.tiles_;
}

}  // namespace wq::sim
