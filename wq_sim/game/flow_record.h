#pragma once
// One record of the flow log, kept in the match while the log is on.
//
// The log is an output, not part of the state: the state hash does not read it.
// Fields that each kind fills in its own way carry neutral names (`a`, `b`,
// `words`, `amounts`).
//
// The match (game/match.h) holds the log's container (game/flow_log.h): a
// module that reads or writes the log includes this header, and a change to it
// rebuilds only those.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/game/flow_log.h"

namespace wq::sim {

// One record of the flow log: a kind tag and the fields that kind fills in.
struct FlowRecord {
  u8 kind = 0;
  u8 flag = 0;
  u16 a = 0;
  u16 b = 0;
  std::array<u32, 7> words{};
  std::array<f64, 3> amounts{};
  friend bool operator==(const FlowRecord&, const FlowRecord&) = default;
};

// The kind of a tile's change of owner: `a` the old owner, `b` the new one,
// words[0] the tick, words[1] the tile.
inline constexpr u8 FLOW_TILE_OWNER = 1;
// An accepted landing-boat launch, of the same kind: `flag` set for a Greek
// boat launched with the Heritage research (the shipwrights), `a` the owner,
// `b` the boat's target realm, words[0] the tick, words[1] the boat's unit id,
// words[2] the tile its order named, words[3] its landing tile, words[4] 1
// when a pick sped the launch (then words[5] and [6] that pace: tiles,
// ticks), amounts[0] the troops aboard. Its troops (at least 1) keep it whole:
// the log never takes it for a tile change.
inline constexpr u8 FLOW_BOAT_LAUNCH = 1;
// A landing's fight for one tile when either side is an outsider: `a` the
// landing realm, `b` the defender, words[0] the tick, amounts[0] the landing
// side's loss, amounts[1] the defender's.
inline constexpr u8 FLOW_LANDING_FIGHT = 4;
// The attack an outsider's landing opened: `a` the realm, words[0] the tick,
// words[1] and [2] the tick's event count before and after it started,
// amounts[0] the realm's troops after minus before.
inline constexpr u8 FLOW_BOAT_LANDED = 14;

struct Match;
// The launch of the landing boat in `slot` (a Transport the launch has just
// made) toward `order_tile`, written while the log is on: its target, landing
// tile and troops come from the boat itself; `pace` is the pick's pace the
// launch applied, if any. Nothing while the log is off.
void log_boat(Match& match, u16 realm, u32 slot, u32 order_tile, std::optional<std::pair<u32, u32>> pace);

// A tile's change of owner as the log keeps it; its tick is its run's.
struct FlowTileChange {
  u32 tile = 0;
  u16 old_owner = 0;
  u16 new_owner = 0;
  friend bool operator==(const FlowTileChange&, const FlowTileChange&) = default;
};

// Tile changes [first, first + count) of one tick, written after the first
// `at` whole records.
struct FlowTileRun {
  u32 at = 0;
  u32 tick = 0;
  u32 first = 0;
  u32 count = 0;
  friend bool operator==(const FlowTileRun&, const FlowTileRun&) = default;
};

// The record a tile change stands for, whole.
inline FlowRecord tile_change_record(u32 tick, const FlowTileChange& c) {
  FlowRecord r;
  r.kind = FLOW_TILE_OWNER;
  r.a = c.old_owner;
  r.b = c.new_owner;
  r.words[0] = tick;
  r.words[1] = c.tile;
  return r;
}

// Whether `r` is a tile change that the short form keeps exactly.
inline bool short_tile_change(const FlowRecord& r) {
  if (r.kind != FLOW_TILE_OWNER || r.flag != 0) return false;
  for (usize i = 2; i < r.words.size(); ++i)
    if (r.words[i] != 0) return false;
  for (const f64 x : r.amounts)
    if (std::bit_cast<u64>(x) != 0) return false;
  return true;
}

// The walk over the log in the order written: whole records, and before the
// record at a run's `at` the run's changes.
class FlowLog::const_iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = FlowRecord;
  using difference_type = std::ptrdiff_t;
  using reference = FlowRecord;
  using pointer = void;

  const_iterator() = default;
  FlowRecord operator*() const {
    if (in_run()) {
      const FlowTileRun& run = log_->runs_[run_];
      return tile_change_record(run.tick, log_->tiles_[run.first + offset_]);
    }
    return log_->records_[record_];
  }
  const_iterator& operator++() {
    if (in_run()) {
      if (++offset_ == log_->runs_[run_].count) {
        ++run_;
        offset_ = 0;
      }
    } else {
      ++record_;
    }
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator was = *this;
    ++*this;
    return was;
  }
  friend bool operator==(const const_iterator& x, const const_iterator& y) {
    return x.record_ == y.record_ && x.run_ == y.run_ && x.offset_ == y.offset_;
  }

 private:
  friend class FlowLog;
  const_iterator(const FlowLog* log, usize record, usize run) : log_(log), record_(record), run_(run) {}
  [[nodiscard]] bool in_run() const { return run_ < log_->runs_.size() && log_->runs_[run_].at == record_; }

  const FlowLog* log_ = nullptr;
  usize record_ = 0;
  usize run_ = 0;
  usize offset_ = 0;
};

inline void FlowLog::push_tile_change(u32 tick, u32 tile, u16 old_owner, u16 new_owner) {
  const u32 at = static_cast<u32>(records_.size());
  if (runs_.empty() || runs_.back().at != at || runs_.back().tick != tick)
    runs_.push_back(FlowTileRun{.at = at, .tick = tick, .first = static_cast<u32>(tiles_.size()), .count = 0});
  runs_.back().count += 1;
  tiles_.push_back(FlowTileChange{.tile = tile, .old_owner = old_owner, .new_owner = new_owner});
}

inline std::span<FlowTileChange> FlowLog::tile_change_room(usize most) {
  const usize had = tiles_.size();
  const usize left = tiles_.capacity() - had;
  const usize more = left != 0 ? std::min(most, left) : most;
  tiles_.resize(had + more);
  return {tiles_.data() + had, more};
}

inline void FlowLog::keep_tile_changes(u32 tick, usize more, usize written) {
  const usize first = tiles_.size() - more;
  tiles_.resize(first + written);
  if (written == 0) return;
  const u32 at = static_cast<u32>(records_.size());
  if (runs_.empty() || runs_.back().at != at || runs_.back().tick != tick)
    runs_.push_back(FlowTileRun{.at = at, .tick = tick, .first = static_cast<u32>(first), .count = 0});
  runs_.back().count += static_cast<u32>(written);
}

inline void FlowLog::push_back(const FlowRecord& record) {
  if (short_tile_change(record)) {
    push_tile_change(record.words[0], record.words[1], record.a, record.b);
  } else {
    records_.push_back(record);
  }
}

inline void FlowLog::clear() {
  records_.clear();
  tiles_.clear();
  runs_.clear();
}

inline usize FlowLog::size() const { return records_.size() + tiles_.size(); }
inline bool FlowLog::empty() const { return records_.empty() && tiles_.empty(); }
inline FlowLog::const_iterator FlowLog::begin() const { return {this, 0, 0}; }
inline FlowLog::const_iterator FlowLog::end() const { return {this, records_.size(), runs_.size()}; }
inline std::span<const FlowRecord> FlowLog::whole_records() const { return records_; }
inline usize FlowLog::tile_changes() const { return tiles_.size(); }

}  // namespace wq::sim
