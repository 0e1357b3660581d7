#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {
namespace {

using namespace testing;

// One run of the attacks stage as the tick runs it: a new tick, fresh events.
void stage(Match& m) {
  m.events.clear();
  m.tick += 1;
  run_attacks_stage(m);
}

// R1 and R2 share a 30 × 10 plain, 150 tiles each.
Match war() {
  Match m = war_match(open_map(30, 10), 2);
  claim_rect(m, 1, 0, 0, 14, 9);
  claim_rect(m, 2, 15, 0, 29, 9);
  return m;
}

TEST(AttackStep, ClaimTakesFreeLandUntilItsFrontIsEmpty) {
  Match m = war_match(map_from_rows({"~~~~~~~~~~~~", "~..........~", "~..........~", "~..........~", "~..........~",
                                     "~~~~~~~~~~~~"}),
                      1);
  claim_rect(m, 1, 5, 2, 6, 3);
  m.players[1].troops = 100'000.0;
  ASSERT_EQ(order_auto_expand(m, 1), std::nullopt);
  std::vector<std::string_view> seen;
  while (!m.attacks.empty()) {
    stage(m);
    for (std::string_view n : event_names(m)) seen.push_back(n);
    ASSERT_LT(m.tick, 1'000u);
  }
  // Every land tile is taken, at 80 / 5 = 16 troops each, and the rest come home.
  EXPECT_EQ(m.players[1].tiles, 40u);
  EXPECT_EQ(seen, (std::vector<std::string_view>{"AttackEnded"}));  // claims report no ticks
  m.events.clear();
  EXPECT_EQ(m.players[1].troops, 100'000.0 - 16.0 * 36.0);
}

TEST(AttackStep, ClaimPricesFreeLandAsTheFullReckoning) {
  // A claim while cultures are off takes the short reckoning of free land; with
  // cultures on and no culture in play the attack goes through the full one,
  // whose factors all come out neutral. Both must take the same tiles at the
  // same cost, tick by tick: over plains, highland, mountains and lakes, tiles
  // under fallout, near the claimer's own Wanderburg, and with the claimer
  // jammed for a while. The claim is strong enough to take several tiles a
  // tick and weak enough that its troops set the pace.
  std::vector<std::string> rows(24, std::string(40, '~'));
  for (u32 y = 1; y + 1 < 24; ++y) {
    for (u32 x = 1; x + 1 < 40; ++x) rows[y][x] = ".^M.-"[(x / 5 + y / 4 + (x * y) % 3) % 5];
  }
  for (u32 y = 1; y + 1 < 24; ++y) rows[y][1] = rows[y][2] = '.';
  const auto run = [&rows](bool cultures) {
    Match m = war_match(map_from_rows(rows), 1);
    m.settings.cultures = cultures;
    claim_rect(m, 1, 1, 1, 2, 22);
    put_wanderburg(m, 1, at(m, 2, 12));
    for (u32 x = 6; x < 30; ++x) set_fallout(m, at(m, x, 7), 400);
    m.players[1].troops = 25'000.0;
    EXPECT_EQ(order_auto_expand(m, 1), std::nullopt);
    // After each tick: tiles taken, the claim's troops, its queue and front, the realm's troops.
    using Tick = std::tuple<u32, f64, std::vector<std::pair<i64, u32>>, std::vector<u32>, f64>;
    std::vector<Tick> ticks;
    for (u32 i = 0; i < 80 && !m.attacks.empty(); ++i) {
      if (i == 12) m.jam_ends[1] = m.tick + 15;
      stage(m);
      const AttackState& q = m.attacks.empty() ? AttackState{} : m.attacks[0];
      ticks.emplace_back(q.taken, q.troops, q.queue, std::vector<u32>(q.front.begin(), q.front.end()),
                         m.players[1].troops);
    }
    return std::pair{ticks, m.tile_owner};
  };
  const auto [short_ticks, short_owners] = run(false);
  const auto [full_ticks, full_owners] = run(true);
  ASSERT_GT(short_ticks.size(), 30u);
  ASSERT_EQ(short_ticks.size(), full_ticks.size());
  for (usize i = 0; i < short_ticks.size(); ++i) ASSERT_EQ(short_ticks[i], full_ticks[i]) << "after tick " << i;
  EXPECT_EQ(short_owners, full_owners);
}

TEST(AttackStep, TargetCollapsesBelowAHundredTiles) {
  Match m = war();
  m.players[1].troops = 1e6;
  m.players[1].attack_ratio = 0.5;
  m.players[2].troops = 100.0;
  m.players[2].gold = 1'000.0;
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  u32 ticks = 0;
  while (m.players[2].seated && ticks < 2'000) {
    stage(m);
    ++ticks;
  }
  ASSERT_FALSE(m.players[2].seated);
  // In the tick of the collapse: the conquest, the death, then the attack's report.
  const std::vector<std::string_view> names = event_names(m);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string_view>(names.end() - 3, names.end()),
            (std::vector<std::string_view>{"PlayerConquered", "PlayerDied", "AttackTick"}));
  EXPECT_EQ(collect<events::PlayerConquered>(m).at(0), (events::PlayerConquered{.victim = 2, .by = 1, .gold = 500.0}));
  EXPECT_TRUE(collect<events::AttackEnded>(m).empty());
  EXPECT_EQ(owned_by(m, 1), 300u);
  EXPECT_EQ(m.players[2].tiles, 0u);
  EXPECT_TRUE(m.attacks.empty());
}

TEST(AttackStep, AHundredTilesHoldAndTheFlagHolds) {
  for (const bool flag : {false, true}) {
    Match m = war_match(open_map(30, 10), 2);
    claim_rect(m, 1, 0, 0, 19, 9);
    claim_rect(m, 2, 20, 0, 29, 9);  // exactly 100
    if (flag) m.flag = FlagState{.tile = at(m, 29, 9), .wardens = 2};
    m.players[1].troops = 1e6;
    m.players[2].troops = 1.0;
    ASSERT_EQ(order_attack(m, 1, at(m, 20, 0)), std::nullopt);
    stage(m);
    ASSERT_GE(m.players[1].tiles, 201u);
    EXPECT_EQ(m.players[2].seated, flag) << flag;
  }
}

TEST(AttackStep, RetreatCompletesTwentyTicksAfterTheOrder) {
  Match m = war();
  m.tick = 100;
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  while (m.tick < 105) stage(m);
  m.early_retreats[{1, 2}] = 1'000;  // a second early retreat: a quarter is lost
  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  ASSERT_EQ(m.attacks[0].retreat_loss, 25.0);
  const f64 troops = m.attacks[0].troops;
  const f64 home = m.players[1].troops;
  const u32 owned = m.players[1].tiles;
  for (u32 t = 106; t < 125; ++t) {
    stage(m);
    EXPECT_TRUE(m.events.empty()) << t;  // no tiles, no report
  }
  EXPECT_EQ(m.players[1].tiles, owned);
  stage(m);
  ASSERT_EQ(m.tick, 125u);
  const f64 lost = 25.0 * troops / 100.0;
  EXPECT_EQ(collect<events::AttackEnded>(m),
            (std::vector<events::AttackEnded>{
                {.attacker = 1, .target = 2, .survivors = troops - lost, .retreating = true, .lost = lost}}));
  EXPECT_EQ(m.players[1].troops, home + (troops - lost));
  EXPECT_TRUE(m.attacks.empty());
}

TEST(AttackStep, ExhaustedAttackEndsAndStillReports) {
  Match m = war();
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  m.attacks[0].troops = 0.9;
  stage(m);
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackEnded", "AttackTick"}));
  EXPECT_EQ(collect<events::AttackEnded>(m)[0], (events::AttackEnded{.attacker = 1, .target = 2}));
  EXPECT_TRUE(m.attacks.empty());
}

TEST(AttackStep, WarThatNoLongerStandsEndsWithEveryTroop) {
  struct Case {
    const char* name;
    void (*change)(Match&);
  };
  for (const Case& c : {Case{"allied", [](Match& m) { m.diplomacy->alliances.push_back({.a = 2, .b = 1}); }},
                        Case{"teammates",
                             [](Match& m) {
                               for (u16 r : {1, 2}) {
                                 m.players[r].in_team = true;
                                 m.players[r].team = 1;
                               }
                             }},
                        Case{"target dead", [](Match& m) { m.players[2].alive = false; }}}) {
    Match m = war();
    ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
    c.change(m);
    const f64 home = m.players[1].troops;
    stage(m);
    EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackEnded"})) << c.name;
    EXPECT_EQ(collect<events::AttackEnded>(m)[0].survivors, 2'000.0) << c.name;
    EXPECT_EQ(m.players[1].troops, home + 2'000.0) << c.name;
  }
  // A retreating attack is not ended by an alliance: it completes its retreat.
  Match m = war();
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  m.tick = 50;
  ASSERT_EQ(order_retreat(m, 1, 0), std::nullopt);
  m.diplomacy->alliances.push_back({.a = 1, .b = 2});
  stage(m);
  EXPECT_TRUE(m.events.empty());
  while (m.tick < 70) stage(m);
  EXPECT_EQ(collect<events::AttackEnded>(m).at(0).lost, 500.0);
  // An attacker that left its seat, or fell while it keeps one, loses its
  // attack without a word.
  for (const auto& [seated, alive] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    Match u = war();
    ASSERT_EQ(order_attack(u, 1, at(u, 15, 0)), std::nullopt);
    u.players[1].alive = alive;
    u.players[1].seated = seated;
    stage(u);
    EXPECT_TRUE(u.events.empty()) << seated << alive;
    EXPECT_TRUE(u.attacks.empty()) << seated << alive;
  }
}

TEST(AttackStep, JammedAttackerPaysTwiceOnFreeLand) {
  struct Result {
    f64 per_tile = 0.0;
    u32 taken = 0;
  };
  const auto run = [](bool jam) {
    Match m = war_match(open_map(40, 40), 1);
    claim_rect(m, 1, 0, 0, 0, 39);
    m.players[1].troops = 1e6;
    EXPECT_EQ(order_auto_expand(m, 1), std::nullopt);
    if (jam) m.jam_ends[1] = 1'000;
    const f64 troops = m.attacks[0].troops;
    stage(m);
    return Result{(troops - m.attacks[0].troops) / m.attacks[0].taken, m.attacks[0].taken};
  };
  const Result plain = run(false);
  const Result jammed = run(true);
  EXPECT_EQ(plain.per_tile, 16.0);
  EXPECT_EQ(jammed.per_tile, 32.0);
  EXPECT_GT(plain.taken, 0u);
  EXPECT_LT(jammed.taken, plain.taken);
}

// R1 with 50 troops against R2 with 100,000: one tile costs thousands of ticks.
Match slow_war(bool post) {
  Match m = war();
  m.players[1].troops = 50.0;
  m.players[1].attack_ratio = 1.0;
  m.players[2].troops = 100'000.0;
  if (post) put_post(m, 2, at(m, 20, 5));
  EXPECT_EQ(order_attack(m, 1, at(m, 15, 5)), std::nullopt);
  return m;
}

TEST(AttackStep, OverdrawnBudgetCarriesAtMostTwoOnDefendedTiles) {
  Match open = slow_war(false);
  stage(open);
  EXPECT_EQ(open.attacks.at(0).taken, 1u);
  EXPECT_EQ(open.attacks.at(0).pace_carry, 0.0);

  // Ten times stronger defenders behind a post: about four ticks a tile.
  Match m = slow_war(true);
  m.attacks[0].troops = 1e5;
  m.players[2].troops = 1e6;
  stage(m);
  AttackState& a = m.attacks.at(0);
  EXPECT_EQ(a.taken, 1u);
  EXPECT_EQ(a.pace_carry, -2.0);
  // Two ticks of waiting, one draw and one report each, then it goes on.
  for (const f64 carry : {-1.0, 0.0}) {
    MatchRng next{a.rng};
    next.next_u64();
    stage(m);
    EXPECT_EQ(a.pace_carry, carry);
    EXPECT_EQ(a.rng, next.s);
    EXPECT_EQ(a.taken, 1u);
    ASSERT_EQ(collect<events::AttackTick>(m).size(), 1u);
    const events::AttackTick tick = collect<events::AttackTick>(m)[0];
    EXPECT_EQ(tick.inside, (std::pair{0.0, 0.0}));
    EXPECT_EQ(tick.outside, (std::pair{0.0, 0.0}));
    EXPECT_EQ(tick.swing_capped, 0u);
    EXPECT_EQ(tick.air_pace, 1.0);
    EXPECT_FALSE(tick.air_focused);
  }
  stage(m);
  EXPECT_EQ(a.taken, 2u);
}

TEST(AttackStep, LastStandHalvesTheDefendersLoss) {
  const auto loss = [](bool last_stand) {
    Match m = slow_war(false);
    m.tick = 500;
    if (last_stand) m.players[2].last_stand_at = 0;  // 501 - 0 is not below 600: still on
    const f64 before = m.players[2].troops;
    stage(m);
    const events::AttackTick report = collect<events::AttackTick>(m).at(0);
    return std::pair{before - m.players[2].troops, report.outside.second};
  };
  const auto [with, with_reported] = loss(true);
  const auto [without, without_reported] = loss(false);
  EXPECT_GT(without, 0.0);
  EXPECT_NEAR(with * 2.0, without, 1e-9 * without);
  EXPECT_EQ(with_reported, without_reported);  // the report counts the loss before the halving
}

TEST(AttackStep, ReportOfATick) {
  Match m = war();
  m.players[1].troops = 1e5;
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  m.air->air_balance[0] = 0.5;
  m.players[1].air_focus = 2;
  stage(m);
  const auto reports = collect<events::AttackTick>(m);
  ASSERT_EQ(reports.size(), 1u);
  const events::AttackTick& r = reports[0];
  EXPECT_EQ(r.attacker, 1);
  EXPECT_EQ(r.target, 2);
  EXPECT_EQ(r.width, 10.0);  // the front before the tick's work
  EXPECT_FALSE(r.lead);
  EXPECT_EQ(r.inside, (std::pair{0.0, 0.0}));
  EXPECT_GT(r.outside.first, 0.0);
  EXPECT_GT(r.outside.second, 0.0);
  EXPECT_DOUBLE_EQ(r.air_pace, 1.075);
  EXPECT_TRUE(r.air_focused);
  EXPECT_GT(m.attacks[0].taken, 0u);
  EXPECT_EQ(m.players[1].tiles, 150u + m.attacks[0].taken);
}

TEST(AttackStep, FlowLogRecordsEveryTileTaken) {
  Match m = war();
  m.players[1].troops = 1e5;
  m.flow_log_on = true;
  ASSERT_EQ(order_attack(m, 1, at(m, 15, 0)), std::nullopt);
  stage(m);
  const AttackState& a = m.attacks.at(0);
  u32 attack_records = 0;
  for (const FlowRecord& r : m.flow_log) {
    if (r.kind != 0) continue;
    ++attack_records;
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, 2);
    EXPECT_EQ(r.words[0], 1u);
    EXPECT_EQ(r.words[1], a.id);
    EXPECT_EQ(m.tile_owner[r.words[3]], 1);
    EXPECT_EQ(r.words[4], 1u);
    EXPECT_GT(r.amounts[2], 0.0);
  }
  EXPECT_EQ(attack_records, a.taken);
}

TEST(AttackStep, LedAttackFollowsItsWanderburg) {
  Match m = war_match(open_map(100, 20), 2);
  claim_rect(m, 1, 0, 0, 49, 19);
  claim_rect(m, 2, 50, 0, 99, 19);
  const u32 w = put_wanderburg(m, 1, at(m, 45, 10));
  m.players[1].troops = 1e5;
  ASSERT_EQ(order_spearhead(m, 1, w, at(m, 50, 10)), std::nullopt);
  stage(m);
  for (u32 t : m.attacks.at(0).front) {
    const i64 dx = i64{m.map->x_of(t)} - 45, dy = i64{m.map->y_of(t)} - 10;
    EXPECT_LE(dx * dx + dy * dy, 900);
  }
  // It moves: the front is built again around its new tile.
  m.units[w].tile = at(m, 45, 2);
  stage(m);
  EXPECT_EQ(m.attacks.at(0).lead_tile, at(m, 45, 2));
  for (u32 t : m.attacks.at(0).front) {
    const i64 dx = i64{m.map->x_of(t)} - 45, dy = i64{m.map->y_of(t)} - 2;
    EXPECT_LE(dx * dx + dy * dy, 900);
  }
  // It is captured: the attack ends with a quarter lost.
  m.units[w].owner = 2;
  const f64 troops = m.attacks.at(0).troops;
  const f64 lost = 25.0 * troops / 100.0;
  stage(m);
  EXPECT_EQ(collect<events::AttackEnded>(m),
            (std::vector<events::AttackEnded>{
                {.attacker = 1, .target = 2, .survivors = troops - lost, .retreating = false, .lost = lost}}));
}

TEST(AttackStep, LedAttackWaitsWhileItsWanderburgWalks) {
  Match m = war_match(open_map(100, 20), 2);
  claim_rect(m, 1, 0, 0, 49, 19);
  claim_rect(m, 2, 50, 0, 99, 19);
  const u32 w = put_wanderburg(m, 1, at(m, 5, 10));
  m.units[w].data.get_if<UnitData::Fortress>()->path = {at(m, 5, 10), at(m, 6, 10)};
  m.players[1].troops = 1e5;
  tile_owner_change(m, at(m, 20, 10), 2);  // a tile of R2's within the ring
  ASSERT_EQ(order_spearhead(m, 1, w, at(m, 20, 10)), std::nullopt);
  for (int i = 0; i < 5; ++i) stage(m);
  ASSERT_EQ(m.attacks.size(), 1u);
  EXPECT_TRUE(m.attacks[0].front.empty());
  // It stands still with nothing in reach: the attack ends with its troops.
  m.units[w].data.get_if<UnitData::Fortress>()->path.clear();
  stage(m);
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackEnded", "AttackTick"}));
  EXPECT_EQ(collect<events::AttackEnded>(m)[0].lost, 0.0);
}

// R2 holds columns 10..12 next to R1 and, across a channel, columns 14 on
// (`far` of them); its Gotthard stands at (10, 5), facing R1. The attack has
// run until everything within its reach is taken.
Match gotthard_front(u32 far, bool cultures) {
  std::vector<std::string> rows(10, std::string(13, '.') + "~" + std::string(far, '.'));
  Match m = war_match(map_from_rows(rows), 2);
  m.settings.cultures = cultures;
  claim_rect(m, 1, 0, 0, 9, 9);
  claim_rect(m, 2, 10, 0, 12, 9);
  claim_rect(m, 2, 14, 0, 13 + far, 9);
  put_unit(m, 2, UnitKind::Stronghold, at(m, 10, 5), UnitData::Stronghold{.keep = KeepKind::Gotthard});
  m.players[1].troops = 1e6;
  m.players[2].troops = 10.0;
  EXPECT_EQ(order_attack(m, 1, at(m, 10, 0)), std::nullopt);
  for (int i = 0; i < 100; ++i) stage(m);
  return m;
}

TEST(AttackStep, GotthardSiege) {
  Match m = gotthard_front(26, true);
  const u32 keep = at(m, 10, 5);
  // Everything within reach is taken but the keep's tile, which the attack now besieges.
  EXPECT_EQ(m.players[2].tiles, 261u);
  ASSERT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(m.attacks[0].front, (TileSet{keep}));
  EXPECT_TRUE(m.attacks[0].queue.empty());
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackTick"}));
  // Too few troops for a siege: the attack ends. Twice the defenders' share of
  // the land around the keep is needed, counted as at least 300 tiles:
  // 2 × min(100, 300 × 100 / 261) = 200.
  m.players[2].troops = 100.0;
  m.attacks[0].troops = 200.0;
  stage(m);
  EXPECT_EQ(m.attacks[0].front, (TileSet{keep}));
  m.attacks[0].troops = 199.0;
  stage(m);
  EXPECT_EQ(event_names(m), (std::vector<std::string_view>{"AttackEnded", "AttackTick"}));
  EXPECT_TRUE(m.attacks.empty());
}

TEST(AttackStep, GotthardSiegeNeedIsTheTroopsPerTileTimesTheLandAroundTheKeep) {
  // 371 tiles, 362 of them within 40 of the keep: the need is
  // 2 × (50 / 371 × 362), which is 97.57412398921832 taken in this order and
  // one step above it when the land is multiplied first.
  Match m = gotthard_front(37, true);
  ASSERT_EQ(m.players[2].tiles, 371u);
  ASSERT_EQ(m.attacks.size(), 1u);
  m.players[2].troops = 50.0;
  m.attacks[0].troops = 2.0 * (50.0 / 371.0 * 362.0);
  stage(m);
  ASSERT_EQ(m.attacks.size(), 1u) << "exactly the need holds the siege";
  EXPECT_EQ(m.attacks[0].front, (TileSet{at(m, 10, 5)}));
  m.attacks[0].troops = std::nextafter(m.attacks[0].troops, 0.0);
  stage(m);
  EXPECT_TRUE(m.attacks.empty()) << "a step below it ends the attack";
}

TEST(AttackStep, WithoutCulturesAGotthardHoldsNoSiege) {
  // The attack takes all it reaches and ends when its front runs dry, its
  // troops coming home; the keep is not besieged.
  Match m = gotthard_front(26, false);
  EXPECT_EQ(m.players[2].tiles, 261u);
  EXPECT_TRUE(m.attacks.empty());
}

TEST(AttackStep, SameOrdersSameHashes) {
  const auto run = [] {
    Match m = war();
    m.players[1].troops = 30'000.0;
    m.players[2].troops = 20'000.0;
    std::vector<u64> hashes;
    EXPECT_EQ(order_attack(m, 1, at(m, 15, 3)), std::nullopt);
    for (int i = 0; i < 200; ++i) {
      if (i == 20) {
        EXPECT_EQ(order_attack(m, 2, at(m, 14, 7)), std::nullopt);
      }
      if (i == 60) (void)order_retreat(m, 2, 1);
      stage(m);
      hashes.push_back(match_state_hash(m));
    }
    return hashes;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace wq::sim
