// What is on its way to a realm: the incoming threats list over staged
// matches, its warhead groups, its order and the boats after every other row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/tests/three_realms.h"
#include "wq_hud/warboard/threats.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::hud {
namespace {

constexpr u32 THREAT_NOW = 1000;

// A bomb of the kind flying at Bern's tile (x, 0) from `distance` tiles west
// of it, waiting `wait` ticks on its silo.
void bomb(sim::Match& m, u16 owner, sim::NukeKind kind, u32 x, f64 distance, u32 wait = 0) {
  sim::UnitData::Nuke n;
  n.kind = kind;
  n.target = x;
  n.target_owner = 1;
  n.x = x + 0.5 - distance;
  n.y = 0.5;
  n.launch_at = THREAT_NOW + wait;
  sim::testing::put_unit(m, owner, sim::UnitKind::Nuke, 5 * 300 + 150, n);
}

void boat(sim::Match& m, u16 owner, u16 target, usize steps, bool returning = false) {
  sim::UnitData::Transport t;
  t.path.assign(steps, 150);
  t.troops = 2500;
  t.target = target;
  t.landing = 301;
  t.returning = returning;
  sim::testing::put_unit(m, owner, sim::UnitKind::Transport, 150, t);
}

std::vector<std::string> threat_texts(const std::vector<ThreatRow>& rows) {
  std::vector<std::string> out;
  for (const ThreatRow& r : rows) out.push_back(r.text);
  return out;
}

sim::Match threat_match() {
  sim::Match m = test_support::three_named_realms();
  m.tick = THREAT_NOW;
  return m;
}

TEST(IncomingThreats, NothingAimedAtTheRealm) {
  sim::Match m = threat_match();
  bomb(m, 2, sim::NukeKind::Atom, 10, 100);
  std::get<sim::UnitData::Nuke>(m.units.back().data.value).target_owner = 3;
  boat(m, 2, 1, 10, true);    // going home
  boat(m, 1, 2, 10);          // its own boat
  m.space->satellite_aims.push_back({.due = THREAT_NOW + 20, .owner = 3, .victim = 1, .tile = 310});  // no path
  m.space->satellite_aims.push_back(
      {.due = THREAT_NOW + 20, .owner = 3, .victim = 1, .tile = 310, .fired = true, .path = {310}});
  EXPECT_TRUE(incoming_threats(m, 1).empty());
}

TEST(IncomingThreats, WarheadsLasersJamsAndBoats) {
  sim::Match m = threat_match();
  boat(m, 3, 1, 20);                                         // lands in 2 s, yet listed last
  bomb(m, 2, sim::NukeKind::Warhead, 40, 400);               // 20 ticks: 2 s
  bomb(m, 2, sim::NukeKind::Warhead, 20, 200);               // 10 ticks: 1 s, the first to land
  bomb(m, 2, sim::NukeKind::Atom, 10, 100, 250);             // waits 250 on its silo: 26 s
  bomb(m, 2, sim::NukeKind::Warhead, 60, 600);               // 30 ticks
  bomb(m, 3, sim::NukeKind::Warhead, 70, 100, 300);          // a lone warhead: 5 + 300 ticks
  bomb(m, 3, sim::NukeKind::Hydrogen, 80, 15);               // 1.5 ticks: 1 s
  m.space->beam_assignments.push_back({.due = THREAT_NOW + 15, .tile = 150, .owner = 2, .victim = 1});
  m.space->satellite_aims.push_back(
      {.due = THREAT_NOW + 12, .owner = 3, .victim = 1, .tile = 310, .path = {300, 301, 302, 303}});
  const std::vector<ThreatRow> rows = incoming_threats(m, 1);
  EXPECT_EQ(threat_texts(rows), (std::vector<std::string>{
                             "Hydrogen Bomb from Uri \u00b7 lands in 1s",
                             "3 Warheads from Zug \u00b7 first lands in 1s",
                             "Laser from Uri \u00b7 fires in 2s",
                             "Jam from Zug \u00b7 lands in 2s",
                             "Atom Bomb from Zug \u00b7 lands in 26s",
                             "Warhead from Uri \u00b7 lands in 31s",
                             "Landing boat from Uri \u00b7 2.5K \u00b7 lands in 2s",
                         }));
  ASSERT_EQ(rows.size(), 7u);
  // The group's place is its first warhead to land; the laser's the middle of its path.
  EXPECT_EQ(rows[1].x, 20.5f);
  EXPECT_EQ(rows[1].seconds, 1u);
  EXPECT_EQ(rows[2].x, 2.5f);
  EXPECT_EQ(rows[2].y, 1.5f);
  // A boat is placed at its landing.
  EXPECT_EQ(rows[6].x, 1.5f);
  EXPECT_EQ(rows[6].y, 1.5f);
}

TEST(IncomingThreats, WarheadsOfEqualSecondsKeepTheFirst) {
  sim::Match m = threat_match();
  bomb(m, 2, sim::NukeKind::Warhead, 30, 200);  // 10 ticks
  bomb(m, 2, sim::NukeKind::Warhead, 50, 190);  // 9.5 ticks: the same second
  const std::vector<ThreatRow> rows = incoming_threats(m, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "2 Warheads from Zug \u00b7 first lands in 1s");
  EXPECT_EQ(rows[0].x, 30.5f);
}

}  // namespace
}  // namespace wq::hud
