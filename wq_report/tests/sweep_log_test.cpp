// The sweep log's lines: each event's line, the burn lines of the sweeps under
// way, and their order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_report/sweep_log.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/space_record.h"

namespace wq::report {
namespace {

using namespace testing;

TEST(SweepLog, EachEventHasItsLine) {
  Match m = small_match(2, 20000);
  m.players[1].name = "Uri";
  m.players[2].name = "Bern";
  const u32 at = tile_xy(m, 31, 75);
  struct Case {
    Event event;
    std::string line;
  };
  const Case cases[] = {
      {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = true, .tiles = 240, .total = 1532.6, .at = at},
       "t20000 start satellite 1 (Uri) -> 2 (Bern) ground tiles 240 total 1533 at 31,75\n"},
      {ev::OrbitalStrike{.owner = 1, .victim = 2, .killed = 10.4, .planned = 20.5, .attack = 7, .tiles = 9},
       "t20000 end wanderburg 1 (Uri) -> 2 (Bern) carriers of attack 7 tiles 9 killed 10 planned 20\n"},
      {ev::Breached{.owner = 1, .victim = 2, .at = at, .tiles = 12, .ends = 20300},
       "t20000 breach 1 (Uri) -> 2 (Bern) tiles 12 at 31,75 open to t20300\n"},
      {ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::SamLauncher, .tile = at, .from_high = true},
       "t20000 flattened satellite 1 (Uri) -> 2 (Bern) SAM Launcher at 31,75\n"},
      {ev::BeamLevelLost{.owner = 1, .victim = 2, .kind = UnitKind::City, .tile = at, .level = 2},
       "t20000 levelled wanderburg 1 (Uri) -> 2 (Bern) City at 31,75 down to level 2\n"},
      {ev::FortressCharging{.owner = 1, .tile = at, .fires_at = 20040},
       "t20000 charge wanderburg 1 (Uri) at 31,75 fires t20040\n"},
      {ev::FortressHit{.owner = 2, .tile = at, .by = 1, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Warhead},
                       .damage = 1000.5, .left = 39000.0, .cold_until = 20100},
       "t20000 hull struck 2 (Bern) by 1 (Uri) a MIRV warhead at 31,75: took 1000, 39000 left, cold to t20100\n"},
      {ev::FortressDestroyed{.owner = 2, .by = 1, .tile = at, .cause = sim::FortressHitCause::Gun{}},
       "t20000 hull destroyed 2 (Bern) by 1 (Uri) another Wanderburg's gun at 31,75\n"},
      {ev::AttackCollided{}, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_sweep_log_lines(out, m, std::span<const Event>(&c.event, 1));
    EXPECT_EQ(out, c.line);
  }
}

TEST(SweepLog, BurnLinesFollowTheEventsWithHowFarTheBeamWalked) {
  Match m = small_match(2, 50);
  struct Case {
    u32 age;
    usize path;
    const char* walked;
  };
  for (const Case c : {Case{30, 100, "50.0/100"}, Case{60, 100, "99.0/100"}, Case{10, 0, "0.0/0"}}) {
    sim::Sweep s;
    s.owner = 1;
    s.victim = 2;
    s.step = c.age;
    s.path.assign(c.path, 0);
    s.killed = 12.5;
    m.space->orbital_strikes = {s};
    std::string out;
    const std::vector<Event> events{ev::FortressCharging{.owner = 1, .tile = 0, .fires_at = 60}};
    append_sweep_log_lines(out, m, events);
    EXPECT_EQ(out, fmt::format("t50 charge wanderburg 1 (R1) at 0,0 fires t60\nt50 burn wanderburg 1 (R1) -> 2 (R2) age "
                               "{}/60 walked {} killed 12\n",
                               c.age, c.walked));
  }
}

}  // namespace
}  // namespace wq::report
