// The flow log keeps a tile's change of owner short and every other record
// whole: a walk over it, an index into it and a comparison of two logs must
// still see every record whole, in the order written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/match.h"

namespace wq::sim {
namespace {

FlowRecord tile_change(u32 tick, u32 tile, u16 from, u16 to) {
  FlowRecord r;
  r.kind = FLOW_TILE_OWNER;
  r.a = from;
  r.b = to;
  r.words[0] = tick;
  r.words[1] = tile;
  return r;
}

FlowRecord other(u8 kind, u32 word) {
  FlowRecord r;
  r.kind = kind;
  r.words[0] = word;
  r.amounts[0] = 1.5;
  return r;
}

// Kind 1 with more than the short form holds: kept whole.
FlowRecord flagged_change() {
  FlowRecord r = tile_change(7, 9, 1, 2);
  r.flag = 1;
  return r;
}
FlowRecord change_with_word() {
  FlowRecord r = tile_change(7, 9, 1, 2);
  r.words[6] = 4;
  return r;
}
FlowRecord change_with_negative_zero() {
  FlowRecord r = tile_change(7, 9, 1, 2);
  r.amounts[2] = -0.0;
  return r;
}

struct FlowLogCase {
  const char* name;
  std::vector<FlowRecord> written;
  usize whole;  // of them kept whole
};

std::vector<FlowLogCase> flow_log_cases() {
  return {
      {"empty", {}, 0},
      {"only tile changes", {tile_change(5, 1, 0, 3), tile_change(5, 2, 0, 3), tile_change(5, 9, 2, 3)}, 0},
      {"only other records", {other(12, 5), other(13, 5)}, 2},
      {"changes before, between and after others",
       {tile_change(5, 1, 0, 3), other(12, 5), tile_change(5, 2, 3, 4), tile_change(5, 3, 3, 4), other(0, 5),
        other(2, 6), tile_change(5, 4, 4, 0)},
       3},
      {"a new tick starts a new run", {tile_change(5, 1, 0, 3), tile_change(6, 1, 3, 4), tile_change(6, 2, 0, 4)}, 0},
      {"kind 1 the short form cannot hold",
       {tile_change(7, 8, 0, 1), flagged_change(), change_with_word(), change_with_negative_zero(),
        tile_change(7, 10, 0, 1)},
       3},
      {"the largest tile and owners", {tile_change(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF, 0xFFFF)}, 0},
  };
}

TEST(FlowLog, GivesBackEveryRecordWholeInTheOrderWritten) {
  for (const FlowLogCase& c : flow_log_cases()) {
    FlowLog log;
    for (const FlowRecord& r : c.written) log.push_back(r);
    ASSERT_EQ(log.size(), c.written.size()) << c.name;
    EXPECT_EQ(log.empty(), c.written.empty()) << c.name;
    EXPECT_EQ(log.whole_records().size(), c.whole) << c.name;
    EXPECT_EQ(log.tile_changes(), c.written.size() - c.whole) << c.name;
    const std::vector<FlowRecord> walked(log.begin(), log.end());
    EXPECT_EQ(walked, c.written) << c.name;
    for (usize i = 0; i < c.written.size(); ++i) EXPECT_EQ(log[i], c.written[i]) << c.name << " at " << i;
    // The whole records in their order, none of the short ones.
    std::vector<FlowRecord> whole;
    for (const FlowRecord& r : c.written)
      if (!short_tile_change(r)) whole.push_back(r);
    EXPECT_EQ(std::vector<FlowRecord>(log.whole_records().begin(), log.whole_records().end()), whole) << c.name;

    // Written through the short call, the same log.
    FlowLog direct;
    for (const FlowRecord& r : c.written) {
      if (short_tile_change(r)) {
        direct.push_tile_change(r.words[0], r.words[1], r.a, r.b);
      } else {
        direct.push_back(r);
      }
    }
    EXPECT_EQ(direct, log) << c.name;
    const FlowLog copy = log;
    EXPECT_EQ(copy, log) << c.name;
    EXPECT_EQ(std::vector<FlowRecord>(copy.begin(), copy.end()), c.written) << c.name;
  }
}

TEST(FlowLog, LogsThatDifferInOneRecordOrItsPlaceDiffer) {
  const FlowLog base{tile_change(5, 1, 0, 3), other(12, 5), tile_change(5, 2, 0, 3)};
  const std::vector<FlowLog> others = {
      {tile_change(5, 1, 0, 3), other(12, 5), tile_change(5, 2, 0, 4)},
      {tile_change(5, 1, 0, 3), tile_change(5, 2, 0, 3), other(12, 5)},
      {other(12, 5), tile_change(5, 1, 0, 3), tile_change(5, 2, 0, 3)},
      {tile_change(5, 1, 0, 3), other(12, 6), tile_change(5, 2, 0, 3)},
      {tile_change(5, 1, 0, 3), other(12, 5), tile_change(6, 2, 0, 3)},
      {tile_change(5, 1, 0, 3), other(12, 5)},
  };
  for (usize i = 0; i < others.size(); ++i) EXPECT_FALSE(others[i] == base) << i;
}

TEST(FlowLog, ClearedOrWithRoomItWritesTheSame) {
  FlowLog log{other(3, 1), tile_change(5, 1, 0, 3)};
  log.clear();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(log.begin(), log.end());
  EXPECT_EQ(log, FlowLog{});
  log.reserve_tile_changes(1000);
  log.push_back(tile_change(6, 2, 0, 4));
  log.reserve_tile_changes(5000);  // beside a change already written
  log.push_back(other(12, 6));
  const FlowLog fresh{tile_change(6, 2, 0, 4), other(12, 6)};
  EXPECT_EQ(log, fresh);
  const FlowLog copy = log;
  EXPECT_EQ(copy, fresh);
  FlowLog assigned;
  assigned = log;
  EXPECT_EQ(assigned, fresh);
}

// Changes written in place, in rooms used in part or not at all, keep what
// the same changes pushed one by one keep: the runs, their ticks and places.
TEST(FlowLog, ChangesWrittenInPlaceAreThosePushedOneByOne) {
  const auto write = [](FlowLog& log, u32 tick, std::vector<u32> tiles, usize room) {
    const std::span<FlowTileChange> out = log.tile_change_room(room);
    ASSERT_GE(out.size(), tiles.size());
    for (usize i = 0; i < tiles.size(); ++i) out[i] = FlowTileChange{.tile = tiles[i], .old_owner = 0, .new_owner = 3};
    log.keep_tile_changes(tick, out.size(), tiles.size());
  };
  FlowLog in_place;
  write(in_place, 5, {1, 2}, 8);
  write(in_place, 5, {}, 4);
  write(in_place, 5, {3}, 1);
  in_place.push_back(other(12, 5));
  write(in_place, 5, {4}, 16);
  write(in_place, 6, {7, 8}, 2);
  const FlowLog pushed{tile_change(5, 1, 0, 3), tile_change(5, 2, 0, 3), tile_change(5, 3, 0, 3), other(12, 5),
                       tile_change(5, 4, 0, 3), tile_change(6, 7, 0, 3), tile_change(6, 8, 0, 3)};
  EXPECT_EQ(in_place, pushed);
  EXPECT_EQ(in_place.tile_changes(), 6u);
  EXPECT_TRUE(std::equal(in_place.begin(), in_place.end(), pushed.begin(), pushed.end()));
  // Room already made bounds a block, so that writing into it never moves the log.
  FlowLog reserved;
  reserved.reserve_tile_changes(10);
  const FlowTileChange* const memory = reserved.tile_change_room(4).data();
  reserved.keep_tile_changes(5, 4, 4);
  const std::span<FlowTileChange> rest = reserved.tile_change_room(1024);
  EXPECT_LT(rest.size(), 1024u);
  EXPECT_EQ(rest.data(), memory + 4);
}

TEST(FlowLog, SwitchedOnForAMatchItStartsEmpty) {
  Match m;
  m.flow_log.push_back(other(3, 1));
  set_flow_log(m, true);
  EXPECT_TRUE(m.flow_log_on);
  EXPECT_TRUE(m.flow_log.empty());
}

}  // namespace
}  // namespace wq::sim
