// The checks of the match modes: the Pass, snow, tour and doomsday lines from
// hand-made logs and events.
#include <gtest/gtest.h>

#include <tuple>

#include "wq_report/headless_doomsday.h"
#include "wq_report/headless_flag.h"
#include "wq_report/headless_tour.h"
#include "wq_report/headless_whiteout.h"
#include "wq_report/mode_checks.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/modes/whiteout.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::Mode;
using sim::RealmKind;

TEST(ModeChecks, ClockText) {
  const std::vector<std::pair<u32, std::string_view>> table{{0, "0:00"}, {3000, "5:00"}, {3599, "5:59"}, {36000, "60:00"}};
  for (const auto& [tick, text] : table) EXPECT_EQ(tick_clock_text(tick), text);
}

TEST(ModeChecks, RealmTimeLabels) {
  Match m = small_match(3, 0);
  m.players[1].name = "Uri";
  m.players[2].name = "Val Blenio";
  const std::vector<RealmAtTick> entries{{0, 1}, {6010, 2}, {599, 1}, {600, 9}};
  EXPECT_EQ(realm_time_label(m, entries),
            (std::vector<std::string>{"Uri at 0:00", "Val Blenio at 10:01", "Uri at 0:59", "? at 1:00"}));
  EXPECT_TRUE(realm_time_label(m, {}).empty());
}

// A flag match of `contenders` nations (1..n) and the Wardens (the last realm, a tribe), the Pass on tile 0.
Match flag_match(u16 contenders) {
  Match m = small_match(static_cast<u16>(contenders + 1), 4000);
  m.settings.mode = Mode::CaptureTheFlag;
  for (u16 id = 1; id <= contenders; ++id) m.players[id].kind = RealmKind::Nation;
  const u16 wardens = static_cast<u16>(contenders + 1);
  m.players[wardens].kind = RealmKind::Tribe;
  m.players[wardens].name = "Wardens";
  m.players[0].kind = RealmKind::Tribe;
  m.flag = sim::FlagState{.tile = 0, .wardens = wardens};
  m.tile_owner[0] = wardens;
  return m;
}

TEST(ModeChecks, PassLines) {
  {
    Match m = flag_match(4);
    const std::string text = text_of(print_pass_report, PassLog{}, m);
    EXPECT_EQ(text,
              "pass: 4 realms, 5:00 wins; held by Wardens at 6:40\n"
              "pass: changed hands 0 times, 0 sieges laid, 0 broken\n"
              "pass: the Wardens never fell\n"
              "pass clocks: none ran\n");
    m.settings.mode = Mode::Whiteout;
    EXPECT_EQ(text_of(print_pass_report, PassLog{.broken = 2}, m), "") << "no Pass lines in another mode";
  }
  Match m = flag_match(5);
  m.players[3].alive = false;  // a dead contender still counts
  m.tile_owner[0] = 2;
  m.flag->held = {{1, 600}, {2, 1200}, {3, 600}};
  PassLog log;
  std::vector<Event> events{ev::PassTaken{.from = 6, .to = 1}, ev::PassSiegeBroken{}};
  for (u32 i = 0; i < 11; ++i) events.push_back(ev::PassSiegeStarted{.by = static_cast<u16>(1 + i % 5)});
  m.tick = 3000;
  note_pass_events(log, m, events);
  m.tick = 3600;
  note_pass_events(log, m, std::vector<Event>{ev::PassTaken{.from = 1, .to = 6}, ev::PassTaken{.from = 6, .to = 2}});
  const std::string text = text_of(print_pass_report, log, m);
  EXPECT_TRUE(text.starts_with("pass: 5 realms, 6:00 wins; held by R2 at 6:00\n"
                               "pass: changed hands 3 times, 11 sieges laid, 1 broken\n"
                               "pass: the Wardens fell at 5:00 to R1\n"
                               "pass clocks: R2 2:00, R1 1:00, R3 1:00\n"
                               "  5:00 (tick 3000) R1 took the Pass from Wardens\n"
                               "  6:00 (tick 3600) Wardens took the Pass from R1\n"
                               "  6:00 (tick 3600) R2 took the Pass from Wardens\n"
                               "  5:00 (tick 3000) R1 laid a siege\n"))
      << text;
  EXPECT_TRUE(text.ends_with("  5:00 (tick 3000) R3 laid a siege\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 3 + 8);
}

// Every hand-over comes before the sieges, whatever their ticks.
TEST(ModeChecks, PassHandOversComeBeforeTheSieges) {
  Match m = flag_match(4);
  m.players[1].name = "Zug";
  PassLog log;
  log.sieges = {{1430, 1}, {1800, 2}};
  log.taken = {{1620, 5, 1}};
  const std::string text = text_of(print_pass_report, log, m);
  EXPECT_TRUE(text.ends_with("  2:42 (tick 1620) Zug took the Pass from Wardens\n"
                             "  2:23 (tick 1430) Zug laid a siege\n"
                             "  3:00 (tick 1800) R2 laid a siege\n"))
      << text;
}

Match whiteout_match() {
  Match m = small_match(4, 0);
  m.settings.mode = Mode::Whiteout;
  m.settings.starts = sim::Starts{};
  m.settings.starts->objective = sim::Position{.x = 50, .y = 50};
  m.settings.starts->ring_r = 95;
  return m;
}

TEST(ModeChecks, SnowSortsTheDeadAndPrintsTheRings) {
  EXPECT_EQ(storm_circle_radius(95, 9), 9);
  const std::vector<std::tuple<StormCircle, i64, i64, u32, bool>> circles{
      {{50, 50, 95}, 135, 50, 1, true},   // 85 tiles out at minute 1
      {{50, 50, 95}, 136, 50, 1, false},
      {{0, 0, 10}, 10, 0, 0, true},       // on the rim at level 0
      {{0, 0, 7}, 3, 0, 5, true},         // 35 / 10 = 3
      {{0, 0, 7}, 3, 1, 5, false},
      {{0, 0, 100}, 10, 0, 12, true},     // past level 9 a tenth remains
      {{0, 0, 100}, 11, 0, 12, false},
  };
  for (const auto& [circle, x, y, level, inside] : circles)
    EXPECT_EQ(storm_circle_contains(circle, x, y, level), inside) << x << "," << y << " at " << level;

  Match m = whiteout_match();
  ASSERT_TRUE(sim::whiteout_storm_view(m)) << "the fixture's storm";
  m.players[3].kind = RealmKind::Tribe;
  m.players[1].troops = 12'000.0;
  m.tile_owner[tile_xy(m, 50, 50)] = 2;  // realm 2 keeps land in the eye
  SnowLog log = new_snow_log(m);
  m.tick = 598;
  snapshot_snow_realms(log, m);
  EXPECT_TRUE(log.snapshot.empty()) << "no ring drops on the next step";
  m.tick = 599;
  snapshot_snow_realms(log, m);
  ASSERT_EQ(log.snapshot.size(), 5u);
  m.tick = 600;
  note_snow_events(log, m,
                   std::vector<Event>{ev::TilesClosed{.count = 1200, .killed = 3000.0}, ev::PlayerDied{.player = 1},
                                      ev::PlayerDied{.player = 2}, ev::PlayerDied{.player = 3}});
  m.tick = 5999;
  snapshot_snow_realms(log, m);
  EXPECT_TRUE(log.snapshot.empty()) << "the tenth minute drops no ring";
  m.tick = 6000;
  note_snow_events(log, m, std::vector<Event>{ev::PlayerDied{.player = 4}});
  EXPECT_EQ(text_of(print_snow_report, log, m),
            "snow: eye 50,50, R 95 (rings 9 wide, last circle 9); 0 tiles under snow at 0:00\n"
            "snow: 1 rings fell (tiles closed): 1:00 1200\n"
            "snow: put out 1 realms: R1 at 1:00; 1 tribes\n"
            "snow: out by fighting: 2 realms: R2 at 1:00, R4 at 10:00\n"
            "snow: troops lost 15K (12K with the realms it put out, 3K aboard boats and in Horses)\n");
  m.settings.mode = Mode::Classic;
  EXPECT_EQ(text_of(print_snow_report, log, m), "");
  const std::string quiet = text_of(print_snow_report, SnowLog{}, whiteout_match());
  EXPECT_NE(quiet.find("snow: 0 rings fell (tiles closed): \nsnow: put out 0 realms: none; 0 tribes\n"), std::string::npos);
  EXPECT_NE(quiet.find("snow: troops lost 0K (0K with the realms it put out, 0K aboard boats and in Horses)\n"),
            std::string::npos);
}

TEST(ModeChecks, DoomsdayCountsLaunchesAndTheClosedWindow) {
  Match m = small_match(3, 0);
  m.settings.mode = Mode::Doomsday;
  m.settings.match_ticks = 6000;
  m.players[1].kind = RealmKind::Nation;
  m.players[3].kind = RealmKind::Tribe;
  DoomsdayLog log;
  const auto launch = [](u16 owner, sim::NukeKind kind) { return ev::NukeLaunched{.owner = owner, .kind = kind}; };
  const std::vector<std::pair<u32, bool>> window{{5850, false}, {5851, true}, {6000, false}};
  for (const auto& [tick, closed] : window) {
    m.tick = tick;
    const u32 before = log.closed_window;
    note_doomsday_events(log, m, std::vector<Event>{launch(1, sim::NukeKind::Atom)});
    EXPECT_EQ(log.closed_window - before, closed ? 1u : 0u) << tick;
  }
  note_doomsday_events(log, m,
                       std::vector<Event>{launch(2, sim::NukeKind::Atom), launch(2, sim::NukeKind::Hydrogen),
                                          launch(3, sim::NukeKind::Warhead),
                                          ev::Refused{.player = 1, .reason = "launch window closed"},
                                          ev::Refused{.player = 2, .reason = "launch window closed"},
                                          ev::Refused{.player = 2, .reason = "launch window closed soon"}});
  EXPECT_EQ(text_of(print_doomsday_report, log, m),
            "doomsday: 5 bombs launched by the realms: R1 3, R2 2 (atom 1, hydrogen 1, MIRV 0)\n"
            "doomsday: launches refused in the last 15 s: nations 1, humans 1; launched with the window closed 1\n");
  m.settings.mode = Mode::Classic;
  DoomsdayLog none;
  note_doomsday_events(none, m, std::vector<Event>{launch(1, sim::NukeKind::Atom)});
  EXPECT_EQ(none, DoomsdayLog{});
  EXPECT_EQ(text_of(print_doomsday_report, log, m), "");
}

}  // namespace
}  // namespace wq::report
