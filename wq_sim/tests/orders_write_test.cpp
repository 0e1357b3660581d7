#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "wq_sim/orders/orders.h"
#include "wq_sim/tests/orders_samples.h"

namespace wq::sim {
namespace {

using test::samples;

std::string text_form(const Action& a) {
  std::string out;
  serialize_action_text(a, out);
  return out;
}

TEST(OrdersWrite, EveryVariantInAllThreeForms) {
  std::set<usize> seen;
  for (auto& s : samples()) {
    SCOPED_TRACE(s.text);
    seen.insert(s.action.index());
    EXPECT_EQ(text_form(s.action), s.text);
    EXPECT_EQ(serialize_action(s.action).dump(), s.value ? s.value : s.text);
    EXPECT_EQ(action_debug_text(s.action), s.debug);
  }
  // The table names every variant at least once.
  EXPECT_EQ(seen.size(), ACTION_COUNT);
}

TEST(OrdersWrite, TagsFollowDeclarationOrder) {
  EXPECT_EQ(Action(Action::Spawn{}).index(), 0u);
  EXPECT_EQ(Action(Action::AutoExpand{}).index(), 9u);
  EXPECT_EQ(Action(Action::ChooseCulture{}).index(), 50u);
  EXPECT_EQ(Action(Action::Loaded{}).index(), 64u);
  EXPECT_EQ(Action(Action::AimCable{}).name(), "AimCable");
}

TEST(OrdersWrite, IntentPutsActionFirstInTheValueForm) {
  Intent in{1, Action::DonateTroops{3, 0.5}};
  EXPECT_EQ(serialize_intent(in).dump(), R"({"action":{"DonateTroops":{"amount":0.5,"to":3}},"player":1})");
  EXPECT_EQ(json::to_text(in), R"({"player":1,"action":{"DonateTroops":{"to":3,"amount":0.5}}})");
  EXPECT_EQ(serialize_intent(Intent{7, Action::AutoExpand{}}).dump(), R"({"action":"AutoExpand","player":7})");
}

TEST(OrdersWrite, NonFiniteNumbersBecomeNull) {
  const f64 values[] = {std::numeric_limits<f64>::quiet_NaN(), std::numeric_limits<f64>::infinity(),
                        -std::numeric_limits<f64>::infinity()};
  for (f64 v : values) {
    Action a = Action::SetTroopRatio{v};
    EXPECT_EQ(text_form(a), R"({"SetTroopRatio":{"ratio":null}})");
    EXPECT_EQ(serialize_action(a).dump(), R"({"SetTroopRatio":{"ratio":null}})");
    // Such an order does not read back, which is how a sender notices it.
    auto back = read_action_value(serialize_action(a));
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().to_string(), "invalid type: null, expected f64");
  }
  EXPECT_EQ(action_debug_text(Action::Airlift{1, std::numeric_limits<f64>::quiet_NaN()}),
            "Airlift { tile: 1, troops: NaN }");
}

TEST(OrdersWrite, EqualityComparesFieldsByValue) {
  EXPECT_EQ(Action(Action::SetTroopRatio{0.0}), Action(Action::SetTroopRatio{-0.0}));
  EXPECT_NE(Action(Action::SetTroopRatio{0.5}), Action(Action::SetAttackRatio{0.5}));
  EXPECT_NE(Action(Action::SendFleet{{1, 2}, 3}), Action(Action::SendFleet{{2, 1}, 3}));
  EXPECT_NE(Action(Action::UnitOrder{1, SatOrder::Tile{2}}), Action(Action::UnitOrder{1, SatOrder::Front{2}}));
  f64 nan = std::numeric_limits<f64>::quiet_NaN();
  EXPECT_NE(Action(Action::SetTroopRatio{nan}), Action(Action::SetTroopRatio{nan}));
}

TEST(OrdersWrite, FieldEnumsWriteTheirNames) {
  for (usize i = 0; i < UNIT_KIND_COUNT; ++i) {
    auto k = static_cast<UnitKind>(i);
    EXPECT_EQ(json::to_value(k).dump(), "\"" + std::string(name_of(k)) + "\"");
  }
  EXPECT_EQ(json::to_text(PickKind::HarbourBattery), R"("HarbourBattery")");
  EXPECT_EQ(json::to_text(TechId::LaserSatellite), R"("LaserSatellite")");
  EXPECT_EQ(json::to_text(Culture::None), R"("None")");
  EXPECT_EQ(json::to_value(SatOrder(SatOrder::Realm{4})).dump(), R"({"Realm":4})");
  EXPECT_EQ(json::to_text(ItemTarget(ItemTarget::Nothing{})), R"("Nothing")");
}

TEST(OrdersWrite, BuildingPathsGroupThePicks) {
  // Every building path appears once, in declaration order, before the heritage picks.
  usize next = 0;
  for (auto& b : BUILDING_PATHS)
    for (PickKind p : b.paths) EXPECT_EQ(static_cast<usize>(p), next++);
  EXPECT_EQ(next, 24u);
  EXPECT_EQ(BUILDING_PATHS[4].building, UnitKind::Airport);
  EXPECT_EQ(BUILDING_PATHS[4].paths[2], PickKind::Airlift);
  static_assert(sizeof(BuildingPaths) == 4);
}

}  // namespace
}  // namespace wq::sim
