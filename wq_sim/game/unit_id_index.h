#pragma once
// Where the listed unit ids live, found without a search: after a compaction
// the ids of the kept units stand in `Match::unit_ids`, and a lookup by id
// halves that list. This table, made from the list when the compaction writes
// it, names the slot of each listed id at once.
//
// It only suggests: `unit_slot_index` takes a slot from it when the list holds
// the id at that very slot, and searches the list as before for an id the
// table does not name. So a table made from another list (a test that writes
// the list by hand) costs a search and never changes an answer. A copy of the
// match starts without one; it is no part of the state and is not hashed.

#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

class UnitIdIndex {
 public:
  UnitIdIndex() = default;
  // A copy is empty: the copied match searches its list until its next tick.
  UnitIdIndex(const UnitIdIndex&) {}
  UnitIdIndex& operator=(const UnitIdIndex&) {
    cells_.clear();
    mask_ = 0;
    return *this;
  }
  UnitIdIndex(UnitIdIndex&&) = default;
  UnitIdIndex& operator=(UnitIdIndex&&) = default;

  // Made from the listed ids (ascending, each once), an id's slot its place.
  void rebuild(const std::vector<u32>& ids);
  bool empty() const { return cells_.empty(); }

  // The slot the table names for the id, NONE when it names none.
  static constexpr u32 NONE = 0xFFFF'FFFF;
  u32 slot_hint(u32 id) const {
    if (cells_.empty()) return NONE;
    for (u32 at = spot(id);; at = (at + 1) & mask_) {
      const Cell& c = cells_[at];
      if (c.slot == NONE || c.id == id) return c.slot;
    }
  }

 private:
  struct Cell {
    u32 id = 0;
    u32 slot = NONE;  // NONE: an empty cell
  };
  u32 spot(u32 id) const { return static_cast<u32>((u64{id} * 0x9E37'79B9'7F4A'7C15ULL) >> 40) & mask_; }

  std::vector<Cell> cells_;  // open addressing, at most half full
  u32 mask_ = 0;
};

}  // namespace wq::sim
