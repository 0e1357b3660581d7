// The lesson gate on orders: the lesson code of every order, and which orders a
// step's allowed codes and circle let through.

#include <map>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "wq_sim/orders_gate.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

template <usize I>
Action action_at() {
  Action a;
  a.value.emplace<I>();
  return a;
}
template <usize... I>
std::array<Action, sizeof...(I)> every_action(std::index_sequence<I...>) {
  return {action_at<I>()...};
}

TEST(OrdersGate, EveryOrderHasItsLessonCode) {
  const std::map<std::string_view, u8> listed{
      {"Spawn", 0},          {"StartNow", 1},       {"Attack", 2},          {"Retreat", 3},        {"RetreatBoat", 3},
      {"Boat", 4},           {"Build", 5},          {"RefitFortress", 5},   {"Demolish", 5},       {"BuyWarship", 6},
      {"Nuke", 7},           {"AbortNuke", 7},      {"SetTroopRatio", 8},   {"SetAttackRatio", 9}, {"SetAutoExpand", 10},
      {"AutoExpand", 10},    {"RequestAlliance", 11}, {"AcceptAlliance", 11}, {"RejectAlliance", 11}, {"BreakAlliance", 11},
      {"ExtendAlliance", 11}, {"DeclineRenewal", 11}, {"Embargo", 12},      {"EmbargoAll", 12},    {"DonateTroops", 13},
      {"DonateGold", 13},    {"Research", 14},      {"CancelResearch", 14}, {"Emote", 15},         {"ShipStance", 16},
      {"MoveWarship", 16},   {"SendFleet", 16},     {"AirStance", 17},      {"AirFocus", 17},      {"LastStand", 18},
      {"AskForAllies", 19}};
  usize seen = 0;
  for (const Action& a : every_action(std::make_index_sequence<ACTION_COUNT>{})) {
    const auto it = listed.find(a.name());
    seen += it != listed.end();
    EXPECT_EQ(action_lesson_code(a), it != listed.end() ? it->second : 20) << a.name();
  }
  EXPECT_EQ(seen, listed.size()) << "every listed order exists";
}

TEST(OrdersGate, AStepLetsThroughItsCodesAndItsCircle) {
  // A 200 x 200 grid at a map scale factor of 4: the circle (400, 400, 40) is
  // centre (100, 100) with radius 10.
  Match m = testing::hand_built_match(200, 200, 2);
  m.scenario_state.emplace();
  m.scenario_state->scale = 4;
  const auto tile = [&](u32 x, u32 y) { return testing::tile_at(m, x, y); };
  const OrderGate attack_in_circle{std::vector<u8>{2}, std::nullopt, GateCircle{400, 400, 40}};
  const OrderGate circle_binds_attacks{std::nullopt, std::vector<u8>{2}, GateCircle{400, 400, 40}};
  const OrderGate centre_only{std::nullopt, std::nullopt, GateCircle{400, 400, 0}};
  const OrderGate small_circle{std::nullopt, std::nullopt, GateCircle{400, 400, 3}};
  struct Case {
    const char* what;
    OrderGate gate;
    Action action;
    bool allowed;
  };
  const Case cases[] = {
      {"no restriction", {}, Action::Build{UnitKind::City, 0}, true},
      {"a Build where only Attack is allowed", attack_in_circle, Action::Build{UnitKind::City, tile(100, 100)}, false},
      {"an Attack inside", attack_in_circle, Action::Attack{tile(100, 109)}, true},
      {"an Attack on the edge", attack_in_circle, Action::Attack{tile(110, 100)}, true},
      {"an Attack outside", attack_in_circle, Action::Attack{tile(100, 111)}, false},
      {"a Build the circle does not bind", circle_binds_attacks, Action::Build{UnitKind::City, tile(0, 0)}, true},
      {"an Attack it binds", circle_binds_attacks, Action::Attack{tile(0, 0)}, false},
      {"an order without a tile", small_circle, Action::SetTroopRatio{0.5}, true},
      {"a fleet by its tile", small_circle, Action::SendFleet{{1, 2}, tile(150, 150)}, false},
      {"a warship move by its tile", small_circle, Action::MoveWarship{0, tile(100, 101)}, true},
      {"a radius of 0 keeps the centre", centre_only, Action::Spawn{tile(100, 100)}, true},
      {"and nothing beside it", centre_only, Action::Spawn{tile(100, 101)}, false},
      {"a radius under the scale is one tile", small_circle, Action::Nuke{NukeKind{}, tile(101, 100)}, true},
      {"one tile and no more", small_circle, Action::Nuke{NukeKind{}, tile(101, 101)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(step_allows_order(c.gate, m, c.action), c.allowed) << c.what;

  // Without a scenario the circle is at the grid's own scale.
  m.scenario_state.reset();
  const OrderGate full_scale{std::nullopt, std::nullopt, GateCircle{100, 100, 3}};
  EXPECT_TRUE(step_allows_order(full_scale, m, Action::Attack{tile(102, 102)}));
  EXPECT_TRUE(step_allows_order(full_scale, m, Action::Attack{tile(103, 100)}));
  EXPECT_FALSE(step_allows_order(full_scale, m, Action::Attack{tile(103, 101)}));
}

}  // namespace
}  // namespace wq::sim
