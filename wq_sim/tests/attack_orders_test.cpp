#include <gtest/gtest.h>

#include <functional>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {
namespace {

using namespace testing;

// R1 holds the left half of a 20 × 10 plain, R2 the right half.
Match two_halves() {
  Match m = war_match(open_map(20, 10), 3);
  claim_rect(m, 1, 0, 0, 9, 9);
  claim_rect(m, 2, 10, 0, 19, 9);
  return m;
}

TEST(AttackOrders, AttackOpensWithOneDrawOfTheMatchStream) {
  Match m = two_halves();
  MatchRng stream = m.rng;
  const u64 u = stream.next_u64();
  m.tick = 40;

  ASSERT_EQ(order_attack(m, 1, at(m, 12, 4)), std::nullopt);
  ASSERT_EQ(m.attacks.size(), 1u);
  const AttackState& a = m.attacks[0];
  EXPECT_EQ(m.rng.s, stream.s);
  EXPECT_EQ(a.id, 0u);
  EXPECT_EQ(m.next_attack_id, 1u);
  EXPECT_EQ(a.attacker, 1);
  EXPECT_EQ(a.target, 2);
  EXPECT_EQ(a.troops, 2'000.0);
  EXPECT_EQ(a.committed, 2'000.0);
  EXPECT_EQ(a.started_at, 40u);
  EXPECT_EQ(a.lead, LEAD_PLAIN);
  EXPECT_EQ(a.retreat_kind, NO_RETREAT);
  EXPECT_EQ(m.players[1].troops, 8'000.0);
  // The front is R2's first column, one draw of the attack's own stream a tile.
  TileSet column;
  for (u32 y = 0; y < 10; ++y) column.insert(at(m, 10, y));
  EXPECT_EQ(a.front, column);
  EXPECT_EQ(a.queue.size(), 10u);
  MatchRng own = MatchRng::seeded(u);
  for (int i = 0; i < 10; ++i) own.next_u64();
  EXPECT_EQ(a.rng, own.s);

  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackStarted"}));
  EXPECT_EQ(collect<events::AttackStarted>(m)[0],
            (events::AttackStarted{.attacker = 1, .target = 2, .troops = 2'000.0, .spearhead = false}));
  // The target remembers.
  EXPECT_EQ(m.diplomacy->opinion.at({2, 1}), -70.0);
  EXPECT_EQ(m.players[2].last_attacker, (LastAttacker{.attacker = 1, .tick = 40}));
}

TEST(AttackOrders, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Match&)> setup;
    u32 x, y;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      {"off the map", [](Match&) {}, 0, 10, "attack land"},
      {"closed", [](Match& m) { m.closed_on = 1; m.closed_mask[at(m, 12, 4)] = 2; }, 12, 4, "under snow"},
      {"in a wild circle",
       [](Match& m) {
         m.scenario_state = ScenarioState{};
         m.scenario_state->wild.push_back({.x = 12, .y = 4, .radius = 0});
       },
       12, 4, "nobody may take that land"},
      {"own land", [](Match&) {}, 3, 3, "that is your own land"},
      {"across the map", [](Match& m) { claim_rect(m, 3, 19, 9, 19, 9); }, 19, 9, "no shared border; use a landing boat"},
      {"gone", [](Match& m) { m.players[2].alive = false; }, 12, 4, "target is gone"},
      {"unseated", [](Match& m) { m.players[2].seated = false; }, 12, 4, "target is gone"},
      {"just arrived",
       [](Match& m) {
         m.settings.spawn_immunity_ticks = 50;
         m.players[2].entered_at = 10;
         m.tick = 59;
       },
       12, 4, "they have only just arrived"},
      {"opening peace",
       [](Match& m) {
         m.settings.early_grace_ticks = 600;
         m.tick = 599;
       },
       12, 4, "nations and you are at peace"},
      {"allied", [](Match& m) { m.diplomacy->alliances.push_back({.a = 2, .b = 1}); }, 12, 4, "break the alliance first"},
      {"allied teammates",
       [](Match& m) {
         m.diplomacy->alliances.push_back({.a = 1, .b = 2});
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       },
       12, 4, "that is your teammate"},
      {"teammates",
       [](Match& m) {
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       },
       12, 4, "that is your teammate"},
      {"no troops", [](Match& m) { m.players[1].troops = 4.0; }, 12, 4, "no troops"},
      {"jammed", [](Match& m) { m.jam_ends[1] = 5; m.tick = 4; }, 12, 4, "your country is jammed"},
  };
  for (const Case& c : cases) {
    Match m = two_halves();
    c.setup(m);
    const f64 troops = m.players[1].troops;
    const MatchRng stream = m.rng;
    const u32 tile = c.y * 20 + c.x;
    EXPECT_EQ(order_attack(m, 1, tile), Refusal{c.refusal}) << c.name;
    EXPECT_EQ(m.players[1].troops, troops) << c.name;
    EXPECT_TRUE(m.attacks.empty()) << c.name;
    EXPECT_EQ(m.rng.s, stream.s) << c.name;
    EXPECT_TRUE(m.events.empty()) << c.name;
  }
}

TEST(AttackOrders, WaterIsNotAttacked) {
  Match m = war_match(map_from_rows({"..~..", "..~.."}), 2);
  claim_rect(m, 1, 0, 0, 1, 1);
  claim_rect(m, 2, 3, 0, 4, 1);
  EXPECT_EQ(order_attack(m, 1, at(m, 2, 0)), Refusal{"attack land"});
  // Land across water shares no border.
  EXPECT_EQ(order_attack(m, 1, at(m, 3, 0)), Refusal{"no shared border; use a landing boat"});
}

TEST(AttackOrders, SendAttackRules) {
  Match m = two_halves();
  EXPECT_EQ(send_attack(m, 1, 1, 100.0), Refusal{"break the alliance first"});
  // Never more than the realm has.
  m.players[1].troops = 300.0;
  EXPECT_EQ(send_attack(m, 1, 2, 1e9), std::nullopt);
  EXPECT_EQ(m.players[1].troops, 0.0);
  EXPECT_EQ(m.attacks.at(0).troops, 300.0);
}

TEST(AttackOrders, StartAttackGivesTheTroopsBackWhenRefused) {
  struct Case {
    const char* name;
    std::function<void(Match&)> setup;
    u16 target;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      {"itself", [](Match&) {}, 1, "target is gone or friendly"},
      {"dead", [](Match& m) { m.players[2].alive = false; }, 2, "target is gone or friendly"},
      {"allied", [](Match& m) { m.diplomacy->alliances.push_back({.a = 1, .b = 2}); }, 2, "target is gone or friendly"},
      {"just arrived",
       [](Match& m) {
         m.settings.spawn_immunity_ticks = 50;
         m.tick = 49;
       },
       2, "they have only just arrived"},
      {"claim while jammed", [](Match& m) { m.jam_ends[1] = 1; }, 0, "your country is jammed"},
  };
  for (const Case& c : cases) {
    Match m = two_halves();
    c.setup(m);
    m.players[1].troops = 10.0;  // what is left after taking 500
    EXPECT_EQ(start_attack(m, 1, c.target, 500.0, 0, 0, {}), Refusal{c.refusal}) << c.name;
    EXPECT_EQ(m.players[1].troops, 510.0) << c.name;
    EXPECT_TRUE(m.attacks.empty()) << c.name;
  }
}

TEST(AttackOrders, OpeningPeace) {
  Match m = two_halves();
  m.settings.early_grace_ticks = 600;
  m.tick = 650;
  // A player target is safe for the peace after its own arrival.
  m.players[2].entered_at = 100;
  EXPECT_TRUE(at_peace(m, 1, 2));
  m.players[2].entered_at = 50;
  EXPECT_FALSE(at_peace(m, 1, 2));
  // A player leaves nations alone for the peace after its own arrival, but not tribes.
  m.players[1].entered_at = 100;
  m.players[2].kind = RealmKind::Nation;
  EXPECT_TRUE(at_peace(m, 1, 2));
  m.players[2].kind = RealmKind::Tribe;
  EXPECT_FALSE(at_peace(m, 1, 2));
  // Outsiders and Nobody know no peace; nor does a match without one.
  m.players[2].kind = RealmKind::Nation;
  EXPECT_FALSE(at_peace(m, 1, 0));
  m.players[2].outsider = true;
  EXPECT_FALSE(at_peace(m, 1, 2));
  m.players[2].outsider = false;
  m.settings.early_grace_ticks = 0;
  EXPECT_FALSE(at_peace(m, 1, 2));
}

TEST(AttackOrders, SecondAttackReinforcesUntilARetreat) {
  Match m = two_halves();
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  m.events.clear();
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  ASSERT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(collect<events::AttackReinforced>(m),
            (std::vector<events::AttackReinforced>{{.attacker = 1, .target = 2, .added = 1'600.0, .total = 3'600.0}}));
  EXPECT_EQ(m.attacks[0].committed, 3'600.0);
  EXPECT_EQ(m.next_attack_id, 2u);  // the reinforcement took an id all the same

  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  m.events.clear();
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  EXPECT_EQ(m.attacks.size(), 2u);
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackStarted"}));
}

TEST(AttackOrders, CollisionsCancelTheSmallerSide) {
  struct Case {
    f64 ratio;
    std::vector<std::string_view> events;
    f64 left;
  };
  for (const Case& c : {Case{0.5, {"AttackCollided", "AttackEnded", "AttackStarted"}, 3'000.0},
                        Case{0.2, {"AttackCollided", "AttackEnded"}, 0.0},
                        Case{0.1, {"AttackCollided"}, 0.0}}) {
    Match m = two_halves();
    ASSERT_EQ(order_attack(m, 2, at(m, 9, 0)), std::nullopt);  // 2,000 troops
    m.events.clear();
    m.players[1].attack_ratio = c.ratio;
    ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
    EXPECT_EQ(event_names(m), c.events) << c.ratio;
    const auto collided = collect<events::AttackCollided>(m).at(0);
    const f64 sent = c.ratio * 10'000.0;
    EXPECT_EQ(collided.cancelled, std::min(sent, 2'000.0));
    EXPECT_EQ(collided.attacker_left, c.left);
    EXPECT_EQ(collided.defender_left, std::max(2'000.0 - sent, 0.0));
    EXPECT_EQ(m.attacks[0].finished, sent >= 2'000.0);
    if (c.left > 0.0) {
      EXPECT_EQ(collect<events::AttackEnded>(m).at(0), (events::AttackEnded{.attacker = 2, .target = 1}));
      EXPECT_EQ(m.attacks.at(1).troops, c.left);
    } else {
      EXPECT_EQ(m.attacks.size(), 1u);
    }
  }
}

TEST(AttackOrders, RetreatTermsByAge) {
  Match m = two_halves();
  m.tick = 100;
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  m.tick = 129;  // 29 ticks old: the first early retreat is free
  EXPECT_EQ(retreat_terms(m, 0, m.attacks[0]), (RetreatTerms{RetreatKind::EarlyFree, 0, 0.0}));
  m.early_retreats[{1, 3}] = 50;  // stale: dropped
  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  const AttackState& a = m.attacks[0];
  EXPECT_TRUE(a.retreating);
  EXPECT_EQ(a.retreat_kind, static_cast<i32>(RetreatKind::EarlyFree));
  EXPECT_EQ(a.retreat_at, 129u);
  EXPECT_EQ(a.retreat_loss, 0.0);
  EXPECT_EQ(m.early_retreats, (std::map<std::pair<u16, u16>, u32>{{{1, 2}, 729}}));
  EXPECT_EQ(m.players[1].claim_pause_until, 0u);

  // Another early retreat within the window costs a quarter.
  m.tick = 200;
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  m.tick = 201;
  ASSERT_EQ(order_retreat(m, 1, 1), std::nullopt);
  EXPECT_EQ(m.attacks[1].retreat_kind, static_cast<i32>(RetreatKind::EarlyAgain));
  EXPECT_EQ(m.attacks[1].retreat_arg, 729u);
  EXPECT_EQ(m.attacks[1].retreat_loss, 25.0);

  // From 30 ticks on every retreat is ordinary.
  m.tick = 300;
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  m.tick = 330;
  EXPECT_EQ(retreat_terms(m, 0, m.attacks[2]), (RetreatTerms{RetreatKind::Ordinary, 0, 25.0}));
  EXPECT_EQ(retreat_terms(m, 1, m.attacks[2]), (RetreatTerms{RetreatKind::Ordinary, 0, 25.0}));
  EXPECT_EQ(retreat_terms(m, 2, m.attacks[2]), (RetreatTerms{RetreatKind::Forced, 0, 25.0}));
  EXPECT_EQ(retreat_terms(m, 3, m.attacks[2]), (RetreatTerms{RetreatKind::Free, 0, 0.0}));

  // A lit charge of the attacker near the front makes it free.
  m.lit_charges[at(m, 15, 0)] = LitCharge{.captor = 1};
  EXPECT_EQ(retreat_terms(m, 0, m.attacks[2]).kind, RetreatKind::ChargeCover);
  m.lit_charges[at(m, 15, 0)] = LitCharge{.captor = 3};  // another realm's charge
  EXPECT_EQ(retreat_terms(m, 0, m.attacks[2]).kind, RetreatKind::Ordinary);
}

TEST(AttackOrders, RetreatRefusals) {
  Match m = two_halves();
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  EXPECT_EQ(order_retreat(m, 1, 9), Refusal{"no such attack"});
  EXPECT_EQ(order_retreat(m, 2, 0), Refusal{"not your attack"});
  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  EXPECT_EQ(order_retreat(m, 1, 0), Refusal{"already pulling back"});
  m.attacks[0].finished = true;
  EXPECT_EQ(order_retreat(m, 1, 0), Refusal{"no such attack"});
}

// R1 in the middle of free land, R2 in a corner.
Match free_field() {
  Match m = war_match(open_map(12, 12), 2);
  claim_rect(m, 1, 5, 5, 6, 6);
  claim_rect(m, 2, 0, 0, 1, 1);
  return m;
}

TEST(AttackOrders, AutoExpandClaimsFreeLand) {
  Match m = free_field();
  ASSERT_EQ(order_auto_expand(m, 1), std::nullopt);
  ASSERT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(m.attacks[0].target, 0);
  EXPECT_EQ(m.attacks[0].troops, 2'000.0);
  EXPECT_EQ(m.attacks[0].front.size(), 8u);
  EXPECT_EQ(m.diplomacy->opinion.size(), 0u);  // Nobody holds no grudge

  // Retreating a claim is free and pauses the next one for 100 ticks: the
  // realm's timer holds the pause's end while it lies ahead.
  m.tick = 10;
  EXPECT_EQ(realm_timer(m, 1), std::nullopt);
  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  EXPECT_EQ(m.attacks[0].retreat_kind, static_cast<i32>(RetreatKind::Claim));
  EXPECT_EQ(m.attacks[0].retreat_loss, 0.0);
  EXPECT_EQ(m.players[1].claim_pause_until, 110u);
  m.tick = 109;
  EXPECT_EQ(realm_timer(m, 1), (std::pair<u32, bool>{110, true}));
  EXPECT_EQ(order_auto_expand(m, 1), Refusal{"a claim was just called off"});
  m.tick = 110;
  EXPECT_EQ(realm_timer(m, 1), (std::pair<u32, bool>{110, false}));
  EXPECT_EQ(realm_timer(m, static_cast<u16>(m.players.size())), std::nullopt);
  EXPECT_EQ(order_auto_expand(m, 1), std::nullopt);
}

TEST(AttackOrders, AutoExpandRefusals) {
  struct Case {
    const char* name;
    std::function<Match()> build;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      {"under attack",
       [] {
         Match m = free_field();
         m.attacks.push_back(AttackState{.attacker = 2, .target = 1});
         return m;
       },
       "under attack"},
      {"jammed",
       [] {
         Match m = free_field();
         m.jam_ends[1] = 1;
         return m;
       },
       "your country is jammed"},
      {"4 troops",
       [] {
         Match m = free_field();
         m.players[1].troops = 4.0;
         return m;
       },
       "no troops"},
      {"water all round",
       [] {
         Match m = war_match(map_from_rows({"~~~~", "~..~", "~~~~", "...."}), 2);
         claim_rect(m, 1, 1, 1, 2, 1);
         return m;
       },
       "no free land"},
      {"closed land all round",
       [] {
         Match m = free_field();
         m.closed_on = 1;
         for (u32 t = 0; t < m.tile_owner.size(); ++t) m.closed_mask[t] = m.tile_owner[t] == 0 ? 1 : 0;
         return m;
       },
       "no free land"},
      {"free land past the first 400 border tiles",
       [] {
         Match m = war_match(open_map(1000, 2), 2);
         claim_rect(m, 1, 0, 0, 999, 0);
         claim_rect(m, 2, 0, 1, 599, 1);
         return m;
       },
       "no free land"},
  };
  for (const Case& c : cases) {
    Match m = c.build();
    const f64 troops = m.players[1].troops;
    EXPECT_EQ(order_auto_expand(m, 1), Refusal{c.refusal}) << c.name;
    EXPECT_EQ(m.players[1].troops, troops) << c.name;
  }
  // Free land within the first 400 is found.
  Match m = war_match(open_map(1000, 2), 2);
  claim_rect(m, 1, 0, 0, 999, 0);
  claim_rect(m, 2, 0, 1, 599, 1);
  tile_owner_change(m, at(m, 399, 1), 0);
  EXPECT_EQ(order_auto_expand(m, 1), std::nullopt);
}

TEST(AttackOrders, Queries) {
  Match m = two_halves();
  EXPECT_TRUE(shares_border(m, 1, 2));
  EXPECT_FALSE(shares_border(m, 1, 0));
  EXPECT_EQ(border_tiles_facing(m, 1, 2, 3), (std::vector<u32>{at(m, 10, 0), at(m, 10, 1), at(m, 10, 2)}));
  EXPECT_TRUE(border_tiles_facing(m, 1, 1, 3).empty());

  // Free land counts for the border only when it may be taken.
  Match f = free_field();
  EXPECT_TRUE(shares_border(f, 1, 0));
  f.closed_on = 1;
  for (u32 t = 0; t < f.tile_owner.size(); ++t) f.closed_mask[t] = f.tile_owner[t] == 0 ? 1 : 0;
  EXPECT_FALSE(shares_border(f, 1, 0));

  // The air pace: only while the attacker's focus is on the target.
  AttackState a{.id = 3, .attacker = 1, .target = 2};
  m.air->air_balance[3] = 1.0;
  EXPECT_EQ(air_focus_factor(m, a), 1.0);
  m.players[1].air_focus = 2;
  EXPECT_DOUBLE_EQ(air_focus_factor(m, a), 1.15);
  m.air->air_balance[3] = 9.0;
  EXPECT_EQ(air_focus_factor(m, a), 1.0 + 0.15 * 1.5);
  m.settings.part3_off.air_pace = true;
  EXPECT_EQ(air_focus_factor(m, a), 1.0);
}

// R1's Wanderburg at (8, 5) with R2 from column 10 on, on a 50 × 12 plain.
struct SpearheadField {
  Match m = war_match(open_map(50, 12), 3);
  u32 fortress = 0;
  SpearheadField() {
    claim_rect(m, 1, 0, 0, 9, 11);
    claim_rect(m, 2, 10, 0, 49, 11);
    fortress = put_wanderburg(m, 1, at(m, 8, 5));
  }
};

TEST(AttackOrders, SpearheadOpensALedAttack) {
  SpearheadField f;
  Match& m = f.m;
  ASSERT_EQ(order_spearhead(m, 1, f.fortress, at(m, 12, 5)), std::nullopt);
  ASSERT_EQ(m.attacks.size(), 1u);
  const AttackState& a = m.attacks[0];
  EXPECT_EQ(a.lead, LEAD_OWN);
  EXPECT_EQ(a.lead_unit, f.fortress);
  EXPECT_EQ(a.lead_tile, at(m, 8, 5));
  EXPECT_EQ(a.troops, 2'000.0);
  EXPECT_EQ(collect<events::AttackStarted>(m).at(0).spearhead, true);
  // Only column 10, and only within the ring.
  for (u32 t : a.front) {
    EXPECT_EQ(m.map->x_of(t), 10u);
  }
  EXPECT_EQ(a.front.size(), 12u);

  // A second spearhead joins the first.
  m.events.clear();
  ASSERT_EQ(order_spearhead(m, 1, f.fortress, at(m, 12, 5)), std::nullopt);
  EXPECT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackReinforced"}));
  // A plain attack does not join a led one.
  m.events.clear();
  ASSERT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  EXPECT_EQ(m.attacks.size(), 2u);
}

// The Wanderburg stands at (0, 5); R1 holds up to column 31, so that R2's land
// within its ring is one tile at (25, 5) walled in by R3.
void enclave(SpearheadField& f) {
  claim_rect(f.m, 1, 10, 0, 31, 11);
  claim_rect(f.m, 3, 24, 4, 26, 6);
  tile_owner_change(f.m, at(f.m, 25, 5), 2);
  f.m.units[f.fortress].tile = at(f.m, 0, 5);
}

TEST(AttackOrders, SpearheadRefusals) {
  struct Case {
    const char* name;
    std::function<void(SpearheadField&)> setup;
    u32 x, y;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      {"a post", [](SpearheadField& f) { f.fortress = put_post(f.m, 1, at(f.m, 2, 2)); }, 12, 5,
       "not your Wanderburg"},
      {"someone else's", [](SpearheadField& f) { f.m.units[f.fortress].owner = 3; }, 12, 5, "not your Wanderburg"},
      {"off the map", [](SpearheadField&) {}, 0, 12, "a spearhead goes over land"},
      {"own land", [](SpearheadField&) {}, 5, 5, "a spearhead goes into another realm's land"},
      {"free land", [](SpearheadField& f) { tile_owner_change(f.m, at(f.m, 12, 5), 0); }, 12, 5,
       "a spearhead goes into another realm's land"},
      {"beyond the ring", [](SpearheadField&) {}, 39, 5, "only within its ring"},
      {"on its yard",
       [](SpearheadField& f) { f.m.units[f.fortress].data.get_if<UnitData::Fortress>()->ready_at = 1; }, 12, 5,
       "it is still on its yard"},
      {"allied", [](SpearheadField& f) { f.m.diplomacy->alliances.push_back({.a = 1, .b = 2}); }, 12, 5,
       "break the alliance first"},
      {"jammed", [](SpearheadField& f) { f.m.jam_ends[1] = 3; }, 12, 5, "your country is jammed"},
      {"no troops", [](SpearheadField& f) { f.m.players[1].troops = 2.0; }, 12, 5, "no troops"},
      {"no ground in the ring", [](SpearheadField& f) { enclave(f); }, 25, 5,
       "none of your ground in its ring borders them"},
  };
  for (const Case& c : cases) {
    SpearheadField f;
    c.setup(f);
    const u32 tile = c.y * 50 + c.x;
    EXPECT_EQ(order_spearhead(f.m, 1, f.fortress, tile), Refusal{c.refusal}) << c.name;
    EXPECT_TRUE(f.m.attacks.empty()) << c.name;
  }
  // A Wanderburg on the move skips the ring test, and its front stays empty until it comes near.
  SpearheadField f;
  enclave(f);
  f.m.units[f.fortress].data.get_if<UnitData::Fortress>()->path = {at(f.m, 0, 5), at(f.m, 1, 5)};
  EXPECT_EQ(order_spearhead(f.m, 1, f.fortress, at(f.m, 25, 5)), std::nullopt);
  EXPECT_TRUE(f.m.attacks.at(0).front.empty());
}

TEST(AttackOrders, Retakes) {
  SpearheadField f;
  Match& m = f.m;
  m.tick = 10;
  // R2 took R1's Wanderburg; R1 may take it back while it is stunned.
  Unit& u = m.units[f.fortress];
  u.owner = 2;
  u.tile = at(m, 11, 5);
  auto* fortress = u.data.get_if<UnitData::Fortress>();
  fortress->claim.taken_from = 1;
  fortress->stunned_until = 200;
  EXPECT_EQ(retake_candidate(m, 1), f.fortress);
  EXPECT_EQ(retake_candidate(m, 3), std::nullopt);
  EXPECT_FALSE(spearhead_tile_ok(m, 1, f.fortress, at(m, 12, 5)));
  EXPECT_EQ(spearhead_refusal(m, 1, f.fortress, at(m, 12, 5), 0.2), (SpearheadCheck{std::nullopt, 2}));
  claim_rect(m, 3, 40, 0, 49, 11);
  EXPECT_EQ(spearhead_refusal(m, 1, f.fortress, at(m, 40, 5), 0.2).refusal,
            Refusal{"a retake goes at the realm that holds it"});
  ASSERT_EQ(order_spearhead(m, 1, f.fortress, at(m, 12, 5)), std::nullopt);
  EXPECT_EQ(m.attacks.at(0).lead, LEAD_RETAKE);
  fortress->claim.doomed_by = 3;
  EXPECT_EQ(retake_candidate(m, 1), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
