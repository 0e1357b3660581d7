// The local realm's watch lists after each feed call: the hostile laser
// strikes coming at it, soonest first, and its income of the last ten seconds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "wq_hud/feed/watch_lists.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/space_record.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 WATCH_NOW = 2000;

// Bern (1, the local realm), Zug (2, embargoed with Bern) and Uri (3, at peace).
class WatchLists : public ::testing::Test {
 public:
  WatchLists() { m_.tick = WATCH_NOW; }
  // A laser of the owner whose strike on the victim fires in `ticks`.
  u32 laser(u16 owner, u16 victim, u32 ticks) {
    const u32 slot = sim::testing::put_satellite(m_, owner, sim::SatKind::Laser, 150.5, 50.5);
    m_.space->satellite_aims.push_back(
        {.satellite = slot, .due = WATCH_NOW + ticks, .owner = owner, .victim = victim, .tile = 10, .path = {10}});
    return slot;
  }
  void feed(std::vector<sim::Event> events = {}) { hud_event_feed(hud_, m_, 1, events, 1.0f); }
  std::vector<std::pair<std::string, u32>> strikes() const {
    std::vector<std::pair<std::string, u32>> out;
    for (const OverheadStrike& s : hud_.overhead_strikes) out.emplace_back(s.owner, s.seconds);
    return out;
  }
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
};

using Strikes = std::vector<std::pair<std::string, u32>>;

TEST_F(WatchLists, StrikesWithinThreeMinutesOfHostileLasers) {
  laser(2, 1, 1810);  // 181 s: not yet
  laser(2, 1, 1809);  // 180 s
  laser(3, 1, 100);   // Uri is at peace with Bern
  laser(2, 3, 50);    // aimed elsewhere
  feed();
  EXPECT_EQ(strikes(), (Strikes{{"Zug", 180}}));
  EXPECT_EQ(hud_.overhead_strikes[0].kind, static_cast<u8>(sim::SatKind::Laser));
}

TEST_F(WatchLists, EqualSecondsKeepTheUnitOrder) {
  sim::testing::embargo(m_, 3, 1);
  laser(3, 1, 305);  // 30 s, first in the unit list
  laser(2, 1, 300);  // 30 s
  laser(2, 1, 95);   // 9 s
  feed();
  EXPECT_EQ(strikes(), (Strikes{{"Zug", 9}, {"Uri", 30}, {"Zug", 30}}));
}

TEST_F(WatchLists, SpentAndFiredStrikesAreNotListed) {
  laser(2, 1, 30);
  m_.space->satellite_aims.back().fired = true;
  const u32 dead = laser(2, 1, 40);
  m_.units[dead].alive = false;
  feed();
  EXPECT_TRUE(hud_.overhead_strikes.empty());
}

TEST_F(WatchLists, RecentIncome) {
  struct Case {
    std::string name;
    bool north_korea;
    std::vector<sim::Event> events;
    std::vector<std::pair<u32, f64>> income;
  };
  const std::vector<Case> cases = {
      {"nothing earned adds no pair", false, {ev::TradeCompleted{.from = 2, .to = 3, .gold = 100}}, {}},
      {"a zero sum adds no pair", false, {ev::TradeCompleted{.from = 1, .to = 2, .gold = 0}}, {}},
      {"trade, a train and a conquest sum up", false,
       {ev::TradeCompleted{.from = 2, .to = 1, .gold = 100}, ev::TrainArrived{.owner = 2, .station_owner = 1, .gold = 50},
        ev::PlayerConquered{.victim = 3, .by = 1, .gold = 25}, ev::PlayerConquered{.victim = 1, .by = 2, .gold = 999}},
       {{WATCH_NOW, 175}}},
      {"North Korea keeps 0.85 of trade", true, {ev::TradeCompleted{.from = 1, .to = 2, .gold = 100}}, {{WATCH_NOW, 85}}},
      {"but all of a conquest's gold", true, {ev::PlayerConquered{.victim = 3, .by = 1, .gold = 100}}, {{WATCH_NOW, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = test_support::three_named_realms();
    m_.tick = WATCH_NOW;
    m_.settings.cultures = true;
    if (c.north_korea) sim::set_realm_culture(m_, 1, sim::Culture::NorthKorea);
    hud_ = new_hud({}, {}, false);
    feed(c.events);
    EXPECT_EQ(hud_.recent_income, c.income);
  }
}

TEST_F(WatchLists, IncomeSlidesOverTheLastHundredTicksAndForgetsTheFuture) {
  hud_.recent_income = {{WATCH_NOW - 100, 5}, {WATCH_NOW - 99, 6}, {WATCH_NOW, 7}, {WATCH_NOW + 1, 8}};
  feed();
  EXPECT_EQ(hud_.recent_income, (std::vector<std::pair<u32, f64>>{{WATCH_NOW - 99, 6}, {WATCH_NOW, 7}}));
  // After a rewind every pair of a later tick leaves.
  m_.tick = WATCH_NOW - 50;
  feed();
  EXPECT_EQ(hud_.recent_income, (std::vector<std::pair<u32, f64>>{{WATCH_NOW - 99, 6}}));
}

TEST_F(WatchLists, ASpectatorKeepsWhatTheListsHeld) {
  laser(2, 1, 30);
  feed();
  ASSERT_EQ(strikes().size(), 1u);
  m_.space->satellite_aims.clear();
  std::vector<sim::Event> none;
  hud_event_feed(hud_, m_, std::nullopt, none, 2.0f);
  EXPECT_EQ(strikes(), (Strikes{{"Zug", 3}}));
}

}  // namespace
}  // namespace wq::hud
