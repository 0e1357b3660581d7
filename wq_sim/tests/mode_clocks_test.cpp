// The Whiteout storm and the tour: their queries and the tick's steps that
// close the rings, record the stages and end the match.
#include <gtest/gtest.h>

#include "wq_sim/endgame.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::drawn_realms;

// A whiteout match on the picture with the eye at (cx, cy).
Match storm_match(const std::vector<std::string>& rows, u16 realms, i32 cx, i32 cy, i32 r) {
  Match m = drawn_realms(rows, realms);
  m.settings.mode = Mode::Whiteout;
  Starts s;
  s.objective = Position{cx, cy};
  s.ring_r = r;
  m.settings.starts = s;
  return m;
}

const std::vector<std::string> ELEVEN(11, std::string(11, '.'));

TEST(WhiteoutStorm, CountdownAndWarningFollowTheMinutes) {
  Match m = storm_match(ELEVEN, 1, 5, 5, 50);
  struct Case {
    u32 tick;
    bool counting;
    u32 left;
    bool warning;
  };
  const Case cases[] = {{0, true, 600, false},   {399, true, 201, false}, {400, true, 200, true}, {599, true, 1, true},
                        {600, true, 600, false}, {5399, true, 1, true},  {5400, false, 600, false}};
  for (const Case& c : cases) {
    m.tick = c.tick;
    EXPECT_EQ(storm_countdown(m), std::pair(c.counting, c.left)) << c.tick;
    EXPECT_EQ(storm_shrink_warning(m), c.warning) << c.tick;
  }
  m.tick = 450;
  m.winner = 1;
  EXPECT_EQ(storm_countdown(m), std::pair(false, 0u));
  EXPECT_FALSE(storm_shrink_warning(m));
  m.playing_on = true;
  EXPECT_TRUE(storm_shrink_warning(m));
  m.tick = 6000;
  EXPECT_EQ(match_minutes_capped(m), 9u);
  EXPECT_EQ(storm_stages_left(m), 0u);

  m.settings.starts->ring_r = 0;
  EXPECT_EQ(whiteout_storm_view(m), std::nullopt);
  EXPECT_EQ(storm_countdown(m), std::pair(false, 0u));
  m.settings.starts->ring_r = 50;
  m.settings.mode = Mode::Classic;
  EXPECT_EQ(whiteout_storm_view(m), std::nullopt);
}

TEST(WhiteoutStorm, RingsListOpenLandAndShipsOutside) {
  Match m = storm_match({"...........", "...........", ".....~~....", "...........", "..........."}, 1, 5, 2, 20);
  const StormView storm{5, 2, 20};
  // Stage 8 leaves a ring of 4: the far corners lie outside.
  const std::vector<u32> corners{at(m, 0, 0), at(m, 10, 0), at(m, 0, 4), at(m, 10, 4)};
  std::vector<u32> outside = storm_outside_tiles(m, storm, 8);
  for (u32 t : corners) EXPECT_TRUE(std::binary_search(outside.begin(), outside.end(), t));
  EXPECT_FALSE(std::binary_search(outside.begin(), outside.end(), at(m, 5, 2)));
  // At stage 10 every open land tile but the eye itself; a closed tile is left out;
  // a ship on water outside is listed, on the eye's water it is not.
  testing::put_unit(m, 1, UnitKind::Warship, at(m, 6, 2), UnitData::Warship{});
  const std::vector<u32> closed{at(m, 0, 0)};
  close_tiles(m, closed);
  outside = storm_outside_tiles(m, storm, 10);
  EXPECT_FALSE(std::binary_search(outside.begin(), outside.end(), at(m, 0, 0)));
  EXPECT_TRUE(std::binary_search(outside.begin(), outside.end(), at(m, 6, 2)));
  EXPECT_EQ(outside.size(), 55u - 1 - 2 + 1 - 0);  // 55 tiles, one closed, two water, the ship's water
  EXPECT_EQ(outside, storm_outside_tiles(m, storm, 10));  // the ship's tile again and again

  // The last eye: a tenth of the radius, so only the centre below 10.
  tile_owner_change(m, at(m, 5, 1), 1);
  EXPECT_TRUE(eye_owners(m, StormView{5, 1, 9}) == std::vector<u16>{1});
  EXPECT_TRUE(eye_owners(m, StormView{5, 2, 9}).empty());  // the centre is water
  EXPECT_EQ(eye_owners(m, StormView{5, 2, 10}), std::vector<u16>{1});

  m.tick = 0;
  m.settings.starts->ring_r = 100;
  EXPECT_FALSE(outside_whiteout_ring(m, at(m, 10, 4)));  // ring 90 at minute 0
  m.settings.starts->ring_r = 5;
  EXPECT_TRUE(outside_whiteout_ring(m, at(m, 10, 4)));  // ring 4: 29 > 16
  EXPECT_FALSE(outside_whiteout_ring(m, at(m, 0, 0)));  // closed already
}

TEST(WhiteoutStorm, TheMinuteStepClosesTheRingAndNamesTheLastStanding) {
  // Two realms on the rim, one in the eye: the rim goes at the first step.
  Match m = storm_match({"aaa.......b", "...........", ".....c.....", "...........", "bb........."}, 3, 5, 2, 4);
  m.tick = 599;
  whiteout_clock(m);
  EXPECT_TRUE(m.events.empty());
  m.tick = 600;
  whiteout_clock(m);
  ASSERT_EQ(collect<events::TilesClosed>(m).size(), 1u);
  EXPECT_EQ(m.players[1].tiles, 0u);
  EXPECT_EQ(m.players[3].tiles, 1u);
  EXPECT_FALSE(m.winner);

  // The last contenders lose their land in one minute: the most tiles just
  // before wins, the lower id among equals; a surrendered realm counts not.
  struct Case {
    std::vector<std::string> rows;
    bool surrender_first;
    std::optional<u16> winner;
  };
  const Case cases[] = {
      {{"aa........b", "...........", "...........", "...........", "bbb........"}, false, 2},
      {{"aa........b", "...........", "...........", "...........", "b.........."}, false, 1},
      {{"aa........b", "...........", "...........", "...........", "b.........."}, true, 2},
      {{"...........", "...........", "...........", "...........", "..........."}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Match w = storm_match(c.rows, 2, 5, 2, 3);
    if (c.surrender_first) w.players[1].surrendered_at = 1;
    w.tick = 1200;
    whiteout_clock(w);
    EXPECT_EQ(w.winner, c.winner);
    if (c.winner) {
      EXPECT_EQ(w.end_reason, static_cast<u8>(WinReason::LastStanding));
    }
  }
  // Nothing moves at the bell of minute 10.
  Match late = storm_match({"a.........b"}, 2, 5, 0, 3);
  late.tick = 6000;
  whiteout_clock(late);
  EXPECT_TRUE(late.events.empty());
}

TEST(WhiteoutStorm, TheMatchClosesTheLandOutsideTheFirstRing) {
  Settings s = default_settings();
  s.humans.clear();
  s.bots = 2;
  s.nations = 0;
  s.mode = Mode::Whiteout;
  s.starts = Starts{};
  s.starts->objective = Position{30, 20};
  s.starts->ring_r = 12;
  const auto map = std::make_shared<const TileMap>(synthetic_map(60, 40));
  const Result<Match> m = build_match(map, s);
  ASSERT_TRUE(m.has_value()) << m.error().message();
  u32 open_outside = 0, closed_inside = 0;
  for (u32 t = 0; t < map->tile_count(); ++t) {
    const i64 dx = i64{map->x_of(t)} - 30, dy = i64{map->y_of(t)} - 20;
    const bool outside = dx * dx + dy * dy > 144;
    if (map->is_land(t) && outside && m->closed_mask[t] == 0) open_outside += 1;
    if (!outside && m->closed_mask[t] != 0) closed_inside += 1;
  }
  EXPECT_EQ(open_outside, 0u);
  EXPECT_EQ(closed_inside, 0u);
  EXPECT_GT(m->closed_on, 0u);
}

// A tour on the picture with its stages.
Match tour_match(const std::vector<std::string>& rows, u16 realms, std::vector<Stage> stages) {
  Match m = drawn_realms(rows, realms);
  m.settings.mode = Mode::TourDeSuisse;
  Starts s;
  s.stages = std::move(stages);
  m.settings.starts = s;
  return m;
}

TEST(Tour, StandingsRankSidesByLandInTheZone) {
  // Realms 1 and 2 a team of 2 + 2 tiles, realm 3 alone with 4, free land around.
  Match m = tour_match({"aabb.", "ccc..", "c...."}, 3, {{"Bern", 1, 1, 5}});
  m.players[1].in_team = m.players[2].in_team = true;
  m.players[1].team = m.players[2].team = 4;
  StageTally tally = tour_stage_tally(m, 0);
  EXPECT_EQ(tally.zone_land, 15u);
  ASSERT_EQ(tally.standings.size(), 2u);
  EXPECT_EQ(tally.standings[0], (StageStanding{Side{Side::Team{4}}, 4, 1}));  // a tie: team first, lower id best
  EXPECT_EQ(tally.standings[1], (StageStanding{Side{Side::Solo{3}}, 4, 3}));
  EXPECT_TRUE(tour_stage_tally(m, 1).standings.empty());
  m.players[3].surrendered_at = 5;
  EXPECT_EQ(tour_stage_tally(m, 0).standings.size(), 1u);
}

TEST(Tour, StagesCloseEveryTwelveHundredTicksAndThreeWinTheTour) {
  Match m = tour_match({"aa.b", "....", "cccc"}, 3, {{"Bern", 0, 0, 1}, {"Chur", 3, 0, 0}, {"Thun", 1, 2, 1}});
  m.players[1].in_team = m.players[3].in_team = true;
  m.players[1].team = m.players[3].team = 1;
  const auto step = [&m](u32 tick) {
    m.events.clear();
    m.tick = tick;
    tour_clock(m);
    return collect<events::StageWon>(m);
  };
  EXPECT_TRUE(step(1199).empty());
  EXPECT_EQ(step(1200), (std::vector<events::StageWon>{{.stage = 1, .name = "Bern", .winner = 1}}));
  EXPECT_EQ(step(2400), (std::vector<events::StageWon>{{.stage = 2, .name = "Chur", .winner = 2}}));
  EXPECT_EQ(tour_leader(m), 3);  // team 1: one win, the most land with realm 3
  // A tie at the top takes nobody's stage.
  tile_owner_change(m, at(m, 0, 2), 2);
  tile_owner_change(m, at(m, 1, 1), 2);
  EXPECT_EQ(step(3600), (std::vector<events::StageWon>{{.stage = 3, .name = "Thun", .winner = 0}}));
  EXPECT_EQ(teams_and_solos(m), (std::vector<SideWins>{{Side{Side::Team{1}}, 1}, {Side{Side::Solo{2}}, 1}}));
  // Stage 4 is the first stage again; stage 5 the second.
  EXPECT_EQ(step(4800).front().name, "Bern");
  EXPECT_FALSE(m.winner);
  EXPECT_EQ(step(6000).front().winner, 2);
  EXPECT_EQ(step(7200).front().winner, 0);
  tile_owner_change(m, at(m, 3, 0), 0);
  tile_owner_change(m, at(m, 0, 0), 3);
  tile_owner_change(m, at(m, 1, 0), 3);
  // The team's third stage: its member with the most tiles takes the win.
  EXPECT_EQ(step(8400).front().winner, 3);
  EXPECT_EQ(m.winner, 3);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Stages));
  EXPECT_EQ(count_team_or_realm_members(m, Side{Side::Team{1}}), 3u);
  EXPECT_TRUE(step(9600).empty());  // the match is over
  EXPECT_EQ(m.modes->stage_winners, (std::vector<u16>{1, 2, 0, 1, 2, 0, 3}));

  Match late = tour_match({"a"}, 1, {{"Bern", 0, 0, 1}});
  late.tick = 10800;
  tour_clock(late);
  EXPECT_TRUE(late.events.empty());
}

// A team's tour goes to its seated member with the most land that has not
// surrendered and is in the running; a member without a seat, one that gave
// up, or a tribe is passed over, while a seated member that has fallen is not.
TEST(Tour, TheTeamWinIsNamedForASeatedContender) {
  const struct {
    const char* what;
    void (*change)(Match&);
    u16 winner;
  } cases[] = {
      {"both stand: the larger", [](Match&) {}, 3},
      {"the larger has fallen but keeps its seat", [](Match& m) { m.players[3].alive = false; }, 3},
      {"the larger has no seat", [](Match& m) { m.players[3].seated = false; }, 1},
      {"the larger gave up", [](Match& m) { m.players[3].surrendered_at = 10; }, 1},
      {"the larger is a tribe", [](Match& m) { m.players[3].kind = RealmKind::Tribe; }, 1},
  };
  for (const auto& c : cases) {
    // Realm 1 takes every stage; its teammate 3 holds more land away from it.
    Match m = tour_match({"aa.b", "....", "cccc"}, 3, {{"Bern", 0, 0, 1}});
    m.players[1].in_team = m.players[3].in_team = true;
    m.players[1].team = m.players[3].team = 1;
    c.change(m);
    for (u32 t = 1200; t <= 3600; t += 1200) {
      m.tick = t;
      tour_clock(m);
    }
    EXPECT_EQ(m.winner, c.winner) << c.what;
  }
}

TEST(Tour, TheLeaderWeighsWinsBeforeLand) {
  Match m = tour_match({"abbbbbbbb"}, 2, {{"Bern", 0, 0, 1}});
  EXPECT_EQ(tour_leader(m), 2);
  m.modes->stage_winners = {1, 0};
  EXPECT_EQ(tour_leader(m), 1);
  EXPECT_EQ(match_leader(m), 1);
  m.players[1].alive = m.players[2].alive = false;
  EXPECT_EQ(tour_leader(m), std::nullopt);
}

TEST(Tour, ANationGivesUpAStageItCannotWin) {
  // Stage 0 at the left: realm 1 holds 3 of its 5 land tiles; stage 1 at the right.
  Match m = tour_match({"aaa......b", "a.a.......", ".........."}, 2, {{"Bern", 1, 1, 1}, {"Chur", 9, 2, 0}});
  struct Case {
    u64 stage;
    u32 number;
    u32 left;
    u16 realm;
    u64 want;
  };
  const Case cases[] = {
      {0, 3, 300, 2, 1},  // 0.6 for the leader, nothing of its own: on to the next stage
      {0, 3, 301, 2, 0},  // too early
      {0, 8, 100, 2, 0},  // too late in the tour
      {0, 3, 100, 1, 0},  // it leads the stage itself
  };
  for (const Case& c : cases) EXPECT_EQ(stage_switch(m, c.realm, StageTarget{c.stage, c.number, c.left}), c.want);
  tile_owner_change(m, at(m, 1, 1), 2);
  EXPECT_EQ(stage_switch(m, 2, StageTarget{0, 3, 100}), 0u);  // it holds a fifth of the zone
  m.settings.starts->stages.pop_back();
  EXPECT_EQ(stage_switch(m, 1, StageTarget{0, 3, 100}), 0u);  // one stage: nowhere else to go

  // Reach: five radii, three on Easy.
  Match r = tour_match({"a.........."}, 1, {{"Bern", 10, 0, 2}});
  EXPECT_TRUE(border_near_stage(r, 1, 0));
  r.settings.difficulty = Difficulty::Easy;
  EXPECT_FALSE(border_near_stage(r, 1, 0));
  EXPECT_FALSE(border_near_stage(r, 1, 1));
}

}  // namespace
}  // namespace wq::sim
