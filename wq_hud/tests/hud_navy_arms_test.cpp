// The feed's arms for the fleet, the ports and the losses over staged events,
// with their throttles on the feed's clock, and the words of whose coast a
// sea tile lies off.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/status/coast_words.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::hud::navy_arms_test {
namespace {

namespace ev = sim::events;
using P = FeedPriority;

constexpr u32 NAVY_WHITE = feed_rgba(242, 244, 248);
constexpr u32 NAVY_GREEN = feed_rgba(94, 227, 111);
constexpr u32 NAVY_RED = feed_rgba(255, 92, 92);
constexpr u32 NAVY_SKY = feed_rgba(92, 196, 255);
constexpr u32 NAVY_LIME = feed_rgba(190, 255, 90);

struct SeaLine {
  std::string text;
  u32 colour = 0;
  P priority = P::Yours;
  bool placed = false;
  friend bool operator==(const SeaLine&, const SeaLine&) = default;
  friend void PrintTo(const SeaLine& l, std::ostream* os) {
    *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority)
        << (l.placed ? " placed" : "");
  }
};

// Zug (1, local) at war with Bern (2); Uri (3) beyond Bern. A sea strip of
// columns 0-9 lies west of Zug's land, which starts at column 10.
sim::Match coast_match() {
  std::vector<std::string> rows(20, std::string(10, '~') + std::string(290, '.'));
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(rows), 3);
  sim::testing::claim_rect(m, 1, 10, 0, 99, 19);
  sim::testing::claim_rect(m, 2, 100, 0, 199, 19);
  sim::testing::claim_rect(m, 3, 200, 0, 299, 19);
  sim::testing::embargo(m, 1, 2);
  m.players[1].name = "Zug";
  m.players[2].name = "Bern";
  m.players[3].name = "Uri";
  return m;
}

class NavyArms : public ::testing::Test {
 public:
  void feed(std::vector<sim::Event> events, f32 now = 100, std::optional<u16> local = 1) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<SeaLine> lines() const {
    std::vector<SeaLine> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority, f.place.has_value()});
    return out;
  }
  std::vector<std::pair<std::string, u32>> counted() const {
    std::vector<std::pair<std::string, u32>> out;
    for (const FeedMessage& f : hud_.messages) out.emplace_back(f.text, f.count);
    return out;
  }
  sim::Match m_ = coast_match();
  Hud hud_ = new_hud({}, {}, false);
};

struct OneEvent {
  const char* name;
  std::vector<sim::Event> events;
  std::optional<u16> local;
  std::vector<SeaLine> want;
};

TEST_F(NavyArms, EachEventItsLine) {
  const u32 sea = 5;  // row 0, column 5: off Zug's coast
  const std::vector<OneEvent> cases{
      {"fleet order", {ev::WarshipOrdered{.owner = 1}}, 1, {{"Fleet under way", NAVY_WHITE, P::Chatter, false}}},
      {"under fire off Zug",
       {ev::ShipHit{.owner = 1, .unit = 4, .by = 2, .left = 455, .tile = sea}},
       1,
       {{"UNDER FIRE: Bern is shelling your warship off Zug \u00b7 46%", NAVY_RED, P::Alarm, true}}},
      {"a hit that leaves more than full",
       {ev::ShipHit{.owner = 1, .unit = 4, .by = 2, .left = 1500, .tile = sea}},
       1,
       {{"UNDER FIRE: Bern is shelling your warship off Zug \u00b7 100%", NAVY_RED, P::Alarm, true}}},
      {"a hit that leaves less than nothing",
       {ev::ShipHit{.owner = 1, .unit = 4, .by = 2, .left = -3, .tile = sea}},
       1,
       {{"UNDER FIRE: Bern is shelling your warship off Zug \u00b7 0%", NAVY_RED, P::Alarm, true}}},
      {"going home",
       {ev::WarshipRetreating{.owner = 1, .port = 10}},
       1,
       {{"Your warship is sailing home to mend", NAVY_WHITE, P::Yours, true}}},
      {"your port blockaded",
       {ev::PortBlockaded{.owner = 1, .by = 2, .tile = 10}},
       1,
       {{"BLOCKADED: Bern's warship lies off your port \u00b7 -0 gold/min", NAVY_RED, P::Alarm, true}}},
      {"you blockade",
       {ev::PortBlockaded{.owner = 2, .by = 1, .tile = 110}},
       1,
       {{"Blockading Bern's port \u00b7 -0 gold/min", NAVY_GREEN, P::Yours, true}}},
      {"others' blockade", {ev::PortBlockaded{.owner = 2, .by = 3, .tile = 110}}, 1, {}},
      {"a lift never told", {ev::BlockadeLifted{.owner = 1, .tile = 10}}, 1, {}},
      {"a warhead stored",
       {ev::WarheadDelivered{.owner = 1, .stock = 3}},
       1,
       {{"A warhead reached a silo (3 stored)", NAVY_SKY, P::Yours, false}}},
      {"a convoy lost", {ev::WarheadLost{.owner = 1}}, 1, {{"A warhead convoy was lost", NAVY_RED, P::Yours, false}}},
      {"your meltdown", {ev::Meltdown{.owner = 1}}, 1, {{"Your reactor melted down", NAVY_RED, P::Yours, false}}},
      {"a meltdown told to a spectator",
       {ev::Meltdown{.owner = 3}},
       std::nullopt,
       {{"Uri's reactor melted down", NAVY_LIME, P::Yours, false}}},
      {"your flight downed",
       {ev::FlightHit{.owner = 1, .by = 2, .downed = true}},
       1,
       {{"Bern shot down your flight", NAVY_RED, P::Yours, false}}},
      {"you downed a flight",
       {ev::FlightHit{.owner = 3, .by = 1, .downed = true}},
       1,
       {{"You shot down a flight of Uri", NAVY_GREEN, P::Yours, false}}},
      {"a flight hit but flying on", {ev::FlightHit{.owner = 1, .by = 2, .downed = false}}, 1, {}},
      {"your cargo plane shot down",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::TradePlane, .by = 2}},
       1,
       {{"Bern shot down your cargo plane", NAVY_RED, P::Yours, false}}},
      {"your fighters downed a cargo plane",
       {ev::UnitDestroyed{.owner = 2, .kind = sim::UnitKind::TradePlane, .by = 1}},
       1,
       {{"Your fighters downed a cargo plane of Bern", NAVY_GREEN, P::Yours, false}}},
      {"your warship sunk",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Warship, .tile = sea, .by = 2}},
       1,
       {{"Bern sank your warship off Zug", NAVY_RED, P::Alarm, true}}},
      {"a boat sunk with half a troop",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Transport, .tile = sea, .by = 2, .troops = 0.5}},
       1,
       {{"Bern sank your landing boat off Zug", NAVY_RED, P::Alarm, true}}},
      {"a boat sunk with one troop",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Transport, .tile = sea, .by = 2, .troops = 1.0}},
       1,
       {{"Bern sank your landing boat off Zug with 1 aboard", NAVY_RED, P::Alarm, true}}},
      {"a structure you destroyed yourself",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::DefensePost, .tile = 20, .by = 1}},
       1,
       {}},
      {"your Wanderburg lost",
       {ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Fortress, .tile = 20, .by = 2}},
       1,
       {{"Your Wanderburg was destroyed", NAVY_RED, P::Alarm, false}}},
      {"a post lost on a tile a beam flattened",
       {ev::BeamFlattened{.owner = 2, .victim = 1, .kind = sim::UnitKind::DefensePost, .tile = 20},
        ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::DefensePost, .tile = 20, .by = 2}},
       1,
       {{"Bern's Wanderburg flattened your Defense Post", NAVY_RED, P::Yours, true}}},
      {"losses after your elimination was told",
       {ev::PlayerDied{.player = 1}, ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::City, .tile = 20, .by = 2},
        ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Warship, .tile = sea, .by = 2}},
       1,
       {{"You have been eliminated.", NAVY_RED, P::Alarm, false}}},
  };
  for (const OneEvent& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    feed(c.events, 100, c.local);
    EXPECT_EQ(lines(), c.want);
  }
}

TEST_F(NavyArms, OnlyToldSinkingsCount) {
  feed({ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Warship, .tile = 5, .by = 2},
        ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Warship, .tile = 5, .by = 1},
        ev::UnitDestroyed{.owner = 2, .kind = sim::UnitKind::Warship, .tile = 5, .by = 1}});
  EXPECT_EQ(hud_.feed_state.warships_lost, 1u);
}

TEST_F(NavyArms, UnderFireIsToldEveryThirtySecondsPerShooter) {
  hud_.feed_state.message_log.emplace();
  for (f32 t = 0; t <= 60; t += 5) {
    feed({ev::ShipHit{.owner = 1, .unit = 4, .by = 2, .left = 500, .tile = 5}}, 100 + t);
    if (t == 10) feed({ev::ShipHit{.owner = 1, .unit = 4, .by = 3, .left = 500, .tile = 5}}, 100 + t);
  }
  EXPECT_EQ(counted(), (std::vector<std::pair<std::string, u32>>{
                           {"UNDER FIRE: Bern is shelling your warship off Zug \u00b7 50%", 3},
                           {"UNDER FIRE: Uri is shelling your warship off Zug \u00b7 50%", 1}}));
}

TEST_F(NavyArms, ABlockadeIsToldOncePerMinuteAndItsLiftAfterHalfAMinute) {
  struct Step {
    f32 now;
    bool lifted;     // else blockaded again
    u32 told_after;  // lines in the transcript after the step
  };
  struct Story {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Story> stories{
      {"lifted after 20 s: not told", {{100, false, 1}, {120, true, 1}}},
      {"lifted after 40 s: told", {{100, false, 1}, {140, true, 2}}},
      {"blockaded again within the minute, then after it", {{100, false, 1}, {150, false, 1}, {160, false, 2}}},
  };
  for (const Story& s : stories) {
    SCOPED_TRACE(s.name);
    hud_ = new_hud({}, {}, false);
    hud_.feed_state.message_log.emplace();
    for (const Step& step : s.steps) {
      if (step.lifted)
        feed({ev::BlockadeLifted{.owner = 1, .by = 2, .tile = 10}}, step.now);
      else
        feed({ev::PortBlockaded{.owner = 1, .by = 2, .tile = 10}}, step.now);
      EXPECT_EQ(hud_.feed_state.message_log->size(), step.told_after) << step.now;
    }
  }
}

TEST(CoastWords, WhoseShoreATileLiesOff) {
  // Columns: 0-1 Zug's land, 2-6 water, 7 Bern's land, 8 unowned land, 9 water.
  std::vector<std::string> rows{"..~~~~~..~", "..~~~~~..~", "..~~~~~..~"};
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(rows), 2);
  sim::testing::claim_rect(m, 1, 0, 0, 1, 2);
  sim::testing::claim_rect(m, 2, 7, 0, 7, 2);
  m.players[1].name = "Zug";
  m.players[2].name = "Bern";
  struct Row {
    const char* name;
    u32 tile;
    const char* want;
  };
  const Row cases[] = {
      {"Zug's land", 0, " off Zug"},
      {"unowned land beside a coast", 8, ""},
      {"water beside Zug", 12, " off Zug"},
      {"water beside Bern", 16, " off Bern"},
      {"water as far from both: the left way is searched first", 14, " off Zug"},
      {"water touching only unowned land", 19, ""},
      {"a tile off the grid", 30, ""},
  };
  for (const Row& r : cases) EXPECT_EQ(coast_owner_suffix(m, r.tile), r.want) << r.name;
}

TEST(CoastWords, OpenSeaFarFromAnyShoreGivesNothing) {
  std::vector<std::string> rows(100, std::string(100, '~'));
  rows[99][99] = '.';
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(rows), 1);
  sim::testing::claim_rect(m, 1, 99, 99, 99, 99);
  m.players[1].name = "Zug";
  EXPECT_EQ(coast_owner_suffix(m, 0), "");                      // 198 steps and thousands of tiles away
  EXPECT_EQ(coast_owner_suffix(m, 98 * 100 + 99), " off Zug");  // just above the shore
}

}  // namespace
}  // namespace wq::hud::navy_arms_test
