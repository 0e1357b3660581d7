// The headless run's narration of ending events, its ending block and the
// three parts of its closing summary, on a small built match.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wq_app/headless/narration.h"
#include "wq_app/headless/summary.h"
#include "wq_base/numfmt.h"
#include "wq_sim/event.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"

namespace wq::app::testing {
namespace {

using ::testing::MatchesRegex;
namespace sim_ev = sim::events;

// Two human seats, North (realm 1) and South (realm 2), on a small island.
sim::Match two_seats() {
  sim::Settings s = sim::default_settings();
  s.seed = 3;
  s.bots = 0;
  s.nations = 0;
  s.humans = {"North", "South"};
  auto built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(60, 40)), s);
  EXPECT_TRUE(built) << built.error().chained();
  return std::move(*built);
}

std::string hash_line(const sim::Match& m) { return fmt::format("hash {:016x}\n", sim::match_state_hash(m)); }

TEST(HeadlessNarration, OneStampedLinePerEndingEvent) {
  sim::Match m = two_seats();
  m.tick = 12345;  // 20:34
  struct Case {
    sim::Event event;
    std::string line;  // "" when the kind is not narrated
  };
  const std::vector<Case> cases = {
      {sim_ev::Surrendered{.player = 1, .gold_to = 2, .gold = 1234.4}, "20:34 North surrendered; 1234 gold to South"},
      {sim_ev::LastStand{.player = 2, .troops = 99.4}, "20:34 South made its Last Stand with 99"},
      {sim_ev::BellWarning{.ticks_left = 1199, .leader = 1}, "20:34 the bell in 1 min; North leads"},
      {sim_ev::HegemonyLost{.player = 2}, "20:34 South lost the hegemony"},
      {sim_ev::LeaderDied{.owner = 1, .tile = 5, .sister = true, .by = 2, .why = sim::LeaderDeathCause::Taken{}},
       "20:34 North's Sister died (Taken) by South"},
      {sim_ev::LeaderDied{.owner = 2, .tile = 5, .sister = false, .by = 1, .why = sim::LeaderDeathCause::Taken{}},
       "20:34 South's Supreme Leader died (Taken) by North"},
      {sim_ev::LineEnded{.owner = 1, .gold_to = 2, .gold = 50}, "20:34 North's line ended; 50 gold to South"},
      {sim_ev::WaveComing{.at = 36000, .from = {1}, .to = {2, 1}}, "20:34 wave announced: leaves 60:00, from North at South, North"},
      // No fixed start points in the settings: the point has no name.
      {sim_ev::StartDealt{.player = 1, .point = 4}, "20:34 start dealt: North on ? (point 4)"},
      {sim_ev::AttackEnded{.attacker = 1, .target = 2}, ""},
      // A realm past the list is named "?".
      {sim_ev::HegemonyLost{.player = 40}, "20:34 ? lost the hegemony"},
  };
  RunNarration all;
  for (const Case& c : cases) {
    RunNarration n;
    const std::vector<sim::Event> one{c.event};
    narrate_step(n, m, one);
    if (c.line.empty()) {
      EXPECT_TRUE(n.lines.empty()) << sim::event_debug_text(c.event);
    } else {
      EXPECT_EQ(n.lines, std::vector<std::string>{c.line});
    }
    narrate_step(all, m, one);
  }
  EXPECT_EQ(all.lines.size(), cases.size() - 1);
}

TEST(HeadlessNarration, TheEndingBlock) {
  sim::Match m = two_seats();
  RunNarration n;
  // No clock, no hegemony clock, nothing narrated: no block at all.
  EXPECT_EQ(ending_block(n, m), "");
  m.settings.match_ticks = 18000;
  EXPECT_EQ(ending_block(n, m), "ending: match clock 30:00, hegemony clock off; 0 events\n");
  m.settings.match_ticks = 0;
  m.settings.hegemony = true;
  n.lines = {"00:10 North lost the hegemony", "00:20 South lost the hegemony"};
  EXPECT_EQ(ending_block(n, m),
            "ending: match clock off, hegemony clock on; 2 events\n"
            "  00:10 North lost the hegemony\n"
            "  00:20 South lost the hegemony\n");
  EXPECT_EQ(game_time(1234), "02:03");
  EXPECT_EQ(game_time(72000), "120:00");
  EXPECT_EQ(clock_text(3050), "5:05");
}

TEST(HeadlessSummary, PartOneTiming) {
  // No steps: every mean divides by 1.
  EXPECT_EQ(summary_part_one(0, 0.0, {}, {}, 0),
            "0 ticks in 0.00s: mean 0.00 ms, max 0.00 ms, 0 ticks over 10 ms\n"
            "phase max ms: ai 0.0 economy 0.0 attacks 0.0 naval 0.0 air 0.0 trains 0.0 nukes 0.0 diplomacy 0.0\n"
            "phase mean ms: ai 0.000 economy 0.000 attacks 0.000 naval 0.000 air 0.000 trains 0.000 nukes 0.000 "
            "diplomacy 0.000\n");
  PhaseTiming phases;
  phases.max_ms = {1.25f, 0.5f, 2.0f, 0, 0, 0, 0, 0.04f};
  phases.sum_ms = {123.4, 61.7, 0, 0, 0, 0, 0, 1.234};
  const TickTiming ticks{.sum_ms = 1234.0, .max_ms = 12.346, .over_10ms = 3};
  EXPECT_EQ(summary_part_one(1234, 2.5, ticks, phases, 600),
            "=== final report at tick 1234 (02:03) ===\n"
            "1234 ticks in 2.50s: mean 1.00 ms, max 12.35 ms, 3 ticks over 10 ms\n"
            "phase max ms: ai 1.2 economy 0.5 attacks 2.0 naval 0.0 air 0.0 trains 0.0 nukes 0.0 diplomacy 0.0\n"
            "phase mean ms: ai 0.100 economy 0.050 attacks 0.000 naval 0.000 air 0.000 trains 0.000 nukes 0.000 "
            "diplomacy 0.001\n");
}

TEST(HeadlessSummary, RealmChoices) {
  sim::Match m = two_seats();
  EXPECT_EQ(realm_choices_line(m), "realm choices: none\n");
  // The City's path is slot 2, the Laboratory's slot 7; realm 0 never counts.
  m.realm_rules[1].picks[2] = static_cast<u8>(sim::PickKind::Shelter);
  m.realm_rules[2].picks[2] = static_cast<u8>(sim::PickKind::Garrison);
  m.realm_rules[0].picks[0] = static_cast<u8>(sim::PickKind::Bastion);
  EXPECT_EQ(realm_choices_line(m), "realm choices: City: Garrison 1, Shelter 1\n");
  m.realm_rules[2].picks[2] = static_cast<u8>(sim::PickKind::Shelter);
  m.realm_rules[2].picks[0] = static_cast<u8>(sim::PickKind::Battery);
  EXPECT_EQ(realm_choices_line(m), "realm choices: Defense Post: Battery 1; City: Shelter 2\n");
  // A fixed path still waiting for its second research is reserved.
  m.realm_rules[1].picks[4] = static_cast<u8>(sim::PickKind::Airlift);
  EXPECT_EQ(realm_choices_line(m),
            "realm choices: Defense Post: Battery 1; City: Shelter 2; Airport: Airlift 1 (1 reserved)\n");
}

TEST(HeadlessSummary, Sides) {
  sim::Match m = two_seats();
  EXPECT_EQ(sides_lines(m), "");
  m.settings.vs_ai = true;
  m.settings.side_win_percent.reset();
  EXPECT_THAT(sides_lines(m), ::testing::StartsWith("teams: 2 Humans vs AI, 0 waves sent, a side wins at 60% of the land\n"));
  m.settings.vs_ai = false;
  m.settings.teams = 2;
  m.settings.side_win_percent = 75.0;
  m.players[1].in_team = true;
  m.players[1].team = 1;
  m.players[1].tiles = 100;
  m.players[2].tiles = 50;
  const std::string base = std::to_string(m.map->land_tiles);
  const std::string lines = sides_lines(m);
  EXPECT_THAT(lines, ::testing::StartsWith("teams: 2 dealt round-robin, a side wins at 75% of the land\n"
                                           "  team 0: 0 seats (0 humans, 0 nations, 0 tribes; 0 alive), 0.0% of the land\n"
                                           "  team 1: 1 seats (1 humans, 0 nations, 0 tribes; "));
  EXPECT_THAT(lines, ::testing::HasSubstr("\n  on no side: 1 seats (1 humans, 0 nations, 0 tribes; "));
  EXPECT_EQ(side_land_base(m), m.map->land_tiles);
}

TEST(HeadlessSummary, PartThreeWinnerAndHash) {
  sim::Match m = two_seats();
  RunNarration none;
  // A match that did not end: only the hash.
  EXPECT_EQ(summary_part_three(m, {}, none, 40), hash_line(m));
  struct Case {
    u8 reason;
    std::string way;
  };
  const Case ways[] = {{sim::NO_BYTE, "by land"}, {0, "by land"}, {1, "at the bell"}, {2, "by hegemony"},
                       {3, "with no rival side left"}, {4, "by the clock"}, {5, "the last standing"},
                       {6, "by three stages"}, {7, "it fell: no human or nation left"}};
  m.winner = 2;
  for (const Case& c : ways) {
    m.end_reason = c.reason;
    EXPECT_THAT(summary_part_three(m, {}, none, 1234),
                MatchesRegex("winner: South \\(" + std::string(c.way) +
                             "\\) at tick 1234 \\(02:03\\) with [0-9]+\\.[0-9]% of the land\nhash [0-9a-f]{16}\n"));
  }
  // A team's win still gives the winner's own share of the land.
  {
    sim::Match team = m;
    team.settings.teams = 2;
    team.players[1].in_team = team.players[2].in_team = true;
    team.players[1].team = team.players[2].team = 1;
    team.players[1].tiles = 30;
    team.players[2].tiles = 10;
    team.end_reason = 0;
    const f64 land = static_cast<f64>(team.map->land_tiles);
    EXPECT_THAT(summary_part_three(team, {}, none, 1234),
                ::testing::HasSubstr(fmt::format(" with {}% of the land\nhash", fmt_fixed(10.0 * 100.0 / land, 1))));
  }
  // Named realms: any letter case; "*" and names of no realm print nothing.
  const std::vector<sim::CultureFor> named{{"*", sim::Culture::Egypt}, {"nORTH", sim::Culture::Egypt},
                                           {"Atlantis", sim::Culture::Greece}};
  m.winner.reset();
  EXPECT_THAT(summary_part_three(m, named, none, 10),
              MatchesRegex("named realm North: culture none, land [0-9]+\\.[0-9]{2}%, (alive|dead)\nhash [0-9a-f]{16}\n"));
}

}  // namespace
}  // namespace wq::app::testing
