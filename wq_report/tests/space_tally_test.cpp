// The space race tally: firsts, strikes and their ground, jams, waits and the
// realms line, fed hand-made events on a small match.
#include <gtest/gtest.h>

#include "wq_report/space_tally.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/space_record.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::SatKind;

void space_tally_feed(SpaceTally& t, Match& m, u32 tick, std::vector<Event> events) {
  m.tick = tick;
  tally_space_events(t, m, events);
}

TEST(SpaceTally, ARunWithNoSpaceActivity) {
  Match m = small_match(3);
  const SpaceTally t;
  EXPECT_EQ(text_of(print_space_summary, t),
            "space firsts: pad never, laser up never, beam up never, strike never, jam never; realms that built a pad 0, "
            "flew a laser 0, a beam 0\n"
            "space strikes: 0 (0 on carriers, 0 at a fight between the two, 0 structures flattened); order to shot "
            "median - p90 - of 0; median burn 0.0% of the victim's army; \n"
            "space ground: of the victim's 0 tiles within 30 of the runs, a minute later the striker held 0 (0.0%) and "
            "others 0 (0.0%)\n"
            "space waits: orbit to first strike median - p90 - of 0, strike to next median - p90 - of 0; orbit to first "
            "jam median - p90 - of 0, a realm's jam to its next median - p90 - of 0\n"
            "space jams: 0 landed, 0 on a realm fighting the sender, 0 martial law; tiles the victims lost in the jam 0 "
            "(0 a jam)\n");
  EXPECT_TRUE(text_of(print_space_realms, t, m).ends_with("; busiest nobody; most jams on one realm in 5 minutes 0\n"));
}

TEST(SpaceTally, FirstsStrikesAndTheirGround) {
  Match m = small_match(3);
  const u32 at = tile_xy(m, 10, 10);
  for (const u32 t : {at, at + 1, tile_xy(m, 10, 41)}) m.tile_owner[t] = 2;
  SpaceTally t;
  space_tally_feed(t, m, 600, {ev::UnitBuilt{.owner = 1, .kind = UnitKind::LaunchPad}, ev::UnitBuilt{.owner = 1, .kind = UnitKind::LaunchPad}});
  space_tally_feed(t, m, 1210, {ev::SatelliteUp{.owner = 1, .kind = SatKind::Laser}, ev::LaserAimed{.owner = 1, .tile = at}});
  space_tally_feed(t, m, 1300, {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = true, .at = at}});
  EXPECT_EQ(t.ground_watch[0].tiles, (std::vector<u32>{at, at + 1})) << "the tile 31 rows down lies outside";
  m.tile_owner[at] = 1;
  m.tile_owner[at + 1] = 3;
  space_tally_feed(t, m, 1899, {});
  EXPECT_EQ(t.ground_tiles, 0u) << "599 ticks after: not judged yet";
  space_tally_feed(t, m, 1900, {});
  EXPECT_EQ(t.ground_tiles, 2u);
  const std::string text = text_of(print_space_summary, t);
  EXPECT_EQ(line_starting(text, "space firsts: "),
            "space firsts: pad 1:00, laser up 2:01, beam up never, strike 2:10, jam never; realms that built a pad 1, "
            "flew a laser 1, a beam 0");
  EXPECT_EQ(line_starting(text, "space strikes: "),
            "space strikes: 1 (0 on carriers, 0 at a fight between the two, 0 structures flattened); order to shot "
            "median 9s p90 9s of 1; median burn 0.0% of the victim's army; 1 left to choose, on ground");
  EXPECT_EQ(line_starting(text, "space ground: "),
            "space ground: of the victim's 2 tiles within 30 of the runs, a minute later the striker held 1 (50.0%) and "
            "others 1 (50.0%)");
  EXPECT_EQ(t.first_waits.at(SatKind::Laser), (std::vector<u32>{90}));
}

// A strike's class comes from the standing aim of the striker's laser (the
// aim that fired, with the order it was warned with), not from the laser's own
// order, which falls back to holding once a place or a front is struck.
TEST(SpaceTally, StrikeClassesReadTheLasersStandingAim) {
  struct Case {
    const char* name;
    std::optional<sim::SatOrder> aim;  // none: no aim listed
    bool fired;
    bool on_attack;
    const char* cls;
  };
  const Case cases[] = {
      {"a place aimed", sim::SatOrder::Tile{.tile = 5}, true, false, "on a place aimed"},
      {"a realm hunted", sim::SatOrder::Realm{.realm = 2}, true, true, "on a realm hunted"},
      {"a fight's carriers", sim::SatOrder::Front{.attack = 3}, true, true, "on a fight's carriers"},
      {"a fight's ground", sim::SatOrder::Front{.attack = 3}, true, false, "on a fight's ground"},
      {"an aim still to fire", sim::SatOrder::Tile{.tile = 5}, false, false, "left to choose, on ground"},
      {"no aim", std::nullopt, false, true, "left to choose, on carriers"},
  };
  for (const Case& c : cases) {
    Match m = small_match(3);
    sim::UnitData::Satellite sat;
    sat.order = sim::SatOrder::Hold{};
    const u32 laser = place(m, UnitKind::Satellite, 1, tile_xy(m, 5, 5), sat);
    if (c.aim) {
      m.space->satellite_aims.push_back(
          sim::StrikeWarning{.satellite = laser, .owner = 1, .victim = 2, .order = *c.aim, .fired = c.fired});
    }
    SpaceTally t;
    ev::SweepStarted strike{.owner = 1, .victim = 2, .from_high = true};
    if (c.on_attack) strike.attack = 3;
    space_tally_feed(t, m, 300, {strike});
    EXPECT_EQ(t.classes, (std::map<std::string, u32>{{c.cls, 1}})) << c.name;
  }
}

TEST(SpaceTally, ALaserDownBeforeItFiresLosesItsPendingWait) {
  Match m = small_match(3);
  SpaceTally t;
  const Event up = ev::SatelliteUp{.owner = 1, .kind = SatKind::Laser};
  space_tally_feed(t, m, 100, {up});
  space_tally_feed(t, m, 200, {up});
  space_tally_feed(t, m, 250, {ev::SatelliteDown{.owner = 1, .kind = SatKind::Laser}});
  space_tally_feed(t, m, 300, {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = true}});
  EXPECT_EQ(t.first_waits.at(SatKind::Laser), (std::vector<u32>{200})) << "from the earlier pending tick";
  space_tally_feed(t, m, 400, {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = true}});
  EXPECT_EQ(t.next_waits.at(SatKind::Laser), (std::vector<u32>{100})) << "from the last strike";
}

// The order watch follows each laser by its unit id: a compaction that moves
// the laser to another slot is no new order, so the wait to the shot still
// runs from the order.
TEST(SpaceTally, ALaserOrderIsFollowedAcrossACompaction) {
  Match m = small_match(3);
  place(m, UnitKind::City, 1, tile_xy(m, 1, 1), sim::UnitData::Structure{}, false);
  sim::UnitData::Satellite sat;
  sat.order = sim::SatOrder::Realm{.realm = 2};
  const u32 slot = place(m, UnitKind::Satellite, 1, tile_xy(m, 5, 5), sat);
  SpaceTally t;
  space_tally_feed(t, m, 100, {});
  ASSERT_EQ(t.orders.at(1), 100u);
  // The dead city goes; the laser moves to slot 0 with its id.
  m.units.erase(m.units.begin());
  m.units[0].index = 0;
  m.unit_ids = {m.unit_ids[slot]};
  space_tally_feed(t, m, 200, {});
  EXPECT_EQ(t.orders.at(1), 100u) << "the same order, seen again";
  space_tally_feed(t, m, 250, {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = true}});
  EXPECT_EQ(t.order_to_shot, (std::vector<u32>{150}));
}

TEST(SpaceTally, JamsAndTheirJudgement) {
  Match m = small_match(4);
  m.players[2].tiles = 50;
  SpaceTally t;
  space_tally_feed(t, m, 100, {ev::Beamed{.owner = 1, .victim = 2}, ev::Beamed{.owner = 1, .victim = 3}, ev::MartialLawDeclared{.realm = 2}});
  m.players[2].tiles = 44;
  space_tally_feed(t, m, 3000, {ev::Beamed{.owner = 4, .victim = 3}});
  EXPECT_EQ(t.jam_tiles_lost, 6);
  EXPECT_EQ(line_starting(text_of(print_space_summary, t), "space jams: "),
            "space jams: 3 landed, 0 on a realm fighting the sender, 1 martial law; tiles the victims lost in the jam 6 "
            "(2 a jam)");
  EXPECT_EQ(t.next_waits.at(SatKind::Beam), (std::vector<u32>{0}));
  m.players[1].name = "Aa";
  m.players[3].name = "Cc";
  m.players[4].name = "Dd";
  // Realm 1 sent two jams, realm 4 one; realm 3 took two within five minutes.
  EXPECT_NE(text_of(print_space_realms, t, m).find("; busiest Aa "), std::string::npos);
  EXPECT_TRUE(text_of(print_space_realms, t, m).ends_with("most jams on one realm in 5 minutes 2 (Cc)\n"));
  space_tally_feed(t, m, 3099, {ev::Beamed{.owner = 4, .victim = 2}});
  // Now 1 and 4 both have two shots: the lower id is busiest; 2 and 3 both took two: the higher id is named.
  EXPECT_NE(text_of(print_space_realms, t, m).find("; busiest Aa "), std::string::npos);
  EXPECT_TRUE(text_of(print_space_realms, t, m).ends_with("in 5 minutes 2 (Cc)\n"));
}

TEST(SpaceTally, WaitQuantiles) {
  struct Case {
    std::vector<u32> samples;
    std::string text;
  };
  const Case cases[] = {
      {{40}, "median 4s p90 4s of 1"},
      {{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}, "median 5s p90 9s of 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(wait_summary({{SatKind::Laser, c.samples}}, SatKind::Laser), c.text);
  EXPECT_EQ(wait_summary({}, SatKind::Beam), "median - p90 - of 0");
}

}  // namespace
}  // namespace wq::report
