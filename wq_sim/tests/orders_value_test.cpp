// Orders read from value trees, as the relay's turns carry them; the variant
// names on the text road; and the comparison of two orders through their text.
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/maps.h"

namespace wq::sim {
namespace {

json::Result<Action> orders_value_tree(std::string_view text) { return read_action_value(json::parse_tree(text).value()); }

template <class T>
void expect(const json::Result<T>& got, const T& want, std::string_view error) {
  if (error.empty()) {
    ASSERT_TRUE(got) << got.error().to_string();
    EXPECT_EQ(*got, want);
  } else {
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().to_string(), error);
  }
}

// The struct variants whose readers take only objects from a value tree.
TEST(OrdersValue, StructVariantsFromValueTrees) {
  using A = Action;
  struct Case {
    std::string json;
    Action want;
    std::string error;
  };
  const Case cases[] = {
      {R"({"FortressHome":{"unit":17}})", A::FortressHome{17}, ""},
      {R"({"FortressHome":{"unit":17,"note":[1,2]}})", A::FortressHome{17}, ""},
      {R"({"Scuttle":[17]})", {}, "invalid type: sequence, expected struct variant"},
      {R"({"RefitFortress":{"unit":17.0}})", {}, "invalid type: floating point `17.0`, expected u32"},
      {R"({"RefitFortress":{"unit":"17"}})", {}, "invalid type: string \"17\", expected u32"},
      {R"({"RefitFortress":{"unit":null}})", {}, "invalid type: null, expected u32"},
      {R"({"RefitFortress":{"unit":-1}})", {}, "invalid value: integer `-1`, expected u32"},
      {R"({"RefitFortress":{"unit":4294967296}})", {}, "invalid value: integer `4294967296`, expected u32"},
      {R"({"RefitFortress":{"unit":4294967295}})", A::RefitFortress{4294967295u}, ""},
      {R"({"FortressFollow":{"unit":17}})", {}, "missing field `on`"},
      {R"({"FortressFollow":{"on":1,"unit":17}})", {}, "invalid type: integer `1`, expected a boolean"},
      {R"({"FortressFollow":{"on":true,"unit":17}})", A::FortressFollow{17, true}, ""},
      {R"({"Spearhead":{}})", {}, "missing field `unit`"},
      {R"({"MoveWarship":{"tile":"x","unit":"y"}})", {}, "invalid type: string \"x\", expected u32"},
      {R"("Demolish")", {}, "invalid type: unit variant, expected struct variant"},
      {R"({"Research":{"tech":"Rocketry"}})", A::Research{TechId::Rocketry}, ""},
      {R"({"CancelResearch":{"tech":{"Rocketry":null}}})", A::CancelResearch{TechId::Rocketry}, ""},
      {R"({"Research":{"tech":"rocketry"}})", {}, ""},  // the name is exact: checked below
      // The order itself: a string names a unit variant, an object with one key
      // any variant; no key, two keys or another kind of value is refused.
      {R"("AutoExpand")", A::AutoExpand{}, ""},
      {R"({"AutoExpand":null})", A::AutoExpand{}, ""},
      {R"({})", {}, "invalid value: map, expected map with a single key"},
      {R"({"Spawn":{"tile":1},"Boat":{"tile":2}})", {}, "invalid value: map, expected map with a single key"},
      {R"(["Spawn",{"tile":1}])", {}, "invalid type: sequence, expected string or map"},
      {"7", {}, "invalid type: integer `7`, expected string or map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    if (c.json == R"({"Research":{"tech":"rocketry"}})") {
      const auto r = orders_value_tree(c.json);
      ASSERT_FALSE(r);
      EXPECT_TRUE(r.error().to_string().starts_with("unknown variant `rocketry`")) << r.error().to_string();
      continue;
    }
    expect(orders_value_tree(c.json), c.want, c.error);
  }
}

// The two readers of a variant's name on the text road: a bare string, or the
// key of a one-key object followed by its colon.
TEST(OrdersValue, VariantNamesInText) {
  expect(json::from_text<Stance>(R"("Grounded")"), Stance::Grounded, "");
  expect(json::from_text<Stance>(R"(  "Grounded")"), Stance::Grounded, "");
  expect(json::from_text<Stance>(R"("grounded")"), Stance{},
         "unknown variant `grounded`, expected `Active` or `Grounded` at line 1 column 10");
  expect(json::from_text<Stance>(R"("Grounded ")"), Stance{},
         "unknown variant `Grounded `, expected `Active` or `Grounded` at line 1 column 11");
  expect(json::from_text<NukeKind>(R"("\u0041tom")"), NukeKind::Atom, "");
  expect(json::from_text<GunStance>(R"({ "Defend" : null})"), GunStance::Defend, "");
  expect(json::from_text<GunStance>(R"({"Defend" null})"), GunStance{}, "expected `:` at line 1 column 11");
  expect(json::from_text<GunStance>(R"({})"), GunStance{}, "expected value at line 1 column 2");
  expect(json::from_text<GunStance>(R"({5:null})"), GunStance{}, "key must be a string at line 1 column 2");
  expect(json::from_text<UnitKind>("7"), UnitKind{}, "expected value at line 1 column 1");
  expect(json::from_text<PickKind>(R"("Airlift")"), PickKind::Airlift, "");
  EXPECT_EQ(static_cast<int>(PickKind::Airlift), 14);
  EXPECT_EQ(json::from_text<Action>(R"("Airlift")").error().to_string(),
            "invalid type: unit variant, expected struct variant at line 1 column 9");
  EXPECT_EQ(Action(Action::Airlift{}).index(), 57u);
}

TEST(OrdersValue, ActionsMatchThroughTheirText) {
  const Action build = Action::Build{UnitKind::City, 4};
  EXPECT_TRUE(actions_match(build, build));
  EXPECT_FALSE(actions_match(build, Action::Build{UnitKind::City, 5}));
  EXPECT_FALSE(actions_match(build, Action::Build{UnitKind::Port, 4}));
  EXPECT_FALSE(actions_match(Action::AutoExpand{}, Action::StartNow{}));
  // A ratio that is not a number is written as null and does not read back.
  const Action nan = Action::SetTroopRatio{std::numeric_limits<f64>::quiet_NaN()};
  EXPECT_FALSE(actions_match(nan, nan));
  // -0.0 equals 0.0.
  EXPECT_TRUE(actions_match(Action::SetTroopRatio{-0.0}, Action::SetTroopRatio{0.0}));
}

TEST(ModesExtras, FieldNumbersByExactKey) {
  const std::pair<const char*, u8> cases[] = {{"doors", 0}, {"mountains", 1}, {"sides", 2}, {"vs_ai", 3},
                                              {"atlantis", 4}, {"aliens", 5}, {"moon", 6}, {"Doors", 7},
                                              {"", 7}, {"doors ", 7}};
  for (const auto& [key, id] : cases) EXPECT_EQ(modes_extras_field_id(key), id) << key;
}

}  // namespace
}  // namespace wq::sim
