// The air war: hangars rebuilding and launching wings, the jobs wings take,
// fights between wings, grounding, the air balance over fronts, contested
// airports, sweeps, the air focus and the `AirStance` order.

#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"

#include <cmath>

#include <gtest/gtest.h>

#include "wq_sim/air/common.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::collect;
using testing::grant;
using testing::put_structure;
using testing::rng_uniform;

// Realm 1 holds columns 0-99, realm 2 columns 100-199 of a 200 × 60 plain; each
// has an Airport 40 columns from the border. Realm 3 has no land.
struct Air : ::testing::Test {
  Match m = testing::arms_match(200, 60, 3);
  u32 home1 = 0, home2 = 0;

  void SetUp() override {
    claim_rect(m, 1, 0, 0, 99, 59);
    claim_rect(m, 2, 100, 0, 199, 59);
    home1 = at(m, 60, 30);
    home2 = at(m, 140, 30);
    put_structure(m, 1, UnitKind::Airport, home1);
    put_structure(m, 2, UnitKind::Airport, home2);
  }

  u32 wing(u16 owner, f64 x, f64 y, u32 planes = WING_PLANES, FighterJob job = FighterJob::Patrol{}) {
    const u32 home = owner == 1 ? home1 : home2;
    return testing::put_unit(m, owner, UnitKind::Fighter, at(m, static_cast<u32>(x), static_cast<u32>(y)),
                             UnitData::Fighter{.home = home, .x = x, .y = y, .planes = planes, .fuel = WING_FUEL,
                                               .job = job, .tx = x, .ty = y});
  }
  const UnitData::Fighter& fighter(u32 slot) const { return *m.units[slot].data.get_if<UnitData::Fighter>(); }

  // Runs the stage on the next tick.
  void tick() {
    m.tick += 1;
    m.events.clear();
    fighters_stage(m);
  }

  // A running attack of 1 on 2 along the border, rows 20-39.
  void attack_across() {
    TileSet front;
    for (u32 y = 20; y < 40; ++y) front.insert(at(m, 100, y));
    m.attacks.push_back(attack_record(1, 1, 2, 5'000.0, front));
  }
};

TEST_F(Air, ANewAirportLaunchesAWingThatSupportsItsRealmsAttack) {
  attack_across();
  m.tick = 9;  // the first airport's launch turn comes on tick 10
  tick();
  ASSERT_EQ(m.air->airport_hangars.at(home1).stock, 5u);
  EXPECT_EQ(m.air->airport_hangars.at(home2).stock, 15u);  // defends, but waits for its own turn
  const std::vector<u32> wings = testing::live_units(m, UnitKind::Fighter);
  ASSERT_EQ(wings.size(), 1u);
  EXPECT_EQ(fighter(wings[0]).job, FighterJob(FighterJob::Support{1}));
  EXPECT_EQ(fighter(wings[0]).planes, 10u);
  for (int i = 0; i < 12 && m.air->air_balance.empty(); ++i) tick();
  ASSERT_TRUE(m.air->air_balance.contains(1));
  EXPECT_GT(m.air->air_balance.at(1), 0.0);
}

TEST_F(Air, HangarsRebuildAPlaneByTheirInterval) {
  struct Case {
    const char* name;
    bool aviation, hardened, usa;
    u32 ticks;
  };
  const Case cases[] = {{"plain", false, false, false, 60},
                        {"aviation", true, false, false, 30},
                        {"aviation and hardened hangars", true, true, false, 15},
                        {"all and American", true, true, true, 7}};
  for (const Case& c : cases) {
    Match base = m;
    if (c.aviation) grant(m, 1, TechId::Aviation);
    if (c.hardened) testing::fit(m, 0, PickKind::HardenedHangars);
    if (c.usa) {
      m.settings.cultures = true;
      m.players[1].culture = Culture::Usa;
    }
    m.air->airport_hangars[home1] = Hangar{.stock = 0};
    u32 ticks = 0;
    while (m.air->airport_hangars.at(home1).stock == 0 && ticks < 100) {
      tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks) << c.name;
    m = base;
  }
  // A level-3 American airport holds 45 + 22 planes less those in the air.
  m.settings.cultures = true;
  m.players[1].culture = Culture::Usa;
  m.units[0].data.get_if<UnitData::Structure>()->level = 3;
  wing(1, 10.5, 10.5, WING_PLANES, FighterJob::Support{99});
  m.air->airport_hangars[home1] = Hangar{.stock = 500};
  tick();
  EXPECT_EQ(m.air->airport_hangars.at(home1).stock, 57u);
}

TEST_F(Air, AirStanceGroundsAndReleasesAnAirport) {
  struct Refusal {
    u16 realm;
    u32 tile;
    const char* text;
  };
  for (const Refusal& r : {Refusal{1, at(m, 5, 5), "no airport there"}, Refusal{1, home2, "not your airport"}}) {
    EXPECT_EQ(apply_air_stance(m, r.realm, r.tile, true), std::optional<std::string_view>(r.text));
  }
  EXPECT_TRUE(m.air->airport_hangars.empty());
  m.tick = 100;
  apply_intent(m, Intent{1, Action{Action::AirStance{.airport = home1, .stance = Stance::Grounded}}});
  EXPECT_TRUE(collect<events::Refused>(m).empty());
  EXPECT_EQ(m.air->airport_hangars.at(home1), (Hangar{.stamp = 100, .grounded = 1}));
  attack_across();
  m.air->airport_hangars.at(home1).stock = 20;
  m.tick = 689;
  tick();  // tick 690, a launch turn: still grounded, so no wing goes up
  EXPECT_EQ(m.air->airport_hangars.at(home1).grounded, 1);
  EXPECT_TRUE(testing::live_units(m, UnitKind::Fighter).empty());
  m.tick = 699;
  tick();  // tick 700, 600 ticks after the order: released, and it launches
  EXPECT_EQ(m.air->airport_hangars.at(home1).grounded, 0);
  EXPECT_EQ(testing::live_units(m, UnitKind::Fighter).size(), 1u);
}

TEST_F(Air, SixPlanesLostWithin300TicksGroundTheAirport) {
  m.tick = 1000;
  m.air->airport_hangars[home1] = Hangar{.stock = 5, .losses = {{800, 2}, {900, 2}}};
  tick();
  EXPECT_EQ(m.air->airport_hangars.at(home1).grounded, 0);
  m.air->airport_hangars.at(home1).losses.emplace_back(1000, 2);
  tick();
  EXPECT_EQ(m.air->airport_hangars.at(home1).grounded, 1);
  EXPECT_EQ(m.air->airport_hangars.at(home1).stamp, 1002u);
}

// A wing's own tick: a Patrol wing within a step of home lands at once; one
// over hostile land raises that realm's raid gauge by 3 before the tick's
// decay takes 1; at a replan a wing with its last fuel turns home, and one
// whose home is gone takes its realm's nearest other airport or is lost.
TEST_F(Air, AWingsTickLandingRaidFuelAndHome) {
  // At tick 1003 the wing in slot 2 does not replan and neither airport has its launch turn.
  const auto step_at = [&](u32 t) {
    m.tick = t - 1;
    tick();
  };
  {
    Match keep = m;
    m.air->airport_hangars[home1] = Hangar{.stock = 0};
    const u32 w = wing(1, 63.5, 30.5);
    m.units[w].data.get_if<UnitData::Fighter>()->tx = 60.5;
    m.units[w].data.get_if<UnitData::Fighter>()->ty = 30.5;
    step_at(1003);
    EXPECT_FALSE(m.units[w].alive) << "landed";
    EXPECT_EQ(m.air->airport_hangars.at(home1).stock, 10u);
    m = keep;
  }
  {
    Match keep = m;
    testing::embargo(m, 1, 2);
    const u32 w = wing(1, 150.5, 10.5, WING_PLANES, FighterJob::Engage{});
    m.units[w].data.get_if<UnitData::Fighter>()->tx = 190.5;
    step_at(1003);
    EXPECT_EQ(m.air_raid.at(2), 2u) << "raised by 3, decayed by 1";
    EXPECT_FALSE(m.air_raid.contains(1));
    m = keep;
  }
  struct Case {
    const char* what;
    u32 fuel;
    std::optional<u32> home;      // the wing's home when not its airport's
    bool own_airport_left;        // realm 1 keeps its airport
    std::optional<std::pair<f64, f64>> heads;  // the wing returns toward, or it is lost
    u32 new_home;
  };
  const u32 second = at(m, 20, 30);
  const Case cases[] = {
      {"the last fuel", 1, std::nullopt, true, std::pair{60.5, 30.5}, home1},
      {"its home gone", 300, at(m, 10, 10), true, std::pair{20.5, 30.5}, second},
      {"no airport left", 300, at(m, 10, 10), false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    Match keep = m;
    put_structure(m, 1, UnitKind::Airport, second);
    if (!c.own_airport_left) {
      m.units[0].alive = false;
      m.units.back().alive = false;
    }
    const u32 w = wing(1, 30.5, 40.5, WING_PLANES, FighterJob::Engage{});
    auto& f = *m.units[w].data.get_if<UnitData::Fighter>();
    f.fuel = c.fuel;
    f.tx = 90.5;
    if (c.home) f.home = *c.home;
    step_at(1020 - w % 10);  // a replan tick of the wing
    ASSERT_EQ(m.units[w].alive, c.heads.has_value()) << c.what;
    if (c.heads) {
      const auto& after = fighter(w);
      EXPECT_EQ(after.job, FighterJob(FighterJob::Return{})) << c.what;
      EXPECT_EQ(std::pair(after.tx, after.ty), *c.heads) << c.what;
      EXPECT_EQ(after.home, c.new_home) << c.what;
      EXPECT_EQ(after.fuel, c.fuel - 1) << c.what;
    }
    m = keep;
  }
}

TEST_F(Air, SamsFireAtHostileWingsOnceAndRest) {
  const u32 sam = at(m, 120, 30);
  const u32 second = at(m, 125, 30);
  put_structure(m, 2, UnitKind::SamLauncher, sam);
  put_structure(m, 2, UnitKind::SamLauncher, second);
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 130, 30), 1, 5);  // still being built
  const u32 a = wing(1, 100.5, 30.5, 1);
  const u32 b = wing(1, 101.5, 30.5);
  m.air->airport_hangars[home1] = Hangar{.stock = 5, .losses = {{m.tick, 2}}};
  m.tick = 400;

  // At peace no launcher fires and nothing is drawn.
  const MatchRng before = m.rng;
  sam_fire(m);
  EXPECT_TRUE(collect<events::SamFired>(m).empty());
  EXPECT_EQ(m.rng.s, before.s);

  // The first launcher downs the one-plane wing; the second fires at the wing left.
  testing::embargo(m, 1, 2);
  m.rng = rng_uniform(0.01);
  sam_fire(m);
  const auto shots = collect<events::SamFired>(m);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0], (events::SamFired{.tile = sam, .owner = 2, .target_owner = 1, .x = 100.5, .y = 30.5, .hit = true,
                                        .aim = SamAim::Flight{}, .ticks = 0}));
  EXPECT_EQ(std::pair(shots[1].tile, shots[1].x), std::pair(second, 101.5));
  EXPECT_FALSE(m.units[a].alive);
  // The old loss left the window; the hit counts the one plane the wing had.
  EXPECT_EQ(m.air->airport_hangars.at(home1).losses.front(), (std::pair<u32, u32>{400, 1}));
  EXPECT_EQ(m.air->sam_ready_at, (std::map<u32, u32>{{sam, 430}, {second, 430}}));

  // Resting launchers hold their fire; the stage frees them when their tick comes.
  m.events.clear();
  sam_fire(m);
  EXPECT_TRUE(collect<events::SamFired>(m).empty());
  m.units[b].alive = false;
  m.tick = 429;
  tick();
  EXPECT_TRUE(m.air->sam_ready_at.empty());
}

TEST_F(Air, HostileWingsWithinSixTilesFightAndAKilledWingDoesNotShootBack) {
  testing::embargo(m, 1, 2);
  const u32 a = wing(1, 100.5, 10.5);
  const u32 b = wing(2, 106.5, 10.5, 1);
  m.rng = rng_uniform(0.01);  // below 10 × 0.08 / 11
  air_battles(m);
  EXPECT_FALSE(m.units[b].alive);
  EXPECT_TRUE(m.units[a].alive);
  const auto hits = collect<events::FlightHit>(m);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (events::FlightHit{.owner = 2, .x = 106.5, .y = 10.5, .lost = 1, .by = 1, .downed = true}));

  // Just beyond six tiles nobody fights and nothing is drawn.
  const u32 c = wing(2, 106.51, 10.5);
  const MatchRng before = m.rng;
  air_battles(m);
  EXPECT_EQ(m.rng.s, before.s);
  EXPECT_EQ(fighter(c).planes, 10u);
}

TEST_F(Air, WingsEngageWithin35TilesTheNearestFirst) {
  testing::embargo(m, 1, 2);
  SupportPlanes support;
  SweepLists sweeps;
  AirCache cache;
  const WingAsk ask{.owner = 1, .home = home1, .job = FighterJob::Patrol{}, .planes = 10, .x = 50.0, .y = 30.0};
  wing(2, 85.01, 30.0);
  EXPECT_FALSE(choose_fighter_job(m, ask, support, sweeps, cache));
  wing(2, 15.0, 30.0);  // 35 tiles to the left
  wing(2, 85.0, 30.0);  // 35 tiles to the right, a later slot
  const auto task = choose_fighter_job(m, ask, support, sweeps, cache);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->job, FighterJob(FighterJob::Engage{}));
  EXPECT_EQ(std::pair(task->x, task->y), std::pair(15.0, 30.0));
}

TEST_F(Air, WingsCoverTheFrontThatNeedsThemMost) {
  claim_rect(m, 3, 0, 50, 40, 59);
  TileSet small, wide;
  for (u32 y = 20; y < 32; ++y) small.insert(at(m, 100, y));  // 12 tiles: 2 planes needed
  for (u32 x = 0; x < 40; ++x) wide.insert(at(m, x, 50));
  m.attacks.push_back(attack_record(7, 1, 2, 100.0, small));
  m.attacks.push_back(attack_record(8, 3, 1, 100.0, wide));  // realm 1 defends
  m.attacks.push_back(attack_record(9, 1, 0, 9'000.0, small));  // unclaimed land gets no cover
  SweepLists sweeps;
  AirCache cache;
  WingAsk ask{.owner = 1, .home = home1, .job = FighterJob::Support{7}, .planes = 10, .x = 90.0, .y = 26.0};
  // A lone wing on its own front sees it uncovered and stays.
  SupportPlanes support{{{1, 7}, 10}};
  EXPECT_EQ(choose_fighter_job(m, ask, support, sweeps, cache)->job, FighterJob(FighterJob::Support{7}));
  // Saturated, it leaves only for a front covered below half.
  support = {{{1, 7}, 14}, {{1, 8}, 4}};  // 4 of 6.67 needed: 0.6
  EXPECT_EQ(choose_fighter_job(m, ask, support, sweeps, cache)->job, FighterJob(FighterJob::Support{7}));
  support = {{{1, 7}, 14}, {{1, 8}, 3}};
  EXPECT_EQ(choose_fighter_job(m, ask, support, sweeps, cache)->job, FighterJob(FighterJob::Support{8}));
  // A launch takes the uncovered front before the covered one.
  ask = WingAsk{.owner = 1, .home = home1, .job = FighterJob::Patrol{}, .x = 60.5, .y = 30.5};
  support = {{{1, 7}, 0}, {{1, 8}, 8}};
  EXPECT_EQ(choose_fighter_job(m, ask, support, sweeps, cache)->job, FighterJob(FighterJob::Support{7}));
}

TEST_F(Air, SupportBalanceIsClampedAndCountsDefendersAgainst) {
  TileSet front;
  for (u32 y = 0; y < 30; ++y) front.insert(at(m, 100, y));
  m.attacks.push_back(attack_record(4, 1, 2, 1'000.0, front));
  wing(1, 100.5, 10.5, 10, FighterJob::Support{4});
  wing(1, 100.5, 12.5, 10, FighterJob::Support{4});
  for (u32 slot : testing::live_units(m, UnitKind::Fighter)) {
    auto& f = *m.units[slot].data.get_if<UnitData::Fighter>();
    f.tx = 100.5;
    f.ty = 15.0;
  }
  support_balance(m);
  EXPECT_EQ(m.air->air_balance.at(4), 1.0);
  m.players[1].air_focus = 2;
  support_balance(m);
  EXPECT_EQ(m.air->air_balance.at(4), 1.5);
  const u32 d = wing(2, 100.5, 14.5, 10, FighterJob::Support{4});
  m.units[d].data.get_if<UnitData::Fighter>()->ty = 15.0;
  support_balance(m);
  EXPECT_EQ(m.air->air_balance.at(4), 1.5);  // 4 - 2 = 2, clamped
  m.players[1].air_focus.reset();
  m.units[2].alive = false;  // the first wing is gone
  support_balance(m);
  EXPECT_EQ(m.air->air_balance.at(4), 0.0);
}

TEST_F(Air, AStageRunSeesOneSetOfContestedAirports) {
  testing::embargo(m, 1, 2);
  const u32 w = wing(2, 25.5, 30.5);  // 35 tiles from the airport's centre
  AirCache cache;
  EXPECT_TRUE(airport_contested(m, cache, home1));
  EXPECT_FALSE(airport_contested(m, cache, home2));
  m.units[w].data.get_if<UnitData::Fighter>()->planes = 0;  // the wing is shot down later in the run
  EXPECT_TRUE(airport_contested(m, cache, home1));
  AirCache next;
  EXPECT_FALSE(airport_contested(m, next, home1));
}

// The cache's unit slots against a fresh walk of the unit list, while units
// come and after the list was cut short; the cargo hunt answers the same
// with the cache as without.
TEST_F(Air, CachedUnitSlotsFollowTheUnitList) {
  testing::embargo(m, 1, 2);
  const auto fresh = [this] {
    AirSlots s;
    for (u32 slot = 0; slot < m.units.size(); ++slot) {
      const Unit& u = m.units[slot];
      if (u.kind == UnitKind::Airport) s.airports.push_back(slot);
      if (u.kind == UnitKind::Fighter || u.data.get_if<UnitData::Fighter>() != nullptr) {
        s.wings.push_back(slot);
      } else if (u.kind == UnitKind::TradePlane) {
        s.planes.push_back(slot);
      } else if (u.kind == UnitKind::SamLauncher) {
        s.sams.push_back(slot);
      }
    }
    return s;
  };
  const auto same = [&](const AirSlots& a) {
    const AirSlots b = fresh();
    return a.wings == b.wings && a.planes == b.planes && a.sams == b.sams && a.airports == b.airports &&
           a.seen == m.units.size();
  };
  const auto plane = [this](f64 x, f64 y) {
    return testing::put_unit(m, 2, UnitKind::TradePlane, at(m, static_cast<u32>(x), static_cast<u32>(y)),
                             UnitData::TradePlane{.x = x, .y = y, .dest_airport = home2, .dest_owner = 2});
  };
  AirCache cache;
  EXPECT_TRUE(same(air_slots(m, cache)));
  wing(1, 50.0, 30.0);
  plane(90.0, 30.0);
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 150, 30));
  put_structure(m, 1, UnitKind::Airport, at(m, 20, 30));
  const u32 near = plane(70.0, 30.0);
  EXPECT_TRUE(same(air_slots(m, cache)));
  // A wing's record on a unit of another kind still lists it as a wing.
  testing::put_unit(m, 1, UnitKind::Shell, at(m, 10, 10), UnitData::Fighter{.home = home1, .x = 10.0, .y = 10.0});
  EXPECT_TRUE(same(air_slots(m, cache)));
  const auto hunt = [&](AirCache* c) {
    return c != nullptr ? find_trade_plane(m, *c, 1, 60.5, 30.5, 40.0) : find_trade_plane(m, 1, 60.5, 30.5, 40.0);
  };
  EXPECT_EQ(hunt(&cache), std::pair(70.0, 30.0));
  m.units[near].alive = false;  // a dead plane stays listed and is passed over
  EXPECT_EQ(hunt(&cache), hunt(nullptr));
  EXPECT_EQ(hunt(&cache), std::pair(90.0, 30.0));
  m.units.resize(3);  // cut short, as the compaction does
  EXPECT_TRUE(same(air_slots(m, cache)));
  EXPECT_EQ(hunt(&cache), std::nullopt);
}

// The cache answers `air_hostile` as the match does for every pair asked, in
// either order, for realms past the list too, the first answer kept.
TEST_F(Air, CachedHostilityAnswersAsTheMatchDoes) {
  Match w = testing::arms_match(200, 60, 5);
  testing::embargo(w, 1, 2);
  w.attacks.push_back(attack_record(1, 3, 4, 100.0, TileSet{}));
  w.attacks.push_back(attack_record(2, 4, 5, 100.0, TileSet{}));
  w.attacks.back().finished = true;
  w.players[5].air_focus = 1;
  w.players[2].seated = false;
  w.players[3].air_focus = 2;  // on a realm no longer seated
  AirCache cache;
  for (int round = 0; round < 2; ++round) {
    for (u16 a = 0; a <= 7; ++a) {
      for (u16 b = 0; b <= 7; ++b) {
        SCOPED_TRACE(::testing::Message() << a << " and " << b << " round " << round);
        EXPECT_EQ(air_hostile(w, cache, a, b), air_hostile(w, a, b));
      }
    }
  }
}

// Two uncovered fronts of equal score: the lower attack id wins, whichever
// the list holds first.
TEST_F(Air, OfTwoEqualFrontsTheLowerAttackWins) {
  TileSet north, south;
  for (u32 y = 13; y <= 24; ++y) north.insert(at(m, 100, y));
  for (u32 y = 36; y <= 47; ++y) south.insert(at(m, 100, y));  // as far from the airport
  for (const bool lower_first : {false, true}) {
    Match k = m;
    k.attacks.push_back(attack_record(lower_first ? 4 : 5, 1, 2, 500.0, lower_first ? north : south));
    k.attacks.push_back(attack_record(lower_first ? 5 : 4, 1, 2, 500.0, lower_first ? south : north));
    SupportPlanes support;
    SweepLists sweeps;
    AirCache cache;
    const WingAsk ask{.owner = 1, .home = home1, .job = FighterJob::Patrol{}, .x = 60.5, .y = 30.5};
    EXPECT_EQ(choose_fighter_job(k, ask, support, sweeps, cache)->job, FighterJob(FighterJob::Support{4})) << lower_first;
  }
}

// With no front in reach a focused wing hunts the focused realm's cargo
// planes, unless focus cargo hunts are switched off; then it sweeps the
// border, unless sweeps are switched off too.
TEST_F(Air, WithoutAFrontAFocusedWingHuntsCargoThenSweeps) {
  testing::embargo(m, 1, 2);
  apply_intent(m, Intent{1, Action{Action::AirFocus{2}}});
  ASSERT_EQ(m.players[1].air_focus, std::optional<u16>(2));
  testing::put_unit(m, 2, UnitKind::TradePlane, at(m, 120, 10), UnitData::TradePlane{.x = 120.5, .y = 10.5});
  struct Case {
    const char* what;
    bool focus_cargo, sweeps;
    std::optional<FighterJob> job;
  };
  const Case cases[] = {
      {"cargo planes first", false, false, FighterJob{FighterJob::Intercept{}}},
      {"no cargo hunts", true, false, FighterJob{FighterJob::Sweep{2}}},
      {"no cargo hunts and no sweeps", true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    Match k = m;
    k.settings.part3_off.focus_cargo = c.focus_cargo;
    k.settings.part3_off.sweeps = c.sweeps;
    SupportPlanes support;
    SweepLists sweeps;
    AirCache cache;
    const WingAsk ask{.owner = 1, .home = home1, .job = FighterJob::Patrol{}, .x = 60.5, .y = 30.5};
    const auto task = choose_fighter_job(k, ask, support, sweeps, cache);
    EXPECT_EQ(task ? std::optional(task->job) : std::nullopt, c.job) << c.what;
    if (task && c.job == FighterJob{FighterJob::Intercept{}}) {
      EXPECT_EQ(std::pair(task->x, task->y), std::pair(120.5, 10.5));
    }
  }
}

// An intercepting wing within 4 tiles of a hostile cargo plane downs it on a
// draw below 0.2; farther off it only closes in; with no plane in reach, or
// under a focus with cargo hunts switched off, it patrols over its home.
TEST_F(Air, AnInterceptingWingDownsACargoPlaneOrPatrolsHome) {
  testing::embargo(m, 1, 2);
  struct Case {
    const char* what;
    f64 wing_x;
    f64 draw;
    bool focus_cargo_off;
    bool downed;
    FighterJob job;
  };
  const Case cases[] = {
      {"within 4 tiles, a low draw", 116.5, 0.19, false, true, FighterJob{FighterJob::Intercept{}}},
      {"within 4 tiles, a high draw", 116.5, 0.21, false, false, FighterJob{FighterJob::Intercept{}}},
      {"4.01 tiles off", 116.49, 0.0, false, false, FighterJob{FighterJob::Intercept{}}},
      {"focused, cargo hunts off", 116.5, 0.0, true, false, FighterJob{FighterJob::Patrol{}}},
  };
  for (const Case& c : cases) {
    Match k = m;
    const u32 plane =
        testing::put_unit(k, 2, UnitKind::TradePlane, at(k, 120, 10), UnitData::TradePlane{.x = 120.5, .y = 10.5});
    const u32 w = testing::put_unit(k, 1, UnitKind::Fighter, at(k, 116, 10),
                                    UnitData::Fighter{.home = home1, .x = c.wing_x, .y = 10.5, .planes = 10,
                                                      .fuel = WING_FUEL, .job = FighterJob::Intercept{}});
    if (c.focus_cargo_off) {
      apply_intent(k, Intent{1, Action{Action::AirFocus{2}}});
      k.settings.part3_off.focus_cargo = true;
    }
    k.rng = rng_uniform(c.draw);
    k.events.clear();
    AirCache cache;
    intercept_step(k, cache, w);
    EXPECT_EQ(k.units[plane].alive, !c.downed) << c.what;
    EXPECT_EQ(collect<events::UnitDestroyed>(k).size(), c.downed ? 1u : 0u) << c.what;
    const auto& f = *k.units[w].data.get_if<UnitData::Fighter>();
    EXPECT_EQ(f.job, c.job) << c.what;
    const auto target = c.job == FighterJob{FighterJob::Patrol{}} ? std::pair(60.5, 30.5) : std::pair(120.5, 10.5);
    EXPECT_EQ(std::pair(f.tx, f.ty), target) << c.what;
  }
}

TEST_F(Air, FocusChecksAndSweepsAlongTheFocusedBorder) {
  Match far = testing::arms_match(400, 60, 3);
  claim_rect(far, 1, 0, 0, 99, 59);
  claim_rect(far, 2, 100, 0, 199, 59);
  claim_rect(far, 3, 360, 0, 399, 59);
  put_structure(far, 1, UnitKind::Airport, at(far, 60, 30));
  put_structure(far, 2, UnitKind::Airport, at(far, 140, 30), 1, 5);  // still being built
  testing::ally(far, 1, 2);
  struct Case {
    u16 realm, target;
    const char* text;
  };
  for (const Case& c : {Case{1, 1, "you cannot focus your air on yourself"}, Case{1, 0, "no such realm"},
                        Case{1, 2, "you cannot focus on an ally"}, Case{2, 3, "you have no airport"},
                        Case{1, 3, "no airport in reach"}}) {
    EXPECT_EQ(check_air_focus(far, c.realm, c.target), std::optional<std::string_view>(c.text)) << c.realm << c.target;
  }
  grant(far, 1, TechId::Aviation);
  EXPECT_FALSE(check_air_focus(far, 1, 3));

  // The order sets the focus and says so; with no front the launch sweeps the
  // focused border at its tile nearest the airport.
  apply_intent(m, Intent{1, Action{Action::AirFocus{2}}});
  EXPECT_EQ(collect<events::AirFocused>(m).size(), 1u);
  m.tick = 9;
  tick();
  const std::vector<u32> wings = testing::live_units(m, UnitKind::Fighter);
  ASSERT_EQ(wings.size(), 1u);
  EXPECT_EQ(fighter(wings[0]).job, FighterJob(FighterJob::Sweep{2}));
  EXPECT_EQ(std::pair(fighter(wings[0]).tx, fighter(wings[0]).ty), std::pair(100.5, 30.5));
}

// The planes a front wants: a tenth of a plane for every six of its tiles (at
// least one tile), half again for the realm's air focus, two thirds of it with
// Jet Age.
TEST(AirPace, AFrontsNeedFollowsItsSizeTheFocusAndJetAge) {
  Match m = testing::hand_built_match(20, 20, 2);
  struct Case {
    u32 tiles;
    bool focused, jets;
    f64 need;
  };
  const Case cases[] = {{0, false, false, 10.0 / 60.0}, {1, false, false, 10.0 / 60.0}, {60, false, false, 10.0},
                        {120, true, false, 30.0},      {120, false, true, 20.0 / 1.5}, {60, true, true, 10.0}};
  for (const Case& c : cases) {
    AttackState a;
    for (u32 t = 0; t < c.tiles; ++t) a.front.insert(t);
    m.realm_rules[1].research = c.jets ? 1u << static_cast<u32>(TechId::JetAge) : 0u;
    EXPECT_DOUBLE_EQ(air_pace_figure(m, 1, a, c.focused), c.need) << c.tiles << " " << c.focused << " " << c.jets;
  }
}

// The reach test that skips the root far from the edge answers as the root
// does: every whole square up to beyond the edge of each reach, and squares a
// few last places either side of the edge itself.
TEST(AirReach, SquaresAwayFromTheEdgeAnswerAsTheRoot) {
  std::vector<f64> reaches = {0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 35.0, 150.0, 1000.0};
  for (u32 level = 1; level <= 12; ++level) {
    const f64 r = 170.0 - 480.0 / (static_cast<f64>(level) + 5.0);  // the SAM reaches, with Radar and without
    reaches.push_back(r);
    reaches.push_back(r + 25.0);
  }
  for (const f64 reach : reaches) {
    const u64 last = static_cast<u64>((reach + 3.0) * (reach + 3.0));
    for (u64 n = 0; n <= last; ++n) {
      const f64 f = static_cast<f64>(n);
      ASSERT_EQ(air::root_within(f, reach), reach >= det_sqrt(f)) << reach << " " << n;
    }
    f64 edge = reach * reach;
    for (int k = 0; k < 8; ++k) edge = std::nextafter(edge, 0.0);
    for (int k = 0; k < 16; ++k, edge = std::nextafter(edge, 1e300)) {
      ASSERT_EQ(air::root_within(edge, reach), reach >= det_sqrt(edge)) << reach << " " << edge;
    }
  }
  for (const f64 n : {1e9, 3.7e12, 4.5e15}) {
    EXPECT_FALSE(air::root_within(n, 195.0));
    EXPECT_TRUE(air::root_within(n, 1e8));
  }
}

// SAMs gathered once cover the tiles the walk over the units finds covered,
// for each realm asking: hostile or not, finished or not, with Radar or not.
TEST_F(Air, GatheredSamsCoverTheTilesTheWalkFindsCovered) {
  testing::embargo(m, 1, 2);
  m.players[3].air_focus = 1;
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 150, 30));          // reach 90
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 30, 5), 1, 3);      // still being built
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 20, 50), 0);        // level 0 holds fire
  put_structure(m, 3, UnitKind::SamLauncher, at(m, 199, 59), 4);
  testing::fit(m, put_structure(m, 1, UnitKind::SamLauncher, at(m, 0, 0), 2), PickKind::Radar);
  // The walk as it has always been: every SAM in unit order, the root of each square.
  const auto walk_free = [&](u16 realm, u32 tile) {
    for (const Unit& u : m.units) {
      if (!air::sam_ready_to_fire(u) || !air_hostile(m, realm, u.owner)) continue;
      const f64 dx = static_cast<f64>(m.map->x_of(u.tile)) - static_cast<f64>(m.map->x_of(tile));
      const f64 dy = static_cast<f64>(m.map->y_of(u.tile)) - static_cast<f64>(m.map->y_of(tile));
      if (sam_reach(m, u) >= det_sqrt(dx * dx + dy * dy)) return false;
    }
    return true;
  };
  // Realm 1 lies under realm 2's and realm 3's SAMs, realms 2 and 3 under realm
  // 1's with its Radar; no realm is hostile to the land of nobody.
  for (const auto& [realm, any_covered] : {std::pair<u16, bool>{1, true}, {2, true}, {3, true}, {0, false}}) {
    const air::SamCover cover(m, realm);
    usize covered = 0;
    for (u32 tile = 0; tile < m.map->width * m.map->height; ++tile) {
      const bool free = walk_free(realm, tile);
      ASSERT_EQ(sam_free_tile(m, realm, tile), free) << realm << " " << tile;
      ASSERT_EQ(!cover.covers(tile), free) << realm << " " << tile;
      covered += free ? 0 : 1;
    }
    EXPECT_EQ(covered > 0, any_covered) << realm;
  }
}

}  // namespace
}  // namespace wq::sim
