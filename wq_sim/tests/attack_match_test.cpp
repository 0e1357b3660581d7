// A war played through the match's step with orders only: two realms claim the
// free land between them, one calls an attack off, the other overruns it and
// wins.

#include <gtest/gtest.h>

#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::sim {
namespace {

using namespace testing;

struct War {
  Match m = war_match(open_map(40, 10), 2);
  std::vector<std::string_view> seen;  // every event, in order
  War() {
    claim_rect(m, 1, 0, 0, 4, 9);
    claim_rect(m, 2, 35, 0, 39, 9);
    m.players[1].troops = 200'000.0;
    m.players[2].troops = 20'000.0;
  }
  const std::vector<Event>& step(std::vector<Intent> orders = {}) {
    const std::vector<Event>& events = step_match(m, orders);
    for (const Event& e : events) seen.push_back(e.name());
    return events;
  }
  bool claiming() const {
    return std::any_of(m.attacks.begin(), m.attacks.end(), [](const AttackState& a) { return a.target == 0; });
  }
};

TEST(AttackMatch, ClaimRetreatConquestAndWin) {
  War w;
  Match& m = w.m;

  // Both claim the free land between them until their fronts run dry.
  w.step({{1, Action::AutoExpand{}}, {2, Action::AutoExpand{}}});
  EXPECT_EQ(w.seen, (std::vector<std::string_view>{"AttackStarted", "AttackStarted"}));
  while (w.claiming()) {
    w.step();
    ASSERT_LT(m.tick, 500u);
  }
  EXPECT_EQ(owned_by(m, 0), 0u);
  EXPECT_EQ(m.players[1].tiles + m.players[2].tiles, 400u);
  EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), "AttackEnded"), 2);
  EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), "AttackTick"), 0);  // claims do not report
  // Nothing left to claim.
  w.step({{1, Action::AutoExpand{}}});
  EXPECT_EQ(collect<events::Refused>(m).at(0).reason, "no free land");

  // B strikes and calls it off at once: free, and over twenty ticks later.
  u32 b_front = 0;
  for (u32 t = 0; t + 1 < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] == 1 && m.tile_owner[t + 1] == 2) b_front = t;
  }
  w.step({{2, Action::Attack{.tile = b_front}}});
  ASSERT_EQ(collect<events::AttackStarted>(m).size(), 1u);
  const u32 id = m.attacks.back().id;
  w.step({{2, Action::Retreat{.attack = id}}});
  const u32 ordered = m.tick;
  EXPECT_EQ(m.attacks.back().retreat_kind, static_cast<i32>(RetreatKind::EarlyFree));
  while (collect<events::AttackEnded>(m).empty()) {
    w.step();
    ASSERT_LT(m.tick, ordered + 30);
  }
  EXPECT_EQ(m.tick, ordered + 20);
  EXPECT_TRUE(collect<events::AttackEnded>(m).at(0).retreating);
  EXPECT_EQ(collect<events::AttackEnded>(m).at(0).lost, 0.0);

  // A throws everything at B: B falls below a hundred tiles, is conquered,
  // dies, and A, holding all the land, wins.
  w.seen.clear();
  w.step({{1, Action::SetAttackRatio{.ratio = 1.0}}, {1, Action::Attack{.tile = b_front + 1}}});
  while (!m.winner) {
    w.step();
    ASSERT_LT(m.tick, 3'000u);
  }
  EXPECT_EQ(m.winner, u16{1});
  EXPECT_FALSE(m.players[2].seated);
  EXPECT_FALSE(m.players[2].alive);
  EXPECT_EQ(m.players[1].tiles, 400u);
  const auto at_of = [&w](std::string_view name) {
    return std::find(w.seen.begin(), w.seen.end(), name) - w.seen.begin();
  };
  EXPECT_LT(at_of("AttackStarted"), at_of("AttackTick"));
  EXPECT_LT(at_of("AttackTick"), at_of("PlayerConquered"));
  EXPECT_EQ(at_of("PlayerDied"), at_of("PlayerConquered") + 1);
  EXPECT_LT(at_of("PlayerDied"), at_of("GameOver"));
  EXPECT_LT(at_of("GameOver"), static_cast<std::ptrdiff_t>(w.seen.size()));
}

// Realm 3 takes the whole of realm 2 while realm 1 attacks it: on the next
// tick realm 1's attack ends and its troops come home, with no loss.
TEST(AttackMatch, AnAttackOnARealmAnotherTookWholeEndsOnTheNextTick) {
  Match m = war_match(open_map(60, 10), 3);
  claim_rect(m, 1, 0, 0, 29, 9);
  claim_rect(m, 2, 30, 0, 41, 9);
  claim_rect(m, 3, 42, 0, 59, 9);
  m.players[1].troops = 100'000.0;
  const std::vector<Intent> attack{{1, Action::Attack{.tile = at(m, 30, 5)}}};
  step_match(m, attack);
  ASSERT_EQ(m.attacks.size(), 1u);
  ASSERT_FALSE(m.attacks[0].finished);
  const f64 out = m.attacks[0].troops;
  conquer_realm(m, 2, 3);
  m.players[2].alive = false;
  const std::vector<Event>& events = step_match(m, std::vector<Intent>{});
  const std::vector<events::AttackEnded> ended = collect<events::AttackEnded>(m);
  ASSERT_EQ(ended.size(), 1u) << event_list_debug_text(events);
  EXPECT_EQ(ended[0], (events::AttackEnded{.attacker = 1, .target = 2, .survivors = out}));
  EXPECT_TRUE(m.attacks.empty());
  EXPECT_FALSE(m.winner);
}

TEST(AttackMatch, OrdersAreRefusedAsEvents) {
  War w;
  w.step({{1, Action::Attack{.tile = at(w.m, 37, 5)}}, {1, Action::Retreat{.attack = 7}},
          {2, Action::Spearhead{.unit = 0, .tile = at(w.m, 1, 1)}}});
  std::vector<std::string_view> reasons;
  for (const auto& r : collect<events::Refused>(w.m)) reasons.push_back(r.reason);
  EXPECT_EQ(reasons, (std::vector<std::string_view>{"no shared border; use a landing boat", "no such attack",
                                                     "not your Wanderburg"}));
}

}  // namespace
}  // namespace wq::sim
