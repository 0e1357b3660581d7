// The match keeps the navy's, the air war's, space's, research's, diplomacy's
// and the modes' parts in records of their own: a copy of a match (a replay's
// snapshot, a test's base) must own its records, and a moved match keep them.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::hand_built_match;

struct MatchRecordCase {
  const char* name;
  std::function<void(Match&)> change;
  std::function<usize(const Match&)> size;  // of the list the change grows by one
};

const std::vector<MatchRecordCase>& cases() {
  static const std::vector<MatchRecordCase> list = {
      {"navy", [](Match& m) { m.navy->blockades[9999] = 2; },
       [](const Match& m) { return m.navy->blockades.size(); }},
      {"air", [](Match& m) { m.air->airheads.push_back(Airhead{1, 2, 7, 9, {}}); },
       [](const Match& m) { return m.air->airheads.size(); }},
      {"space", [](Match& m) { m.space->realm_marks[999] = 40; },
       [](const Match& m) { return m.space->realm_marks.size(); }},
      {"research", [](Match& m) { m.research->research_banks[999].bank = 30; },
       [](const Match& m) { return m.research->research_banks.size(); }},
      {"diplomacy", [](Match& m) { m.diplomacy->blocked_pairs[{998, 999}] = 300; },
       [](const Match& m) { return m.diplomacy->blocked_pairs.size(); }},
      {"modes", [](Match& m) { m.modes->stage_winners.push_back(1); },
       [](const Match& m) { return m.modes->stage_winners.size(); }},
  };
  return list;
}

TEST(MatchRecords, ACopyOwnsItsRecords) {
  const Match base = hand_built_match(13, 11, 2);
  for (const MatchRecordCase& c : cases()) {
    const usize before = c.size(base);
    Match copy = base;
    c.change(copy);
    EXPECT_EQ(c.size(base), before) << c.name << ": the change reached the original";
    EXPECT_EQ(c.size(copy), before + 1) << c.name;
    Match assigned = hand_built_match(13, 11, 2);
    assigned = copy;
    EXPECT_EQ(c.size(assigned), before + 1) << c.name;
    assigned = base;
    EXPECT_EQ(c.size(assigned), before) << c.name;
    EXPECT_EQ(c.size(copy), before + 1) << c.name << ": the assignment reached the source";
  }
}

TEST(MatchRecords, AMovedMatchKeepsItsRecordsAndTheSourceStaysUsable) {
  for (const MatchRecordCase& c : cases()) {
    Match m = hand_built_match(13, 11, 2);
    c.change(m);
    const u64 changed = match_state_hash(m);
    Match moved = std::move(m);
    EXPECT_EQ(match_state_hash(moved), changed) << c.name;
    m = hand_built_match(13, 11, 2);  // a moved-from match can be assigned again
    c.change(m);
    EXPECT_EQ(match_state_hash(m), changed) << c.name;
  }
}

}  // namespace
}  // namespace wq::sim
