// The nation turn's Supreme Leader moves and its retreats: the Leader into his
// Bunker when danger comes and out of it when it has passed, the Bunker beside
// the biggest City, the Leader away from a front; failing attacks and weak
// attacks near a lit fuse pulled back, and the councils skipped on such a turn.

#include <gtest/gtest.h>

#include <array>

#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/leader.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"
#include "wq_sim/tests/nation_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::put_structure;
using testing::put_unit;
using testing::turn_of;

// ---------------------------------------------------------------- the Supreme Leader

// North Korean nation 1 on columns 0..119 with its Bunker and Leader at
// (10, 10); nation 2 beyond.
Match nation_prologue_korea() {
  Match m = arms_match(160, 20, 2);
  m.settings.cultures = true;
  claim_rect(m, 1, 0, 0, 119, 19);
  claim_rect(m, 2, 120, 0, 159, 19);
  for (u16 r = 1; r <= 2; ++r) {
    m.players[r].kind = RealmKind::Nation;
    m.players[r].troop_ratio = 0.5;
    m.players[r].troops = 0.9 * realm_troop_cap(m, r);
  }
  m.players[1].culture = Culture::NorthKorea;
  m.tick = 7;  // nation 1's phase
  put_unit(m, 1, UnitKind::Stronghold, at(m, 10, 10), UnitData::Stronghold{.keep = KeepKind::Bunker});
  m.leaders.push_back(LeaderRecord{.realm = 1});
  raise_leader(m, 1, at(m, 10, 10), false);
  return m;
}

UnitData::Leader& leader(Match& m) { return *m.units[*leader_unit_of(m, 1)].data.get_if<UnitData::Leader>(); }

void front_at(Match& m, u32 x) { m.attacks.push_back(attack_record(1, 2, 1, 500.0, TileSet{at(m, x, 10)})); }

std::optional<Action> leader_order(Match& m) {
  for (const Action& a : turn_of(m, 1)) {
    if (a.get_if<Action::LeaderBunker>() || a.get_if<Action::MoveBunker>() || a.get_if<Action::MoveLeader>()) return a;
  }
  return std::nullopt;
}

TEST(SupremeLeader, ShelteredWhileDangerLastsAndOut300TicksAfter) {
  struct Case {
    const char* what;
    std::optional<u32> front_x;
    bool warhead;
    bool inside;
    std::optional<u32> last_alarm_ago;
    std::optional<Action> order;
  };
  const std::array cases{
      Case{"a front 60 tiles off", 70, false, false, {}, Action::LeaderBunker{.enter = true}},
      Case{"a front 61 tiles off", 71, false, false, {}, {}},
      Case{"a warhead aimed at the land", {}, true, false, {}, Action::LeaderBunker{.enter = true}},
      Case{"inside, alarmed again", 70, false, true, 10, {}},
      Case{"inside, 299 ticks after the alarm", {}, false, true, 299, {}},
      Case{"inside, 300 ticks after the alarm", {}, false, true, 300, Action::LeaderBunker{.enter = false}},
      Case{"inside, never alarmed", {}, false, true, {}, Action::LeaderBunker{.enter = false}},
  };
  for (const Case& c : cases) {
    Match m = nation_prologue_korea();
    m.tick = 1007;
    if (c.front_x) front_at(m, *c.front_x);
    if (c.warhead) put_unit(m, 2, UnitKind::Nuke, at(m, 130, 5), UnitData::Nuke{.target = at(m, 30, 5), .target_owner = 1});
    leader(m).inside = c.inside;
    if (c.last_alarm_ago) m.leaders[0].alarm_at = 1007 - *c.last_alarm_ago;
    EXPECT_EQ(leader_order(m), c.order) << c.what;
    const bool alarmed = c.front_x == 70u || c.warhead;
    if (alarmed) {
      EXPECT_EQ(m.leaders[0].alarm_at, 1007u) << c.what;
    }
  }
}

TEST(SupremeLeader, TheBunkerMovesOnceBesideTheBiggestCityAndTheLeaderGoesHome) {
  struct Case {
    const char* what;
    u32 city_x;
    bool moved_before;
    bool leader_away;
    std::optional<Action> order;
  };
  Match probe = nation_prologue_korea();
  const u32 bunker = at(probe, 10, 10), away = at(probe, 12, 10);
  const std::array cases{
      Case{"a City 7 tiles off", 17, false, false, Action::MoveBunker{.tile = at(probe, 17, 10)}},
      Case{"a City 6 tiles off", 16, false, false, {}},
      Case{"a City 6 tiles off, the Leader away", 16, false, true, Action::MoveLeader{.tile = bunker}},
      Case{"the Bunker moved before", 17, true, true, Action::MoveLeader{.tile = bunker}},
  };
  for (const Case& c : cases) {
    Match m = nation_prologue_korea();
    put_structure(m, 1, UnitKind::City, at(m, c.city_x, 10), 2);
    m.leaders[0].flag_c = c.moved_before;
    if (c.leader_away) m.units[*leader_unit_of(m, 1)].tile = away;
    EXPECT_EQ(leader_order(m), c.order) << c.what;
  }
}

TEST(SupremeLeader, WithoutABunkerOnlyAFrontSendsHimToAFarCity) {
  Match m = nation_prologue_korea();
  // The keep is a Gotthard, not a Bunker.
  m.units[0].data.get_if<UnitData::Stronghold>()->keep = KeepKind::Gotthard;
  m.units[*leader_unit_of(m, 1)].tile = at(m, 40, 10);
  put_structure(m, 1, UnitKind::City, at(m, 5, 10));
  Match nuked = m;
  put_unit(nuked, 2, UnitKind::Nuke, at(nuked, 130, 5), UnitData::Nuke{.target = at(nuked, 30, 5), .target_owner = 1});
  EXPECT_EQ(leader_order(nuked), std::nullopt);
  front_at(m, 70);
  EXPECT_EQ(leader_order(m), Action{Action::MoveLeader{.tile = at(m, 5, 10)}});
  // A City not 12 tiles farther from the front than he is keeps him where he is.
  Match near = nation_prologue_korea();
  near.units[0].data.get_if<UnitData::Stronghold>()->keep = KeepKind::Gotthard;
  near.units[*leader_unit_of(near, 1)].tile = at(near, 40, 10);
  put_structure(near, 1, UnitKind::City, at(near, 28, 10));
  front_at(near, 70);
  EXPECT_EQ(leader_order(near), std::nullopt);
}

// ---------------------------------------------------------------- retreats

// Nation 1 beside tribe 2 at war, on nation 1's phase.
Match two_fronts() {
  Match m = testing::three_realms(0.7);
  m.tick = 1007;
  return m;
}

AttackState old_attack(const Match& m, u32 age, f64 share_left, u32 taken) {
  AttackState a = attack_record(9, 1, 2, 1000.0 * share_left, TileSet{at(m, 10, 5)});
  a.committed = 1000.0;
  a.started_at = m.tick - age;
  a.taken = taken;
  return a;
}

std::vector<u32> retreats(const std::vector<Action>& orders) {
  std::vector<u32> ids;
  for (const Action& a : orders) {
    if (const auto* r = a.get_if<Action::Retreat>()) ids.push_back(r->attack);
  }
  return ids;
}

TEST(Retreats, AFailingOldAttackIsPulledBack) {
  struct Case {
    const char* what;
    u32 age;
    f64 share_left;
    u32 taken;
    bool pulled;
  };
  for (const Case& c : std::array{
           Case{"299 ticks old", 299, 0.4, 0, false},
           Case{"300 ticks old, under half", 300, 0.4, 0, true},
           Case{"half its troops left", 300, 0.5, 0, false},
           Case{"it took much land", 300, 0.4, 100'000, false},
       }) {
    Match m = two_fronts();
    m.attacks.push_back(old_attack(m, c.age, c.share_left, c.taken));
    EXPECT_EQ(retreats(turn_of(m, 1)), c.pulled ? std::vector<u32>{9} : std::vector<u32>{}) << c.what;
  }
}

TEST(Retreats, ALoneStrongholdFrontIsNeverPulledBackAsFailing) {
  Match m = two_fronts();
  m.attacks.push_back(old_attack(m, 300, 0.4, 0));
  put_unit(m, 2, UnitKind::Stronghold, at(m, 10, 5), UnitData::Stronghold{});
  EXPECT_TRUE(retreats(turn_of(m, 1)).empty());
}

TEST(Retreats, AFailingRetreatSkipsTheCouncils) {
  Match m = two_fronts();
  // A council turn of nation 1 that would otherwise attack.
  const u32 k = tribe_interval(Difficulty::Medium, 1);
  u32 t = 1000;
  while (!(nation_turn_due(t, 1) && council_turn(t, 1, k))) ++t;
  m.tick = t;
  Match calm = m;
  const std::vector<Action> usual = turn_of(calm, 1);
  ASSERT_TRUE(std::any_of(usual.begin(), usual.end(), [](const Action& a) { return a.get_if<Action::Attack>(); }));
  m.attacks.push_back(old_attack(m, 300, 0.4, 0));
  const std::vector<Action> orders = turn_of(m, 1);
  EXPECT_EQ(retreats(orders), std::vector<u32>{9});
  EXPECT_FALSE(std::any_of(orders.begin(), orders.end(), [](const Action& a) { return a.get_if<Action::Attack>(); }));
}

TEST(Retreats, WeakAttacksNearTheNationsLitFuseArePulledBack) {
  struct Case {
    const char* what;
    u16 target;
    f64 troops;
    bool pulled;
  };
  // The tribe holds 100 tiles with 10,000 troops, all of them in the fuse's
  // disc: 100 a tile, so holding there takes 3 × 100 × 100 troops.
  for (const Case& c : std::array{
           Case{"free land", 0, 1e9, true},
           Case{"too weak for the disc", 2, 0.99 * 30'000.0, true},
           Case{"strong enough", 2, 30'000.0, false},
       }) {
    Match m = two_fronts();
    m.players[2].troops = 10'000.0;
    AttackState a = attack_record(4, 1, c.target, c.troops, TileSet{at(m, c.target == 0 ? 25 : 10, 5)});
    a.committed = c.troops;
    a.started_at = m.tick;
    m.attacks.push_back(a);
    m.lit_charges[at(m, 12, 5)] = LitCharge{.at = m.tick + 50, .old = 2, .captor = 1};
    EXPECT_EQ(retreats(turn_of(m, 1)), c.pulled ? std::vector<u32>{4} : std::vector<u32>{}) << c.what;
  }
}

}  // namespace
}  // namespace wq::sim
