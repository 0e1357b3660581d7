#pragma once
// The flow log's container, held by the match (game/match.h).
//
// The records themselves are in flow_record.h, as are the inline members that
// write and read them: a module that writes or reads the log includes that
// header; the match only holds the container, so a change to the records still
// rebuilds only their readers and writers.

#include <initializer_list>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

struct FlowRecord;      // flow_record.h
struct FlowTileChange;  // flow_record.h
struct FlowTileRun;     // flow_record.h

// The records of one tick in the order they were written. A tile's change of
// owner (kind 1 with nothing but its tick, tile and the two owners) is kept in
// 8 bytes, the changes written one after another in a run that holds their
// tick; every other record is kept whole. Walking the log gives every record
// whole, in the order written.
class FlowLog {
 public:
  class const_iterator;
  using value_type = FlowRecord;

  FlowLog();
  FlowLog(std::initializer_list<FlowRecord> records);
  // A copy has the room of what it copies (made and touched by the copy).
  FlowLog(const FlowLog& other);
  FlowLog(FlowLog&& other) noexcept;
  FlowLog& operator=(const FlowLog& other);
  FlowLog& operator=(FlowLog&& other) noexcept;
  ~FlowLog();

  void push_back(const FlowRecord& record);
  // The record of kind 1: `tile` went from `old_owner` to `new_owner` at `tick`.
  void push_tile_change(u32 tick, u32 tile, u16 old_owner, u16 new_owner);
  // Room for up to `most` tile changes at the end of the log, written in
  // place: no more than the memory already made holds while it holds any,
  // so that a block never moves the log. `keep_tile_changes` then keeps the
  // first `written` of the room's `more` as changes of `tick`, as that many
  // `push_tile_change` calls would have, and drops the rest. Nothing else is
  // written to the log in between.
  std::span<FlowTileChange> tile_change_room(usize most);
  void keep_tile_changes(u32 tick, usize more, usize written);
  // Empty, keeping its room.
  void clear();
  [[nodiscard]] usize size() const;
  [[nodiscard]] bool empty() const;
  // The record at `i` in the order written (a walk over the runs).
  [[nodiscard]] FlowRecord operator[](usize i) const;
  [[nodiscard]] const_iterator begin() const;
  [[nodiscard]] const_iterator end() const;

  // Every record but the tile changes kept short, in the order written: what a
  // reader of the other kinds walks.
  [[nodiscard]] std::span<const FlowRecord> whole_records() const;
  [[nodiscard]] usize tile_changes() const;
  // Room for `more` tile changes beside those written, made and touched now so
  // that the tick writing them finds the memory ready; kept across clears and
  // copies.
  void reserve_tile_changes(usize more);

  friend bool operator==(const FlowLog& x, const FlowLog& y);

 private:
  std::vector<FlowRecord> records_;
  std::vector<FlowTileChange> tiles_;
  std::vector<FlowTileRun> runs_;
  usize room_ = 0;  // the tile changes reserve_tile_changes made room for
};

}  // namespace wq::sim
