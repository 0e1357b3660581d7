// The Wanderburg and structure status lines that the cards, the aimed-weapon
// status and the feed share, over units placed by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wq_hud/cards/building_queries.h"
#include "wq_hud/prompts/gun_lines.h"
#include "wq_hud/status/status_lines.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"

namespace wq::hud::status_lines_test {
namespace {

constexpr u32 STATUS_NOW = 500;

sim::Unit sam_structure(u32 level, u32 cooldown_until, std::vector<u32> reloads) {
  sim::UnitData::Structure s;
  s.level = level;
  s.cooldown_until = cooldown_until;
  s.reloads = std::move(reloads);
  sim::Unit u;
  u.kind = sim::UnitKind::SamLauncher;
  u.data = s;
  return u;
}

TEST(StatusLines, FiresInCountsWholeSecondsUpOrWaitsForTheRelease) {
  struct Row {
    bool held;
    u32 fire_tick;
    const char* want;
  };
  const Row rows[] = {
      {false, STATUS_NOW, "fires in 0:00"},     {false, STATUS_NOW + 1, "fires in 0:01"},   {false, STATUS_NOW + 70, "fires in 0:07"},
      {false, STATUS_NOW - 9, "fires in 0:00"}, {false, STATUS_NOW + 605, "fires in 1:01"}, {true, STATUS_NOW + 70, "when you release it"},
  };
  for (const Row& r : rows) EXPECT_EQ(fires_in_text(STATUS_NOW, r.held, r.fire_tick), r.want) << r.fire_tick;
}

TEST(StatusLines, StatsLineByRefitLevel) {
  struct Row {
    u32 level;
    const char* want;
  };
  const Row rows[] = {
      {0, "40K plating, 75 s reload"}, {1, "40K plating, 75 s reload"}, {2, "55K plating, 65 s reload"},
      {3, "70K plating, 55 s reload"}, {7, "70K plating, 55 s reload"},
  };
  for (const Row& r : rows) EXPECT_EQ(wanderburg_stats_line(r.level), r.want) << r.level;
}

TEST(StatusLines, ShotsReadyLine) {
  struct Row {
    const char* name;
    sim::Unit unit;
    u32 extra;
    const char* want;
  };
  const std::vector<Row> rows{
      {"a level-0 SAM ready", sam_structure(0, 0, {}), 0, "ready"},
      {"a level-0 SAM reloading", sam_structure(0, 0, {STATUS_NOW + 25}), 0, "reloading 3s"},
      {"three shots, two reloads: the earlier one is named", sam_structure(2, 0, {STATUS_NOW + 80, STATUS_NOW + 31}), 1,
       "1 of 3 shots ready \u00b7 next in 4s"},
      {"all ready", sam_structure(3, 0, {STATUS_NOW - 1}), 0, "all 3 shots ready"},
      {"the cooldown holds every shot, no reload running", sam_structure(2, STATUS_NOW + 44, {}), 0,
       "0 of 2 shots ready \u00b7 next in 5s"},
  };
  for (const Row& r : rows) EXPECT_EQ(shots_ready_line(r.unit, STATUS_NOW, r.extra), r.want) << r.name;
}

class Course : public ::testing::Test {
 public:
  Course() {
    m_.players[2].name = "Bern";
    m_.tick = STATUS_NOW;
  }
  u32 put_burg(u16 owner, u32 tile) {
    sim::UnitData::Fortress f;
    f.health = 40'000;
    return sim::testing::put_unit(m_, owner, sim::UnitKind::Fortress, tile, f);
  }
  sim::UnitData::Fortress& hull(u32 slot) { return *std::get_if<sim::UnitData::Fortress>(&m_.units[slot].data.value); }
  sim::Match m_ = test_support::three_realms_in_a_row();
};

TEST_F(Course, HaltTextNamesTheHaltingHullOnlyOnceItsPathIsWalked) {
  const u32 mine = put_burg(1, 10);
  const u32 own = put_burg(1, 20);
  const u32 bern = put_burg(2, 150);
  const u32 dead = put_burg(2, 160);
  m_.units[dead].alive = false;
  struct Row {
    const char* name;
    std::optional<u32> halted_by;
    std::vector<u32> path;
    std::optional<std::string> want;
  };
  const std::vector<Row> rows{
      {"not halted", std::nullopt, {}, std::nullopt},
      {"halted by your own", own, {}, "HALTED by your own Wanderburg \u00b7 hulls keep 24 tiles apart"},
      {"halted by Bern's", bern, {}, "HALTED by Bern's Wanderburg \u00b7 hulls keep 24 tiles apart"},
      {"halted but still walking", bern, {11, 12}, std::nullopt},
      {"halted by a slot past the list", 99, {}, std::nullopt},
      {"halted by a dead hull", dead, {}, std::nullopt},
  };
  for (const Row& r : rows) {
    hull(mine).halted_by = r.halted_by;
    hull(mine).path = r.path;
    EXPECT_EQ(wanderburg_halt_text(m_, m_.units[mine]), r.want) << r.name;
  }
  EXPECT_EQ(wanderburg_halt_text(m_, sam_structure(1, 0, {})), std::nullopt);
}

TEST_F(Course, CourseRowIsTheArrivalWhileUnderWayElseTheStance) {
  const u32 slot = put_burg(1, 10);
  struct Row {
    const char* name;
    bool under_way, home;
    u8 stance;
    const char* note;
    CourseRow want;
  };
  const std::vector<Row> rows{
      {"arrives at once", true, false, 0, "", {"0:00", "ARRIVES", 0xFF47B3FFu, "When it reaches where it is headed."}},
      {"going home, halted",
       true,
       true,
       0,
       " HALTED",
       {"0:00", "ARRIVES", 0xFF47B3FFu, "When it reaches home. HALTED"}},
      {"defending",
       false,
       false,
       0,
       "",
       {"DEFEND", "STANCE", 0xFFF8F4F2u,
        "Left to choose, it counts an attack on you double, your own push once, others' fights half."}},
      {"supporting, halted",
       false,
       false,
       1,
       " HALTED",
       {"SUPPORT", "STANCE", 0xFFF8F4F2u,
        "Left to choose, it counts your own push double, an attack on you once, others' fights half. HALTED"}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(wanderburg_course_row(m_, m_.units[slot], r.under_way, r.home, r.stance, r.note), r.want) << r.name;
}

}  // namespace
}  // namespace wq::hud::status_lines_test
