// The outsiders' arrival strength and research, and their schedule.
#include "wq_sim/outsiders/outsiders.h"

#include <gtest/gtest.h>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::drawn_realms;

u32 outsiders_bits(std::initializer_list<TechId> techs) {
  u32 out = 0;
  for (TechId t : techs) out |= u32{1} << static_cast<u32>(t);
  return out;
}

Match outsider_match(Strength strength, u32 arrival_ticks) {
  Match m = drawn_realms({"aabb"}, 3);
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = arrival_ticks, .strength = strength, .cast = {}, .walls = {}};
  m.players[3].outsider = true;
  return m;
}

TEST(OutsiderArrivals, ErasAreTheNearestMark) {
  struct Case {
    u32 tick;
    u32 era;
  };
  for (const Case c : {Case{0, 0}, Case{4500, 0}, Case{4501, 1}, Case{6000, 1}, Case{10'500, 2}, Case{50'000, 3}}) {
    EXPECT_EQ(outsider_era(c.tick), c.era) << c.tick;
  }
}

TEST(OutsiderArrivals, ArrivalTroopsFollowTheStrongestRealmOrTheBrutalLadder) {
  Match m = outsider_match(Strength::Scaled, 6000);
  m.players[1].troops = 0.0;
  m.players[2].troops = 0.0;
  m.players[3].troops = 1e9;  // an outsider never counts
  EXPECT_EQ(outsider_arrival_troops(m, 6000), 10000.0);
  EXPECT_EQ(outsider_tech_bits(m, 6000), 0u);
  m.players[1].troops = 20'000.0;
  m.players[2].troops = 30'000.0;
  m.players[2].surrendered_at = 5;  // passed over
  m.settings.difficulty = Difficulty::Hard;
  EXPECT_EQ(strongest_realm(m), 1);
  EXPECT_DOUBLE_EQ(outsider_arrival_troops(m, 6000), 20'000.0 * 2.5 * 1.25);
  m.players[2].kind = RealmKind::Tribe;
  m.players[2].surrendered_at.reset();
  EXPECT_EQ(strongest_realm(m), 1);  // a tribe neither
  m.realm_rules.resize(4);
  m.realm_rules[1].research = outsiders_bits({TechId::Rocketry, TechId::Heritage});
  EXPECT_EQ(outsider_tech_bits(m, 6000), outsiders_bits({TechId::Rocketry}));

  // Brutal: the scaled figure doubled at 3000, else × 1.5, against the era's floor.
  m.players[1].troops = 2'000'000.0;
  m.settings.difficulty = Difficulty::Medium;
  struct Case {
    u32 arrival_ticks;
    u32 tick;
    f64 troops;
  };
  const Case cases[] = {
      {3000, 4500, 2'000'000.0 * 2.5 * 2.0},  // 10,000,000 over the floor of 4,900,000
      {6000, 4500, 2'000'000.0 * 2.5 * 1.5},
      {6000, 9000, 3'600'000.0 * 3.5},
  };
  for (const Case& c : cases) {
    m.settings.outsiders = Outsiders{.arrival_ticks = c.arrival_ticks, .strength = Strength::Brutal, .cast = {}, .walls = {}};
    EXPECT_DOUBLE_EQ(outsider_arrival_troops(m, c.tick), c.troops) << c.arrival_ticks << " " << c.tick;
  }
  m.players[1].troops = 0.0;
  EXPECT_DOUBLE_EQ(outsider_arrival_troops(m, 4500), 4'900'000.0);
  m.settings.outsiders.reset();
  EXPECT_EQ(outsider_arrival_troops(m, 4500), 0.0);
}

TEST(OutsiderArrivals, BrutalResearchClimbsTheTiersByEra) {
  Match m = outsider_match(Strength::Brutal, 6000);
  const u32 tier1 = outsiders_bits({TechId::Enrichment, TechId::Rocketry, TechId::Aviation, TechId::Logistics, TechId::Engineering});
  const u32 tier2 = outsiders_bits({TechId::Thermonuclear, TechId::Satellites, TechId::AntiSatellite, TechId::JetAge, TechId::Fortification});
  const u32 tier3 = outsiders_bits({TechId::Mirv, TechId::LaserSatellite, TechId::Propaganda, TechId::Wanderburg});
  EXPECT_EQ(outsider_tech_bits(m, 4500), tier1);
  EXPECT_EQ(outsider_tech_bits(m, 6000), tier1 | tier2 | outsiders_bits({TechId::Mirv, TechId::LaserSatellite}));
  EXPECT_EQ(outsider_tech_bits(m, 9000), tier1 | tier2 | tier3);
}

TEST(OutsiderArrivals, TheScheduleNamesTheNextArrivalsAndTheLandWinTick) {
  Match m = outsider_match(Strength::Scaled, 6000);
  EXPECT_FALSE(next_outsider_arrival(m));
  EXPECT_FALSE(land_win_tick(m));
  Realm second = m.players[3];
  second.id = 4;
  m.players.push_back(second);
  m.modes->outsider_state = {LiveOutsider{.realm = 3, .arrival_tick = 6000},
                      LiveOutsider{.realm = 4, .arrival_tick = 9000},
                      LiveOutsider{.realm = 3, .arrival_tick = 9000}};
  m.modes->outsider_state[0].target = 2;
  m.players[3].alive = false;
  m.players[4].alive = false;
  EXPECT_EQ(next_outsider_arrival(m), (std::pair<u32, std::vector<u16>>{6000, {3}}));
  m.players[3].alive = true;
  // Every record due at that tick, an arrived one too.
  EXPECT_EQ(next_outsider_arrival(m), (std::pair<u32, std::vector<u16>>{9000, {4, 3}}));
  m.players[4].alive = true;
  EXPECT_FALSE(next_outsider_arrival(m));
  // One that came and was beaten is not due again.
  m.players[4].alive = false;
  m.modes->outsider_state[1].arrived = true;
  EXPECT_FALSE(next_outsider_arrival(m));
  m.players[4].alive = true;
  EXPECT_EQ(land_win_tick(m), 10'800u);
  EXPECT_EQ(outsider_target_of(m, 3), 2);
  EXPECT_FALSE(outsider_target_of(m, 4));
  EXPECT_FALSE(outsider_target_of(m, 1));
  // A realm's record is the first that names it, not the one at its index.
  EXPECT_EQ(outsider_entry_of(m, 3), &m.modes->outsider_state[0]);
  EXPECT_EQ(outsider_entry_of(m, 4), &m.modes->outsider_state[1]);
  EXPECT_EQ(outsider_entry_of(m, 1), nullptr);
  m.settings.mode = Mode::Classic;
  EXPECT_FALSE(land_win_tick(m));
}

TEST(OutsiderArrivals, TheLastFallenRealmIsTheLatestFall) {
  struct Case {
    const char* name;
    std::vector<OutsiderEvent> fallen;
    std::optional<u16> last;
  };
  const Case cases[] = {
      {"no realm fell", {}, std::nullopt},
      {"one fall", {{.tick = 40, .tiles = 9, .realm = 2}}, 2},
      {"the later tick, though listed first and smaller",
       {{.tick = 90, .tiles = 1, .realm = 4}, {.tick = 40, .tiles = 500, .realm = 2}},
       4},
      {"two in one tick: the one that held more tiles at its start",
       {{.tick = 70, .tiles = 30, .realm = 1}, {.tick = 70, .tiles = 120, .realm = 5}},
       5},
      {"two in one tick with equal tiles: the lower id",
       {{.tick = 70, .tiles = 30, .realm = 6}, {.tick = 70, .tiles = 30, .realm = 3}},
       3},
      {"one without a recorded count loses the tie on its tick",
       {{.tick = 70, .tiles = 0, .realm = 1}, {.tick = 70, .tiles = 2, .realm = 7}, {.tick = 12, .tiles = 900, .realm = 2}},
       7},
  };
  for (const Case& c : cases) {
    Match m = outsider_match(Strength::Scaled, 6000);
    m.modes->outsider_events = c.fallen;
    EXPECT_EQ(last_fallen_realm(m), c.last) << c.name;
  }
}

}  // namespace
}  // namespace wq::sim
