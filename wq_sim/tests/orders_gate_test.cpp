// The lesson gate on orders: the lesson code of every order, and which orders a
// step's allowed codes and circle let through; the scripted player of a
// campaign run and the orders it makes toward the lessons' goals.

#include <map>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "wq_sim/game/border.h"
#include "wq_sim/orders/orders_gate.h"
#include "wq_sim/setup/scripted_seat.h"
#include "wq_sim/testing/attack_fixtures.h"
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
    EXPECT_EQ(action_category(a), it != listed.end() ? it->second : 20) << a.name();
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

// A 200 x 120 island with realm 1 holding a block around (100, 60), its start.
Match seat_match() {
  Match m = testing::hand_built_match(200, 120, 2);
  for (u32 y = 50; y <= 70; ++y)
    for (u32 x = 90; x <= 110; ++x) testing::give_tile(m, testing::tile_at(m, x, y), 1);
  m.players[1].start = testing::tile_at(m, 100, 60);
  m.players[1].gold = 1e9;
  rebuild_borders(m);
  return m;
}

TEST(ScriptedSeat, TurnsFallOnTheProfilesTicks) {
  // Profile 0 turns on ticks 7 mod 10 and proposes toward its goals on every
  // second turn (20 ticks on); profiles 1 and 2 turn on 27 mod 30, every turn
  // proposing.
  for (const auto& [profile, expected] : {std::pair<u8, std::vector<u32>>{0, {7, 27, 47}}, {1, {57}}}) {
    Match m = seat_match();
    ScriptedSeatState state;
    state.profile = profile;
    const CampaignRunView run;
    std::vector<u32> proposals_at;
    for (u32 t = 0; t < 60; ++t) {
      m.tick = t;
      const u32 before = state.next_turn;
      (void)scripted_seat_turn(state, m, run);
      if (state.next_turn != before) proposals_at.push_back(t);
    }
    // Profile 1 waits 50 ticks after the step began, so its first turn is 57.
    EXPECT_EQ(proposals_at, expected) << int{profile};
  }
}

TEST(ScriptedSeat, ADecidedRunAndTheRefusalProbe) {
  Match m = seat_match();
  m.spawn_phase = true;
  ScriptedSeatState state;
  CampaignRunView run;
  run.outcome = 1;
  EXPECT_TRUE(scripted_seat_turn(state, m, run).empty()) << "a decided run orders nothing, even at the start";
  run.outcome = 0;
  EXPECT_EQ(scripted_seat_turn(state, m, run), (std::vector<Intent>{{1, Action::StartNow{}}}));

  // The careless player's probe, 50 ticks into a step: nothing while the step
  // allows every candidate; the first refused one when it does not.
  m.spawn_phase = false;
  m.tick = 51;
  run.lesson_on = true;
  run.step_gate = true;
  run.gate_mode = 3;
  run.steps.push_back({});
  state = {};
  state.profile = 2;
  EXPECT_TRUE(scripted_seat_turn(state, m, run).empty());
  EXPECT_EQ(state.probe_step, std::optional<u64>{0}) << "the step is marked all the same";
  run.steps[0].allowed = std::vector<u8>{5};  // builds only: the attack on the border is the probe
  state = {};
  state.profile = 2;
  const std::vector<Intent> probe = scripted_seat_turn(state, m, run);
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_TRUE(probe[0].action.get_if<Action::Attack>() != nullptr);
  EXPECT_FALSE(step_allows_order({run.steps[0].allowed, {}, {}}, m, probe[0].action));
  EXPECT_TRUE(scripted_seat_turn(state, m, run).empty()) << "once per step";

  // A barred project reaches the output only as the probe.
  run.steps[0].allowed.reset();
  run.barred_projects = {3};
  state = {};
  state.profile = 2;
  EXPECT_EQ(scripted_seat_turn(state, m, run), (std::vector<Intent>{{1, Action::Research{TechId{3}}}}));
}

TEST(ScriptedSeat, SettingsItemsGiveTheirOrders) {
  Match m = seat_match();
  struct Case {
    const char* what;
    SettingsGoal item;
    f64 troop_ratio;
    std::vector<Action> orders;
  };
  const Case cases[] = {
      {"troop ratio 0.3 goes to the floor", {6}, 0.3, {Action::SetTroopRatio{0.2f}}},
      {"troop ratio 1.0 less a quarter", {6}, 1.0, {Action::SetTroopRatio{0.75f}}},
      {"attack range 20 to 40", {5, 0, 20, 40}, 0.5, {Action::SetAttackRatio{60.0 / 200.0}}},
      {"the auto-expand switch", {4, 4}, 0.5, {Action::SetAutoExpand{true}}},
      {"another switch", {4, 2}, 0.5, {}},
      {"a group in order", {9, 0, 0, 0, {{4, 4}, {5, 0, 10, 30}}}, 0.5,
       {Action::SetAutoExpand{true}, Action::SetAttackRatio{0.2}}},
  };
  for (const Case& c : cases) {
    m.players[1].troop_ratio = c.troop_ratio;
    std::optional<f32> recorded;
    EXPECT_EQ(settings_orders(c.item, m, 1, recorded), c.orders) << c.what;
  }
  std::optional<f32> recorded;
  (void)settings_orders({6}, m, 1, recorded);
  EXPECT_EQ(recorded, std::optional<f32>{0.25f}) << "the ratio ordered is recorded";
}

TEST(ScriptedSeat, BuildSitesContactsAndVetoes) {
  Match m = seat_match();
  m.scenario_state.emplace();
  m.scenario_state->scale = 4;
  const auto tile = [&](u32 x, u32 y) { return testing::tile_at(m, x, y); };
  // Around the start at scale 4 the search reaches 160 / 4 = 40 tiles: the one
  // owned tile 40 out is found, 41 out is not.
  Match wide = seat_match();
  wide.scenario_state.emplace();
  wide.scenario_state->scale = 4;
  for (u32 y = 50; y <= 70; ++y)
    for (u32 x = 90; x <= 110; ++x) wide.tile_owner[tile(x, y)] = 0;
  wide.tile_owner[tile(141, 60)] = 1;
  EXPECT_EQ(find_build_site(wide, 1, UnitKind::City, std::nullopt), std::nullopt);
  wide.tile_owner[tile(140, 60)] = 1;
  EXPECT_EQ(find_build_site(wide, 1, UnitKind::City, std::nullopt), tile(140, 60));
  // Equal distances go to the lower tile (the centre itself not being held).
  m.tile_owner[tile(100, 60)] = 0;
  EXPECT_EQ(find_build_site(m, 1, UnitKind::City, GateCircle{4 * 100, 4 * 60, 0}), tile(100, 59));
  m.tile_owner[tile(100, 60)] = 1;

  // The contact walks the border upward, left before right before up before down.
  testing::give_tile(m, tile(111, 60), 2);
  testing::give_tile(m, tile(100, 49), 2);
  rebuild_borders(m);
  EXPECT_EQ(contact_tile(m, 1, 2), tile(100, 49));
  EXPECT_EQ(scenario_point_tile(m, 4 * 199 + 3, 0), tile(199, 0));
  EXPECT_EQ(scenario_point_tile(m, 4 * 200, 0), std::nullopt);

  m.scenario_state->seat_realms = {2};
  m.scenario_state->seat_flags = {SeatFlags{.peaceful = true}};
  CampaignRunView run;
  EXPECT_TRUE(scripted_veto(m, run, 1, Action::RequestAlliance{2})) << "no alliances in a scenario";
  EXPECT_TRUE(scripted_veto(m, run, 1, Action::Attack{tile(111, 60)})) << "a peaceful seat";
  EXPECT_FALSE(scripted_veto(m, run, 1, Action::Attack{tile(0, 0)}));
  run.lesson_on = true;
  run.steps = {{}, {std::nullopt, std::vector<u8>{7}, GateCircle{}, std::nullopt}};
  EXPECT_TRUE(scripted_veto(m, run, 1, Action::Nuke{NukeKind::Atom, tile(0, 0)})) << "a later step aims the nukes";
  run.step_index = 2;
  EXPECT_FALSE(scripted_veto(m, run, 1, Action::Nuke{NukeKind::Atom, tile(0, 0)}));

  // The player's own death is not worked toward; a landing waits for the boat at sea.
  std::vector<Action> out;
  cond_orders(m, run, 1, Cond::Dead{SeatRef::Player{}}, out);
  EXPECT_TRUE(out.empty());
  testing::put_unit(m, 1, UnitKind::Transport, tile(100, 60), UnitData::Transport{});
  task_orders(m, run, 1, Task{SeatRef::Player{}, std::nullopt, 14, 255, GateCircle{0, 0, 5}}, std::nullopt, out);
  EXPECT_TRUE(out.empty());
}

TEST(ScriptedSeat, FactoryProbesAndMissingKinds) {
  Match m = seat_match();
  for (u32 y = 20; y <= 100; ++y)
    for (u32 x = 60; x <= 140; ++x) m.tile_owner[testing::tile_at(m, x, y)] = 1;
  const u32 a = testing::tile_at(m, 100, 60);
  // Every probe of the first anchor lies beside the second one, and the
  // second's beside the first: no site.
  const std::vector<u32> close{a, testing::tile_at(m, 130, 60), testing::tile_at(m, 70, 60),
                               testing::tile_at(m, 100, 90), testing::tile_at(m, 100, 30),
                               testing::tile_at(m, 121, 81), testing::tile_at(m, 79, 81),
                               testing::tile_at(m, 121, 39), testing::tile_at(m, 79, 39)};
  const std::vector<u32> one{a};
  EXPECT_EQ(factory_probe_site(m, 1, one, one), testing::tile_at(m, 130, 60));
  EXPECT_EQ(factory_probe_site(m, 1, std::span(close).first(1), close), std::nullopt);
  EXPECT_EQ(next_missing_kind(m, 1, {}), 255);
  testing::put_unit(m, 1, UnitKind::Reactor, a, UnitData::Structure{});
  constexpr std::array<UnitKind, 2> kinds{UnitKind::Reactor, UnitKind::MissileSilo};
  EXPECT_EQ(next_missing_kind(m, 1, kinds), static_cast<u8>(UnitKind::MissileSilo));
}

TEST(ScriptedSeat, StepSettingsWaitForTheProfilesReaction) {
  // Profile 1 settles a new step 50 ticks after it began, profile 2 after 90,
  // while profile 2's probe of that step comes after 50.
  for (const auto& [profile, first] : {std::pair<u8, u32>{1, 50}, {2, 90}}) {
    Match m = seat_match();
    CampaignRunView run;
    run.lesson_on = true;
    run.step_gate = true;
    run.steps.push_back({std::nullopt, std::nullopt, std::nullopt, StepGoal{SettingsGoal{6}}});
    ScriptedSeatState state;
    state.profile = profile;
    state.step_started = 10;
    std::vector<u32> settled;
    for (const u32 t : {first + 9, first + 10}) {
      m.tick = t;
      const std::vector<Intent> out = scripted_seat_turn(state, m, run);
      if (std::ranges::any_of(out, [](const Intent& i) { return i.action.get_if<Action::SetTroopRatio>(); }))
        settled.push_back(t);
    }
    EXPECT_EQ(settled, std::vector<u32>{first + 10}) << int{profile};
    EXPECT_EQ(state.probe_step, profile == 2 ? std::optional<u64>{0} : std::nullopt);
    EXPECT_EQ(state.troop_ratio_set, std::optional<f32>{0.55f});
  }
}

TEST(ScriptedSeat, TheSpawnTakesTheNearestFreeTileOfTheRing) {
  // Among equal distances the smallest dy, then the smallest dx.
  Match m = testing::hand_built_match(200, 120, 2);
  m.spawn_phase = true;
  m.scenario_state.emplace();
  m.scenario_state->has_spawn_ring = true;
  m.scenario_state->spawn_ring_x = 100;
  m.scenario_state->spawn_ring_y = 60;
  m.scenario_state->spawn_ring_r = 3;
  m.tile_owner[testing::tile_at(m, 100, 60)] = 2;
  ScriptedSeatState state;
  EXPECT_EQ(scripted_seat_turn(state, m, {}), (std::vector<Intent>{{1, Action::Spawn{testing::tile_at(m, 100, 59)}}}));
}

TEST(ScriptedSeat, ABuiltGoalOfLevelTwoIsAnUpgrade) {
  Match m = seat_match();
  const u32 city = testing::tile_at(m, 100, 60);
  testing::put_unit(m, 1, UnitKind::City, city, UnitData::Structure{});
  const Cond level_two = Cond::Built{SeatRef::Player{}, UnitKind::City, 1, 2};
  CampaignRunView run;
  std::vector<Action> asked;
  cond_orders(m, run, 1, level_two, asked);
  EXPECT_TRUE(asked.empty()) << "the goal's own orders ask nothing";
  run.lesson_on = true;
  run.step_gate = true;
  run.steps.push_back({std::nullopt, std::nullopt, std::nullopt, StepGoal{level_two}});
  ScriptedSeatState state;
  m.tick = 7;
  const std::vector<Intent> out = scripted_seat_turn(state, m, run);
  EXPECT_TRUE(std::ranges::find(out, Intent{1, Action::Build{UnitKind::City, city}}) != out.end());
}

}  // namespace
}  // namespace wq::sim
