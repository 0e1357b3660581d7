#pragma once
// A set of tile numbers for the hot paths of the tick (an attack's front): one
// ascending vector, so an insert or erase finds its place by a halving search
// over contiguous memory and moves the tiles above it, the size is at hand and the
// ascending walk is a plain pass that allocates nothing.
//
// A run of many changes with no read between them (an attack's step takes and
// queues tiles one after the other) can be batched: between `hold` and
// `settle`, `add` and `remove` only note the change, and `settle` applies the
// notes in their order with one sort of the notes and one merge with the set.
// Outside a batch they change the set at once. While a batch is open the set
// must not be read: every read checks that none is.

#include <initializer_list>
#include <vector>

#include "wq_base/panic.h"
#include "wq_base/types.h"

namespace wq::sim {

class TileSet {
 public:
  TileSet() = default;
  TileSet(std::initializer_list<u32> tiles);
  // A copy leaves the room for settling behind.
  TileSet(const TileSet& other) : tiles_(other.tiles_), notes_(other.notes_), holding_(other.holding_) {}
  TileSet& operator=(const TileSet& other) {
    tiles_ = other.tiles_;
    notes_ = other.notes_;
    holding_ = other.holding_;
    return *this;
  }
  TileSet(TileSet&&) noexcept = default;
  TileSet& operator=(TileSet&&) noexcept = default;
  TileSet& operator=(std::initializer_list<u32> tiles);

  // True when the tile was not held.
  bool insert(u32 tile);
  // True when the tile was held.
  bool erase(u32 tile);
  // Empties the set and closes a batch that is open.
  void clear();
  usize size() const {
    check_settled();
    return tiles_.size();
  }
  bool empty() const {
    check_settled();
    return tiles_.empty();
  }

  // Opens a batch (nothing happens when one is open).
  void hold() { holding_ = true; }
  // The tile joins the set, now or, in a batch, when it settles.
  void add(u32 tile) {
    if (holding_) {
      note(tile, 1);
    } else {
      insert(tile);
    }
  }
  // The tile leaves the set, now or, in a batch, when it settles.
  void remove(u32 tile) {
    if (holding_) {
      note(tile, 0);
    } else {
      erase(tile);
    }
  }
  // Applies the batch's changes in their order and closes it.
  void settle();

  using const_iterator = std::vector<u32>::const_iterator;
  using iterator = const_iterator;
  using value_type = u32;
  const_iterator begin() const {
    check_settled();
    return tiles_.begin();
  }
  const_iterator end() const {
    check_settled();
    return tiles_.end();
  }

  // The same tiles. Both sets must be settled.
  friend bool operator==(const TileSet& a, const TileSet& b);

 private:
  void check_settled() const;
  void note(u32 tile, u64 added) {
    WQ_ASSERT(notes_.size() < (usize{1} << 31), "too many changes held for a tile set");
    notes_.push_back(u64{tile} << 32 | notes_.size() << 1 | added);
  }

  std::vector<u32> tiles_;  // ascending
  // The changes of the open batch: the tile in the high word, the change's
  // place in the batch above the low bit, which is 1 for an add.
  std::vector<u64> notes_;
  std::vector<u32> merged_;  // room for the settled set, kept between batches (its contents mean nothing)
  bool holding_ = false;
};

}  // namespace wq::sim
