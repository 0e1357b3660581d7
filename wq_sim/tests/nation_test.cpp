// The turn of a named nation: its troop ratio, growth into free land, the
// councils' target turned into war cries, probes and attacks, and its air focus.

#include "wq_sim/bots/nation.h"

#include <gtest/gtest.h>

#include <array>

#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/wanderburg.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"
#include "wq_sim/tests/nation_fixtures.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::fit;
using testing::grant;
using testing::put_structure;
using testing::three_realms;
using testing::turn_of;

// The first tick from `from` on which the nation's turn is also a council turn.
u32 council_tick(u16 nation, u32 from = 0) {
  const u32 k = tribe_interval(Difficulty::Medium, nation);
  for (u32 t = from;; ++t) {
    if (nation_turn_due(t, nation) && council_turn(t, nation, k)) return t;
  }
}

std::vector<events::Emote> emotes(const Match& m) { return testing::collect<events::Emote>(m); }

TEST(NationTurn, TroopRatioFollowsWarAndPeace) {
  struct Case {
    f64 ratio;
    bool at_war;
    std::optional<f64> ordered;
  };
  for (const Case& c : std::array{Case{0.52, true, 0.7}, Case{0.66, true, std::nullopt}, Case{0.8, false, 0.5},
                                  Case{0.54, false, std::nullopt}, Case{0.44, false, 0.5}}) {
    Match m = three_realms();
    m.tick = 7;  // realm 1's phase, not a council turn
    m.players[1].troop_ratio = c.ratio;
    if (c.at_war) m.attacks.push_back(attack_record(1, 3, 1, 500.0));
    const std::vector<Action> orders = turn_of(m, 1);
    const auto* set = orders.empty() ? nullptr : orders[0].get_if<Action::SetTroopRatio>();
    if (c.ordered) {
      ASSERT_NE(set, nullptr) << c.ratio;
      EXPECT_EQ(set->ratio, *c.ordered);
    } else {
      EXPECT_EQ(set, nullptr) << c.ratio;
    }
  }
}

TEST(NationTurn, OutsidersAndTheBotStageCadence) {
  Match m = three_realms();
  m.tick = 7;
  m.players[1].troop_ratio = 0.9;
  m.players[1].outsider = true;
  EXPECT_TRUE(turn_of(m, 1).empty());
  m.players[1].outsider = false;
  // Through the bot stage the nation orders only on its phase.
  for (u32 t = 0; t < 30; ++t) {
    m.tick = t;
    const std::vector<Intent> orders = bot_stage(m);
    const bool nation_1 = std::any_of(orders.begin(), orders.end(), [](const Intent& o) { return o.player == 1; });
    EXPECT_EQ(nation_1, (t + 3) % 10 == 0) << t;
  }
}

TEST(NationTurn, ExpandsIntoFreeLandWithTroopsAndFewAttacks) {
  // Nation 3 borders free land at column 25.
  struct Case {
    f64 troops_share;  // of the cap
    u32 running;       // its attacks under way
    bool expands;
  };
  for (const Case& c : std::array{Case{0.9, 0, true}, Case{0.9, 1, true}, Case{0.9, 2, false}, Case{0.15, 0, false},
                                  Case{0.1501, 0, true}}) {
    Match m = three_realms();
    m.tick = 1;  // realm 3's phase
    m.players[3].troops = c.troops_share * realm_troop_cap(m, 3);
    for (u32 i = 0; i < c.running; ++i) m.attacks.push_back(attack_record(i + 1, 3, 0, 10.0));
    const std::vector<Action> orders = turn_of(m, 3);
    const bool expands = std::any_of(orders.begin(), orders.end(), [&](const Action& a) {
      const auto* attack = a.get_if<Action::Attack>();
      return attack != nullptr && m.tile_owner[attack->tile] == 0;
    });
    EXPECT_EQ(expands, c.expands) << c.troops_share << " " << c.running;
  }
}

// Without gold the building stage stays out of the way.
Match penniless() {
  Match m = three_realms();
  for (Realm& r : m.players) r.gold = 0.0;
  return m;
}

TEST(NationTurn, ACouncilTurnAttacksTheWeakestTribeAndHoldsStopIt) {
  Match m = penniless();
  m.tick = council_tick(1);
  const std::vector<Action> orders = turn_of(m, 1);
  ASSERT_EQ(orders.size(), 2u);  // the attack's share, the attack
  EXPECT_EQ(orders[0], Action{Action::SetAttackRatio{0.35}});
  const auto* attack = orders[1].get_if<Action::Attack>();
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(m.tile_owner[attack->tile], 2);
  // A tribe is never addressed, but the war step is remembered.
  EXPECT_TRUE(emotes(m).empty());
  EXPECT_EQ(war_cries(m).at({1, 2}), m.tick);

  // The turn before is no council turn: no attack.
  Match quiet = penniless();
  quiet.tick = m.tick - 10;
  EXPECT_TRUE(turn_of(quiet, 1).empty());

  // A nation that mourns its Leader, or whose Gotthard is besieged, holds its attacks.
  Match mourning = penniless();
  mourning.tick = m.tick;
  mourning.leaders.push_back(LeaderRecord{.mourning_until = m.tick + 1, .realm = 1});
  EXPECT_TRUE(turn_of(mourning, 1).empty());
  Match besieged = penniless();
  besieged.tick = m.tick;
  UnitData::Stronghold keep;
  keep.siege = 1;
  testing::put_unit(besieged, 1, UnitKind::Stronghold, at(besieged, 2, 2), keep);
  EXPECT_TRUE(turn_of(besieged, 1).empty());
}

// Nation 1 at war with nation 3 directly: columns 0-9 and 10-19.
Match two_nations() {
  Match m = arms_match(20, 10, 2);
  claim_rect(m, 1, 0, 0, 9, 9);
  claim_rect(m, 2, 10, 0, 19, 9);
  m.players[1].kind = m.players[2].kind = RealmKind::Nation;
  m.players[1].troops = 200'000.0;
  m.players[2].troops = 10'000.0;
  return m;
}

NationTurn nation_turn_for(const Match& m, u16 nation) {
  NationTurn t;
  t.nation = nation;
  t.troops = m.players[nation].troops;
  return t;
}

TEST(WarStep, AWarCryAtMostOnceIn3000Ticks) {
  Match m = two_nations();
  const u32 contact = at(m, 10, 5);
  struct Step {
    u32 tick;
    bool speaks;
  };
  // Every war step renews the entry: a line needs 3000 ticks since the last step.
  for (const Step& s : std::array{Step{100, true}, Step{3099, false}, Step{6099, true}, Step{6100, false}}) {
    m.tick = s.tick;
    m.events.clear();
    std::vector<Intent> orders;
    war_step_on_target(m, nation_turn_for(m, 1), contact, orders);
    const std::vector<events::Emote> said = emotes(m);
    EXPECT_EQ(said.size(), s.speaks ? 1u : 0u) << s.tick;
    if (!said.empty()) {
      EXPECT_EQ(said[0].to, 2);
      EXPECT_NE(std::find(WAR_CRY_LINES.begin(), WAR_CRY_LINES.end(), said[0].text), WAR_CRY_LINES.end());
    }
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].action, Action{Action::SetAttackRatio{0.35}});
    EXPECT_EQ(orders[1].action, Action{Action::Attack{contact}});
  }
  // Answering a strike takes the other lines.
  m.tick = 9200;
  m.events.clear();
  NationTurn answering = nation_turn_for(m, 1);
  answering.retaliation = true;
  answering.retaliation_target = 2;
  std::vector<Intent> orders;
  war_step_on_target(m, answering, contact, orders);
  ASSERT_EQ(emotes(m).size(), 1u);
  const std::string text = emotes(m)[0].text;
  EXPECT_NE(std::find(RETALIATION_LINES.begin(), RETALIATION_LINES.end(), text), RETALIATION_LINES.end());
}

TEST(WarStep, ArmedScorchedPostsAreProbedFirst) {
  Match m = two_nations();
  const u32 contact = at(m, 10, 5);
  fit(m, put_structure(m, 2, UnitKind::DefensePost, at(m, 11, 5)), PickKind::Scorched);
  ASSERT_EQ(armed_scorched_tiles(m, 2, 1), (std::vector<u32>{at(m, 11, 5)}));
  const auto step = [&](u32 tick) {
    m.tick = tick;
    std::vector<Intent> orders;
    war_step_on_target(m, nation_turn_for(m, 1), contact, orders);
    std::vector<Action> out;
    for (const Intent& o : orders) out.push_back(o.action);
    return out;
  };
  // 200,000 troops probe with 5,000 of them: a ratio of 0.025.
  const std::vector<Action> probe{Action::SetAttackRatio{0.025}, Action::Attack{contact}, Action::SetAttackRatio{0.35}};
  const std::vector<Action> attack{Action::SetAttackRatio{0.35}, Action::Attack{contact}};
  EXPECT_EQ(step(1000), probe);
  EXPECT_EQ(step(1299), attack);
  EXPECT_EQ(step(1300), probe);
  EXPECT_EQ(probes(m).at({1, 2}), 1300u);
  // While a small probe runs, the nation holds; a large attack does not.
  m.attacks.push_back(attack_record(1, 1, 2, 10'000.0));
  EXPECT_TRUE(step(1310).empty());
  m.attacks[0].troops = 10'001.0;
  EXPECT_EQ(step(1320), attack);
  // A lit charge of the owner burning against the nation stops the war step.
  m.lit_charges[at(m, 11, 5)] = LitCharge{.at = 2000, .old = 2, .captor = 1};
  EXPECT_TRUE(step(1330).empty());
  // A small nation probes with all it has.
  Match small = two_nations();
  small.players[1].troops = 3'000.0;
  fit(small, put_structure(small, 2, UnitKind::DefensePost, at(small, 11, 5)), PickKind::Scorched);
  small.tick = 50;
  std::vector<Intent> orders;
  war_step_on_target(small, nation_turn_for(small, 1), contact, orders);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].action, Action{Action::SetAttackRatio{1.0}});
}

TEST(WarStep, FreeLandIsTakenWithoutAWord) {
  Match m = arms_match(20, 10, 1);
  claim_rect(m, 1, 0, 0, 9, 9);
  m.players[1].kind = RealmKind::Nation;
  m.players[1].troops = 50'000.0;
  std::vector<Intent> orders;
  war_step_on_target(m, nation_turn_for(m, 1), at(m, 10, 0), orders);
  EXPECT_EQ(orders.size(), 2u);
  EXPECT_TRUE(m.events.empty());
  EXPECT_TRUE(war_cries(m).empty());
}

// Retaking the nation's lost Wanderburg: a spearhead at 35% into the holder's
// tile nearest the hull, only in the first ten ticks of the retake window, and
// not while the nation's own retake or the holder's push on it holds 35%.
TEST(WarStep, ALostWanderburgIsRetakenEarlyInItsWindow) {
  struct Case {
    const char* what;
    u32 tick;
    f64 own_push;
    f64 their_push;
    bool allied;
    bool retakes;
  };
  const Case cases[] = {
      {"early in the window", 1000, 0, 0, false, true},
      {"its last tick", 1009, 0, 0, false, true},
      {"past it", 1010, 0, 0, false, false},
      {"a retake already holds 35%", 1000, 35'000, 0, false, false},
      {"one below it", 1000, 34'999, 0, false, true},
      {"the holder's push holds 35%", 1000, 0, 35'000, false, false},
      {"allied with the holder", 1000, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    Match m = arms_match(60, 20, 2);
    claim_rect(m, 1, 0, 0, 29, 19);
    claim_rect(m, 2, 30, 0, 59, 19);
    m.players[1].kind = RealmKind::Nation;
    m.players[1].troops = 100'000.0;
    const u32 hull = testing::put_wanderburg(m, 2, at(m, 34, 10));
    auto& f = *m.units[hull].data.get_if<UnitData::Fortress>();
    f.claim.taken_from = 1;
    f.stunned_until = 1200;  // captured at tick 1000
    m.tick = c.tick;
    TileSet front;
    for (u32 y = 0; y < 20; ++y) front.insert(at(m, 30, y));
    m.attacks.push_back(testing::attack_record(1, 1, 2, 1'000.0, front));
    if (c.own_push > 0) {
      AttackState a = testing::attack_record(2, 1, 2, c.own_push, front);
      a.lead = LEAD_RETAKE;
      a.lead_unit = hull;
      m.attacks.push_back(a);
    }
    if (c.their_push > 0) m.attacks.push_back(testing::attack_record(3, 2, 1, c.their_push, front));
    if (c.allied) testing::ally(m, 1, 2);
    ASSERT_TRUE(lost_wanderburg_of(m, 1) || c.tick >= 1200) << c.what;
    std::vector<Intent> orders;
    retake_wanderburg(m, nation_turn_for(m, 1), orders);
    if (!c.retakes) {
      EXPECT_TRUE(orders.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(orders.size(), 2u) << c.what;
    EXPECT_EQ(orders[0].action, Action{Action::SetAttackRatio{0.35}}) << c.what;
    EXPECT_EQ(orders[1].action, (Action{Action::Spearhead{m.units[hull].index, at(m, 30, 10)}})) << c.what;
  }
}

// Where a Wanderburg may break in: the realm's own tiles within 30 of the
// launch tile that touch the other realm's land, row by row.
TEST(WarStep, AWanderburgBreaksInOnlyWithinThirtyTilesOfItsLaunch) {
  Match m = arms_match(80, 20, 2);
  claim_rect(m, 1, 0, 0, 29, 19);
  claim_rect(m, 2, 30, 0, 79, 19);
  std::vector<u32> want;
  for (u32 y = 3; y <= 17; ++y) want.push_back(at(m, 29, y));  // 29² + 7² ≤ 900 < 29² + 8²
  EXPECT_EQ(fortress_reach_tiles(m, 1, 2, at(m, 0, 10)), want);
  EXPECT_EQ(fortress_reach_tiles(m, 1, 2, at(m, 0, 0)).size(), 8u) << "rows 0 to 7, clipped at the top";
  EXPECT_TRUE(fortress_reach_tiles(m, 2, 1, at(m, 79, 10)).empty()) << "49 tiles from the line";
}

// The lost hull is the realm's only while it holds none of its own and the
// hull is not doomed.
TEST(WarStep, ALostWanderburgIsNoLongerLostOnceTheRealmHoldsOneOrItIsDoomed) {
  Match m = arms_match(60, 20, 2);
  claim_rect(m, 1, 0, 0, 29, 19);
  claim_rect(m, 2, 30, 0, 59, 19);
  const u32 hull = testing::put_wanderburg(m, 2, at(m, 34, 10));
  auto& f = *m.units[hull].data.get_if<UnitData::Fortress>();
  f.claim.taken_from = 1;
  f.stunned_until = 1200;
  m.tick = 1100;
  const std::optional<LostWanderburg> lost = lost_wanderburg_of(m, 1);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->slot, hull);
  EXPECT_EQ(lost->holder, 2);
  EXPECT_EQ(lost->deadline, 1200u);
  EXPECT_FALSE(lost_wanderburg_of(m, 2)) << "not taken from the holder";
  f.claim.doomed_by = 2;
  EXPECT_FALSE(lost_wanderburg_of(m, 1));
  f.claim.doomed_by = 0;
  testing::put_wanderburg(m, 1, at(m, 5, 5));
  EXPECT_FALSE(lost_wanderburg_of(m, 1)) << "the realm holds one of its own";
}

TEST(AirFocus, WantedFocusByStrategyPressureAndWarCries) {
  // Nation 1 with an Airport faces realms 2 (columns 10-19) and 3 (rows 10-14).
  const auto board = [] {
    Match m = arms_match(30, 15, 4);
    claim_rect(m, 1, 0, 0, 9, 9);
    claim_rect(m, 2, 10, 0, 19, 9);
    claim_rect(m, 3, 0, 10, 9, 14);
    claim_rect(m, 4, 20, 0, 29, 9);  // no front with 1
    m.players[1].kind = RealmKind::Nation;
    put_structure(m, 1, UnitKind::Airport, at(m, 2, 2));
    m.tick = 5000;
    return m;
  };
  const auto focus = [](const Match& m) { return air_focus_order(m, 1); };
  const auto order = [](std::optional<u16> r) { return std::optional<Action>(Action{Action::AirFocus{r}}); };

  Match m = board();
  EXPECT_EQ(focus(m), std::nullopt);  // at peace, no war cries
  // Incoming pressure above 1.5 × outgoing: the biggest attacker.
  m.attacks.push_back(attack_record(1, 1, 2, 1'000'000.0));
  m.attacks.push_back(attack_record(2, 3, 1, 1'500'000.0));
  EXPECT_EQ(focus(m), std::nullopt);  // exactly 1.5 ×: no
  m.attacks[1].troops = 1'500'001.0;
  EXPECT_EQ(focus(m), order(3));
  // War cries on attacked realms: the latest; the lower realm on equal ticks.
  m.attacks[1].troops = 0.5;  // counts for nothing
  m.attacks.push_back(attack_record(3, 1, 3, 10.0));
  war_cries(m)[{1, 3}] = 4000;
  war_cries(m)[{1, 2}] = 4000;
  EXPECT_EQ(focus(m), order(2));
  war_cries(m)[{1, 3}] = 4001;
  EXPECT_EQ(focus(m), order(3));
  m.players[1].air_focus = 3;
  EXPECT_EQ(focus(m), std::nullopt);  // already so

  // Without Airports and strategies nothing is ordered, even with a focus set.
  Match bare = board();
  bare.units.clear();
  bare.tile_unit.assign(bare.tile_unit.size(), 0);
  bare.players[1].air_focus = 2;
  EXPECT_EQ(focus(bare), std::nullopt);
  bare.settings.strategy_for = {{"R1", Strategy::AirNoFocus}};
  EXPECT_EQ(focus(bare), order(std::nullopt));
  bare.players[1].air_focus.reset();
  EXPECT_EQ(focus(bare), std::nullopt);

  // An Air nation at peace keeps a focus on a living realm it faces.
  Match air = board();
  air.settings.strategy_for = {{"R1", Strategy::Air}};
  air.players[1].air_focus = 2;
  EXPECT_EQ(focus(air), std::nullopt);
  air.players[2].alive = false;
  EXPECT_EQ(focus(air), order(std::nullopt));

  // An American nation at peace follows its war cries of the last 1,799 ticks.
  Match usa = board();
  usa.players[1].culture = Culture::Usa;
  war_cries(usa)[{1, 2}] = 5000 - 1799;
  EXPECT_EQ(focus(usa), order(2));
  war_cries(usa)[{1, 2}] = 5000 - 1800;
  EXPECT_EQ(focus(usa), std::nullopt);
  Match polish = board();
  polish.players[1].culture = Culture::Poland;
  war_cries(polish)[{1, 2}] = 4999;
  EXPECT_EQ(focus(polish), std::nullopt);
}

TEST(BotOrdersFor, LeavesTheStateAndTheEventsAsTheyWere) {
  Match m = two_nations();
  m.players[2].kind = RealmKind::Tribe;
  m.tick = council_tick(1);
  m.events.push_back(events::Emote{.player = 2, .text = "hello", .to = 1});
  const std::vector<u64> words = testing::words_of(m);
  const std::vector<Event> events = m.events;
  const std::vector<Action> orders = bot_orders_for(m, 1);
  EXPECT_FALSE(orders.empty());
  EXPECT_EQ(testing::words_of(m), words);
  EXPECT_EQ(m.events, events);
}

TEST(NationTurn, WhiteoutRingNarrowsTheNeighboursToTheEye) {
  // Nation 1 in the middle column band; realm 2 west of it, realm 3 east.
  Match m = arms_match(30, 10, 3);
  claim_rect(m, 2, 0, 0, 9, 9);
  claim_rect(m, 1, 10, 0, 19, 9);
  claim_rect(m, 3, 20, 0, 29, 9);
  const std::vector<LandNeighbour> around = land_neighbours(m, 1);
  const WhiteoutStorm storm{.cx = 25, .cy = 5, .radius = 100};
  struct Case {
    u32 tick;
    std::vector<u16> kept;
  };
  // Minute 0: a ring of 90 holds both; minute 8: a ring of 10 only realm 3.
  for (const Case& c : {Case{0, {2, 3}}, Case{8 * 600, {3}}}) {
    m.tick = c.tick;
    std::vector<u16> kept;
    for (const LandNeighbour& e : whiteout_ring_neighbours(m, 1, around, storm)) kept.push_back(e.owner);
    EXPECT_EQ(kept, c.kept) << c.tick;
  }
  // Each contact moves to the owner's tile nearest the centre.
  m.tick = 0;
  for (const LandNeighbour& e : whiteout_ring_neighbours(m, 1, around, storm)) {
    if (e.owner == 3) {
      EXPECT_EQ(e.contact, at(m, 20, 5));
    }
  }
}

}  // namespace
}  // namespace wq::sim

namespace wq::sim {
namespace {

void people_at(Match& m, f64 share) {
  m.players[1].troops = share * realm_troop_cap(m, 1);
  m.players[1].workers = 0.0;
}
void attacked(Match& m) { m.attacks.push_back(attack_record(1, 3, 1, 50.0)); }

// The nation's culture item: each culture's rule on a fixture of nation 1
// against nation 3.
TEST(NationTurn, CultureItemsArePlayedByTheirRules) {
  const auto played = [](Culture culture, void (*change)(Match&)) -> std::optional<ItemTarget> {
    Match m = three_realms();
    m.settings.cultures = true;
    m.tick = 5000;
    set_realm_culture(m, 1, culture);
    item_charges(m.players[1]) = 1;
    change(m);
    for (const Action& a : turn_of(m, 1)) {
      if (const auto* use = a.get_if<Action::UseItem>()) return use->target;
    }
    return std::nullopt;
  };
  const struct {
    const char* what;
    Culture culture;
    void (*change)(Match&);
    std::optional<ItemTarget> target;
  } cases[] = {
      {"Egypt at 0.44 under attack", Culture::Egypt, [](Match& m) { people_at(m, 0.44); attacked(m); },
       ItemTarget::Nothing{}},
      {"Egypt at 0.45", Culture::Egypt, [](Match& m) { people_at(m, 0.45); attacked(m); }, std::nullopt},
      {"Egypt played 599 ticks ago", Culture::Egypt,
       [](Match& m) { people_at(m, 0.3); attacked(m); item_played_at(m.players[1]) = m.tick - 599; }, std::nullopt},
      {"Egypt played 600 ticks ago", Culture::Egypt,
       [](Match& m) { people_at(m, 0.3); attacked(m); item_played_at(m.players[1]) = m.tick - 600; },
       ItemTarget::Nothing{}},
      {"Egypt at peace without losses", Culture::Egypt, [](Match& m) { people_at(m, 0.3); }, std::nullopt},
      {"no charge", Culture::Egypt,
       [](Match& m) { people_at(m, 0.3); attacked(m); item_charges(m.players[1]) = 0; }, std::nullopt},
      {"cultures off", Culture::Egypt,
       [](Match& m) { people_at(m, 0.3); attacked(m); m.settings.cultures = false; }, std::nullopt},
      {"a parade pending", Culture::Egypt,
       [](Match& m) {
         people_at(m, 0.3);
         attacked(m);
         m.players[1].item_running = CultureItem{.kind = ItemKind::Doomsday, .ends = 1};
       },
       std::nullopt},
      {"Swiss under a heavy attack", Culture::Switzerland,
       [](Match& m) { m.attacks.push_back(attack_record(1, 3, 1, m.players[1].troops)); }, ItemTarget::Nothing{}},
      {"Swiss attacking themselves", Culture::Switzerland,
       [](Match& m) {
         m.attacks.push_back(attack_record(1, 3, 1, m.players[1].troops));
         m.attacks.push_back(attack_record(2, 1, 3, 10.0));
       },
       std::nullopt},
      {"Poland facing a post", Culture::Poland,
       [](Match& m) {
         m.attacks.push_back(attack_record(7, 1, 3, 10.0, {at(m, 15, 5)}));
         put_structure(m, 3, UnitKind::DefensePost, at(m, 24, 19));
       },
       ItemTarget::Attack{7}},
      {"Poland facing no post", Culture::Poland,
       [](Match& m) { m.attacks.push_back(attack_record(7, 1, 3, 10.0, {at(m, 15, 5)})); }, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(played(c.culture, c.change), c.target) << c.what;
}

// A healthy nation's Wanderburg without a front takes post twelve tiles back
// from the border it shares with the council's first choice, unless another
// Wanderburg stands there.
TEST(NationTurn, AWanderburgWithoutAFrontTakesPostFacingTheCouncilsChoice) {
  Match m = arms_match(60, 20, 2);
  claim_rect(m, 1, 0, 0, 39, 19);
  claim_rect(m, 2, 40, 0, 59, 19);
  m.players[1].kind = RealmKind::Nation;
  m.players[2].kind = RealmKind::Tribe;
  const u32 burg = testing::put_wanderburg(m, 1, at(m, 2, 10));
  const u32 region = m.map->land_labels[at(m, 2, 10)];
  EXPECT_EQ(wanderburg_post(m, 1, region, burg, at(m, 2, 10)), at(m, 27, 10));
  testing::put_wanderburg(m, 2, at(m, 30, 12));
  EXPECT_EQ(wanderburg_post(m, 1, region, burg, at(m, 2, 10)), std::nullopt);
}

// Where a Wanderburg of realm 1 heads by its health: realm 2 attacks along the
// column x = 39, whose front centre (39, 10.5) counts as (39, 10).
TEST(WanderburgGoal, HealthFrontAndKindChooseTheGoal) {
  const auto goal_of = [](f64 share, bool front, RealmKind kind) {
    Match m = arms_match(60, 20, 2);
    claim_rect(m, 1, 0, 0, 39, 19);
    claim_rect(m, 2, 40, 0, 59, 19);
    m.players[1].kind = kind;
    m.players[2].kind = RealmKind::Tribe;
    const u32 burg = testing::put_wanderburg(m, 1, at(m, 2, 10));
    m.units[burg].data.get_if<UnitData::Fortress>()->health = share * 40'000.0;
    if (front) m.attacks.push_back(attack_record(1, 2, 1, 50.0, {at(m, 39, 10), at(m, 39, 11)}));
    return std::pair{wanderburg_goal(m, 1), at(m, 39, 10)};
  };
  const struct {
    const char* what;
    f64 share;
    bool front;
    RealmKind kind;
    bool to_front;  // else the Wanderburg stays on its own safe tile
  } cases[] = {
      {"0.4 with a front: the refuge", 0.4, true, RealmKind::Nation, false},
      {"0.8 with a front: the front", 0.8, true, RealmKind::Nation, true},
      {"0.85 without a front: the refuge", 0.85, false, RealmKind::Nation, false},
  };
  for (const auto& c : cases) {
    const auto [g, front_tile] = goal_of(c.share, c.front, c.kind);
    if (c.to_front) {
      EXPECT_EQ(g, (WanderburgGoal{.moved = true, .goal = front_tile})) << c.what;
    } else {
      // Its own tile lies far from the danger: the refuge is where it stands.
      EXPECT_EQ(g.moved, false) << c.what;
      EXPECT_EQ(g.goal, 10u * 60u + 2u) << c.what;
    }
  }
  // A healthy tribe's Wanderburg without a front has no goal.
  EXPECT_EQ(goal_of(1.0, false, RealmKind::Tribe).first, WanderburgGoal{});
}

// The refuge is the nearest City out of reach of the danger.
TEST(WanderburgRefuge, NearestCityOutOfReachOfTheDanger) {
  const auto refuge = [](bool danger) {
    Match m = arms_match(120, 20, 2);
    claim_rect(m, 1, 0, 0, 99, 19);
    claim_rect(m, 2, 100, 0, 119, 19);
    put_structure(m, 1, UnitKind::City, at(m, 60, 10));
    put_structure(m, 1, UnitKind::City, at(m, 10, 10));
    if (danger) m.attacks.push_back(attack_record(1, 2, 1, 50.0, {at(m, 8, 10)}));
    return std::pair{wanderburg_refuge(m, 1, at(m, 12, 10)), std::pair{at(m, 10, 10), at(m, 60, 10)}};
  };
  const auto [calm, calm_cities] = refuge(false);
  EXPECT_EQ(calm, calm_cities.first);
  const auto [pressed, pressed_cities] = refuge(true);
  EXPECT_EQ(pressed, pressed_cities.second);
}

// The nation's alliances: the break, the answers and the renewals of nation 1
// allied with nation 3.
TEST(NationTurn, AlliancesAreBrokenAnsweredAndRenewed) {
  const auto alliance_orders = [](void (*change)(Match&)) {
    Match m = three_realms();
    m.tick = 5000;
    testing::ally(m, 1, 3);
    m.diplomacy->alliances.back().until = 90'000;
    change(m);
    std::vector<Action> out;
    for (const Action& a : turn_of(m, 1)) {
      if (a.is<Action::BreakAlliance>() || a.is<Action::AcceptAlliance>() ||
          a.is<Action::RejectAlliance>() || a.is<Action::ExtendAlliance>()) {
        out.push_back(a);
      }
    }
    return out;
  };
  const struct {
    const char* what;
    void (*change)(Match&);
    std::vector<Action> orders;
  } cases[] = {
      {"a runaway ally", [](Match&) {}, {Action::BreakAlliance{3}}},
      {"under the tribe's attack", [](Match& m) { m.attacks.push_back(attack_record(1, 2, 1, 50.0)); }, {}},
      {"the tribe that it fights asks", [](Match& m) {
         m.attacks.push_back(attack_record(1, 1, 2, 50.0));
         m.diplomacy->alliance_requests.push_back({.tick = m.tick, .asking = 2, .asked = 1});
       },
       {Action::BreakAlliance{3}, Action::RejectAlliance{2}}},
      {"600 ticks left", [](Match& m) {
         m.players[3].tiles = 20;
         m.diplomacy->alliances.back().until = m.tick + 600;
       },
       {Action::ExtendAlliance{3}}},
      {"601 ticks left", [](Match& m) {
         m.players[3].tiles = 20;
         m.diplomacy->alliances.back().until = m.tick + 601;
       },
       {}},
      {"the ally asks to renew", [](Match& m) {
         m.players[3].tiles = 20;
         m.diplomacy->renewal_requests.push_back({.asking = 3, .asked = 1, .tick = m.tick - 599});
       },
       {Action::ExtendAlliance{3}}},
  };
  for (const auto& c : cases) EXPECT_EQ(alliance_orders(c.change), c.orders) << c.what;
}

// The building stage buys a path with the gold left, but not while the
// nation's Military Parade counts down.
TEST(NationTurn, TheBuildingStageBuysAPathUnlessAParadeCountsDown) {
  const auto picks = [](bool parade) {
    Match m = three_realms();
    m.players[1].gold = 1e9;
    m.realm_rules[1].research = 0xFFFF;
    put_structure(m, 1, UnitKind::City, at(m, 2, 2), 5);
    if (parade) m.players[1].item_running = CultureItem{.kind = ItemKind::Doomsday, .ends = 99'999};
    usize n = 0;
    for (const Action& a : turn_of(m, 1)) n += a.is<Action::PickUpgrade>() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(picks(false), 1u);
  EXPECT_EQ(picks(true), 0u);
}

// The research a nation orders when it researches nothing.
TEST(NationTurn, TheResearchChoiceFollowsThePlanAndWaitsForHeritage) {
  const auto research = [](void (*change)(Match&)) -> std::optional<TechId> {
    Match m = three_realms();
    m.players[1].gold = 1e9;
    put_structure(m, 1, UnitKind::Laboratory, at(m, 1, 1));
    change(m);
    for (const Action& a : turn_of(m, 1)) {
      if (const auto* r = a.get_if<Action::Research>()) return r->tech;
    }
    return std::nullopt;
  };
  const struct {
    const char* what;
    void (*change)(Match&);
    std::optional<TechId> tech;
  } cases[] = {
      // Realm 1 plans Aviation first (by its number).
      {"the plan's first", [](Match&) {}, TechId::Aviation},
      {"already researching", [](Match& m) { m.realm_rules[1].current = 3; }, std::nullopt},
      {"a Sea realm past its plan",
       [](Match& m) {
         m.settings.strategy_for = {{"R1", Strategy::Sea}};
         m.realm_rules[1].research = 0xFFFF & ~(1u << static_cast<u32>(TechId::WarningShots));
         put_structure(m, 1, UnitKind::Warship, at(m, 3, 3));
       },
       TechId::WarningShots},
      {"Heritage refused while it is due",
       [](Match& m) {
         m.settings.cultures = true;
         set_realm_culture(m, 1, Culture::Egypt);
         grant(m, 1, TechId::Engineering);
         grant(m, 1, TechId::Logistics);
         m.players[1].gold = 150'000.0;  // enough for Rocketry, not for Heritage
       },
       std::nullopt},
      {"Heritage not yet due",
       [](Match& m) {
         m.settings.cultures = true;
         set_realm_culture(m, 1, Culture::Egypt);
         grant(m, 1, TechId::Engineering);
         grant(m, 1, TechId::Logistics);
         m.settings.part3_off.heritage = true;
         m.players[1].gold = 150'000.0;
       },
       TechId::Rocketry},
  };
  for (const auto& c : cases) EXPECT_EQ(research(c.change), c.tech) << c.what;
}

TEST(NationSetUp, StrategyBytesByName) {
  const std::vector<StrategyFor> entries{{"avaria", Strategy::Sea}, {"BORLAND", Strategy::Land}, {"Avaria", Strategy::Air}};
  EXPECT_EQ(strategy_for_lookup("Avaria", entries), static_cast<u8>(Strategy::Air));  // the last match counts
  EXPECT_EQ(strategy_for_lookup("borland", entries), static_cast<u8>(Strategy::Land));
  EXPECT_EQ(strategy_for_lookup("Cathay", entries), NO_BYTE);
  Match m = arms_match(4, 4, 2);
  EXPECT_EQ(strategy_of(m, 1), NO_BYTE);
  m.settings.strategy_for = {{"r2", Strategy::Sea}};
  EXPECT_EQ(strategy_of(m, 2), static_cast<u8>(Strategy::Sea));
  EXPECT_EQ(strategy_of(m, 9), NO_BYTE);
}

}  // namespace
}  // namespace wq::sim
