// The war council of a named nation, the mode plan it reads, and the answer a
// nation gives an alliance request.

#include "wq_sim/bots/council.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "wq_sim/bots/bots.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::ally;
using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::fit;
using testing::grant;
using testing::put_structure;

// Nation 1 (columns 0-9, rows 0-14) between realm 2 (columns 10-14, a tribe
// unless changed) and nation 3 below it (rows 15-19). Realm 4 fills the rest;
// when not `closed`, realm 2 holds only rows 0-9 and nation 1 borders free land.
// Realms 2 and 3 are strong: only rules that ignore the scores pick them.
Match council_board(bool closed = true) {
  Match m = arms_match(30, 20, 4);
  claim_rect(m, 1, 0, 0, 9, 14);
  claim_rect(m, 2, 10, 0, 14, closed ? 19 : 9);
  claim_rect(m, 3, 0, 15, 9, 19);
  claim_rect(m, 4, 15, 0, 29, 19);
  m.players[1].kind = RealmKind::Nation;
  m.players[2].kind = RealmKind::Tribe;
  m.players[3].kind = RealmKind::Nation;
  m.players[4].kind = RealmKind::Nation;
  m.players[1].troops = realm_troop_cap(m, 1);
  m.players[2].troops = 10.0 * m.players[1].troops;
  m.players[3].troops = 10.0 * m.players[1].troops;
  return m;
}

CouncilVerdict council(const Match& m, const ModePlan& plan = {}) {
  return war_council(m, 1, land_neighbours(m, 1), plan);
}

f64 score_of(const CouncilVerdict& v, u16 realm) {
  for (const CouncilScore& s : v.scores) {
    if (s.realm == realm) return s.score;
  }
  ADD_FAILURE() << "no score for " << realm;
  return 0.0;
}

TEST(WarCouncil, TemperamentOfRealmSeven) {
  EXPECT_DOUBLE_EQ(temperament(7).war_readiness, 0.30);
  EXPECT_DOUBLE_EQ(temperament(7).appetite, 0.53);
}

TEST(WarCouncil, TheWeakestTribeWhenNoFreeLandIsLeft) {
  Match m = council_board();
  const CouncilVerdict v = council(m);
  ASSERT_EQ(v.scores.size(), 2u);
  EXPECT_EQ(v.scores[0].realm, 2);
  EXPECT_EQ(v.scores[1].realm, 3);
  EXPECT_TRUE(v.ready);
  EXPECT_TRUE(v.free_hands);
  ASSERT_TRUE(v.target);
  EXPECT_EQ(v.target->realm, 2);
  EXPECT_EQ(m.tile_owner[v.target->tile], 2);
  // With free land beside it the nation leaves the tribe alone; a weak nation
  // neighbour does not reach the threshold either.
  Match open = council_board(false);
  const CouncilVerdict w = council(open);
  EXPECT_FALSE(w.target);
  // Not ready: no target without the plan's odds factors; a factor of 0.5 halves the troops needed.
  Match weak = council_board();
  weak.players[1].troops = 0.2 * realm_troop_cap(weak, 1);
  EXPECT_FALSE(council(weak).target);
  ModePlan plan;
  plan.odds_factors = {{3, 0.5}};
  plan.war_weights = {{3, 5.0}};
  const CouncilVerdict odds = council(weak, plan);
  ASSERT_TRUE(odds.target);
  EXPECT_EQ(odds.target->realm, 3);
  // Three unfinished attacks: no target whatever the troops.
  for (u32 i = 0; i < 3; ++i) m.attacks.push_back(attack_record(i + 1, 1, 0, 10.0));
  const CouncilVerdict busy = council(m);
  EXPECT_FALSE(busy.target);
  EXPECT_FALSE(busy.free_hands);
}

TEST(WarCouncil, OnlyUnclaimedLandGivesNoCandidates) {
  Match m = arms_match(20, 10, 1);
  claim_rect(m, 1, 0, 0, 4, 4);
  const CouncilVerdict v = war_council(m, 1, land_neighbours(m, 1), {});
  EXPECT_TRUE(v.scores.empty());
  EXPECT_TRUE(v.marks.empty());
  EXPECT_FALSE(v.eye_on);
  EXPECT_FALSE(v.target);
}

TEST(WarCouncil, WhatRaisesAndLowersAScore) {
  struct Case {
    const char* what;
    std::function<void(Match&)> change;
    f64 delta;  // on realm 3's score
  };
  const std::array cases{
      Case{"a grudge of -50", [](Match& m) { m.diplomacy->opinion[{1, 3}] = -50.0; }, 0.5},
      Case{"a liking changes nothing", [](Match& m) { m.diplomacy->opinion[{1, 3}] = 30.0; }, 0.0},
      Case{"one ally", [](Match& m) { ally(m, 3, 4); }, -0.25},
      Case{"three allies count as two", [](Match& m) {
             ally(m, 3, 4);
             ally(m, 3, 2);
             m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 9, .a = 3, .b = 2});
           },
           -0.5},
      Case{"a war of its own on a realm", [](Match& m) { m.attacks.push_back(attack_record(1, 1, 4, 10.0)); }, -0.4},
      Case{"a claim of free land is no war", [](Match& m) { m.attacks.push_back(attack_record(1, 1, 0, 10.0)); }, 0.0},
      Case{"its City of level 4 beside the nation's land", [](Match& m) {
             m.settings.cultures = true;
             put_structure(m, 3, UnitKind::City, at(m, 5, 17), 4);
           },
           0.25},
      Case{"its City of level 3 beside the nation's land", [](Match& m) {
             m.settings.cultures = true;
             put_structure(m, 3, UnitKind::City, at(m, 5, 17), 3);
           },
           0.0},
      Case{"its City of level 4 without cultures",
           [](Match& m) { put_structure(m, 3, UnitKind::City, at(m, 5, 17), 4); }, 0.0},
      Case{"its Wanderburg below half its health by the border",
           [](Match& m) {
             const u32 slot = testing::put_wanderburg(m, 3, at(m, 5, 17));
             m.units[slot].data.get_if<UnitData::Fortress>()->health = 19'999.0;
           },
           0.3},
      Case{"its Wanderburg at half its health",
           [](Match& m) {
             const u32 slot = testing::put_wanderburg(m, 3, at(m, 5, 17));
             m.units[slot].data.get_if<UnitData::Fortress>()->health = 20'000.0;
           },
           0.0},
  };
  const f64 base = score_of(council(council_board()), 3);
  for (const Case& c : cases) {
    Match m = council_board();
    c.change(m);
    EXPECT_NEAR(score_of(council(m), 3) - base, c.delta, 1e-12) << c.what;
  }
  ModePlan plan;
  plan.war_weights = {{3, 0.75}};
  EXPECT_NEAR(score_of(council(council_board(), plan), 3) - base, 0.75, 1e-12);
  // An invader is raised to the difficulty's threshold.
  Match invaded = council_board();
  invaded.players[3].outsider = true;
  invaded.players[3].troops = 1e9;
  EXPECT_EQ(score_of(council(invaded), 3), war_threshold(Difficulty::Medium));
}

// The disc walks of the council: squared distance at most the radius squared;
// a border counts where a tile of the first realm inside the disc touches the
// second realm side by side, wherever that neighbour lies.
TEST(WarCouncil, LandAndBordersWithinADisc) {
  Match m = arms_match(30, 20, 3);
  claim_rect(m, 1, 0, 0, 9, 19);
  claim_rect(m, 2, 10, 0, 29, 18);
  claim_rect(m, 2, 11, 19, 29, 19);  // (10, 19) stays free: (9, 19) meets realm 2 corner to corner only
  claim_rect(m, 3, 25, 10, 25, 10);
  struct Land {
    u32 x, y;
    i64 r;
    u16 realm;
    bool owns;
  };
  for (const Land& c : {Land{14, 5, 5, 1, true}, Land{15, 5, 5, 1, false}, Land{9, 5, 0, 1, true},
                        Land{10, 5, 0, 1, false}, Land{28, 14, 5, 3, true}, Land{29, 14, 5, 3, false}}) {
    EXPECT_EQ(owns_land_within(m, at(m, c.x, c.y), c.r, c.realm), c.owns) << c.x << "," << c.y << " r " << c.r;
  }
  struct Border {
    u32 x, y;
    i64 r;
    u16 a, b;
    bool shares;
  };
  for (const Border& c : {Border{5, 5, 4, 1, 2, true}, Border{5, 5, 3, 1, 2, false}, Border{5, 5, 4, 2, 1, false},
                          Border{14, 5, 4, 2, 1, true}, Border{9, 19, 0, 1, 2, false}, Border{10, 19, 0, 0, 2, true},
                          Border{5, 5, 4, 1, 3, false}}) {
    EXPECT_EQ(shares_border_within(m, at(m, c.x, c.y), c.r, c.a, c.b), c.shares)
        << c.x << "," << c.y << " r " << c.r << " " << c.a << "/" << c.b;
  }
}

TEST(WarCouncil, GraceEqualScoresAndTheStriker) {
  // A human in its early grace is no candidate until the grace ends.
  Match m = council_board();
  m.players[3].kind = RealmKind::Player;
  m.players[3].entered_at = 100;
  m.settings.early_grace_ticks = 50;
  m.tick = 149;
  EXPECT_EQ(council(m).scores.size(), 1u);
  m.tick = 150;
  EXPECT_EQ(council(m).scores.size(), 2u);

  // Equal best scores: the eye is on the first in neighbour order.
  Match twins = council_board();
  twins.players[2].kind = RealmKind::Nation;
  twins.players[2].troops = twins.players[3].troops;
  twins.players[2].tiles = twins.players[3].tiles;
  const CouncilVerdict v = council(twins);
  ASSERT_EQ(score_of(v, 2), score_of(v, 3));
  EXPECT_EQ(v.eye_on, 2);

  // At Impossible a striker among the candidates is the target, before the
  // plan's preferred realm and the weakest tribe.
  Match struck = council_board();
  struck.settings.difficulty = Difficulty::Impossible;
  struck.tick = 1000;
  struck.players[1].last_nuked_by = LastAttacker{3, 1000 - 31};
  ModePlan plan;
  plan.support_targets = {2};
  const CouncilVerdict s = council(struck, plan);
  EXPECT_EQ(s.striker, 3);
  ASSERT_TRUE(s.target);
  EXPECT_EQ(s.target->realm, 3);
  // At Medium the weakest tribe still comes first.
  struck.settings.difficulty = Difficulty::Medium;
  EXPECT_EQ(council(struck).target->realm, 2);
}

TEST(WarCouncil, DefencePostsCoveringTheContact) {
  // Realm 3's post near the contact tile: the plain figures (5, 3) of a Battery
  // post add nothing; a Bastion in force with Fortification does.
  Match m = council_board();
  m.players[3].troops = m.players[1].troops / 1.5;
  const f64 base = score_of(council(m), 3);
  fit(m, put_structure(m, 3, UnitKind::DefensePost, at(m, 3, 17)), PickKind::Battery);
  EXPECT_EQ(score_of(council(m), 3), base);
  Match bastion = council_board();
  bastion.players[3].troops = bastion.players[1].troops / 1.5;
  fit(bastion, put_structure(bastion, 3, UnitKind::DefensePost, at(bastion, 3, 17)), PickKind::Bastion);
  grant(bastion, 3, TechId::Fortification);
  EXPECT_LT(score_of(council(bastion), 3), base);
}

TEST(ModePlan, DefaultsWeightsAndAlliancePolicies) {
  Match m = council_board();
  const ModePlan plan = mode_plan_turn(m, 1, land_neighbours(m, 1));
  EXPECT_EQ(plan, ModePlan{});
  EXPECT_EQ(plan.default_attack_ratio, 0.35);
  EXPECT_TRUE(std::holds_alternative<AllianceOpen>(plan.alliance_policy));
  ModePlan p;
  add_war_weight(p, 3, 0.5);
  add_war_weight(p, 3, 0.25);
  EXPECT_EQ(p.war_weights, (std::vector<RealmFigure>{{3, 0.75}}));
  AlliancePolicy policy;
  refuse_alliance_with(policy, 3);
  refuse_alliance_with(policy, 3);
  refuse_realms(policy, {4, 3, 5});
  EXPECT_EQ(policy, (AlliancePolicy{AllianceRefuse{{3, 4, 5}}}));
  AlliancePolicy all = AllianceRefuseAll{};
  refuse_alliance_with(all, 3);
  EXPECT_TRUE(std::holds_alternative<AllianceRefuseAll>(all));
  EXPECT_TRUE(policy_refuses(all, 9));
}

TEST(AllianceRefusal, TheNationsReasons) {
  struct Case {
    const char* what;
    std::function<void(Match&)> change;
    std::optional<std::string_view> answer;
  };
  // Nation 3 is asked by realm 4, a small nation that is not its neighbour.
  const std::array cases{
      Case{"accepted", [](Match&) {}, std::nullopt},
      Case{"a grudge", [](Match& m) { m.diplomacy->opinion[{3, 4}] = -10.5; }, "it bears you a grudge"},
      Case{"too big", [](Match& m) { m.players[4].tiles = 3 * m.players[3].tiles + 500; }, "you are too big for it"},
      Case{"at war", [](Match& m) { m.attacks.push_back(attack_record(1, 3, 4, 10.0)); }, "you are at war"},
      Case{"allies enough", [](Match& m) {
             for (u16 r : {1, 2, 1}) ally(m, 4, r);
           },
           "you have allies enough"},
      Case{"too weak at Hard", [](Match& m) {
             m.settings.difficulty = Difficulty::Hard;
             m.players[4].troops = 1.0;
           },
           "you are too weak to be worth it"},
      Case{"weak but Medium", [](Match& m) { m.players[4].troops = 1.0; }, std::nullopt},
      Case{"running away", [](Match& m) { m.settings.win_percent = 1.0; }, "you are running away with the game"},
  };
  for (const Case& c : cases) {
    Match m = arms_match(30, 20, 4);
    claim_rect(m, 1, 0, 0, 9, 14);
    claim_rect(m, 2, 10, 0, 14, 19);
    claim_rect(m, 3, 0, 15, 9, 19);
    claim_rect(m, 4, 15, 0, 16, 4);
    m.players[3].kind = RealmKind::Nation;
    m.players[3].troops = 30'000.0;
    m.players[4].troops = 30'000.0;
    c.change(m);
    EXPECT_EQ(alliance_refusal(m, 3, 4), c.answer) << c.what;
  }
  // The nation that would go to war with the asker has its eye on its land.
  Match m = council_board();
  m.players[2].kind = RealmKind::Player;
  m.players[2].troops = 1.0;
  ASSERT_EQ(nation_attack_choice(m, 1)->realm, 2);
  EXPECT_EQ(alliance_refusal(m, 1, 2), "it has its eye on your land");
}

}  // namespace
}  // namespace wq::sim
