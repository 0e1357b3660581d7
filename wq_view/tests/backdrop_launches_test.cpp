// Who attacks whom in the backdrop's war: landings from arrived boats, the
// coalition against a realm past 40 %, the follow-up realm, the bot with its
// weights, view mode and retaliation, and the roulette they pick by.
#include "wq_view/backdrop/launches.h"

#include <gtest/gtest.h>

#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/territory.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;

u32 count_attacks(const BackdropWorld& w, AttackKind kind, u16 attacker = 0) {
  u32 n = 0;
  for (const Attack& a : w.attacks)
    n += !a.done && a.kind == static_cast<u8>(kind) && (attacker == 0 || a.attacker == attacker) ? 1 : 0;
  return n;
}

// Realms 1 and 2 side by side on land, 3 and 4 on land of their own below the water.
BackdropWorld coast_pair() {
  BackdropWorld w = test::blank_world(40, 20, LAND);
  test::give(w, 0, 0, 20, 20, 1);
  test::give(w, 20, 0, 40, 20, 2);
  test::quiet_war(w);
  return w;
}

TEST(BackdropLandings, MarksAndLandingAttacks) {
  const LandingOrder onto_own{{19.5f, 5.5f}, 0, 0.0f, 1, 3.0f};
  {
    BackdropWorld w = coast_pair();
    LandingOrder o = onto_own;
    o.tile = tile_of(w, 5, 5);
    land_boats(w, {o});
    ASSERT_EQ(w.landings.size(), 1u);
    EXPECT_EQ(w.landings[0].attack_id, 0u) << "its own tile: a mark only";
    EXPECT_TRUE(w.attacks.empty());
  }
  {
    // Realm 1 above 45 % of the land: a mark only.
    BackdropWorld w = test::blank_world(40, 20, LAND);
    test::give(w, 0, 0, 30, 20, 1);
    test::give(w, 30, 0, 40, 20, 2);
    LandingOrder o = onto_own;
    o.tile = tile_of(w, 35, 5);
    land_boats(w, {o});
    EXPECT_EQ(w.landings.size(), 1u);
    EXPECT_TRUE(w.attacks.empty());
    EXPECT_EQ(w.owner[o.tile], 2);
  }
  {
    // A defender at its 10 % floor: a mark only.
    BackdropWorld w = test::blank_world(40, 20, LAND);
    test::give(w, 0, 0, 12, 20, 1);
    test::give(w, 12, 0, 14, 20, 2);
    test::give(w, 14, 0, 27, 20, 3);
    test::give(w, 27, 0, 40, 20, 4);
    // Realm 2 holds 40 of the 800 tiles: 39 is below a tenth.
    LandingOrder o = onto_own;
    o.tile = tile_of(w, 12, 5);
    land_boats(w, {o});
    EXPECT_TRUE(w.attacks.empty());
  }
  // A landing that takes its tile launches a landing attack with its units.
  for (u32 boat = 0; boat < 6; ++boat) {
    BackdropWorld w = coast_pair();
    w.next_attack_id = 5 + boat;
    w.next_unit_id = 40;
    const u32 before = w.rng;
    LandingOrder o{{26.5f, 5.5f}, tile_of(w, 25, 5), 3.14159f, 1, 3.0f};
    land_boats(w, {o});
    ASSERT_EQ(w.attacks.size(), 1u);
    const Attack& a = w.attacks[0];
    EXPECT_EQ(w.owner[o.tile], 1);
    EXPECT_EQ(w.landings[0].attack_id, a.id);
    EXPECT_EQ(a.kind, static_cast<u8>(AttackKind::Landing));
    EXPECT_EQ(a.defender, 2);
    EXPECT_EQ(a.budget, 80u);
    EXPECT_EQ(a.taken, 1u);
    EXPECT_EQ(a.rate_scale, 1.2f);
    EXPECT_EQ(a.rate_min, 6.0f);
    EXPECT_EQ(a.centre, (Point{25.5f, 5.5f}));
    EXPECT_EQ(a.border, (std::vector<u32>{tile_of(w, 25, 4), tile_of(w, 24, 5), tile_of(w, 26, 5), tile_of(w, 25, 6)}));
    EXPECT_EQ(test::draws_between(before, w.rng), 2);
    const u32 lead = (mix32(a.id ^ TAG_UNLD) & 1u) + 2u;
    ASSERT_EQ(a.units.size(), lead + 1);
    for (u32 i = 0; i <= lead; ++i) {
      const FrontUnit& u = a.units[i];
      EXPECT_EQ(u.id, 40 + i);
      EXPECT_EQ(u.role, static_cast<u8>(i < lead ? UnitRole::Squad : UnitRole::Tank));
      EXPECT_FLOAT_EQ(u.active_from, 3.5f + 0.35f * static_cast<f32>(i));
      EXPECT_EQ(u.rejoin_at, 7.0f);
      EXPECT_EQ(u.arrived_at, 7.0f);
      EXPECT_EQ(u.realm, 1);
      EXPECT_NEAR(u.pos.x, 26.5f - 1.5f, 1e-4f) << "1.5 tiles ahead of the boat's heading";
    }
  }
}

TEST(BackdropCoalition, AlliesAgainstTheLeader) {
  // Realm 1 holds half the land; realms 2 and 3 touch it on one border each.
  BackdropWorld two = test::blank_world(40, 20, LAND);
  test::give(two, 0, 0, 20, 20, 1);
  test::give(two, 20, 0, 40, 10, 2);
  test::give(two, 20, 10, 40, 20, 3);
  two.bot_next = 0xFFFFFFFFu;
  launch_new_attacks(two);
  EXPECT_EQ(two.coalition.state, 1u);
  EXPECT_EQ(two.coalition.target, 1);
  EXPECT_EQ(two.coalition.ally_a, 2);
  EXPECT_EQ(two.coalition.ally_b, 3);
  EXPECT_GE(two.coalition.ends_at, two.tick + 300);
  EXPECT_LE(two.coalition.ends_at, two.tick + 450);
  EXPECT_EQ(count_attacks(two, AttackKind::Coalition, 2), 1u);
  EXPECT_EQ(count_attacks(two, AttackKind::Coalition, 3), 1u);

  // One ally keeps two attacks on the target.
  BackdropWorld one = test::blank_world(40, 20, LAND);
  test::give(one, 0, 0, 20, 20, 1);
  test::give(one, 20, 0, 30, 20, 2);
  test::give(one, 30, 0, 40, 20, 3);
  one.bot_next = 0xFFFFFFFFu;
  launch_new_attacks(one);
  EXPECT_EQ(one.coalition.ally_a, 2);
  EXPECT_EQ(one.coalition.ally_b, 0);
  EXPECT_EQ(count_attacks(one, AttackKind::Coalition, 2), 2u);
  // Still two in the next step.
  one.tick += 1;
  launch_new_attacks(one);
  EXPECT_EQ(count_attacks(one, AttackKind::Coalition, 2), 2u);

  // An ally whose launch fails drops out: realm 3 no longer touches realm 1.
  for (Attack& a : two.attacks) a.done = a.done || a.attacker == 3;
  test::give(two, 20, 10, 21, 20, 0);
  two.tick += 1;
  launch_new_attacks(two);
  EXPECT_EQ(two.coalition.ally_b, 0);
  EXPECT_EQ(two.coalition.ally_a, 2);

  // At its end its attacks stop and the follow-up realm is chosen, the target left out.
  two.tick = two.coalition.ends_at;
  two.realm(1).tile_count = 250;  // below 40 % now: no new coalition
  launch_new_attacks(two);
  EXPECT_EQ(two.coalition.state, 0u);
  EXPECT_EQ(count_attacks(two, AttackKind::Coalition), 0u);
  EXPECT_NE(two.follow_up, 1);
  EXPECT_NE(two.follow_up, 0);
}

TEST(BackdropFollowUp, RetriesEveryFiveSeconds) {
  // The follow-up realm has no land contact at all: it looks again 25 ticks on.
  BackdropWorld w = test::world_from_text("1111~2222~3333~4444");
  w.follow_up = 2;
  w.bot_next = 0xFFFFFFFFu;
  launch_new_attacks(w);
  EXPECT_EQ(w.follow_up_next, w.tick + 25);
  const u32 rng = w.rng;
  w.tick += 24;
  launch_new_attacks(w);
  EXPECT_EQ(w.rng, rng) << "not before its time";
  w.tick += 1;
  launch_new_attacks(w);
  EXPECT_EQ(w.follow_up_next, w.tick + 25);

  // With a neighbour it launches a follow-up attack on it.
  BackdropWorld n = coast_pair();
  n.follow_up = 2;
  n.input = {1, {20, 10}, 30};  // the front in the focus, so that the launch is not refused
  launch_new_attacks(n);
  EXPECT_EQ(count_attacks(n, AttackKind::FollowUp, 2), 1u);
}

TEST(BackdropBot, WeightsModesAndTheCalm) {
  // Realm 1 beside unclaimed land: four times the weight in the first minute,
  // 0.3 after (every other realm holds land, so that it may go there).
  BackdropWorld w = test::blank_world(40, 10, LAND);
  test::give(w, 0, 0, 10, 10, 1);
  test::give(w, 30, 0, 40, 10, 2);
  test::quiet_war(w);
  const std::array<bool, 4> open = unclaimed_permissions(w);
  EXPECT_TRUE(open[0]);
  auto weight_of = [&](const std::vector<TargetWeight>& list, u16 a, u16 t) {
    for (const TargetWeight& e : list)
      if (e.attacker == a && e.target == t) return e.weight;
    return -1.0f;
  };
  const f32 early = weight_of(bot_pair_weights(w, contact_table(w), open, false), 1, 0);
  w.tick = 30 + 300;  // 60 s
  const f32 late = weight_of(bot_pair_weights(w, contact_table(w), open, false), 1, 0);
  EXPECT_FLOAT_EQ(early, 10 * 0.2f * 4.0f) << "ten border tiles near the crop's edge count a fifth";
  EXPECT_FLOAT_EQ(late, 10 * 0.2f * 0.3f);

  // View mode keeps only the contacts within the focus's reach.
  BackdropWorld v = coast_pair();
  v.input = {1, {20, 10}, 5};
  const std::vector<TargetWeight> near = bot_pair_weights(v, contact_table(v), unclaimed_permissions(v), true);
  EXPECT_GT(weight_of(near, 1, 2), 0.0f);
  v.input = {1, {20, 200}, 5};
  const std::vector<TargetWeight> far = bot_pair_weights(v, contact_table(v), unclaimed_permissions(v), true);
  EXPECT_LT(weight_of(far, 1, 2), 0.0f);
  EXPECT_GT(weight_of(bot_pair_weights(v, contact_table(v), unclaimed_permissions(v), false), 1, 2), 0.0f);

  // Calm: one bot attack at most; otherwise two.
  for (const bool calm : {false, true}) {
    BackdropWorld b = coast_pair();
    b.calm = calm;
    b.bot_next = 0;
    launch_new_attacks(b);
    ASSERT_EQ(count_attacks(b, AttackKind::Bot), 1u);
    b.tick = b.bot_next;
    launch_new_attacks(b);
    EXPECT_EQ(count_attacks(b, AttackKind::Bot), calm ? 1u : 2u) << calm;
  }

  // Nothing to weigh: the next decision five ticks on.
  BackdropWorld none = test::world_from_text("1111~2222~3333~4444");
  none.bot_next = 0;
  launch_new_attacks(none);
  EXPECT_EQ(none.bot_next, none.tick + 5);
  EXPECT_TRUE(none.attacks.empty());
}

TEST(BackdropRoulette, PicksByWeight) {
  for (u32 seed : {1u, 2u, 3u, 77u, 1000u}) {
    u32 rng = seed, probe = seed;
    const f32 u = draw_unit(probe) * 6.0f;
    const usize want = u < 1.0f ? 0 : (u < 3.0f ? 1 : 2);
    EXPECT_EQ(roulette_pick({1.0f, 2.0f, 3.0f}, rng), want) << seed;
    EXPECT_EQ(rng, probe);
  }
  u32 rng = 9;
  EXPECT_EQ(roulette_pick({0.0f, 0.0f, 0.0f}, rng), 2u) << "nothing chosen: the last entry";
  EXPECT_EQ(roulette_pick({-0.0f}, rng), 0u);
}

}  // namespace
}  // namespace wq::view::backdrop
