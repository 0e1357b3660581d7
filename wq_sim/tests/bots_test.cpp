#include "wq_sim/bots/bots.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "wq_sim/event.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::attack_record;
using testing::drawn_match;
using testing::tile_at;

// Troops that make the realm's share of its cap exactly `share`.
f64 troops_for_share(const Match& m, u16 realm, f64 share) {
  const f64 cap = realm_troop_cap(m, realm);
  f64 t = share * cap;
  while (t / cap < share) t = std::nextafter(t, 1e300);
  while (t / cap > share) t = std::nextafter(t, 0.0);
  return t;
}

Match tribes(std::vector<std::string_view> rows, u16 realms) {
  Match m = drawn_match(std::move(rows), realms);
  for (usize id = 1; id < m.players.size(); ++id) m.players[id].kind = RealmKind::Tribe;
  return m;
}

TEST(TribeSchedule, IntervalsByRealmAndDifficulty) {
  struct Case {
    u16 realm;
    Difficulty difficulty;
    u32 interval;
  };
  for (const Case& c : std::array{Case{1, Difficulty::Easy, 91}, Case{1, Difficulty::Impossible, 31},
                                  Case{2, Difficulty::Easy, 71}, Case{2, Difficulty::Medium, 56},
                                  Case{2, Difficulty::Hard, 41}, Case{2, Difficulty::Impossible, 36}}) {
    EXPECT_EQ(tribe_interval(c.difficulty, c.realm), c.interval) << c.realm;
  }
  for (u16 r = 1; r < 2000; ++r) {
    for (u8 d = 0; d < 4; ++d) {
      const u32 i = tribe_interval(static_cast<Difficulty>(d), r);
      ASSERT_GE(i, TRIBE_INTERVAL_MIN[d]);
      ASSERT_LT(i, TRIBE_INTERVAL_MAX[d]);
    }
  }
  // Realm 1 on Easy acts on ticks 84, 175, 266 ...
  std::vector<u32> due;
  for (u32 t = 0; t < 300; ++t) {
    if (tribe_turn_due(t, Difficulty::Easy, 1)) due.push_back(t);
  }
  EXPECT_EQ(due, (std::vector<u32>{84, 175, 266}));
  // The phase wraps in 32 bits: 0xFFFFFFF9 + 7 is 0.
  EXPECT_TRUE(tribe_turn_due(0xFFFF'FFF9u, Difficulty::Easy, 1));
  EXPECT_TRUE(nation_turn_due(0xFFFF'FFFDu, 1));
  EXPECT_TRUE(auto_expand_due(0xFFFF'FFFDu, 1));
  EXPECT_FALSE(auto_expand_due(7, 1));
  EXPECT_TRUE(auto_expand_due(17, 1));
}

TEST(Temperament, FiguresFromTheRealmHash) {
  struct Case {
    u16 realm;
    f64 appetite, readiness;
  };
  for (const Case& c : std::array{Case{1, 0.59, 0.33}, Case{2, 0.53, 0.30}, Case{5, 0.50, 0.39}}) {
    // Worked as digit / 100 + base, which may differ from the literal in the last bit.
    EXPECT_DOUBLE_EQ(temperament(c.realm).appetite, c.appetite) << c.realm;
    EXPECT_DOUBLE_EQ(temperament(c.realm).war_readiness, c.readiness) << c.realm;
  }
}

TEST(TribeTurn, FreeLandFirstWhateverTheTroops) {
  Match m = tribes({"--12-"}, 2);
  m.players[1].troops = 0.0;
  const TribeChoice c = tribe_turn(m, 1);
  EXPECT_TRUE(c.free);
  EXPECT_EQ(c.free_tile, tile_at(m, 1, 0));
  EXPECT_TRUE(c.target_found);  // realm 2 touches it too
  EXPECT_EQ(c.target, 2);
  EXPECT_FALSE(c.readiness_met);
}

TEST(TribeTurn, ThresholdsAreMetAtEquality) {
  Match m = tribes({"12"}, 2);
  const Temperament t = temperament(1);
  m.players[1].troops = troops_for_share(m, 1, t.appetite);
  ASSERT_EQ(m.players[1].troops / realm_troop_cap(m, 1), t.appetite);
  TribeChoice c = tribe_turn(m, 1);
  EXPECT_TRUE(c.appetite_met);
  EXPECT_TRUE(c.readiness_met);
  m.players[1].troops = std::nextafter(m.players[1].troops, 0.0);
  c = tribe_turn(m, 1);
  EXPECT_FALSE(c.appetite_met);
  EXPECT_TRUE(c.readiness_met);
  m.players[1].troops = troops_for_share(m, 1, t.war_readiness);
  EXPECT_TRUE(tribe_turn(m, 1).readiness_met);
  m.players[1].troops = std::nextafter(m.players[1].troops, 0.0);
  EXPECT_FALSE(tribe_turn(m, 1).readiness_met);
}

TEST(TribeTurn, WeakestNeighbourFirstMetOnEqualTroops) {
  // Realm 1 meets realm 3 (below) before realm 2 (to the right of its second tile).
  Match m = tribes({"..112.",
                    "..34..",
                    "......"}, 4);
  m.players[2].troops = 500.0;
  m.players[3].troops = 500.0;
  m.players[4].troops = 900.0;
  TribeChoice c = tribe_turn(m, 1);
  EXPECT_FALSE(c.free);
  EXPECT_FALSE(c.retaliation);
  EXPECT_EQ(c.target, 3);
  EXPECT_EQ(c.contact_tile, tile_at(m, 2, 1));
  m.players[2].troops = 499.0;
  c = tribe_turn(m, 1);
  EXPECT_EQ(c.target, 2);
  EXPECT_EQ(c.contact_tile, tile_at(m, 4, 0));

  // Friends are never picked.
  m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 1});
  m.players[1].in_team = m.players[3].in_team = true;
  c = tribe_turn(m, 1);
  EXPECT_EQ(c.target, 4);
}

TEST(TribeTurn, HumansInTheirStartGraceAreSpared) {
  Match m = tribes({"12"}, 2);
  m.players[2].kind = RealmKind::Player;
  m.players[2].entered_at = 100;
  m.tick = 150;
  m.settings.early_grace_ticks = 60;
  EXPECT_FALSE(tribe_turn(m, 1).target_found);
  m.tick = 160;
  EXPECT_TRUE(tribe_turn(m, 1).target_found);
  m.tick = 150;
  m.settings.early_grace_ticks = 0;
  EXPECT_TRUE(tribe_turn(m, 1).target_found);
  // The same grace keeps a human's attack from being answered.
  m.settings.early_grace_ticks = 60;
  m.attacks.push_back(attack_record(1, 2, 1, 10.0));
  EXPECT_FALSE(tribe_attack_candidate(m, 1, m.attacks[0]));
}

TEST(TribeTurn, AnswersTheHardestAttackEvenWithoutContact) {
  Match m = tribes({"123.4"}, 4);
  m.players[2].troops = 1.0;
  m.attacks.push_back(attack_record(1, 2, 1, 30.0));
  m.attacks.push_back(attack_record(2, 4, 1, 50.0));
  m.attacks.push_back(attack_record(3, 3, 1, 99.0));
  m.attacks.back().finished = true;
  m.attacks.push_back(attack_record(4, 1, 2, 99.0));  // its own attack
  TribeChoice c = tribe_turn(m, 1);
  EXPECT_TRUE(c.retaliation);
  EXPECT_EQ(c.target, 4);
  EXPECT_FALSE(c.target_found);  // realm 4 lies over the water: no fallback

  m.attacks.push_back(attack_record(5, 2, 1, 50.0));  // equal troops: the later one
  c = tribe_turn(m, 1);
  EXPECT_EQ(c.target, 2);
  EXPECT_TRUE(c.target_found);
  EXPECT_EQ(c.contact_tile, tile_at(m, 1, 0));
}

TEST(TribeTurn, WhiteoutEyeNarrowsTheFreeLand) {
  // Realm 1 holds (5,5) of an open 11 × 11 map; its first free neighbour is (4,5).
  std::vector<std::string> rows(11, std::string(11, '-'));
  rows[5][5] = '1';
  rows[5][6] = '1';
  Match m = tribes(std::vector<std::string_view>(rows.begin(), rows.end()), 1);
  const u32 left = tile_at(m, 4, 5);
  struct Case {
    const char* name;
    u32 tick;
    WhiteoutStorm storm;
    std::optional<u32> free;
  };
  const std::array cases{
      // Radius 100 in minute 0: an eye of 90 around (0,5) holds the candidate.
      Case{"wide eye", 0, {0, 5, 100}, left},
      // Radius 10 in minute 8: an eye of 1 around (7,5); the first border tile
      // in ascending order with a free neighbour inside it is (6,5), right.
      Case{"narrow eye", 4800, {7, 5, 10}, tile_at(m, 7, 5)},
      // Minute 8, radius 10 around (0,0): nothing free lies within 1 tile.
      Case{"no room", 4800, {0, 0, 10}, std::nullopt},
      // Ticks 0 to 599 are minute 0 (an eye of 9 for radius 10); 600 is minute 1 (8).
      Case{"still in eye", 599, {4, 14, 10}, left},
      Case{"minute 1", 600, {4, 14, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    EXPECT_EQ(storm_free_tile(m, 1, left, c.storm), c.free) << c.name;
  }
}

// The match after one bot stage: its orders.
std::vector<Intent> stage_at(Match& m, u32 tick) {
  m.tick = tick;
  return bot_stage(m);
}

TEST(BotStage, TribeOrdersAndTheChanceDraw) {
  // Realm 1 on Easy takes its turn on tick 84.
  Match m = tribes({"12.",
                    "..."}, 2);
  m.settings.difficulty = Difficulty::Easy;
  const Temperament t = temperament(1);
  EXPECT_TRUE(stage_at(m, 83).empty());

  // Between readiness and appetite: one draw, taken even when there is no target.
  m.players[2].troops = 1.0;
  m.players[1].troops = troops_for_share(m, 1, (t.war_readiness + t.appetite) / 2.0);
  m.players[2].seated = false;  // realm 2 takes no turns of its own
  MatchRng expected = m.rng;
  const f64 u = expected.uniform();
  const std::vector<Intent> orders = stage_at(m, 84);
  EXPECT_EQ(m.rng, expected);
  if (u < TRIBE_ATTACK_CHANCE) {
    EXPECT_EQ(orders, (std::vector<Intent>{{1, Action::Attack{tile_at(m, 1, 0)}}}));
  } else {
    EXPECT_TRUE(orders.empty());
  }
  Match lone = tribes({"1.2"}, 2);
  lone.settings.difficulty = Difficulty::Easy;
  lone.players[1].troops = troops_for_share(lone, 1, (t.war_readiness + t.appetite) / 2.0);
  expected = lone.rng;
  expected.uniform();
  EXPECT_TRUE(stage_at(lone, 84).empty());
  EXPECT_EQ(lone.rng, expected);

  // Appetite met: the attack without a draw; below readiness: nothing.
  m.players[1].troops = troops_for_share(m, 1, t.appetite);
  expected = m.rng;
  EXPECT_EQ(stage_at(m, 84 + 91), (std::vector<Intent>{{1, Action::Attack{tile_at(m, 1, 0)}}}));
  m.players[1].troops = 0.0;
  EXPECT_TRUE(stage_at(m, 84 + 2 * 91).empty());
  EXPECT_EQ(m.rng, expected);

  // Free land beside it: always the free tile.
  Match free = tribes({"1-2"}, 2);
  free.settings.difficulty = Difficulty::Easy;
  EXPECT_EQ(stage_at(free, 84), (std::vector<Intent>{{1, Action::Attack{tile_at(free, 1, 0)}}}));
}

TEST(BotStage, WhoTakesTurns) {
  struct Case {
    const char* name;
    void (*change)(Match&);
  };
  const std::array cases{
      Case{"not seated", [](Match& m) { m.players[1].seated = false; }},
      Case{"dead", [](Match& m) { m.players[1].alive = false; }},
      Case{"surrendered", [](Match& m) { m.players[1].surrendered_at = 3; }},
      Case{"outsider", [](Match& m) { m.players[1].outsider = true; }},
      Case{"jammed", [](Match& m) { m.jam_ends[1] = 85; }},
      Case{"asleep", [](Match& m) {
             m.scenario_state.emplace();
             m.scenario_state->seat_realms = {1};
             m.scenario_state->seat_flags = {SeatFlags{.asleep = true}};
           }},
  };
  for (const Case& c : cases) {
    Match m = tribes({"1-2"}, 2);
    m.settings.difficulty = Difficulty::Easy;
    c.change(m);
    EXPECT_TRUE(stage_at(m, 84).empty()) << c.name;
  }
  Match m = tribes({"1-2"}, 2);
  m.jam_ends[1] = 84;  // the jam is over
  m.settings.difficulty = Difficulty::Easy;
  EXPECT_EQ(stage_at(m, 84).size(), 1u);
}

TEST(BotStage, PeacefulSeatsKeepOnlyTheirClaims) {
  Match m = tribes({"1-2"}, 2);
  m.scenario_state.emplace();
  m.scenario_state->seat_realms = {2};
  m.scenario_state->seat_flags = {SeatFlags{.peaceful = true}};
  std::vector<Intent> orders{
      {2, Action::Attack{tile_at(m, 0, 0)}},  // before the realm's own: kept
      {1, Action::Attack{tile_at(m, 2, 0)}},
      {2, Action::Attack{tile_at(m, 0, 0)}},
      {2, Action::Attack{tile_at(m, 1, 0)}},
      {2, Action::Boat{tile_at(m, 0, 0)}},
      {2, Action::Nuke{NukeKind{}, tile_at(m, 1, 0)}},
      {2, Action::BreakAlliance{1}},
      {2, Action::SetAttackRatio{0.5}},
  };
  peaceful_order_filter(m, 2, 1, orders);
  EXPECT_EQ(orders, (std::vector<Intent>{{2, Action::Attack{tile_at(m, 0, 0)}},
                                         {1, Action::Attack{tile_at(m, 2, 0)}},
                                         {2, Action::Attack{tile_at(m, 1, 0)}},
                                         {2, Action::SetAttackRatio{0.5}}}));
  std::vector<Intent> others{{1, Action::Attack{tile_at(m, 2, 0)}}};
  peaceful_order_filter(m, 1, 0, others);  // not a peaceful seat
  EXPECT_EQ(others.size(), 1u);
}

TEST(BotStage, HumansAutoExpandOnTheirCadence) {
  struct Case {
    const char* name;
    u32 tick;
    void (*change)(Match&);
    bool ordered;
  };
  const std::array cases{
      Case{"on the cadence", 17, [](Match&) {}, true},
      Case{"off the cadence", 18, [](Match&) {}, false},
      Case{"switched off", 17, [](Match& m) { m.players[1].auto_expand = false; }, false},
      Case{"pulled back", 17, [](Match& m) { m.players[1].claim_pause_until = 18; }, false},
      Case{"pause over", 17, [](Match& m) { m.players[1].claim_pause_until = 17; }, true},
      Case{"Reduit up", 17,
           [](Match& m) { m.players[1].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 18}; }, false},
      Case{"Reduit over", 17,
           [](Match& m) { m.players[1].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 17}; }, true},
      Case{"mourning", 17, [](Match& m) { m.leaders.push_back(LeaderRecord{.mourning_until = 18, .realm = 1}); },
           false},
      Case{"jammed", 17, [](Match& m) { m.jam_ends[1] = 20; }, false},
  };
  for (const Case& c : cases) {
    Match m = drawn_match({"1-"}, 1);
    m.players[1].auto_expand = true;
    c.change(m);
    const std::vector<Intent> orders = stage_at(m, c.tick);
    EXPECT_EQ(orders.size(), c.ordered ? 1u : 0u) << c.name;
    if (c.ordered) {
      EXPECT_EQ(orders[0], (Intent{1, Action::AutoExpand{}})) << c.name;
    }
  }
}

TEST(BotStage, JammedNationsCallMartialLawOnTheirPhase) {
  struct Case {
    u32 tick;
    u32 jam_end;
    u32 started;
    bool ordered;
  };
  // Realm 1's nation phase falls on ticks 7, 17, ...
  for (const Case& c : std::array{Case{17, 150, 50, true}, Case{17, 150, 51, false}, Case{18, 150, 50, false},
                                  Case{17, 90, 0, true}, Case{17, 90, 1, false}}) {
    Match m = drawn_match({"12"}, 2);
    m.players[1].kind = RealmKind::Nation;
    m.jam_ends[1] = c.jam_end;
    AttackState a = attack_record(1, 1, 2, 10.0);
    a.started_at = c.started;
    m.attacks.push_back(a);
    const std::vector<Intent> orders = stage_at(m, c.tick);
    EXPECT_EQ(orders.size(), c.ordered ? 1u : 0u) << c.tick << " " << c.jam_end << " " << c.started;
    if (c.ordered) {
      EXPECT_EQ(orders[0], (Intent{1, Action::MartialLaw{}}));
    }
  }
}

TEST(ApplyAiOrders, ARefusedOrderLeavesItsRefusalAndTheRestAreCarriedOut) {
  Match m = drawn_match({"1-2"}, 2);
  const std::vector<Intent> orders{{1, Action::Build{UnitKind::City, tile_at(m, 2, 0)}},
                                   {2, Action::SetAttackRatio{0.5}}};
  apply_ai_orders(m, orders);
  ASSERT_EQ(m.events.size(), 1u);
  const auto* refused = m.events[0].get_if<events::Refused>();
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->player, 1u);
  EXPECT_FALSE(refused->reason.empty());
  EXPECT_EQ(m.players[2].attack_ratio, 0.5);
}

TEST(BotOrdersFor, LeavesTheMatchAsItWas) {
  Match m = drawn_match({"12"}, 2);
  m.players[2].kind = RealmKind::Nation;
  const MatchRng rng = m.rng;
  EXPECT_TRUE(bot_orders_for(m, 0).empty());
  EXPECT_TRUE(bot_orders_for(m, 9).empty());
  // The nation would only bring its troop ratio down to its peacetime 0.5.
  EXPECT_EQ(bot_orders_for(m, 2), (std::vector<Action>{Action::SetTroopRatio{0.5}}));
  EXPECT_EQ(m.rng, rng);
  EXPECT_TRUE(m.events.empty());
}

TEST(BotOrdersFor, PutsTheTicksSeaRouteRationBack) {
  Match m = drawn_match({"12"}, 2);
  m.players[2].kind = RealmKind::Nation;
  m.players[2].culture = Culture::Greece;
  m.settings.cultures = true;
  m.tick = 40;
  // A ration stamped on an earlier tick, held open for realm 1.
  RouteBudget& b = m.navy->route_budget;
  b.budget_tick = 30;
  b.window = true;
  b.window_realm = 1;
  b.groups.push_back(RouteGroup{.searches = 2, .realm = 1});
  (void)bot_orders_for(m, 2);
  const RouteBudget& after = m.navy->route_budget;
  EXPECT_EQ(after.budget_tick, 30u);
  EXPECT_TRUE(after.window);
  EXPECT_EQ(after.window_realm, 1u);
  ASSERT_EQ(after.groups.size(), 1u);
  EXPECT_EQ(after.groups[0].realm, 1u);
  EXPECT_EQ(after.groups[0].searches, 2u);
}

}  // namespace
}  // namespace wq::sim
