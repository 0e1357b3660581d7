// The mode steps of a nation's plan: the answer to a hegemon, team play,
// doomsday's push and clock, the Whiteout storm's inward push and eye, the
// flag, the tour's race and hold, and the humans' side.
#include "wq_sim/bots/mode_steps.h"

#include <gtest/gtest.h>

#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

std::vector<LandNeighbour> neighbours_of(const Match& m, u16 realm) { return land_neighbours(m, realm); }

ModePlan mode_steps_plan_of(const Match& m, u16 realm, void (*step)(const Match&, u16, const std::vector<LandNeighbour>&, ModePlan&)) {
  ModePlan plan;
  step(m, realm, neighbours_of(m, realm), plan);
  return plan;
}

f64 weight_on(const ModePlan& plan, u16 realm) {
  for (const auto& [r, w] : plan.war_weights) {
    if (r == realm) return w;
  }
  return 0.0;
}

TEST(ModeSteps, TheHegemonIsPressedAndRefusesEveryAlliance) {
  // Realm 1 holds the hegemony; 2 is the runner-up beside it; 3 borders 2 only.
  Match m = drawn_realms({"aaaaaabbbcc", "aaaaaabbb.."}, 3);
  m.settings.hegemony = true;
  m.hegemony_held = true;
  m.hegemony_holder = 1;
  m.hegemony_since = 1000;
  m.tick = 2500;  // 1500 ticks of hegemony
  ModePlan plan = mode_steps_plan_of(m, 1, hegemony_response);
  EXPECT_DOUBLE_EQ(weight_on(plan, 2), 1.0);
  EXPECT_TRUE(std::holds_alternative<AllianceRefuseAll>(plan.alliance_policy));
  // The runner-up: pressed on the hegemon, never barred from itself.
  plan = mode_steps_plan_of(m, 2, hegemony_response);
  EXPECT_EQ(plan.hegemon, 1);
  EXPECT_DOUBLE_EQ(weight_on(plan, 1), 1.0 * (1500.0 / 3000.0 + 1.0) * 2.5);
  EXPECT_EQ(plan.need_factors, (std::vector<RealmFigure>{{1, 0.5}}));
  EXPECT_EQ(plan.odds_factors, (std::vector<RealmFigure>{{1, 0.3}}));
  EXPECT_TRUE(plan.not_targets.empty());
  EXPECT_TRUE(policy_refuses(plan.alliance_policy, 1));
  EXPECT_EQ(plan.default_attack_ratio, 0.25);
  EXPECT_EQ(plan.expand_reserve, 0.05);
  EXPECT_FALSE(plan.landing);
  // A third nation lands on a hegemon it does not border and spares the runner-up.
  plan = mode_steps_plan_of(m, 3, hegemony_response);
  EXPECT_EQ(plan.landing, (PlanLanding{1, 0.5}));
  EXPECT_EQ(plan.not_targets, std::vector<u16>{2});
  EXPECT_FALSE(plan.break_with);
  // The weight stops growing after 3000 ticks; an ally breaks with the hegemon.
  m.tick = 9000;
  m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 99999, .a = 1, .b = 2});
  plan = mode_steps_plan_of(m, 2, hegemony_response);
  EXPECT_EQ(plan.break_with, 1);
  EXPECT_DOUBLE_EQ(weight_on(plan, 1), 0.0);  // an ally is a friend: no war weight
  m.diplomacy->alliances.clear();
  EXPECT_DOUBLE_EQ(weight_on(mode_steps_plan_of(m, 2, hegemony_response), 1), 5.0);
  // On easy, before 1200 ticks, only the hegemon and its attack ratio.
  m.settings.difficulty = Difficulty::Easy;
  m.tick = 2199;
  plan = mode_steps_plan_of(m, 3, hegemony_response);
  EXPECT_EQ(plan.hegemon, 1);
  EXPECT_EQ(plan.attack_ratios, (std::vector<RealmFigure>{{1, 0.5}}));
  EXPECT_TRUE(plan.war_weights.empty());
  EXPECT_FALSE(plan.landing);
  EXPECT_TRUE(plan.not_targets.empty());
}

TEST(ModeSteps, TeamPlayBacksTeammatesAndGivesToTheWeak) {
  // Team 0: realms 1 and 2; team 1: realms 3 and 4.
  Match m = drawn_realms({"aaabbbcd", "aaabbbcd"}, 4);
  m.settings.teams = 2;
  for (u16 r = 1; r <= 4; ++r) {
    m.players[r].in_team = true;
    m.players[r].team = r <= 2 ? 0 : 1;
  }
  AttackState by_mate;
  by_mate.attacker = 1;
  by_mate.target = 3;
  AttackState on_mate;
  on_mate.attacker = 3;
  on_mate.target = 1;
  on_mate.troops = 3000.0;  // 0.3 of the teammate's troops: a heavy attacker
  m.attacks = {by_mate, on_mate};
  m.tick = 100;  // not a giving turn
  struct Case {
    Difficulty diff;
    f64 weight_on_3;
  };
  for (const Case& c : {Case{Difficulty::Medium, 1.25 + 1.0}, Case{Difficulty::Easy, 1.25 * 0.5}}) {
    m.settings.difficulty = c.diff;
    const ModePlan plan = mode_steps_plan_of(m, 2, team_step);
    EXPECT_DOUBLE_EQ(weight_on(plan, 3), c.weight_on_3);
    EXPECT_EQ(plan.support_targets, std::vector<u16>{3});
    EXPECT_EQ(plan.alliance_policy, (AlliancePolicy{AllianceRefuse{{3, 4}}}));
    // 12 of 16 tiles: past 65 percent.
    EXPECT_EQ(plan.need_factors, (std::vector<RealmFigure>{{3, 0.5}}));
    EXPECT_EQ(plan.default_attack_ratio, 0.5);
    EXPECT_FALSE(plan.gift);
  }
  // A gift to the weak teammate under attack, on a giving turn.
  m.settings.difficulty = Difficulty::Medium;
  m.players[2].troops = 1e9;
  m.players[1].troops = 0.0;
  m.tick = 594;  // (2 × 3 + 594) mod 600 = 0
  ModePlan plan = mode_steps_plan_of(m, 2, team_step);
  EXPECT_EQ(plan.gift, (PlanGift{1, 1e8}));
  m.tick = 604;
  EXPECT_FALSE(mode_steps_plan_of(m, 2, team_step).gift);
  // On hard, every realm that hit a teammate within 600 ticks counts as the
  // teammates' target, even when another realm hit the teammate since.
  m.attacks.clear();
  m.recent_hits = {{{1, 3}, 100}, {{1, 4}, 650}};
  m.tick = 699;
  m.settings.difficulty = Difficulty::Hard;
  EXPECT_EQ(mode_steps_plan_of(m, 2, team_step).support_targets, std::vector<u16>{3});
  m.tick = 700;
  EXPECT_TRUE(mode_steps_plan_of(m, 2, team_step).support_targets.empty());
  // In whiteout the step is skipped.
  m.settings.mode = Mode::Whiteout;
  EXPECT_EQ(mode_steps_plan_of(m, 2, team_step), ModePlan{});
}

TEST(ModeSteps, TheFlagsHolderStrikesThreatsAndOthersStrikeTheHolder) {
  // The flag at (8, 1) in realm 1's land; 3 to its left, 2 to its right, 4
  // beyond 2.
  const std::vector<std::string> rows = {"cccccaaaaaabbbdd", "cccccaaaaaabbbdd", "cccccaaaaaabbbdd"};
  Match m = drawn_realms(rows, 4);
  m.settings.mode = Mode::CaptureTheFlag;
  const u32 flag = at(m, 8, 1);
  m.flag = FlagState{.held = {}, .tile = flag, .wardens = 0};
  // The holder strikes the largest threat at its contact nearest the flag.
  ModePlan plan = mode_steps_plan_of(m, 1, flag_step);
  EXPECT_EQ(plan.strike, (PlanStrike{at(m, 4, 1), 3, 0.35}));
  EXPECT_FALSE(plan.troop_ratio);
  EXPECT_TRUE(plan.post_tiles);
  AttackState running;
  running.attacker = 1;
  running.target = 3;
  m.attacks = {running};
  plan = mode_steps_plan_of(m, 1, flag_step);
  EXPECT_EQ(plan.strike, (PlanStrike{at(m, 11, 1), 2, 0.35}));
  m.attacks.clear();
  m.flag->held[1] = flag_hold_target(m) / 2;
  EXPECT_EQ(mode_steps_plan_of(m, 1, flag_step).troop_ratio, 0.8);
  // A taker strikes the holder only with the troops for it.
  m.flag->held[1] = 0;
  plan = mode_steps_plan_of(m, 2, flag_step);
  EXPECT_FALSE(plan.strike);
  EXPECT_TRUE(policy_refuses(plan.alliance_policy, 1));
  m.players[2].troops = 50'000.0;  // 25,000 sent against twice the 10,000 standing there
  plan = mode_steps_plan_of(m, 2, flag_step);
  EXPECT_EQ(plan.strike, (PlanStrike{at(m, 10, 1), 1, 0.5}));
  // An ally breaks with a holder at 0.4 of the target, not below.
  m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 99999, .a = 1, .b = 2});
  const u32 target = flag_hold_target(m);
  m.flag->held[1] = target * 2 / 5;
  EXPECT_EQ(mode_steps_plan_of(m, 2, flag_step).break_with, 1);
  m.flag->held[1] = target * 39 / 100;
  EXPECT_FALSE(mode_steps_plan_of(m, 2, flag_step).break_with);
  m.diplomacy->alliances.clear();
  // Road wars: 4 does not border the holder; 2 stands nearer the flag.
  plan = mode_steps_plan_of(m, 4, flag_step);
  EXPECT_DOUBLE_EQ(weight_on(plan, 2), 1.0);
  EXPECT_EQ(plan.need_factors, (std::vector<RealmFigure>{{2, 0.5}}));
  m.settings.difficulty = Difficulty::Easy;
  EXPECT_TRUE(mode_steps_plan_of(m, 4, flag_step).war_weights.empty());
  // A free flag tile clears an earlier strike and adds nothing.
  m.tile_owner[flag] = 0;
  plan = ModePlan{};
  plan.strike = PlanStrike{1, 0, 0.5};
  flag_step(m, 2, neighbours_of(m, 2), plan);
  EXPECT_EQ(plan, ModePlan{});
}

TEST(ModeSteps, NationsReadyForTheNextOutsidersAtTheirDoorOrLandingSites) {
  // Realm 3 waits behind closed land at the right; 1 and 2 are nations.
  Match m = drawn_realms({"aaaaaaaa....", "aaaaaaaa....", "aaaaaaaa...."}, 3);
  m.settings.mode = Mode::Neighbours;
  m.players[1].kind = RealmKind::Nation;
  m.players[2].kind = RealmKind::Nation;
  m.players[3].kind = RealmKind::Nation;
  m.players[3].outsider = true;
  m.players[3].alive = false;
  m.closed_mask.assign(36, 0);
  std::vector<u32> zone;
  for (u32 y = 0; y < 3; ++y) {
    for (u32 x = 8; x < 12; ++x) {
      zone.push_back(at(m, x, y));
      m.closed_mask[at(m, x, y)] = 1;
    }
  }
  std::sort(zone.begin(), zone.end());
  m.closed_on = static_cast<u32>(zone.size());
  m.modes->outsider_state = {LiveOutsider{.realm = 3, .arrival_tick = 3000, .home_tiles = zone}};
  const std::vector<u32> door = {at(m, 7, 0), at(m, 7, 1), at(m, 7, 2)};
  struct Case {
    Difficulty diff;
    u32 tick;
    bool ready;
  };
  const Case cases[] = {
      {Difficulty::Easy, 2999, false},
      {Difficulty::Medium, 2399, false},
      {Difficulty::Medium, 2400, true},
      {Difficulty::Hard, 1800, true},
  };
  for (const Case& c : cases) {
    m.settings.difficulty = c.diff;
    m.tick = c.tick;
    const ModePlan plan = mode_steps_plan_of(m, 1, neighbours_step);
    EXPECT_EQ(plan.alliance_policy, (AlliancePolicy{AllianceRefuse{{2}}}));
    EXPECT_EQ(plan.troop_ratio.has_value(), c.ready) << c.tick;
    EXPECT_EQ(plan.needs_sam, c.ready) << c.tick;
    EXPECT_EQ(plan.post_tiles, c.ready ? std::optional{door} : std::nullopt) << c.tick;
  }
  m.settings.difficulty = Difficulty::Medium;
  m.tick = 2400;
  // A zone whose tiles are not in ascending order finds the same door.
  m.modes->outsider_state[0].home_tiles.assign(zone.rbegin(), zone.rend());
  EXPECT_EQ(mode_steps_plan_of(m, 1, neighbours_step).post_tiles, std::optional{door});
  m.modes->outsider_state[0].home_tiles = zone;
  // An earlier offer stands; a SAM Launcher clears the need.
  ModePlan plan;
  plan.post_tiles = std::vector<u32>{0};
  testing::put_unit(m, 1, UnitKind::SamLauncher, at(m, 0, 0), UnitData::Structure{});
  neighbours_step(m, 1, neighbours_of(m, 1), plan);
  EXPECT_EQ(plan.post_tiles, std::vector<u32>{0});
  EXPECT_FALSE(plan.needs_sam);
  // A post of the nation within 10 tiles of the closed door guards it.
  testing::put_unit(m, 1, UnitKind::DefensePost, at(m, 5, 1), UnitData::Structure{});
  plan = mode_steps_plan_of(m, 1, neighbours_step);
  EXPECT_EQ(plan.troop_ratio, 0.7);
  EXPECT_FALSE(plan.post_tiles);
  m.units.clear();
  m.tile_unit.assign(36, 0);

  // A landing outsider, warned: posts around its site on the nation's land,
  // outside its landing radius.
  Outsider lander;
  lander.how = Entry::Landings{1, 1};
  m.settings.outsiders = Outsiders{.arrival_ticks = 3000, .strength = Strength::Scaled, .cast = {lander}, .walls = {}};
  m.modes->outsider_state[0].sites = {at(m, 2, 1)};
  plan = mode_steps_plan_of(m, 1, neighbours_step);
  EXPECT_FALSE(plan.post_tiles);  // not warned yet
  m.modes->outsider_state[0].warned = true;
  plan = mode_steps_plan_of(m, 1, neighbours_step);
  ASSERT_TRUE(plan.post_tiles);
  for (u32 t : *plan.post_tiles) {
    const i64 dx = i64{t % 12} - 2, dy = i64{t / 12} - 1;
    EXPECT_GT(dx * dx + dy * dy, 1) << t;
  }

  // An outsider hitting hard makes the nation turn on it alone, also on easy.
  m.settings.difficulty = Difficulty::Easy;
  m.players[3].alive = true;
  AttackState hit;
  hit.attacker = 3;
  hit.target = 1;
  hit.troops = 2999.0;
  m.attacks = {hit};
  EXPECT_FALSE(mode_steps_plan_of(m, 1, neighbours_step).only_targets);
  m.attacks[0].troops = 3000.0;
  m.attacks.push_back(m.attacks[0]);
  plan = mode_steps_plan_of(m, 1, neighbours_step);
  EXPECT_EQ(plan.troop_ratio, 0.7);
  EXPECT_EQ(plan.only_targets, std::vector<u16>{3});
}

TEST(ModeSteps, DoomsdayPushesOnTheLeaderAndGangsUpLate) {
  // Realm 1 leads with 12 tiles; 2 and 3 border it, 3 borders 2.
  Match m = drawn_realms({"aaaabbcc", "aaaabbcc", "aaaa...."}, 3);
  m.settings.mode = Mode::Doomsday;
  m.settings.match_ticks = 6000;
  struct Case {
    u32 tick;
    u16 realm;
    f64 weight_on_1;       // 0: none
    usize ranked_entries;  // attack ratio entries for realms ranked above
    bool endgame;
    bool no_targets;
  };
  const Case cases[] = {
      {100, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 0, false, false},
      {100, 1, 0.0, 0, false, false},   // the leader itself
      {4200, 3, 0.0, 1, false, false},  // 1800 left: 2 ranks above 3 and borders it (1 does not border 3)
      {4199, 3, 0.0, 0, false, false},
      {5400, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 1, true, false},
      {5700, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 1, true, true},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    const ModePlan plan = mode_steps_plan_of(m, c.realm, doomsday_step);
    EXPECT_TRUE(plan.doomsday_plan);
    f64 w = 0.0;
    for (const auto& [r, v] : plan.war_weights) w += r == 1 ? v : 0.0;
    EXPECT_NEAR(w, c.weight_on_1, 1e-9) << c.tick << " " << c.realm;
    EXPECT_EQ(plan.attack_ratios.size(), c.ranked_entries) << c.tick << " " << c.realm;
    EXPECT_EQ(plan.doom_endgame, c.endgame) << c.tick;
    EXPECT_EQ(plan.only_targets.has_value(), c.no_targets) << c.tick;
  }
  m.tick = 5700;
  m.winner = 1;
  EXPECT_FALSE(mode_steps_plan_of(m, 2, doomsday_step).doom_endgame);
}

TEST(ModeSteps, TheStormPushesANationInwardAndOntoTheEye) {
  // The eye at the right; realm 2 stands between realm 1 and it.
  const std::vector<std::string> rows = {"aaabbb....", "aaabbb....", "aaabbb...."};
  Match m = drawn_realms(rows, 2);
  m.settings.mode = Mode::Whiteout;
  EXPECT_FALSE(mode_steps_plan_of(m, 1, whiteout_step).whiteout_plan);  // no storm
  m.settings.starts = Starts{};
  m.settings.starts->objective = Position{9, 1};
  m.settings.starts->ring_r = 10;
  m.tick = 600;
  ModePlan plan = mode_steps_plan_of(m, 1, whiteout_step);
  EXPECT_TRUE(plan.whiteout_plan);
  ASSERT_EQ(plan.war_weights.size(), 1u);
  EXPECT_EQ(plan.war_weights[0].first, 2);
  EXPECT_EQ(plan.odds_factors, (std::vector<RealmFigure>{{2, 0.7}}));
  // Realm 2 stands closer: no push for it against 1.
  EXPECT_TRUE(mode_steps_plan_of(m, 2, whiteout_step).war_weights.empty());
  // From tick 5400 the eye's holders are the targets.
  tile_owner_change(m, at(m, 9, 1), 2);
  m.tick = 5400;
  plan = mode_steps_plan_of(m, 1, whiteout_step);
  EXPECT_NE(std::find(plan.need_factors.begin(), plan.need_factors.end(), RealmFigure{2, 0.0}), plan.need_factors.end());
  EXPECT_FALSE(plan.only_targets);
}

// The inward push goes only against a neighbour whose land beside the border
// lies closer to the storm's centre than the nearest tile of the border itself,
// however far the middle of the border lies.
TEST(ModeSteps, TheInwardPushMeasuresAgainstTheNearestBorderTile) {
  const std::vector<std::string> rows = {".aaaaaabb...", ".aaaaaaaaa..", ".aaaaaaaaa..", ".aaaaaaaaa..",
                                         ".aaaaaaaaa.."};
  Match m = drawn_realms(rows, 2);
  m.settings.mode = Mode::Whiteout;
  m.settings.starts = Starts{};
  m.settings.starts->objective = Position{11, 0};
  m.settings.starts->ring_r = 10;
  m.tick = 600;
  // Realm 2's nearest land by the border, (8, 0), is 9 from the centre; the
  // border's (9, 1) is 5.
  ModePlan plan = mode_steps_plan_of(m, 1, whiteout_step);
  EXPECT_TRUE(plan.whiteout_plan);
  EXPECT_TRUE(plan.war_weights.empty());
  EXPECT_TRUE(plan.odds_factors.empty());
  tile_owner_change(m, at(m, 10, 1), 2);  // 2 from the centre
  plan = mode_steps_plan_of(m, 1, whiteout_step);
  ASSERT_EQ(plan.war_weights.size(), 1u);
  EXPECT_EQ(plan.war_weights[0].first, 2);
  EXPECT_EQ(plan.odds_factors, (std::vector<RealmFigure>{{2, 0.7}}));
}

TEST(ModeSteps, TheInwardPushAndTheRoadWarsSpareGraceAndAirPeace) {
  // Whiteout: realm 2 stands between realm 1 and the storm's eye. The flag:
  // realm 2 stands between realm 4 and the flag that realm 1 holds.
  struct Scene {
    const char* name;
    std::vector<std::string> rows;
    u16 realms;
    u16 nation;
    void (*set_up)(Match&);
    void (*step)(const Match&, u16, const std::vector<LandNeighbour>&, ModePlan&);
  };
  const Scene scenes[] = {
      {"the storm", {"aaabbb....", "aaabbb....", "aaabbb...."}, 2, 1,
       [](Match& m) {
         m.settings.mode = Mode::Whiteout;
         m.settings.starts = Starts{};
         m.settings.starts->objective = Position{9, 1};
         m.settings.starts->ring_r = 10;
       },
       whiteout_step},
      {"the flag", {"cccccaaaaaabbbdd", "cccccaaaaaabbbdd", "cccccaaaaaabbbdd"}, 4, 4,
       [](Match& m) {
         m.settings.mode = Mode::CaptureTheFlag;
         m.flag = FlagState{.tile = at(m, 8, 1)};
       },
       flag_step},
  };
  struct Case {
    const char* name;
    void (*change)(Match&, u16 nation);
    bool pushed;
  };
  const Case cases[] = {
      {"a nation in the way", [](Match&, u16) {}, true},
      {"a player in its early grace",
       [](Match& m, u16) {
         m.players[2].kind = RealmKind::Player;
         m.settings.early_grace_ticks = 100;
         m.players[2].entered_at = m.tick - 10;
       },
       false},
      {"a player past its early grace",
       [](Match& m, u16) {
         m.players[2].kind = RealmKind::Player;
         m.settings.early_grace_ticks = 100;
         m.players[2].entered_at = m.tick - 100;
       },
       true},
      {"the focus of the nation's air peace",
       [](Match& m, u16 nation) {
         m.settings.strategy_for = {{m.players[nation].name, Strategy::AirPeace}};
         m.players[nation].air_focus = 2;
       },
       false},
      {"an ally", [](Match& m, u16 nation) { m.diplomacy->alliances.push_back(Alliance{.until = 100'000, .a = 2, .b = nation}); },
       false},
  };
  for (const Scene& scene : scenes) {
    for (const Case& c : cases) {
      Match m = drawn_realms(scene.rows, scene.realms);
      m.tick = 600;
      scene.set_up(m);
      c.change(m, scene.nation);
      const ModePlan plan = mode_steps_plan_of(m, scene.nation, scene.step);
      EXPECT_EQ(weight_on(plan, 2) > 0.0, c.pushed) << scene.name << ": " << c.name;
      const bool eased = std::find(plan.need_factors.begin(), plan.need_factors.end(), RealmFigure{2, 0.5}) !=
                         plan.need_factors.end();
      EXPECT_EQ(eased, c.pushed) << scene.name << ": " << c.name;
    }
  }
}

// A strike leaves alone a realm the nation already runs an attack on; an
// attack that is falling back or has ended runs no more.
TEST(ModeSteps, AStrikeSparesARealmUnderARunningAttackOnly) {
  struct Case {
    const char* name;
    bool retreating;
    bool finished;
    bool spared;
  };
  for (const Case& c : {Case{"running", false, false, true}, Case{"falling back", true, false, false},
                        Case{"ended", false, true, false}}) {
    Match m = drawn_realms({"aabb"}, 2);
    AttackState a;
    a.attacker = 1;
    a.target = 2;
    a.troops = 100.0;
    a.retreating = c.retreating;
    a.finished = c.finished;
    m.attacks.push_back(a);
    EXPECT_EQ(spares_as_strike(m, 1, 2), c.spared) << c.name;
  }
}

TEST(ModeSteps, TheTourRacesForTheZoneAndHoldsIt) {
  Match m = drawn_realms({"aa......bb", "aa......bb", ".........."}, 2);
  m.settings.mode = Mode::TourDeSuisse;
  m.settings.starts = Starts{};
  m.settings.starts->stages = {Stage{"Bern", 4, 1, 1}};
  // Outside the race window the strike is cleared.
  m.tick = 100;
  ModePlan plan;
  plan.strike = PlanStrike{1, 0, 0.5};
  tour_step(m, 1, neighbours_of(m, 1), plan);
  EXPECT_FALSE(plan.strike);
  // In it, the free tile nearest the zone beside the border.
  m.tick = 800;
  plan = mode_steps_plan_of(m, 1, tour_step);
  ASSERT_TRUE(plan.strike);
  EXPECT_EQ(plan.strike->tile, at(m, 2, 1));
  EXPECT_EQ(plan.strike->owner, 0);
  EXPECT_EQ(plan.strike->ratio, 0.35);
  // Holding the zone: posts offered around it.
  for (u32 x = 3; x <= 5; ++x) tile_owner_change(m, at(m, x, 1), 1);
  plan = mode_steps_plan_of(m, 1, tour_step);
  EXPECT_TRUE(plan.post_tiles.has_value());
  EXPECT_FALSE(plan.troop_ratio);
  m.winner = 2;
  plan = mode_steps_plan_of(m, 1, tour_step);
  EXPECT_FALSE(plan.post_tiles);
}

TEST(ModeSteps, PostSitesKeepClearOfBuildings) {
  Match m = drawn_realms({"aaaaaaa", "aaaaaaa", "aaaaaaa"}, 1);
  auto spots = post_sites_near(m, 1, 3, 1, 2);
  ASSERT_TRUE(spots);
  EXPECT_EQ(spots->front(), at(m, 2, 0));  // row-major within the radius
  testing::put_unit(m, 1, UnitKind::City, at(m, 3, 1), UnitData::Structure{});
  spots = post_sites_near(m, 1, 3, 1, 2);
  EXPECT_FALSE(spots);  // every tile within 2 lies within 4 of the City
  testing::put_unit(m, 1, UnitKind::DefensePost, at(m, 0, 0), UnitData::Structure{});
  EXPECT_FALSE(post_sites_near(m, 1, 0, 0, 6));
}

TEST(ModeSteps, PostTilesKeepEighteenFromOwnPostsAndOffScorchedGround) {
  Match m = drawn_realms({std::string(30, 'a'), std::string(30, 'a')}, 1);
  testing::put_unit(m, 1, UnitKind::DefensePost, at(m, 0, 0), UnitData::Structure{});
  m.scorched.assign(m.map->tile_count(), 0);
  m.scorched[at(m, 25, 1)] = 1;
  const std::vector<u32> tiles = {at(m, 22, 1), at(m, 17, 0), at(m, 25, 1), at(m, 18, 0), at(m, 0, 0)};
  EXPECT_EQ(post_site_filter(m, 1, tiles), (std::vector<u32>{at(m, 22, 1), at(m, 18, 0)}));
  EXPECT_TRUE(post_site_filter(m, 1, {}).empty());
}

}  // namespace
}  // namespace wq::sim
