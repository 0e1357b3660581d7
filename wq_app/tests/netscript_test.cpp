// The scripted online player on a small match stepped by hand, and the pause
// words and pause lines of the headless online client.

#include <gtest/gtest.h>

#include <memory>

#include "wq_app/netrun/nethead.h"
#include "wq_app/tests/netplay_fixture.h"
#include "wq_game/orders/counter_orders.h"
#include "wq_net/latency/uplink.h"
#include "wq_net/players/netscript.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using sim::Action;

using testing::flat;
using testing::two_humans;

TEST(NetScript, GateNudgesOncePerTwentyStepsAndOncePerTick) {
  sim::Match m = two_humans(true);
  net::NetScript s = net::new_net_script(1, 0);
  EXPECT_EQ(flat(net::run_net_script(s, m)), std::vector<Action>{Action::Loaded{}});
  EXPECT_TRUE(net::run_net_script(s, m).empty());  // the same step again
  for (int i = 0; i < 19; ++i) {
    sim::step_match(m, {});
    EXPECT_TRUE(net::run_net_script(s, m).empty()) << i;
  }
  sim::step_match(m, {});
  EXPECT_EQ(flat(net::run_net_script(s, m)), std::vector<Action>{Action::Loaded{}});
}

TEST(NetScript, TwoScriptedSeatsSpawnApartAttackAndKeepTheirTimetable) {
  sim::Match m = two_humans(false);
  net::NetScript a = net::new_net_script(1, 0), b = net::new_net_script(2, 1);
  EXPECT_EQ(b.surrender_at, 850u);
  EXPECT_TRUE(a.want_auto_expand);
  std::vector<Action> a_orders;
  for (u32 step = 0; step < m.settings.spawn_phase_ticks + 30; ++step) {
    std::vector<sim::Intent> intents;
    for (net::NetScript* s : {&a, &b})
      for (const Action& order : flat(net::run_net_script(*s, m))) {
        if (s == &a && m.tick >= m.settings.spawn_phase_ticks) a_orders.push_back(order);
        intents.push_back({s->realm, order});
      }
    sim::step_match(m, intents);
  }
  ASSERT_TRUE(a.start_tile && b.start_tile);
  EXPECT_EQ(m.players[1].start, a.start_tile);
  // A later pick keeps 30 tiles from the starts the match holds.
  const auto later = net::pick_spawn_tile(m, 3, 0.5, 0.5);
  ASSERT_TRUE(later);
  for (u16 r : {1, 2})
    if (m.players[r].start) {
      EXPECT_GE(sim::tile_distance(*m.map, *later, *m.players[r].start), 30.0);
    }
  // Tick of play 0 opens with the 0.2 share; 22 moves the troop slider twelve times.
  ASSERT_GE(a_orders.size(), 2u);
  EXPECT_EQ(a_orders[0], Action(Action::SetAttackRatio{0.2}));
  EXPECT_TRUE(a_orders[1].is<Action::Attack>());
  usize sliders = 0;
  for (const Action& o : a_orders) sliders += o.is<Action::SetTroopRatio>();
  EXPECT_EQ(sliders, 12u);
}

// A Spawn that never reached the match (made while the client could not send)
// is asked again ten steps later, with the same tile; once the match holds the
// start, no more are asked.
TEST(NetScript, ALostSpawnIsAskedAgainUntilTheStartIsPlaced) {
  sim::Match m = two_humans(false);
  ASSERT_GT(m.settings.spawn_phase_ticks, 25u);
  net::NetScript s = net::new_net_script(1, 0);
  std::vector<u32> asked_at;
  std::optional<u32> tile;
  for (u32 step = 0; step < 25; ++step) {
    std::vector<sim::Intent> intents;
    for (const Action& order : flat(net::run_net_script(s, m)))
      if (const auto* spawn = order.get_if<Action::Spawn>()) {
        asked_at.push_back(m.tick);
        EXPECT_EQ(tile.value_or(spawn->tile), spawn->tile) << "the same tile each time";
        tile = spawn->tile;
        // The first two are lost; the third reaches the match.
        if (asked_at.size() == 3) intents.push_back({1, order});
      }
    sim::step_match(m, intents);
  }
  ASSERT_TRUE(tile);
  EXPECT_EQ(m.players[1].start, tile);
  ASSERT_EQ(asked_at.size(), 3u);
  EXPECT_EQ(asked_at[1] - asked_at[0], 10u);
  EXPECT_EQ(asked_at[2] - asked_at[1], 10u);
}

TEST(NetScript, TheRecallAndTheAnswerPickTheirPushByTheirOrder) {
  sim::Match m = two_humans(false);
  const auto push = [](u16 attacker, u16 target, f64 troops, u32 started, u32 id) {
    sim::AttackState a;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    a.started_at = started;
    a.id = id;
    return a;
  };
  m.attacks = {push(1, 2, 10, 30, 4), push(1, 0, 10, 30, 6), push(1, 2, 10, 40, 2), push(2, 1, 0.5, 0, 7),
               push(2, 1, 80.9, 0, 3), push(2, 1, 80.2, 0, 5)};
  m.attacks[2].lead = sim::LEAD_OWN;  // a Wanderburg leads it: not recalled
  ASSERT_TRUE(net::own_attack_to_recall(m, 1));
  EXPECT_EQ(net::own_attack_to_recall(m, 1)->id, 6u);  // equal starts: the greater id
  // 80.9 and 80.2 count as 80 whole troops: the greater id; 0.5 troops never counts.
  ASSERT_TRUE(net::strongest_attack_on(m, 1));
  EXPECT_EQ(net::strongest_attack_on(m, 1)->id, 5u);
  m.attacks = {push(2, 1, 0.5, 0, 7)};
  EXPECT_FALSE(net::strongest_attack_on(m, 1));
  EXPECT_FALSE(net::own_attack_to_recall(m, 1));
}

// From its 70th tick of play the script answers the strongest push on it with
// the counter's three orders at a quarter share: as many troops as the push
// brought, never more than the quarter, and the share left at a quarter.
TEST(NetScript, TheCounterAttackIsTheSharedCounterAtAQuarter) {
  sim::Match m = two_humans(false);
  m.spawn_phase = false;
  m.tick = m.settings.spawn_phase_ticks + 70;
  sim::testing::claim_rect(m, 1, 0, 0, 39, 59);
  sim::testing::claim_rect(m, 2, 40, 0, 79, 59);
  m.players[1].troops = 10'000;
  m.players[1].alive = m.players[2].alive = true;
  sim::AttackState a;
  a.attacker = 2;
  a.target = 1;
  a.troops = 500;
  a.id = 9;
  m.attacks = {a};
  const auto want = game::counter_attack_orders(m, 1, 2, 500, 0.25);
  ASSERT_TRUE(want);
  EXPECT_EQ((*want)[0], Action(Action::SetAttackRatio{0.05}));
  EXPECT_EQ((*want)[2], Action(Action::SetAttackRatio{0.25}));
  net::NetScript s = net::new_net_script(1, 0);
  bool found = false;
  for (const net::ScriptPlay& play : net::run_net_script(s, m))
    if (const auto* group = std::get_if<std::vector<Action>>(&play); group && *group == *want) found = true;
  EXPECT_TRUE(found);
  EXPECT_TRUE(s.counter_done);
}

TEST(NetScript, ResearchPathListsEveryNeedFirstAndOnce) {
  std::vector<sim::TechId> path;
  net::research_path(sim::TechId::LaserSatellite, path);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), sim::TechId::LaserSatellite);
  for (usize i = 0; i < path.size(); ++i) {
    for (sim::TechId need : sim::research_project_info(path[i]).needs) {
      const auto at = std::find(path.begin(), path.end(), need);
      ASSERT_NE(at, path.end());
      EXPECT_LT(static_cast<usize>(at - path.begin()), i);
    }
    EXPECT_EQ(std::count(path.begin(), path.end(), path[i]), 1);
  }
}

TEST(HeadlessOnline, PauseWordsAndLines) {
  const struct {
    std::string_view line;
    std::optional<net::PauseWord> word;
  } words[] = {
      {"pause ask", net::PauseWord{net::PauseWordKind::Ask, 0}},
      {"  pause   yes ", net::PauseWord{net::PauseWordKind::Vote, 1}},
      {"pause no", net::PauseWord{net::PauseWordKind::Vote, 0}},
      {"pause resume", net::PauseWord{net::PauseWordKind::Resume, 0}},
      {"pause answer none", net::PauseWord{net::PauseWordKind::Answer, 2}},
      {"pause answer yes now", std::nullopt},
      {"pause", std::nullopt},
      {"lag egypt", std::nullopt},
      {"hello", std::nullopt},
  };
  for (const auto& w : words) EXPECT_EQ(net::read_pause_word(w.line), w.word) << w.line;
  EXPECT_EQ(net::pause_word_debug({net::PauseWordKind::Vote, 1}), "Vote(true)");
  EXPECT_EQ(net::pause_word_debug({net::PauseWordKind::Answer, 2}), "Answer(Silent)");

  const struct {
    net::PauseEvent event;
    std::string line;
  } lines[] = {
      {{12, net::pause_event::Asked{1, {1, 2}}}, "net: pause asked turn=12 by=1 required=1,2"},
      {{14, net::pause_event::Passed{}}, "net: pause passed turn=14 held_from=15"},
      {{20, net::pause_event::Failed{net::FailReason::No, 2}}, "net: pause failed turn=20 why=no by=2"},
      {{20, net::pause_event::Failed{net::FailReason::Silence, 0}}, "net: pause failed turn=20 why=silence"},
      {{30, net::pause_event::Countdown{std::nullopt}}, "net: pause countdown turn=30 by=auto"},
      {{60, net::pause_event::Resumed{30}}, "net: pause resumed turn=60 held=30"},
  };
  for (const auto& l : lines) EXPECT_EQ(pause_event_line(l.event), l.line);
}

TEST(HeadlessOnline, SettingsChangeHeldForSixHundredMilliseconds) {
  const struct {
    std::optional<u64> last;
    u64 now;
    bool held;
  } cases[] = {
      {std::nullopt, 0, false},  // nothing went out yet
      {std::nullopt, 5000, false},
      {1000, 1000, true},
      {1000, 1599, true},
      {1000, 1600, true},  // exactly 600 ms still holds
      {1000, 1601, false},
      {0, 600, true},
      {0, 601, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settings_change_held(c.last, c.now), c.held)
        << "last " << (c.last ? std::to_string(*c.last) : "none") << " now " << c.now;
}

TEST(HeadlessOnline, EntriesQueuedByTheirKind) {
  // Slider moves show the kind: a lone one replaces the lone one before it,
  // a batch is closed and is never replaced, even with one order.
  struct Entry {
    bool single;
    std::vector<Action> orders;
  };
  struct Shape {
    usize orders;
    bool closed;
    u8 slider_kind;
    bool operator==(const Shape&) const = default;
  };
  const Action move_a = Action::SetAttackRatio{0.25}, move_b = Action::SetAttackRatio{0.5};
  const struct {
    const char* name;
    std::vector<Entry> entries;
    std::vector<Shape> batches;
    u64 replaced;
  } cases[] = {
      {"two single moves", {{true, {move_a}}, {true, {move_b}}}, {{1, false, 1}}, 1},
      {"a batch of one, then a single move", {{false, {move_a}}, {true, {move_b}}}, {{1, true, 2}, {1, false, 1}}, 0},
      {"a single move, then a batch of one", {{true, {move_a}}, {false, {move_b}}}, {{1, false, 1}, {1, true, 2}}, 0},
      {"a batch of two", {{false, {move_a, move_b}}}, {{2, true, 2}}, 0},
  };
  for (const auto& c : cases) {
    net::Uplink uplink;
    u64 now = 100;
    for (const Entry& e : c.entries) ASSERT_TRUE(queue_script_entry(uplink, e.single, e.orders, now += 10)) << c.name;
    std::vector<Shape> shapes;
    for (const net::OrderBatch& b : uplink.batches) shapes.push_back({b.orders.size(), b.closed, b.slider_kind});
    EXPECT_EQ(shapes, c.batches) << c.name;
    EXPECT_EQ(uplink.replaced_orders, c.replaced) << c.name;
  }
  // The entry's own refusal comes back.
  net::Uplink uplink;
  const std::vector<Action> too_many(net::MAX_GROUP_ORDERS + 1, move_a);
  const net::OrderSent refused = queue_script_entry(uplink, false, too_many, 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), net::OrderRefusal::TooMany);
  EXPECT_TRUE(uplink.batches.empty());
}

}  // namespace
}  // namespace wq::app
