// The report block's lines: each template with its inputs and its exact line,
// the order of the sections, and the end-of-run lines.
#include <functional>
#include <string_view>
#include <tuple>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_report/neighbours_text.h"
#include "wq_report/report.h"
#include "wq_report/report_text.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/research.h"

namespace wq::report {
namespace {

using namespace testing;

TEST(ReportText, ShortAmounts) {
  const std::pair<f64, const char*> cases[] = {
      {2'345'678.0, "2.35M"}, {45'600.0, "45.6K"}, {999.6, "1000"},   {999.4, "999"},   {1000.0, "1.0K"},
      {999'999.0, "1000.0K"}, {1'234'567.0, "1.23M"}, {0.0, "0"},     {0.25e6, "250.0K"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(report_amount(x), text) << x;
}

TEST(ReportText, TroopTrainEntriesAndTheirShortNumbers) {
  const std::pair<f64, const char*> numbers[] = {
      {12'000.0, "12K"}, {1'550.0, "1.6K"}, {999.6, "1000"}, {2'500'000.0, "2.50M"}, {1'000'000.0, "1.00M"},
      {999'999.0, "1000K"}, {500.0, "500"}, {0.5, "0"}, {2.5, "2"},
  };
  for (const auto& [x, text] : numbers) EXPECT_EQ(short_troop_number(x), text) << x;
  const std::pair<TroopTrainLine, const char*> entries[] = {
      {{500.0, 1, false, 0, 500.0}, "no culture 1 stop, 500 troops, largest stop 500"},
      {{12'500.0, 2, false, 2, 12'000.0}, "Poland 2 stops, 12.5K troops, largest stop 12K"},
      {{0.0, 0, false, 2, 0.0}, "Poland 0 stops, 0 troops, largest stop 0"},
      // The heritage flag names the culture's heritage project only where it has one.
      {{500.0, 1, true, 0, 500.0}, "no culture 1 stop, 500 troops, largest stop 500"},
  };
  for (const auto& [tally, text] : entries) EXPECT_EQ(troop_train_entry(tally), text) << text;
  const sim::HeritageProject* polish = sim::culture_heritage(sim::Culture::Poland);
  ASSERT_NE(polish, nullptr);
  EXPECT_EQ(troop_train_entry({3'000.0, 3, true, 2, 1'000.0}),
            fmt::format("Poland ({}) 3 stops, 3K troops, largest stop 1K", polish->name));
}

TEST(ReportText, PaddingCountsCharactersNotBytes) {
  EXPECT_EQ(pad("Constanța", 12, true), "Constanța   ");
  EXPECT_EQ(pad("ab", 4, false), "  ab");
  EXPECT_EQ(pad("longer than that", 4, true), "longer than that");
}

struct LineCase {
  const char* name;
  std::function<void(Match&, RunStats&)> setup;
  const char* prefix;
  std::string line;
};

TEST(ReportLines, EachTemplateWithItsInputs) {
  const LineCase cases[] = {
      {"short amounts in the world's gold",
       [](Match&, RunStats& s) {
         s.earned[1] = {2'345'678.0, 45'600.0, 999.6, 0.0, 1000.0, 999'999.0};
         s.wanderburgs_taken = 2;
       },
       "gold earned (world): ",
       "gold earned (world): income 2.35M trade 45.6K planes 1000 trains 0 conquest 1.0K captured-structure value "
       "1000.0K (Wanderburgs apart: 2 taken)"},
      {"a realm row padded by characters, with one Wanderburg",
       [](Match& m, RunStats&) {
         m.players[1].name = "Constanța";
         m.players[1].troops = 1234.4;
         m.players[1].gold = 5678.0;
         place(m, UnitKind::Fortress, 1, 3, sim::UnitData::Fortress{});
         place(m, UnitKind::Fortress, 1, 4, sim::UnitData::Fortress{}, false);
       },
       "  Constanța",
       "  Constanța" + std::string(19, ' ') + " F    0.00%  troops      1234  gold       5678  Human"},
      {"three Wanderburgs", [](Match& m, RunStats&) {
         for (u32 i = 0; i < 3; ++i) place(m, UnitKind::Fortress, 2, 10 + i, sim::UnitData::Fortress{});
       },
       "  R2 ", "  R2" + std::string(26, ' ') + " F3   0.00%  troops         0  gold          0  Human"},
      {"no satellite: an empty map", [](Match&, RunStats&) {}, "orbit now: ", "orbit now: {}"},
      {"no unit, no rail", [](Match&, RunStats&) {}, "units by kind: ", "units by kind: {}; rails 0"},
      {"rails, one of them to an airport",
       [](Match& m, RunStats& s) {
         const u32 city = place(m, UnitKind::City, 1, 5);
         const u32 airport = place(m, UnitKind::Airport, 1, 6);
         const u32 factory = place(m, UnitKind::Factory, 1, 7);
         m.rails.push_back({{5, 6}, city, airport});
         m.rails.push_back({{5, 7}, city, factory});
         m.rails.push_back({{7, 8}, factory, 999});  // an end past the unit list is no airport
         s.train_stops = 3;
         s.train_stops_at_airports = 1;
       },
       "trains: ", "trains: 3 stops, 1 of them at airports; rails to an airport 1"},
      {"two blockades standing",
       [](Match& m, RunStats& s) {
         m.navy->blockades = {{5, 2}, {9, 2}};
         s.blockades_begun = 3;
       },
       "warships: ",
       "warships: 0 afloat, 0 ports; 0 sunk, 0 captured; 0 turned home to mend, 0 docked, 0 mended whole; 0 merchants "
       "taken; 3 blockades begun, 2 standing"},
      {"a nation saving for its Launch Pad",
       [](Match& m, RunStats&) {
         m.players[2].kind = sim::RealmKind::Nation;
         m.realm_rules[2].research |= 1u << static_cast<u32>(sim::TechId::Satellites);
       },
       "saving goals: ",
       fmt::format("saving goals: 1 of 1 nations saving now: R2 Launch Pad ({})",
                   report_amount(1.3 * sim::price_for_count(UnitKind::LaunchPad, 0)))},
      {"units by their names in byte order",
       [](Match& m, RunStats&) {
         place(m, UnitKind::DefensePost, 1, 5);
         place(m, UnitKind::City, 1, 6);
         place(m, UnitKind::City, 2, 7);
       },
       "units by kind: ", "units by kind: {\"City\": 2, \"Defense Post\": 1}; rails 0"},
      {"the median of 100 and 300 is 300",
       [](Match& m, RunStats&) {
         m.players[1].gold = 100.0;
         m.players[2].gold = 300.0;
       },
       "labs: ", "labs: median gold 0.0M, richest 0.0M, lab power {0: 2}, 0 of 2 researching now"},
      {"a pocket with its place and clock",
       [](Match& m, RunStats& s) {
         s.encircled[1] = {40, 1, 1};
         s.largest_pockets.push_back({40, 1234, 2, 1, tile_xy(m, 7, 3)});
       },
       "  40 tiles", "  40 tiles of R2 to R1 at 7,3, tick 1234 (02:03)"},
      {"a run with no launches",
       [](Match&, RunStats&) {}, "nuke launches by kind: ",
       "nuke launches by kind: []; population killed by kind: []; SAM rolls at bombs 0 (0 hit): []"},
      {"an atom still in flight has three zero fates",
       [](Match&, RunStats& s) { s.launches_by_kind[0] = 1; }, "nuke fates by kind: ",
       "nuke fates by kind: [atom 0 intercepted / 0 detonated / 0 aborted]"},
      {"a MIRV rain on an army of 0 divides by 1",
       [](Match&, RunStats& s) { s.mirv_rains.push_back({StandingTier::Leader, 0.0, 0.0, 3, 1, 0, 2}); },
       "MIRV rains: ", "MIRV rains: [R2 (leader) 3 placed, 1 stopped, 0 burst on it: 0 of 0 troops (0%)]"},
      {"troop trains shorten .0K",
       [](Match&, RunStats& s) {
         s.troop_trains.push_back({12'500.0, 2, false, 2, 12'000.0});
         s.troop_trains.push_back({12'000.0, 1, false, 0, 12'000.0});
       },
       "troop trains: ",
       "troop trains: no culture 1 stop, 12K troops, largest stop 12K; Poland 2 stops, 12.5K troops, largest stop 12K"},
      {"no cover and no pace",
       [](Match&, RunStats&) {}, "air: ",
       "air: 0 SAM shots, 0 hits, 0 planes lost, 0 flights downed, 0 cargo planes shot down, cover on 0 attack-ticks "
       "averaging 0.00"},
      {"designated runs with none settled",
       [](Match&, RunStats& s) { s.asat_told = 2; }, "designated runs: ",
       "designated runs: 0 of 0 landed (0 intercepted); on a realm with a level-2 ASAT SAM: 0 of 2 landed (0% of those "
       "settled), 0 intercepted"},
      {"no realm at war after 20:00",
       [](Match&, RunStats&) {}, "craft strikes after 20:00: ",
       "craft strikes after 20:00: 0 over 0.0 realm-minutes at war with a laser up: 0.00 per realm per 5 min"},
      {"gold in hand: 12,000 without workers is 0.2 minutes, 700,000 is 11.7 and listed",
       [](Match& m, RunStats&) {
         m.players[1].gold = 700'000.0;
         m.players[2].gold = 12'000.0;
         m.players[1].workers = m.players[2].workers = 0.0;
       },
       "gold in hand: ",
       "gold in hand: median realm 11.7 min of its own income; 1 over 10 min [R1 11.7 min (no goal)], 1 of them with no "
       "goal; 0 tribes apart"},
      {"a nation city 95 tiles from its level-1 SAM is not covered",
       [](Match& m, RunStats&) {
         m.players[1].kind = sim::RealmKind::Nation;
         place(m, UnitKind::City, 1, tile_xy(m, 0, 0));
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 95, 0), sim::UnitData::Structure{.level = 1});
       },
       "nation SAMs built: ", "nation SAMs built: 0; nations' cities and silos under a SAM of their own: 0 of 1 (0%)"},
      {"at level 2 its reach of about 101.4 covers it",
       [](Match& m, RunStats&) {
         m.players[1].kind = sim::RealmKind::Nation;
         place(m, UnitKind::City, 1, tile_xy(m, 0, 0));
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 95, 0), sim::UnitData::Structure{.level = 2});
       },
       "nation SAMs built: ", "nation SAMs built: 0; nations' cities and silos under a SAM of their own: 1 of 1 (100%)"},
      {"a level-1 SAM covers a city exactly 90 tiles away (54, 72), not one at (55, 72)",
       [](Match& m, RunStats&) {
         m.players[1].kind = sim::RealmKind::Nation;
         place(m, UnitKind::City, 1, tile_xy(m, 0, 0));
         place(m, UnitKind::City, 1, tile_xy(m, 1, 0));
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 55, 72), sim::UnitData::Structure{.level = 1});
       },
       "nation SAMs built: ", "nation SAMs built: 0; nations' cities and silos under a SAM of their own: 1 of 2 (50%)"},
      {"land 90 tiles from two level-2 ASAT SAMs, from one, from none; a SAM waiting for its upgrade does not count",
       [](Match& m, RunStats&) {
         m.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::AntiSatellite);
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 0, 0), sim::UnitData::Structure{.level = 2});
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 0, 1), sim::UnitData::Structure{.level = 3});
         place(m, UnitKind::SamLauncher, 1, tile_xy(m, 85, 60), sim::UnitData::Structure{.level = 2, .pending = 1});
         sim::testing::give_tile(m, tile_xy(m, 54, 72), 1);  // 90 and about 89.2 tiles away
         sim::testing::give_tile(m, tile_xy(m, 55, 72), 1);  // about 90.6 and 89.8
         sim::testing::give_tile(m, tile_xy(m, 80, 60), 1);  // 100 and 99.4, beside the waiting one only
       },
       "land within 90 tiles of 1+/2+ own level-2 ASAT SAMs: ",
       "land within 90 tiles of 1+/2+ own level-2 ASAT SAMs: world 66.7%/33.3%; by realm [R1 66.7%/33.3%]"},
      {"no nation city or silo",
       [](Match&, RunStats&) {}, "nation SAMs built: ",
       "nation SAMs built: 0; nations' cities and silos under a SAM of their own: 0 of 0 (0%)"},
  };
  for (const LineCase& c : cases) {
    Match m = small_match(2);
    RunStats s;
    c.setup(m, s);
    std::string block;
    write_report_block(block, m, s, WanderburgTally{});
    EXPECT_EQ(line_starting(block, c.prefix), c.line) << c.name;
  }
}

TEST(ReportLines, FourOfSixBlockadesAreListedByTheirPortsCurrentHolder) {
  Match m = small_match(3);
  for (const u32 x : {60u, 10u, 50u, 20u, 40u, 30u}) m.navy->blockades[tile_xy(m, x, 1)] = 3;
  m.tile_owner[tile_xy(m, 10, 1)] = 2;  // the port's tile changed hands since
  m.tile_owner[tile_xy(m, 20, 1)] = 1;
  RunStats s;
  std::string block;
  write_report_block(block, m, s, WanderburgTally{});
  EXPECT_NE(line_starting(block, "warships: ").find(", 6 standing"), std::string::npos);
  std::vector<std::string> lines;
  for (usize at = block.find("  blockade: "); at != std::string::npos; at = block.find("  blockade: ", at + 1))
    lines.push_back(block.substr(at, block.find('\n', at) - at));
  EXPECT_EQ(lines, (std::vector<std::string>{"  blockade: R2's port at 10,1 by R3", "  blockade: R1's port at 20,1 by R3",
                                             "  blockade: Nobody's port at 30,1 by R3",
                                             "  blockade: Nobody's port at 40,1 by R3"}));
}

// A realm or tile that the tally names outside the match's lists is a broken
// invariant: the block stops through the panic report instead of reading past
// the list.
TEST(ReportLinesDeathTest, ARealmOrTileOutsideItsListPanics) {
  const std::vector<std::tuple<std::string_view, std::function<void(Match&, RunStats&)>, std::string_view>> cases{
      {"a pocket's victim", [](Match&, RunStats& s) { s.largest_pockets.push_back(Pocket{5, 1, 9, 1, 0}); },
       "realm 9 of a report list"},
      {"a pocket's tile", [](Match&, RunStats& s) { s.largest_pockets.push_back(Pocket{5, 1, 2, 1, 10'000}); },
       "tile 10000 of a report line"},
      {"a beam's victim", [](Match&, RunStats& s) { s.beams_by_victim[7] = 1; }, "realm 7 of a report list"},
      {"a blockader", [](Match& m, RunStats&) { m.navy->blockades[tile_xy(m, 1, 1)] = 8; }, "realm 8 of a report list"},
  };
  for (const auto& [name, stage, message] : cases) {
    Match m = small_match(3);
    RunStats s;
    stage(m, s);
    EXPECT_EXIT(
        {
          std::string block;
          write_report_block(block, m, s, WanderburgTally{});
        },
        ::testing::ExitedWithCode(101), std::string(message))
        << name;
  }
}

TEST(ReportLines, EightOfNineSaversAreListed) {
  Match m = small_match(12);
  std::vector<SavingGoal> savers;
  for (u16 r = 1; r <= 9; ++r) savers.push_back({r, UnitKind::City, 125'000.0});
  EXPECT_EQ(saving_goals_line(m, 12, savers),
            "saving goals: 9 of 12 nations saving now: R1 City (125.0K), R2 City (125.0K), R3 City (125.0K), R4 City "
            "(125.0K), R5 City (125.0K), R6 City (125.0K), R7 City (125.0K), R8 City (125.0K)\n");
  EXPECT_EQ(saving_goals_line(m, 12, {}), "saving goals: 0 of 12 nations saving now\n");
}

TEST(ReportLines, ResearchCensusCountsSeatedLivingRealmsAndSplitsHeritage) {
  Match m = small_match(3);
  m.players[1].culture = sim::Culture::Egypt;
  m.realm_rules[1].research = (1u << static_cast<u32>(sim::TechId::Heritage)) | 1u;
  m.players[2].alive = false;
  m.realm_rules[2].research = 1u;
  m.realm_rules[3].research = 1u << static_cast<u32>(sim::TechId::Heritage);  // no culture: counts nowhere
  const std::vector<std::string> entries = research_census_entries(m);
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[0], "Enrichment 1");
  EXPECT_EQ(entries[15],
            "Pharaoh's Works 1, Alpine Engineering 0, Hussar Tradition 0, Shipwrights of Salamis 0, Strategic Air "
            "Command 0, Juche Rocketry 0");
}

TEST(ReportLines, TheSectionsComeInTheirOrder) {
  Match m = small_match(3);
  RunStats s;
  std::string block;
  write_report_block(block, m, s, WanderburgTally{});
  const char* prefixes[] = {"players ", "  R1", "land held: ", "encircled: ", "units by kind: ", "trains: ",
                            "research: ", "labs: ", "orbit now: ", "space: ", "nuclear: ", "air: ", "air focus: ",
                            "air fronts: ", "air stock: ", "air idle: ", "air idle still", "air idle over its field",
                            "airlift: ", "boats: ", "gold earned (world): ", "  R1 ", "gold spent by kind: ",
                            "saving goals: ", "income a minute (workers): ", "gold in hand: ", "city levels held: ",
                            "nuke launches by kind: ", "nuke fates by kind: ", "bombs' toll: ", "nuke bursts by kind: ",
                            "nuke bursts per target: ", "MIRV splits ", "MIRV rains: ", "SAM shots by target kind: ",
                            "sam: ", "warships: ", "navy guard: ", "troop trains: ", "attacks: ", "propaganda beams: ",
                            "combat shape: ", "laser runs: ", "runs called off: ", "designated runs: ",
                            "craft aims lapsed: ", "craft strikes after 20:00: ", "nation retreats: ",
                            "nation alliances broken: ", "airports resting under SAM fire: ",
                            "nation embargoes on a laser's target: ", "nation bombs by ready SAM discs crossed: ",
                            "nation SAMs built: ", "land within 90 tiles of 1+/2+ own level-2 ASAT SAMs: ",
                            "wanderburg: "};
  std::vector<std::string> lines;
  for (usize start = 0, end; start < block.size(); start = end + 1) {
    end = block.find('\n', start);
    lines.push_back(block.substr(start, end - start));
  }
  usize at = 0;
  for (const char* p : prefixes) {
    while (at < lines.size() && !lines[at].starts_with(p)) ++at;
    ASSERT_LT(at, lines.size()) << "no line \"" << p << "\" in its place:\n" << block;
    ++at;
  }
  EXPECT_NE(block.find("by realm []\nwanderburg: "), std::string::npos);
  // Two calls on the same state print the same text.
  std::string again;
  write_report_block(again, m, s, WanderburgTally{});
  EXPECT_EQ(again, block);
}

TEST(ReportLines, TheLandSharesAreOfTheLandAWinCountsAgainst) {
  // Realm 1 holds half the land; in the Neighbours match the land the mode
  // holds back (a quarter here) is left out of the land the shares are of.
  for (const bool neighbours : {false, true}) {
    Match m = small_match(3);
    const u32 land = m.map->land_tiles;
    const u32 tiles[] = {0, land / 2, land / 4, land / 8};
    for (u16 r = 1; r <= 3; ++r) m.players[r].tiles = tiles[r];
    if (neighbours) {
      m.settings.mode = sim::Mode::Neighbours;
      m.land_reserve = land / 4;
    }
    const f64 counted = static_cast<f64>(land - (neighbours ? land / 4 : 0));
    const auto share = [&](u16 r) { return fmt_fixed(static_cast<f64>(tiles[r]) * 100.0 / counted, 2); };
    std::string block;
    append_world_lines(block, m, RunStats{});
    EXPECT_EQ(line_starting(block, "land held: "), fmt::format("land held: R1 {}%, R2 {}%, R3 {}%", share(1), share(2), share(3)))
        << neighbours;
    EXPECT_NE(line_starting(block, "  R1 ").find(fmt::format(" {}%  troops", share(1))), std::string::npos)
        << line_starting(block, "  R1 ");
    EXPECT_EQ(report_land_share(m, tiles[1]), sim::realm_land_percent(m, 1).percent) << neighbours;
  }
}

// ---------------------------------------------------------------- end of the run

TEST(AirOnStation, WingsWithin14TilesOfTheirStationOverARunningFight) {
  struct Case {
    const char* name;
    f64 dx;
    bool finished;
    std::string line;
  };
  const Case cases[] = {
      {"at 14 tiles", 14.0, false, "air on station at tick 100: R1 over R2 5\n"},
      {"at 14.01 tiles", 14.01, false, ""},
      {"over a finished attack", 0.0, true, ""},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    sim::AttackState a = running_attack(4, 2, 1);
    a.finished = c.finished;
    m.attacks.push_back(a);
    place(m, UnitKind::Fighter, 1, 0,
          sim::UnitData::Fighter{.x = 20.0 + c.dx, .y = 20.0, .planes = 5, .job = sim::FighterJob::Support{4}, .tx = 20.0,
                                 .ty = 20.0});
    EXPECT_EQ(text_of(air_on_station_report, m), c.line) << c.name;
  }
}

TEST(AirOnStation, EqualSumsByOwnerThenFoeAndTheFirstEightOnly) {
  Match m = small_match(10);
  for (u16 r = 1; r <= 9; ++r) {
    m.attacks.push_back(running_attack(r, r, 10));
    place(m, UnitKind::Fighter, static_cast<u16>(10 - r), 0,
          sim::UnitData::Fighter{.planes = r == 9 ? 2u : 3u, .job = sim::FighterJob::Support{r}});
  }
  const std::vector<AirStationPair> pairs = air_station_pairs(air_station_planes(m));
  ASSERT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs[0], (AirStationPair{2, 8, 3}));
  EXPECT_EQ(pairs[8], (AirStationPair{1, 9, 2}));
  EXPECT_EQ(text_of(air_on_station_report, m),
            "air on station at tick 100: R2 over R8 3, R3 over R7 3, R4 over R6 3, R5 over R10 3, R6 over R4 3, R7 over "
            "R3 3, R8 over R2 3, R9 over R1 3\n");
}

TEST(TileNearSet, ThirtyTilesInTheRowsAroundTheTile) {
  Match m = small_match(1);
  struct Case {
    u32 x, y;
    std::set<u32> set;
    bool near;
  };
  const Case cases[] = {
      {50, 50, {}, false},
      {50, 50, {tile_xy(m, 50, 20)}, true},
      {50, 50, {tile_xy(m, 80, 50)}, true},
      {50, 50, {tile_xy(m, 71, 72)}, false},
      {50, 0, {tile_xy(m, 50, 30)}, true},
      {50, 0, {tile_xy(m, 50, 31)}, false},
      {50, 99, {tile_xy(m, 50, 69), tile_xy(m, 0, 0)}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(tile_near_set(m, c.set, tile_xy(m, c.x, c.y)), c.near) << c.x << "," << c.y;
}

}  // namespace
}  // namespace wq::report
