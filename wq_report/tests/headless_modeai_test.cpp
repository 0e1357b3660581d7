// The mode-AI census: its geometry, the pushes and pacts it notes, and every
// "mode ai: " row of its report.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <fmt/format.h>

#include "wq_report/headless_modeai.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::Mode;
using sim::RealmKind;

// Realm 1 holds columns 0-9, realm 2 columns 10-19 of rows 0-9; realm 3 holds nothing. 1 and 2 are nations.
Match two_blocks() {
  Match m = small_match(3, 0);
  for (u32 y = 0; y < 10; ++y) {
    for (u32 x = 0; x < 20; ++x) sim::testing::give_tile(m, tile_xy(m, x, y), x < 10 ? 1 : 2);
  }
  sim::rebuild_borders(m);
  m.players[1].kind = m.players[2].kind = RealmKind::Nation;
  return m;
}

TEST(ModeAiGeometry, DistancesBordersAndSets) {
  Match m = two_blocks();
  const u32 far = tile_xy(m, 30, 0);
  EXPECT_EQ(front_distance_sq(m, 1, 2, far), 20 * 20) << "realm 2's tile at column 10 is the nearest front";
  EXPECT_EQ(border_distance_sq(m, 1, far), 21 * 21) << "realm 1's border reaches column 9";
  EXPECT_TRUE(borders_realm(m, 1, 2));
  EXPECT_FALSE(front_distance_sq(m, 3, 1, far)) << "no border";
  EXPECT_FALSE(border_distance_sq(m, 3, far));
  EXPECT_FALSE(borders_realm(m, 3, 1));
  EXPECT_EQ(realms_beside(m, 2), std::set<u16>{1});
  EXPECT_EQ(realms_not_beside(m, 2, {1}), std::set<u16>{3});
  EXPECT_EQ(realms_in_reach(m, std::nullopt, 40, 5, 21), std::set<u16>{2});
  EXPECT_EQ(realms_in_reach(m, SideKey{false, 2}, 40, 5, 40), std::set<u16>{1}) << "the leading side left out";
  m.diplomacy->alliances = {{.a = 2, .b = 1}, {.a = 1, .b = 2}};
  EXPECT_EQ(allied_pairs(m), (std::set<std::pair<u16, u16>>{{1, 2}}));
  m.attacks = {running_attack(1, 1, 2), running_attack(2, 1, 0), running_attack(3, 1, 3)};
  m.attacks[2].finished = true;
  EXPECT_EQ(live_attack_targets(m, 1), std::set<u16>{2});
}

TEST(ModeAiCensus, AClassicMatchGivesItsWarsPactsAndNoModePlan) {
  Match m = two_blocks();
  m.players[3].kind = RealmKind::Tribe;
  m.players[1].troops = 200.0;
  m.players[2].troops = 0.0;
  m.tick = 7384;
  m.attacks = {running_attack(4, 1, 0), running_attack(5, 1, 2), running_attack(6, 3, 1), running_attack(7, 2, 1, 50.0)};
  m.diplomacy->alliances = {{.a = 1, .b = 2}};  // formed in the step
  ModeAiCensus c;
  mode_ai_census_tick(c, m, std::vector<Event>{ev::AllianceFormed{.a = 1, .b = 2}});
  EXPECT_EQ(c.max_attack_id, 7u) << "an attack on Nobody counts toward the newest id";
  mode_ai_census_tick(c, m, std::vector<Event>{ev::AllianceFormed{.a = 2, .b = 1}});
  EXPECT_EQ(c.pacts.size(), 1u) << "already allied at the end of the tick before";
  EXPECT_EQ(text_of(print_mode_ai_report, c, m),
            "wars: 12:18 R1 -> R2 (0.33)\n"
            "wars: 12:18 R2 -> R1 (1.00)\n"
            "wars: 2 pushes by nations on realms; on humans 0; on invaders 0; on the hegemony holder 0\n"
            "pacts: 12:18 R1 (nation, no side) + R2 (nation, no side)\n"
            "pacts: 1 made between nations, 0 across sides, 0 with the Pass holder, 0 in Outside Threat\n"
            "mode ai: classic: no mode plan\n");
}

TEST(ModeAiCensus, HumansHitByWavesAndTheLegsThroughANeighbour) {
  Match m = two_blocks();
  m.settings.vs_ai = true;
  m.players[3].kind = RealmKind::Player;
  m.tick = 5000;
  m.modes->vs_ai_state.plan = sim::Wave{
      .launch_at = 5600,
      .entries = {{.through = 1, .via = 3, .nation = 1, .target = 3}, {.through = 0, .nation = 2, .target = 3}}};
  ModeAiCensus c;
  mode_ai_census_tick(c, m, std::vector<Event>{ev::WaveComing{.at = 5600, .from = {1, 2}, .to = {3}}});
  EXPECT_EQ(c.hit_human_wave, (std::set<u16>{1, 2}));
  EXPECT_EQ(c.wave_through_neighbour, std::set<u16>{1});
  m.tick = 6001;
  mode_ai_census_tick(c, m, std::vector<Event>{ev::WaveComing{.at = 6600, .from = {1}, .to = {3}}});
  EXPECT_EQ(c.wave_through_neighbour, std::set<u16>{1}) << "after 10:00 no wave counts";
}

// A warning of an invader that comes through a door warns the nations beside
// the door; at its arrival a post of theirs near the door and the troop slider
// at 0.7 are counted. An invader with no door tiles warns the owners of its sites.
TEST(ModeAiCensus, TheNationsBesideTheDoorAreWarnedAndJudgedAtTheArrival) {
  Match m = two_blocks();
  m.settings.mode = Mode::Neighbours;
  m.players[3].outsider = true;
  m.players[3].kind = RealmKind::Nation;
  sim::LiveOutsider door;
  door.realm = 3;
  for (u32 y = 10; y < 12; ++y) door.home_tiles.push_back(tile_xy(m, 3, y));  // just below realm 1's column 3
  m.modes->outsider_state.push_back(door);
  place(m, UnitKind::DefensePost, 1, tile_xy(m, 3, 1));
  m.players[1].troop_ratio = 0.7;
  m.players[2].troop_ratio = 0.3;
  ModeAiCensus c;
  mode_ai_census_tick(c, m, std::vector<Event>{ev::OutsidersWarned{.who = 3, .sites = {tile_xy(m, 15, 5)}}});
  ASSERT_EQ(c.door_watches.size(), 1u);
  EXPECT_EQ(c.door_watches[0].warned, std::vector<u16>{1}) << "realm 2 owns the site but not the door's side";
  EXPECT_EQ(c.door_watches[0].radius, 10);
  EXPECT_EQ(c.warned_nations, 1u);
  mode_ai_census_tick(c, m, std::vector<Event>{ev::OutsidersArrived{.who = 3}});
  EXPECT_EQ(c.posts_by_door, 1u) << "the post at row 1 lies 9 tiles from the door's row 10";
  EXPECT_EQ(c.sliders_at_07, 1u);
  EXPECT_TRUE(c.door_watches.empty());

  // No door tiles: the owners of the sites are warned, and a landing's radius adds its own.
  m.modes->outsider_state[0].home_tiles.clear();
  sim::Outsiders outsiders;
  outsiders.cast.push_back(sim::Outsider{.name = "Sea Folk", .how = sim::Entry::Landings{2, 6}});
  m.settings.outsiders = outsiders;
  mode_ai_census_tick(c, m, std::vector<Event>{ev::OutsidersWarned{.who = 3, .sites = {tile_xy(m, 15, 5)}}});
  ASSERT_EQ(c.door_watches.size(), 1u);
  EXPECT_EQ(c.door_watches[0].warned, std::vector<u16>{2});
  EXPECT_EQ(c.door_watches[0].radius, 16);
}

std::string mode_lines(const ModeAiCensus& c, const Match& m) {
  const std::string text = text_of(print_mode_ai_report, c, m);
  return text.substr(text.find("mode ai: "));
}

TEST(ModeAiCensus, EveryModeRow) {
  Match m = two_blocks();
  ModeAiCensus c;
  c.clocks = {{.ended = true, .end_tick = 400, .answered = {1, 2}, .start_tick = 100, .holder = 1, .broken_early = true},
              {.answered = {1}, .start_tick = 900, .holder = 2}};
  c.hit_human_land = {1};
  c.hit_human_wave = {1, 2};
  c.minutes_two_at_war = 4;
  c.minutes_shared_target = 1;
  c.gifts = 2;
  m.tick = 1000;
  const std::vector<std::pair<std::function<void(Match&)>, std::string_view>> table{
      {[](Match& x) { x.settings.hegemony = true; },
       "mode ai: hegemony: clocks 2, answered 1, broken before 5:00 1; of 30 s or more: clocks 1, answered 1, broken 1\n"},
      {[](Match& x) { x.settings.vs_ai = true; x.settings.teams = 2; },
       "mode ai: humans vs ai: nations that hit a human by 10:00 2 of 2 (land 1, boats 0, waves 2); waves through a "
       "neighbour 0; by their own push or landing 1, by a wave leg alone 1\n"},
      {[](Match& x) { x.settings.teams = 2; },
       "mode ai: teams: minutes with 2+ at war 4, shared 1, gifts 2; where two border a common enemy 0, shared there 0 "
       "(-); shared of all 25%\n"},
      {[](Match& x) { x.settings.mode = Mode::Doomsday; }, "mode ai: doomsday: labs 0, projects 0, pushes on the leader 0\n"},
      {[](Match& x) { x.settings.mode = Mode::CaptureTheFlag; },
       "mode ai: capture the flag: road wars 0, relaxed-odds sieges 0; sieges by realms not beside the first holder 0; "
       "at the Wardens' fall never, not beside the first holder 0, of them laid a siege since 0\n"},
      {[](Match& x) { x.settings.mode = Mode::TourDeSuisse; },
       "mode ai: tour: contested bells 0 of 0; race windows 0, held at the start 0, with a realm in reach not holding it "
       "0, pushed or landed in by one 0\n"},
      {[](Match& x) { x.settings.mode = Mode::Neighbours; },
       "mode ai: the neighbours: warned nations 0, posts by the door 0, sliders at 0.7 0\n"},
  };
  for (const auto& [set, line] : table) {
    Match x = m;
    set(x);
    EXPECT_EQ(mode_lines(c, x), line);
  }
}

TEST(ModeAiCensus, TheWhiteoutTail) {
  Match m = two_blocks();
  m.settings.mode = Mode::Whiteout;
  m.settings.starts = sim::Starts{};
  m.settings.starts->objective = sim::Position{.x = 50, .y = 50};
  m.settings.starts->ring_r = 40;
  m.players[3].kind = RealmKind::Player;
  m.tick = 6000;
  ModeAiCensus c;
  c.warned_count = 2;
  c.moved_inward = 1;
  const std::vector<std::tuple<std::vector<WhiteoutEnd>, std::string_view>> table{
      {{{1, 3000}, {2, 3601}},
       "the human's end 10:00 (standing), the nations' median end 5:30, the human minus the median +4:30, the human "
       "first out no"},
      {{{3, 1200}, {1, 1200}},
       "the human's end 2:00 (out), the nations' median end 6:00, the human minus the median -4:00, the human first "
       "out yes"},
  };
  for (const auto& [ends, tail] : table) {
    c.whiteout_ends = ends;
    EXPECT_EQ(mode_lines(c, m),
              fmt::format("mode ai: whiteout: nations with inside < 0.5 at a warning 2, of them moved inward 1; {}\n", tail));
  }
  m.players[3].kind = RealmKind::Tribe;
  EXPECT_NE(mode_lines(c, m).find("; no human; the nations' median end "), std::string::npos);
}

TEST(ModeAiCensus, LongClocksAndNationEnds) {
  Match m = two_blocks();
  m.tick = 1000;
  ModeAiCensus c;
  const auto clock = [](u32 start, std::optional<u32> end) {
    return HegemonyClock{.ended = end.has_value(), .end_tick = end.value_or(0), .start_tick = start};
  };
  // 299 ticks, 300 ticks, running for 300 ticks to the match's tick, running for 299, ended before it began.
  c.clocks = {clock(100, 399), clock(100, 400), clock(700, std::nullopt), clock(701, std::nullopt), clock(500, 200)};
  std::vector<u32> starts;
  for (const HegemonyClock& k : long_clocks(c, m)) starts.push_back(k.start_tick);
  EXPECT_EQ(starts, (std::vector<u32>{100, 700}));

  // Realm 2 went out at 600 (its first end counts), realm 1 stands; realm 3 is no nation.
  c.whiteout_ends = {{2, 600}, {2, 900}, {3, 100}};
  EXPECT_EQ(nation_ends(c, m), (std::vector<u32>{1000, 600}));
  m.players[1].kind = RealmKind::Tribe;
  m.players[2].kind = RealmKind::Tribe;
  EXPECT_TRUE(nation_ends(c, m).empty());
}

}  // namespace
}  // namespace wq::report
