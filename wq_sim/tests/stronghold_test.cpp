// Strongholds: the Gotthard's siege, warnings and guns, the Bunker's ground,
// bomb hits, the Beachhead Camps' trial, and the flag mode's Wardens and Pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_sim/endgame.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::claim_rect;
using testing::collect;

// Realm 2 holds the west half of a 120 x 100 plain with a Gotthard at (30, 50);
// realms 1 and 3 hold the east.
struct Keeps : ::testing::Test {
  Match m = testing::war_match(testing::open_map(120, 100), 3);
  u32 gotthard = 0;

  void SetUp() override {
    claim_rect(m, 2, 0, 0, 59, 99);
    claim_rect(m, 1, 60, 0, 119, 49);
    claim_rect(m, 3, 60, 50, 119, 99);
    raise_stronghold(m, 2, KeepKind::Gotthard, at(m, 30, 50));
    gotthard = static_cast<u32>(m.units.size() - 1);
    m.events.clear();
  }

  // An attack of `attacker` on realm 2 whose front is the given tiles.
  AttackState& attack(u16 attacker, std::initializer_list<u32> front, f64 troops) {
    AttackState q;
    q.id = static_cast<u32>(m.attacks.size() + 1);
    q.attacker = attacker;
    q.target = 2;
    q.troops = troops;
    for (u32 t : front) q.front.insert(t);
    m.attacks.push_back(std::move(q));
    return m.attacks.back();
  }

  f64 defenders() const { return stronghold_defenders(m, {.radius = 40.0, .min_tiles = 300.0}, 2, at(m, 30, 50)); }
  const UnitData::Stronghold& keep() const { return *m.units[gotthard].data.get_if<UnitData::Stronghold>(); }

  void run_until(u32 last) {
    while (m.tick < last) {
      m.tick += 1;
      m.events.clear();
      stronghold_step(m);
    }
  }
};

TEST_F(Keeps, RaisedOnlyOnAnOwnEmptyTile) {
  EXPECT_TRUE(stronghold_at_tile_is_active(m, at(m, 30, 50)));
  raise_stronghold(m, 2, KeepKind::Bunker, at(m, 30, 50));  // taken by the Gotthard
  raise_stronghold(m, 2, KeepKind::Bunker, at(m, 70, 50));  // realm 3's
  EXPECT_TRUE(m.events.empty());
  raise_stronghold(m, 3, KeepKind::Bunker, at(m, 70, 50));
  EXPECT_EQ(collect<events::StrongholdRaised>(m),
            (std::vector<events::StrongholdRaised>{
                {.owner = 3, .keep = KeepKind::Bunker, .tile = at(m, 70, 50), .unit = gotthard + 1}}));
  // A Pass is never a realm's stronghold.
  raise_pass(m, 1, at(m, 80, 10));
  EXPECT_EQ(stronghold_of(m, 2), gotthard);
  EXPECT_FALSE(stronghold_of(m, 1));
  EXPECT_FALSE(stronghold_view(m, gotthard + 1));  // a Bunker has no siege
  EXPECT_TRUE(stronghold_view(m, gotthard + 2));
  EXPECT_FALSE(stronghold_view_at(m, gotthard + 2));
}

TEST_F(Keeps, TheSiegeGainsAtTwiceTheDefendersAndEbbsBelow) {
  AttackState& q = attack(1, {at(m, 60, 50)}, 0.0);
  struct Case {
    f64 odds;
    u32 before, after;
  };
  for (const Case c : {Case{2.0, 0, 10}, Case{1.99, 20, 15}, Case{1.99, 3, 0}, Case{2.0, 595, 600}}) {
    q.troops = c.odds * defenders();
    m.units[gotthard].data.get_if<UnitData::Stronghold>()->siege = c.before;
    m.tick = 10;
    const auto step = stronghold_siege_step(m, gotthard);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->old_siege, c.before);
    EXPECT_EQ(step->new_siege, c.after) << c.odds << " from " << c.before;
    m.tick = 11;
    EXPECT_FALSE(stronghold_siege_step(m, gotthard));
  }
}

TEST_F(Keeps, BesiegersCountTheirFrontInTheRingAndSortByRealm) {
  // No besiegers: the sum in realm order starts from −0 and stays there, and
  // the siege ebbs.
  const auto unbesieged = stronghold_view(m, gotthard);
  ASSERT_TRUE(unbesieged);
  EXPECT_TRUE(unbesieged->besiegers.empty());
  EXPECT_TRUE(std::signbit(unbesieged->besieging_troops)) << unbesieged->besieging_troops;
  m.units[gotthard].data.get_if<UnitData::Stronghold>()->siege = 20;
  m.tick = 10;
  const auto ebb = stronghold_siege_step(m, gotthard);
  ASSERT_TRUE(ebb);
  EXPECT_EQ(ebb->new_siege, 15u);
  m.units[gotthard].data.get_if<UnitData::Stronghold>()->siege = 0;
  m.tick = 0;

  // Realm 3's front: one tile of two in the ring. Realm 1 counts twice over.
  attack(3, {at(m, 60, 60), at(m, 100, 90)}, 1000.0);
  attack(1, {at(m, 60, 40)}, 300.0);
  attack(1, {at(m, 60, 45)}, 200.0);
  attack(1, {at(m, 100, 10)}, 5000.0);  // out of the ring
  const auto view = stronghold_view(m, gotthard);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->besiegers, (std::vector<std::pair<u16, f64>>{{1, 500.0}, {3, 500.0}}));
  EXPECT_EQ(view->besieging_troops, 1000.0);
  EXPECT_EQ(view->warnings, (std::vector<u32>{300, 100}));
  EXPECT_EQ(view->siege_needed, 600u);
}

TEST_F(Keeps, ALongSiegeWarnsThriceAndTakesTheGotthard) {
  attack(3, {at(m, 60, 50)}, 1000.0 * defenders());
  attack(1, {at(m, 60, 49)}, 10.0 * defenders());
  std::vector<u32> warned;
  std::optional<events::StrongholdFell> fell;
  while (m.tick < 600 && !fell) {
    run_until(m.tick + 1);
    for (const auto& w : collect<events::GotthardBesieged>(m)) warned.push_back(w.left);
    if (const auto f = collect<events::StrongholdFell>(m); !f.empty()) fell = f[0];
  }
  EXPECT_EQ(warned, (std::vector<u32>{600, 300, 100}));
  ASSERT_TRUE(fell);
  EXPECT_EQ(m.tick, 600u);
  EXPECT_EQ(fell->by, 3);  // the besieger with the most troops
  EXPECT_EQ(fell->why, KeepFallCause{KeepFallCause::Siege{}});
  EXPECT_FALSE(m.units[gotthard].alive);
  EXPECT_EQ(m.tile_unit[at(m, 30, 50)], 0u);
}

TEST_F(Keeps, ASiegeThatEbbsAwayWarnsAgain) {
  AttackState& q = attack(3, {at(m, 60, 50)}, 1000.0 * defenders());
  run_until(10);
  EXPECT_EQ(collect<events::GotthardBesieged>(m).size(), 1u);
  q.finished = true;
  run_until(30);
  EXPECT_EQ(keep().siege, 0u);
  EXPECT_EQ(keep().told, 0u);
  q.finished = false;
  run_until(40);
  EXPECT_EQ(collect<events::GotthardBesieged>(m).size(), 1u);
}

TEST_F(Keeps, GunsFireWithinFortyTilesAtAttacksOfOneTroopOrMore) {
  // (70, 50) is 40 tiles from the Gotthard; (70, 51) is 40.01.
  attack(1, {at(m, 70, 51)}, 5000.0);
  attack(3, {at(m, 70, 50), at(m, 80, 50)}, 1000.0);
  attack(3, {at(m, 62, 50)}, 0.9);
  m.units[gotthard].data.get_if<UnitData::Stronghold>()->next_shell = 500;
  m.tick = 7;
  stronghold_step(m);
  EXPECT_TRUE(m.events.empty());  // neither a volley tick nor the shell's
  m.tick = 10;
  stronghold_step(m);
  const auto fired = collect<events::StrongholdFired>(m);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].owner, 2);
  EXPECT_EQ(fired[0].from, at(m, 30, 50));
  EXPECT_EQ(fired[0].gun, GunKind::MachineGun);
  EXPECT_EQ(fired[0].attacker, 3);
  EXPECT_EQ(fired[0].attack, 2u);
  EXPECT_EQ(fired[0].at, at(m, 70, 50));
  EXPECT_DOUBLE_EQ(fired[0].killed, 5.0);
  EXPECT_DOUBLE_EQ(m.attacks[1].troops, 995.0);
  EXPECT_EQ(m.attacks[0].troops, 5000.0);
}

TEST_F(Keeps, TheArtilleryFiresAtOnceWhenAnAttackComesInRangeThenEveryHundredTicks) {
  attack(1, {at(m, 100, 20)}, 2000.0);
  attack(3, {at(m, 70, 50)}, 1000.0);
  m.attacks[1].finished = true;
  run_until(205);
  EXPECT_EQ(keep().next_shell, 0u);  // nothing came in range
  m.attacks[1].finished = false;
  m.attacks[0].front = {at(m, 65, 50)};  // now both are in range; realm 1's is the stronger
  run_until(206);
  auto fired = collect<events::StrongholdFired>(m);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].gun, GunKind::Artillery);
  EXPECT_EQ(fired[0].attacker, 1);
  EXPECT_DOUBLE_EQ(fired[0].killed, 60.0);
  EXPECT_EQ(keep().next_shell, 306u);
  u32 shells = 0;
  while (m.tick < 306) {
    run_until(m.tick + 1);
    for (const auto& f : collect<events::StrongholdFired>(m)) shells += f.gun == GunKind::Artillery ? 1 : 0;
  }
  EXPECT_EQ(shells, 1u);
  EXPECT_EQ(m.tick, 306u);
}

TEST_F(Keeps, HitsByBlow) {
  struct Case {
    KeepBlow blow;
    bool falls;
    std::vector<u32> left;
  };
  const std::vector<Case> cases{
      {KeepBlow::Bomb{NukeKind::Atom}, false, {1}},
      {KeepBlow::Bomb{NukeKind::Hydrogen}, true, {}},
      {KeepBlow::Bomb{NukeKind::Warhead}, true, {}},
      {KeepBlow::Bomb{NukeKind::Mirv}, false, {}},
      {KeepBlow::AirStrike{}, false, {1}},
  };
  for (const Case& c : cases) {
    Match fresh = m;
    fresh.events.clear();
    EXPECT_EQ(hit_stronghold(fresh, gotthard, 1, c.blow), c.falls);
    EXPECT_EQ(fresh.units[gotthard].alive, !c.falls);
    std::vector<u32> left;
    for (const auto& h : collect<events::StrongholdHit>(fresh)) left.push_back(h.left);
    EXPECT_EQ(left, c.left);
  }
  // An atom leaves it one hit; an air strike then takes it.
  hit_stronghold(m, gotthard, 1, KeepBlow::Bomb{NukeKind::Atom});
  EXPECT_TRUE(hit_stronghold(m, gotthard, 3, KeepBlow::AirStrike{}));
  EXPECT_EQ(collect<events::StrongholdFell>(m).back().why, KeepFallCause{KeepFallCause::AirStrike{}});
  // A Pass takes no hits.
  const u32 pass = raise_pass(m, 1, at(m, 80, 10));
  EXPECT_FALSE(hit_stronghold(m, pass, 3, KeepBlow::Bomb{NukeKind::Hydrogen}));
  EXPECT_TRUE(m.units[pass].alive);
}

TEST_F(Keeps, ATakenTileTakesTheKeepAndADeadRealmLosesIt) {
  tile_owner_change(m, at(m, 30, 50), 1);
  EXPECT_FALSE(m.units[gotthard].alive);
  EXPECT_EQ(collect<events::StrongholdFell>(m),
            (std::vector<events::StrongholdFell>{{.owner = 2,
                                                  .keep = KeepKind::Gotthard,
                                                  .tile = at(m, 30, 50),
                                                  .by = 1,
                                                  .why = KeepFallCause::Lost{}}}));
  m.events.clear();
  remove_stronghold(m, gotthard, 3, 5);  // already fallen
  EXPECT_TRUE(m.events.empty());
}

TEST_F(Keeps, ABunkerStandsWhileItsOwnerHoldsGroundAroundIt) {
  // A Bunker of realm 1 on (62, 10): realm 1 keeps (63, 10) within 5 tiles.
  claim_rect(m, 2, 57, 5, 61, 15);
  claim_rect(m, 3, 62, 11, 67, 15);
  claim_rect(m, 3, 62, 5, 67, 9);
  claim_rect(m, 3, 64, 10, 67, 10);
  raise_stronghold(m, 1, KeepKind::Bunker, at(m, 62, 10));
  const u32 bunker = static_cast<u32>(m.units.size() - 1);
  run_until(1);
  EXPECT_TRUE(m.units[bunker].alive);
  tile_owner_change(m, at(m, 63, 10), 2);
  run_until(2);
  EXPECT_FALSE(m.units[bunker].alive);
  // Realm 3 holds 44 tiles of the disk, realm 2 36.
  const auto fell = collect<events::StrongholdFell>(m);
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_EQ(fell[0].by, 3);
  EXPECT_EQ(fell[0].why, KeepFallCause{KeepFallCause::Overrun{}});
}

TEST(DiskTally, CountsOtherRealmsAndTiesGoToTheLowerRealm) {
  Match m = testing::war_match(testing::open_map(20, 20), 3);
  const u32 centre = at(m, 10, 10);
  claim_rect(m, 2, 8, 10, 9, 10);
  claim_rect(m, 3, 11, 10, 12, 10);
  claim_rect(m, 1, 10, 10, 10, 10);
  const DiskTally tally = tally_tiles_in_disk(m, centre, 5, 1);
  EXPECT_FALSE(tally.found_own);  // the centre alone does not count
  EXPECT_EQ(tally.counts, (std::vector<u32>{0, 0, 2, 2}));
  EXPECT_EQ(count_own_tiles_in_disk(m, centre, 5, 1), 1u);
  // The disk is dx² + dy² <= r²: (14, 13) is in, (14, 14) is not.
  claim_rect(m, 1, 14, 13, 14, 13);
  EXPECT_TRUE(tally_tiles_in_disk(m, centre, 5, 1).found_own);
  Match n = testing::war_match(testing::open_map(20, 20), 1);
  claim_rect(n, 1, 14, 14, 14, 14);
  EXPECT_FALSE(tally_tiles_in_disk(n, centre, 5, 1).found_own);
  // A Bunker with nobody's land around it falls to nobody.
  raise_stronghold(n, 1, KeepKind::Bunker, at(n, 14, 14));
  claim_rect(n, 1, 2, 2, 2, 2);
  n.tick = 1;
  stronghold_step(n);
  EXPECT_EQ(collect<events::StrongholdFell>(n).at(0).by, 0);
}

// ---------------------------------------------------------------- camps

struct Camps : ::testing::Test {
  Match m = testing::war_match(testing::open_map(40, 20), 2);
  void SetUp() override {
    m.settings.cultures = true;
    m.players[1].culture = Culture::Greece;
    claim_rect(m, 1, 0, 0, 19, 19);
    claim_rect(m, 2, 20, 0, 39, 19);
    m.tick = 100;
  }
  void run_to(u32 tick) {
    m.tick = tick;
    m.events.clear();
    camp_trials_step(m);
  }
};

TEST_F(Camps, RaisedOnlyForAGreekRealmOnItsOwnEmptyTile) {
  struct Case {
    const char* what;
    void (*change)(Match&);
  };
  const std::vector<Case> cases{
      {"cultures off", [](Match& x) { x.settings.cultures = false; }},
      {"not Greek", [](Match& x) { x.players[1].culture = Culture::Poland; }},
      {"Defense Posts off", [](Match& x) { x.settings.disabled.push_back(UnitKind::DefensePost); }},
      {"the tile is taken", [](Match& x) { testing::put_post(x, 1, at(x, 5, 5)); }},
  };
  for (const Case& c : cases) {
    Match x = m;
    c.change(x);
    const usize units = x.units.size();
    raise_camp(x, 1, at(x, 5, 5));
    EXPECT_EQ(x.units.size(), units) << c.what;
    EXPECT_TRUE(x.beachhead_camps.empty()) << c.what;
  }
  raise_camp(m, 1, at(m, 25, 5));  // realm 2's tile
  EXPECT_TRUE(m.beachhead_camps.empty());
}

TEST_F(Camps, AHeldCampStaysAndACapturedOneGoes) {
  raise_camp(m, 1, at(m, 5, 5));
  raise_camp(m, 1, at(m, 6, 5));
  ASSERT_EQ(m.beachhead_camps.size(), 2u);
  EXPECT_EQ(m.beachhead_camps[0].ends, 700u);
  EXPECT_EQ(trial_camp_of(m, 1)->tile, at(m, 6, 5));
  EXPECT_EQ(collect<events::CampRaised>(m).size(), 2u);
  // The second camp's post passes to realm 2, its tile stays realm 1's.
  m.units[1].owner = 2;
  run_to(699);
  EXPECT_EQ(m.beachhead_camps.size(), 2u);
  run_to(700);
  EXPECT_TRUE(m.beachhead_camps.empty());
  EXPECT_EQ(collect<events::CampEnded>(m),
            (std::vector<events::CampEnded>{{.owner = 1, .tile = at(m, 5, 5), .kept = true},
                                            {.owner = 1, .tile = at(m, 6, 5), .kept = false}}));
  EXPECT_TRUE(m.units[0].alive);
  EXPECT_FALSE(m.units[1].alive);
  EXPECT_EQ(m.tile_unit[at(m, 6, 5)], 0u);
  EXPECT_FALSE(trial_camp_of(m, 0));
}

// ---------------------------------------------------------------- the flag Pass

// Realm 1 west, realm 2 east; the flag in the middle of free land.
struct Flag : ::testing::Test {
  Match m = testing::war_match(testing::open_map(120, 60), 2);
  WardensPlaced placed;
  void SetUp() override {
    m.settings.mode = Mode::CaptureTheFlag;
    claim_rect(m, 1, 0, 0, 49, 59);
    claim_rect(m, 2, 70, 0, 119, 59);
    placed = place_flag_wardens(m, at(m, 60, 30));
  }
  u32 flag_tile() const { return at(m, 60, 30); }
  void tick_clocks() {
    m.tick += 1;
    m.events.clear();
    pass_clock(m);
    flag_clock(m);
  }
};

TEST_F(Flag, TheWardensHoldThePassOnTheirLand) {
  ASSERT_TRUE(placed.placed);
  EXPECT_EQ(placed.wardens, 3);
  const Realm& w = m.players[3];
  EXPECT_EQ(w.name, "Wardens");
  EXPECT_EQ(w.kind, RealmKind::Tribe);
  EXPECT_EQ(w.troops, 400'000.0);
  EXPECT_EQ(w.start, flag_tile());
  EXPECT_TRUE(is_wardens(m, 3));
  EXPECT_FALSE(is_wardens(m, 2));
  EXPECT_EQ(m.flag->wardens, 3);
  EXPECT_EQ(m.units[placed.pass].owner, 3);
  EXPECT_TRUE(stronghold_at_tile_is_active(m, flag_tile()));
  // The land within 6.0 tiles: (66, 30) is in, (65, 34) (6.4) is not.
  EXPECT_EQ(m.tile_owner[at(m, 66, 30)], 3);
  EXPECT_EQ(m.tile_owner[at(m, 65, 34)], 0);
  EXPECT_EQ(w.tiles, 113u);
  EXPECT_TRUE(holds_flag(m, 3));
  EXPECT_FALSE(holds_flag(m, 0));
  // Only the two players contend (with realm 0): the target is 3000.
  EXPECT_EQ(flag_hold_target(m), 3000u);
  EXPECT_EQ(eligible_realms(m), (std::vector<u16>{1, 2}));
}

TEST_F(Flag, TheWardensStopAtOwnedWaterAndWildLand) {
  Match x = testing::war_match(testing::map_from_rows({
                                   "..........",
                                   "....~.....",
                                   "..........",
                                   "..........",
                               }),
                               1);
  claim_rect(x, 1, 0, 0, 1, 3);
  x.scenario_state = ScenarioState{};
  x.scenario_state->wild.push_back({.x = 9, .y = 0, .radius = 0});
  const Match before = x;
  ASSERT_TRUE(place_flag_wardens(x, at(x, 4, 2)).placed);
  EXPECT_EQ(x.tile_owner[at(x, 4, 1)], 0);  // water
  EXPECT_EQ(x.tile_owner[at(x, 1, 2)], 1);  // realm 1's
  EXPECT_EQ(x.tile_owner[at(x, 2, 2)], 2);  // free and within 6
  EXPECT_EQ(x.tile_owner[at(x, 9, 0)], 0);  // in the wild circle
  EXPECT_EQ(x.tile_owner[at(x, 9, 1)], 2);
  // The Wardens' land is the free land near the flag, every tile of it.
  std::vector<u32> wardens_land;
  for (u32 t = 0; t < x.map->tile_count(); ++t) {
    if (x.tile_owner[t] == 2) wardens_land.push_back(t);
  }
  std::vector<u32> region = free_region_near(before, at(x, 4, 2));
  std::sort(region.begin(), region.end());
  EXPECT_EQ(wardens_land, region);
  struct Case {
    const char* what;
    u32 x, y;
  };
  for (const Case c : {Case{"water", 4, 1}, Case{"owned", 0, 0}, Case{"wild", 9, 0}, Case{"off the map", 10, 3}}) {
    Match y = before;
    EXPECT_FALSE(place_flag_wardens(y, at(y, c.x, c.y)).placed) << c.what;
    EXPECT_EQ(y.players.size(), before.players.size()) << c.what;
    EXPECT_FALSE(y.flag) << c.what;
  }
  Match again = x;
  EXPECT_FALSE(place_flag_wardens(again, at(again, 8, 3)).placed);  // a flag stands already
  EXPECT_EQ(again.players.size(), x.players.size());
}

TEST_F(Flag, ATwoToOneSiegeOfTwoHundredTicksHandsThePassOver) {
  AttackState q;
  q.id = 1;
  q.attacker = 2;
  q.target = 3;
  q.front = {at(m, 67, 30)};
  q.troops = 2.0 * stronghold_defenders(m, {.radius = 12.0, .min_tiles = 100.0}, 3, flag_tile());
  m.attacks.push_back(q);
  std::vector<std::string_view> seen;
  while (m.tick < 200) {
    tick_clocks();
    for (const Event& e : m.events) seen.push_back(e.name());
  }
  EXPECT_EQ(seen, (std::vector<std::string_view>{"PassSiegeStarted", "PassTaken"}));
  EXPECT_EQ(m.tile_owner[flag_tile()], 2);
  EXPECT_EQ(m.units[placed.pass].owner, 2);
  EXPECT_EQ(m.units[placed.pass].data.get_if<UnitData::Stronghold>()->siege, 0u);
  EXPECT_TRUE(m.units[placed.pass].alive);
  // The Wardens gained no flag time.
  EXPECT_EQ(flag_held_ticks(m, 3), 0u);
}

TEST_F(Flag, HeldTicksCountWithoutASiegeAndThreeThousandWin) {
  tile_owner_change(m, flag_tile(), 1);
  EXPECT_EQ(collect<events::PassTaken>(m),
            (std::vector<events::PassTaken>{{.keep = flag_tile(), .from = 3, .to = 1}}));
  auto& keep = *m.units[placed.pass].data.get_if<UnitData::Stronghold>();
  keep.siege = 5;  // a siege ebbing away still stops the clock
  for (int i = 0; i < 9; ++i) tick_clocks();
  EXPECT_EQ(flag_held_ticks(m, 1), 0u);
  tick_clocks();
  EXPECT_EQ(keep.siege, 0u);
  EXPECT_EQ(collect<events::PassSiegeBroken>(m).size(), 1u);
  EXPECT_EQ(flag_held_ticks(m, 1), 1u);
  while (!m.winner && m.tick < 5000) tick_clocks();
  EXPECT_EQ(m.winner, 1);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Flag));
  EXPECT_EQ(flag_held_ticks(m, 1), 3000u);
  EXPECT_EQ(m.tick, 3009u);
  EXPECT_EQ(collect<events::GameOver>(m).size(), 1u);
  EXPECT_EQ(flag_leader(m), 1);
  EXPECT_EQ(match_leader(m), 1);
}

// The holder gains flag time while it is alive, whatever its seat says; a
// holder whose alive mark is cleared gains none.
TEST_F(Flag, HeldTimeGoesToALiveHolder) {
  tile_owner_change(m, flag_tile(), 1);
  const Match held = m;
  const struct {
    const char* what;
    bool seated;
    bool alive;
    u32 ticks;
  } cases[] = {
      {"seated and alive", true, true, 1},
      {"seated, its alive mark cleared", true, false, 0},
      {"out of its seat, still alive", false, true, 1},
  };
  for (const auto& c : cases) {
    Match x = held;
    x.players[1].seated = c.seated;
    x.players[1].alive = c.alive;
    x.tick += 1;
    pass_clock(x);
    EXPECT_EQ(flag_held_ticks(x, 1), c.ticks) << c.what;
  }
}

TEST_F(Flag, LeaderAndHoldLevel) {
  // Nobody has held the flag: the realm with the most land leads.
  claim_rect(m, 2, 50, 0, 52, 0);
  EXPECT_EQ(flag_leader(m), 2);
  EXPECT_EQ(flag_held_sorted(m), (std::vector<std::pair<u16, u32>>{}));
  tile_owner_change(m, flag_tile(), 1);
  m.flag->held = {{1, 2250}, {2, 2250}};
  EXPECT_EQ(flag_held_sorted(m), (std::vector<std::pair<u16, u32>>{{1, 2250}, {2, 2250}}));
  struct Case {
    Difficulty difficulty;
    u32 held;
    u8 level;
  };
  for (const Case c : {Case{Difficulty::Easy, 2250, 1}, Case{Difficulty::Medium, 2250, 1},
                       Case{Difficulty::Medium, 2400, 2}, Case{Difficulty::Easy, 2099, 0}}) {
    m.settings.difficulty = c.difficulty;
    m.flag->held[1] = c.held;
    EXPECT_EQ(flag_hold_level(m), c.level) << c.held;
  }
  m.players[1].surrendered_at = 5;
  EXPECT_EQ(flag_held_sorted(m), (std::vector<std::pair<u16, u32>>{{2, 2250}}));
}

// The nation bots read whether the Pass is under siege: any siege progress
// counts, even one ebbing away; a fallen Pass or a match without a flag is none.
TEST_F(Flag, ThePassIsBesiegedWhileItsSiegeRuns) {
  EXPECT_FALSE(flag_pass_besieged(m));
  auto& keep = *m.units[placed.pass].data.get_if<UnitData::Stronghold>();
  keep.siege = 5;
  EXPECT_TRUE(flag_pass_besieged(m));
  // A siege that begins in the clocks.
  keep.siege = 0;
  AttackState q;
  q.id = 1;
  q.attacker = 2;
  q.target = 3;
  q.front = {at(m, 67, 30)};
  q.troops = 2.0 * stronghold_defenders(m, {.radius = 12.0, .min_tiles = 100.0}, 3, flag_tile());
  m.attacks.push_back(q);
  while (collect<events::PassSiegeStarted>(m).empty() && m.tick < 20) {
    EXPECT_FALSE(flag_pass_besieged(m));
    tick_clocks();
  }
  EXPECT_TRUE(flag_pass_besieged(m));
  Match fallen = m;
  fallen.units[placed.pass].alive = false;
  EXPECT_FALSE(flag_pass_besieged(fallen));
  Match no_flag = testing::war_match(testing::open_map(120, 60), 2);
  EXPECT_FALSE(flag_pass_besieged(no_flag));
}

TEST(FlagTarget, FiveContendersRaiseIt) {
  Match m = testing::war_match(testing::open_map(40, 20), 4);
  m.players.push_back(m.players[1]);
  m.players.back().kind = RealmKind::Tribe;
  EXPECT_EQ(contender_count(m), 4u);  // realm 0 is a tribe record
  m.players[0].kind = RealmKind::Player;
  EXPECT_EQ(flag_hold_target(m), 3600u);
}

}  // namespace
}  // namespace wq::sim
