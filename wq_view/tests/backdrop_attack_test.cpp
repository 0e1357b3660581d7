// Launching the backdrop's attacks and the world step that spreads them: the
// front, its budget and trimming, the refusals, the rate scale, the frontier's
// order, and the step's one layer a tick, carry, ends, share floor and front
// flags; a broken world stops the process.
#include "wq_view/backdrop/attacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/step.h"
#include "wq_view/backdrop/territory.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;

constexpr StepInput NO_FOCUS{};

// Realm 1 holds the columns x < split, realm 2 the rest of a width × height land crop.
BackdropWorld two_realms(u32 width, u32 height, u32 split) {
  BackdropWorld w = test::blank_world(width, height, LAND);
  test::give(w, 0, 0, split, height, 1);
  test::give(w, split, 0, width, height, 2);
  return w;
}

TEST(BackdropLaunch, BudgetOfATenTileFront) {
  std::set<u32> budgets;
  for (u32 seed = 1; seed <= 30; ++seed) {
    BackdropWorld w = two_realms(20, 10, 10);
    w.rng = seed;
    ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
    const Attack& a = w.attacks.back();
    EXPECT_EQ(a.border.size(), 10u);
    EXPECT_GE(a.budget, 120u);
    EXPECT_LT(a.budget, 300u);
    budgets.insert(a.budget);
    EXPECT_EQ(a.frontier.size(), 10u);
    EXPECT_EQ(a.taken, 0u);
    EXPECT_EQ(a.started, 30u);
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(w.next_attack_id, 2u);
    EXPECT_EQ(a.unit_rng, seed_state(mix32(1u ^ TAG_SQAD)));
    EXPECT_GE(a.shell_gap, 0.9f);
    EXPECT_LT(a.shell_gap, 1.6f);
    EXPECT_GE(a.next_shell, 0.0f);
    EXPECT_LT(a.next_shell, a.shell_gap);
    // The bot's bookkeeping: 8 to 14 s until its next decision.
    EXPECT_EQ(w.bot_last, 30u);
    EXPECT_EQ(w.last_bot_attack, (BotAttack{1, 2}));
    EXPECT_GE(w.bot_next, 70u);
    EXPECT_LE(w.bot_next, 100u);
  }
  EXPECT_GT(budgets.size(), 10u);
  // Follow-up and coalition attacks have no limit.
  BackdropWorld w = two_realms(200, 10, 100);
  ASSERT_TRUE(launch_attack(w, 1, 2, {1, {100, 5}, 30}, AttackKind::FollowUp));
  EXPECT_EQ(w.attacks.back().budget, 0xFFFFFFFFu);
}

TEST(BackdropLaunch, FrontTrimmingAroundTheTarget) {
  // A front of 150 tiles in column 2: with the focus on and every tile in its
  // reach nothing is trimmed; without a focus only tiles within 60 of the
  // target stay.
  BackdropWorld focused = two_realms(5, 150, 2);
  ASSERT_TRUE(launch_attack(focused, 1, 2, {1, {2.5f, 75}, 100}, AttackKind::Bot));
  EXPECT_EQ(focused.attacks[0].border.size(), 150u);

  for (u32 seed : {3u, 9u, 27u}) {
    BackdropWorld w = two_realms(5, 150, 2);
    w.rng = seed;
    ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
    const Attack& a = w.attacks[0];
    EXPECT_LE(a.border.size(), 121u);
    for (u32 t : a.border) EXPECT_LE(std::fabs(tile_centre(w, t).y - a.centre.y), 60.0f);
    EXPECT_TRUE(std::is_sorted(a.border.begin(), a.border.end()));
  }
  // The target is the focus side: with the focus on the lower half, the centre lies in reach of it.
  BackdropWorld half = two_realms(5, 150, 2);
  ASSERT_TRUE(launch_attack(half, 1, 2, {1, {2.5f, 140}, 5}, AttackKind::Bot));
  EXPECT_LE(std::fabs(half.attacks[0].centre.y - 140.0f), 5.0f);
}

TEST(BackdropLaunch, RefusalsKeepTheirDraws) {
  // No front at all: nothing drawn, nothing launched.
  BackdropWorld apart = test::world_from_text("11~22");
  const u32 before = apart.rng;
  EXPECT_FALSE(launch_attack(apart, 1, 2, NO_FOCUS, AttackKind::Bot));
  EXPECT_EQ(apart.rng, before);
  // A follow-up attack on a small crop (every tile away from its middle) is
  // refused after one draw for each front tile of the best class.
  BackdropWorld w = two_realms(20, 10, 10);
  const u32 start = w.rng;
  EXPECT_FALSE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::FollowUp));
  EXPECT_TRUE(w.attacks.empty());
  EXPECT_EQ(test::draws_between(start, w.rng), 10);
  EXPECT_EQ(w.next_attack_id, 1u);
  // A bot attack there goes ahead.
  EXPECT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
}

TEST(BackdropLaunch, RateScaleCardAndCalm) {
  auto launched = [](bool calm, bool card) {
    BackdropWorld w = two_realms(20, 10, 10);
    w.calm = calm;
    w.realm(1).card_played = card;
    EXPECT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
    EXPECT_FALSE(w.realm(1).card_played) << "the card is used by this launch";
    return w;
  };
  const f32 plain = launched(false, false).attacks[0].rate_scale;
  EXPECT_GE(plain, 0.7f);
  EXPECT_LT(plain, 1.3f);
  EXPECT_EQ(launched(false, true).attacks[0].rate_scale, plain * 1.5f);
  EXPECT_EQ(launched(true, false).attacks[0].rate_scale, 0.6f * plain);
  // Only once: the realm's next launch has its plain scale.
  BackdropWorld w = launched(false, true);
  w.attacks.clear();
  w.rng = two_realms(20, 10, 10).rng;
  w.next_attack_id = 1;
  ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
  EXPECT_EQ(w.attacks[0].rate_scale, plain);
}

TEST(BackdropLaunch, RateBounds) {
  BackdropWorld w = two_realms(100, 10, 20);  // realm 1: 200 tiles, realm 2: 800
  constexpr f32 inf = std::numeric_limits<f32>::infinity();
  EXPECT_EQ(attack_rate_bounds(w, AttackKind::Bot, 1, 2, 1.0f), (std::pair<f32, f32>{5.0f, inf}));
  EXPECT_EQ(attack_rate_bounds(w, AttackKind::Landing, 1, 2, 2.0f), (std::pair<f32, f32>{10.0f, inf}));
  // The follow-up realm grows toward 42 % by follow_up_until: (420 − 200) / 30 s.
  w.follow_up_until = w.tick;  // passed: the divisor is 30
  auto f = attack_rate_bounds(w, AttackKind::FollowUp, 1, 2, 1.0f);
  EXPECT_FLOAT_EQ(f.first, 220.0f / 30.0f);
  EXPECT_FLOAT_EQ(f.second, f.first * 1.25f);
  w.follow_up_until = w.tick + 500;  // 100 s left
  f = attack_rate_bounds(w, AttackKind::FollowUp, 1, 2, 1.0f);
  EXPECT_FLOAT_EQ(f.first, 5.0f) << "never below the base rate";
  // A coalition pushes its target toward 33.5 %: (800 − 335) / 20 × 0.5, at most 80.
  EXPECT_EQ(attack_rate_bounds(w, AttackKind::Coalition, 1, 2, 1.0f).first, 5.0f) << "not armed: the base";
  w.coalition = {1, 1, 3, w.tick, 2, 0};
  EXPECT_FLOAT_EQ(attack_rate_bounds(w, AttackKind::Coalition, 1, 2, 1.0f).first, 465.0f / 20.0f * 0.5f);
  w.calm = true;
  EXPECT_FLOAT_EQ(attack_rate_bounds(w, AttackKind::Coalition, 1, 2, 1.0f).first, 0.6f * (465.0f / 20.0f * 0.5f));
  EXPECT_EQ(attack_rate_bounds(w, AttackKind::Coalition, 1, 2, 1.0f).second, inf);
}

TEST(BackdropFrontier, OrderAndCaptureTimes) {
  Attack a;
  for (FrontierEntry e : {FrontierEntry{5, 9}, {5, 3}, {2, 7}, {5, 1}, {-4, 8}}) push_frontier(a, e);
  std::vector<FrontierEntry> out;
  while (auto e = pop_frontier(a)) out.push_back(*e);
  EXPECT_EQ(out, (std::vector<FrontierEntry>{{-4, 8}, {2, 7}, {5, 1}, {5, 3}, {5, 9}}));

  // The wait: (1 − 0.5 × attacker neighbours + height term) × (m mod 7 + 10) ticks.
  const BackdropWorld w = test::world_from_text(
      "1111\n"
      "1.1.\n"
      "111^\n"
      "....");
  const struct {
    u32 x, y;
    f64 h, t;
  } cases[] = {{1, 1, 4, 0.5},  // four attacker neighbours: a wait below zero
               {3, 2, 1, 1.0},  // high ground takes longer
               {3, 1, 2, 0.5},
               {0, 3, 1, 0.5}};
  for (const auto& c : cases) {
    Attack at;
    at.attacker = 1;
    at.frontier_rng = 12345;
    u32 probe = 12345;
    const u32 m = xorshift32(probe);
    schedule_front_tile(w, at, tile_of(w, c.x, c.y));
    EXPECT_EQ(at.frontier_rng, probe);
    const f64 u = (1.0 - 0.5 * c.h + c.t) * static_cast<f64>(m % 7 + 10);
    EXPECT_EQ(at.frontier[0].priority, static_cast<i64>((30.0 + u) * 1024.0)) << c.x << "," << c.y;
  }
}

// The step's rules, checked after every step of a war on a 60 × 30 crop.
TEST(BackdropStep, OneLayerATickAndTheFrontFlags) {
  BackdropWorld w = two_realms(60, 30, 20);
  ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
  test::quiet_war(w, 1100);
  w.attacks[0].rate_min = 40.0f;  // faster than one layer a tick allows
  w.attacks[0].rate_scale = 10.0f;
  w.attacks[0].budget = 5000;
  for (int i = 0; i < 40 && !w.attacks.empty(); ++i) {
    // The carry after the step is at most this step's increment + 1.
    std::vector<f32> inc;
    for (const Attack& a : w.attacks)
      inc.push_back(0.2f * std::max(static_cast<f32>(a.border.size()) * 0.25f * a.rate_scale, a.rate_min));
    step_world(w, NO_FOCUS);
    test::expect_invariants(w, "step");
    for (usize k = 0; k < w.attacks.size() && k < inc.size(); ++k) EXPECT_LE(w.attacks[k].carry, inc[k] + 1.0f);
    const u32 stamp = capture_stamp(w.tick);
    for (u32 t = 0; t < w.owner.size(); ++t) {
      if (w.owner[t] != 1 || (w.marks[t] >> 16) != stamp) continue;
      bool older = false;
      const u32 x = t % w.width, y = t / w.width;
      for (u32 n : {x > 0 ? t - 1 : t, x + 1 < w.width ? t + 1 : t, y > 0 ? t - w.width : t,
                    y + 1 < w.height ? t + w.width : t})
        older = older || (n != t && w.owner[n] == 1 && (w.marks[n] >> 16) != stamp);
      ASSERT_TRUE(older) << "tile " << t << " was taken from land of this tick only";
    }
    // The front bits are exactly the borders of the running attacks.
    std::vector<u32> flagged;
    for (u32 t = 0; t < w.marks.size(); ++t)
      if ((w.marks[t] & MARK_FRONT) != 0) flagged.push_back(t);
    EXPECT_EQ(flagged, w.front_tiles);
    std::vector<u32> borders;
    for (const Attack& a : w.attacks) borders.insert(borders.end(), a.border.begin(), a.border.end());
    std::sort(borders.begin(), borders.end());
    borders.erase(std::unique(borders.begin(), borders.end()), borders.end());
    EXPECT_EQ(w.front_tiles, borders);
  }
  EXPECT_GT(w.realm(1).tile_count, 600u + 30u * 10u) << "it went some ten layers deep";
}

TEST(BackdropStep, CarryNeverBurstsAfterAStall) {
  // A front of one tile (a corridor): the attack may take one tile a tick at
  // most, so its carry is cut to the increment + 1 every step.
  // Realms 2 to 4 hold islands of their own, so that the unclaimed land stays open.
  BackdropWorld w = test::world_from_text("1" + std::string(35, '.') + "~" + std::string(10, '2') + "~" +
                                          std::string(10, '3') + "~" + std::string(10, '4'));
  ASSERT_TRUE(launch_attack(w, 1, 0, NO_FOCUS, AttackKind::Bot));
  Attack& a = w.attacks[0];
  a.rate_min = 25.0f;
  a.budget = 1000;
  for (int i = 0; i < 10; ++i) {
    step_world(w, NO_FOCUS);
    ASSERT_EQ(w.attacks.size(), 1u);
    EXPECT_LE(w.attacks[0].carry, 25.0f * 0.2f + 1.0f);
    EXPECT_EQ(w.attacks[0].taken, static_cast<u32>(i + 1)) << "one layer, here one tile, a tick";
  }
}

TEST(BackdropStep, EndsOfAnAttack) {
  // A bot attack ends 150 ticks after its launch; a follow-up attack goes on.
  for (const AttackKind kind : {AttackKind::Bot, AttackKind::FollowUp}) {
    BackdropWorld w = two_realms(60, 60, 10);
    ASSERT_TRUE(launch_attack(w, 1, 2, {1, {10, 30}, 500}, kind));
    test::quiet_war(w, 100);
    w.attacks[0].rate_scale = 0.01f;  // slow enough to keep its border
    w.attacks[0].rate_min = w.attacks[0].rate_max = 0.5f;
    w.follow_up_until = 100000;
    w.attacks[0].budget = kind == AttackKind::Bot ? 100000 : w.attacks[0].budget;
    for (int i = 0; i < 149; ++i) step_world(w, NO_FOCUS);
    ASSERT_EQ(w.attacks.size(), 1u);
    EXPECT_FALSE(w.attacks[0].done);
    EXPECT_GT(w.attacks[0].taken, 0u);
    step_world(w, NO_FOCUS);  // tick − started = 150
    EXPECT_EQ(w.attacks.empty(), kind == AttackKind::Bot) << static_cast<int>(kind);
  }
  // A defender at its 10 % floor stops the attack at once, budget or not: it
  // keeps 10 of the 100 tiles (realms 3 and 4 hold 25 each across the water).
  BackdropWorld floor = test::world_from_text(
      "1111111222\n1111111222\n1111111222\n1111111222\n1111111222\n~~~~~~~~~~\n"
      "3333344444\n3333344444\n3333344444\n3333344444\n3333344444");
  ASSERT_TRUE(launch_attack(floor, 1, 2, NO_FOCUS, AttackKind::Bot));
  floor.bot_next = 0xFFFFFFFFu;
  floor.attacks[0].rate_min = 20.0f;
  floor.attacks[0].budget = 1000;
  for (int i = 0; i < 20 && !floor.attacks.empty(); ++i) step_world(floor, NO_FOCUS);
  EXPECT_TRUE(floor.attacks.empty());
  EXPECT_EQ(floor.realm(2).tile_count, 10u);
  // The budget spent ends it too.
  BackdropWorld spent = two_realms(40, 20, 20);
  ASSERT_TRUE(launch_attack(spent, 1, 2, NO_FOCUS, AttackKind::Bot));
  test::quiet_war(spent, 20);
  spent.attacks[0].budget = 7;
  for (int i = 0; i < 20 && !spent.attacks.empty(); ++i) step_world(spent, NO_FOCUS);
  EXPECT_TRUE(spent.attacks.empty());
  EXPECT_EQ(spent.realm(1).tile_count, 400u + 7u);
}

TEST(BackdropStep, FrontBitsGoWithTheAttack) {
  BackdropWorld w = two_realms(40, 20, 20);
  ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
  test::quiet_war(w, 40);
  w.attacks[0].budget = 30;
  step_world(w, NO_FOCUS);
  ASSERT_FALSE(w.front_tiles.empty());
  std::vector<u32> last = w.front_tiles;
  while (!w.attacks.empty()) {
    last = w.front_tiles;
    step_world(w, NO_FOCUS);
  }
  // In the step that retired it, every tile of its last front lost its bit and
  // was made dirty.
  EXPECT_TRUE(w.front_tiles.empty());
  for (u32 t : last) {
    if (w.owner[t] != 2) continue;  // taken in that step: set_owner cleared the bit
    EXPECT_EQ(w.marks[t] & MARK_FRONT, 0u) << t;
    EXPECT_NE(std::find(w.dirty_tiles.begin(), w.dirty_tiles.end(), t), w.dirty_tiles.end()) << t;
  }
}

TEST(BackdropStep, ClockHistoryAndCentre) {
  BackdropWorld w = two_realms(40, 20, 20);
  w.history[31 % 150] = {9, 9, 9, 9};
  w.dirty_tiles = {1, 2, 3};
  ASSERT_TRUE(launch_attack(w, 1, 2, NO_FOCUS, AttackKind::Bot));
  test::quiet_war(w, 40);
  const Point launched_at = w.attacks[0].centre;
  step_world(w, {1, {3, 4}, 60});
  EXPECT_EQ(w.tick, 31u);
  EXPECT_EQ(w.input, (StepInput{1, {3, 4}, 60}));
  const Attack& a = w.attacks[0];
  // The new tick's history row counts only this step's gains.
  EXPECT_EQ(w.history[31 % 150][0], a.taken);
  EXPECT_EQ(w.history[31 % 150][1], 0);
  EXPECT_EQ(a.gains[31 % 20].count, a.taken);
  // The centre moves a quarter of the way to the mean of the gains.
  ASSERT_GT(a.taken, 0u);
  const Gain& g = a.near_gains[31 % 20].count > 0 ? a.near_gains[31 % 20] : a.gains[31 % 20];
  const Point mean{g.sum_x / static_cast<f32>(g.count), g.sum_y / static_cast<f32>(g.count)};
  EXPECT_FLOAT_EQ(a.centre.x, launched_at.x + (mean.x - launched_at.x) * 0.25f);
  // The dirty tiles of the step are this step's only.
  EXPECT_FALSE(w.dirty_tiles.empty());
  for (u32 t : {1u, 2u, 3u}) EXPECT_EQ(std::count(w.dirty_tiles.begin(), w.dirty_tiles.end(), t), 0);
}

TEST(BackdropStepDeathTest, BrokenWorldsStopTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    void (*damage)(BackdropWorld&);
    const char* message;
  } cases[] = {
      {"no width", [](BackdropWorld& w) { w.width = 0; }, "no width"},
      {"a short owner grid", [](BackdropWorld& w) { w.owner.pop_back(); }, "shorter than"},
      {"a short mark grid", [](BackdropWorld& w) { w.marks.resize(3); }, "shorter than"},
      {"fewer than 150 history rows", [](BackdropWorld& w) { w.history.resize(149); }, "149 history rows"},
  };
  for (const auto& c : cases) {
    BackdropWorld w = two_realms(8, 4, 4);
    c.damage(w);
    EXPECT_DEATH(step_world(w, NO_FOCUS), c.message) << c.name;
  }
}

}  // namespace
}  // namespace wq::view::backdrop
