#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "wq_sim/orders/orders.h"
#include "wq_sim/tests/orders_samples.h"

namespace wq::sim {
namespace {

using json::ErrorKind;
using json::Value;
using test::samples;

// The kind an error sentence belongs to, from its wording.
ErrorKind kind_of(std::string_view message) {
  if (message.starts_with("invalid type:")) return ErrorKind::InvalidType;
  if (message.starts_with("invalid value:")) return ErrorKind::InvalidValue;
  if (message.starts_with("invalid length")) return ErrorKind::InvalidLength;
  if (message.starts_with("unknown variant")) return ErrorKind::UnknownVariant;
  if (message.starts_with("missing field")) return ErrorKind::MissingField;
  if (message.starts_with("duplicate field")) return ErrorKind::DuplicateField;
  if (message.starts_with("EOF")) return ErrorKind::Eof;
  return ErrorKind::Syntax;
}

// Checks a read against its expectation: nullptr means it reads as `want`,
// anything else is the whole error text, whose wording also fixes the kind.
template <class T>
void expect_read(const json::Result<T>& got, const char* error, const T& want, const char* route) {
  SCOPED_TRACE(route);
  if (!error) {
    ASSERT_TRUE(got) << got.error().to_string();
    EXPECT_EQ(*got, want);
    return;
  }
  ASSERT_FALSE(got) << "read, expected: " << error;
  EXPECT_EQ(got.error().to_string(), error);
  EXPECT_EQ(got.error().kind, kind_of(error));
}

json::Result<Action> buffered(std::string_view text) { return deserialize_action(json::parse_buffered(text).value()); }
json::Result<Action> orders_read_tree(std::string_view text) { return read_action_value(json::parse_tree(text).value()); }
json::Result<Action> text_route(std::string_view text) { return json::from_text<Action>(text); }

const char* const ACTION_LIST =
    "`Spawn`, `Attack`, `Retreat`, `Boat`, `Build`, `BuyWarship`, `Nuke`, `SetTroopRatio`, `SetAutoExpand`, "
    "`AutoExpand`, `ShipStance`, `SetAttackRatio`, `RequestAlliance`, `AcceptAlliance`, `RejectAlliance`, "
    "`BreakAlliance`, `Embargo`, `DonateTroops`, `DonateGold`, `EmbargoAll`, `ExtendAlliance`, `RetreatBoat`, "
    "`Launch`, `LaunchToward`, `AimLaser`, `UnitOrder`, `HoldFire`, `AimFortress`, `FortressStance`, "
    "`MoveFortress`, `FortressHome`, `FortressFollow`, `Scuttle`, `RefitFortress`, `Spearhead`, `Research`, "
    "`CancelResearch`, `MoveWarship`, `Demolish`, `AirStance`, `Emote`, `AbortNuke`, `SendFleet`, `MartialLaw`, "
    "`AirFocus`, `Surrender`, `LastStand`, `AskForAllies`, `StartNow`, `PlayOn`, `ChooseCulture`, `UseItem`, "
    "`MoveLeader`, `LeaderBunker`, `MoveBunker`, `RecallHorse`, `PickUpgrade`, `Airlift`, `AimCable`, "
    "`ChooseUpgrade`, `DeclineRenewal`, `AskPause`, `VotePause`, `ResumePlay`, `Loaded`";

std::string unknown_action(std::string_view name, std::string_view where = "") {
  return "unknown variant `" + std::string(name) + "`, expected one of " + ACTION_LIST + std::string(where);
}

// Every written order reads back, on every route, from both written forms and
// from the array form of its records.
TEST(OrdersRead, EveryWrittenOrderReadsBack) {
  for (auto& s : samples()) {
    SCOPED_TRACE(s.text);
    std::string text;
    serialize_action_text(s.action, text);
    Value value = serialize_action(s.action);
    std::string value_text = value.dump();

    expect_read(text_route(text), nullptr, s.action, "text form, text route");
    expect_read(text_route(value_text), nullptr, s.action, "value form, text route");
    expect_read(buffered(text), nullptr, s.action, "text form, buffered");
    expect_read(buffered(value_text), nullptr, s.action, "value form, buffered");
    expect_read(read_action_value(Value(value)), nullptr, s.action, "value tree");
    expect_read(orders_read_tree(text), nullptr, s.action, "text form, parsed tree");
  }
}

// A buffered value of the text form with every record's object turned into the
// array of its values (objects whose keys are field names, which start in lower
// case; variant names start in upper case).
Value to_array_form(Value v) {
  if (auto* obj = v.as_object()) {
    bool record = !obj->empty() && obj->front().first[0] >= 'a' && obj->front().first[0] <= 'z';
    if (record) {
      Value arr = Value::array();
      for (auto& [key, item] : *obj) arr.push_back(to_array_form(std::move(item)));
      return arr;
    }
    for (auto& entry : *obj) entry.second = to_array_form(std::move(entry.second));
  }
  return v;
}

TEST(OrdersRead, ArrayFormReadsOnTheBufferedAndTextRoutes) {
  for (auto& s : samples()) {
    SCOPED_TRACE(s.text);
    Value arr = to_array_form(json::parse_buffered(s.text).value());
    std::string arr_text = arr.dump();
    expect_read(deserialize_action(Value(arr)), nullptr, s.action, "buffered");
    expect_read(text_route(arr_text), nullptr, s.action, "text");
  }
  EXPECT_EQ(to_array_form(json::parse_buffered(R"({"UseItem":{"target":{"SiloAt":{"silo":3,"tile":9}}}})").value())
                .dump(),
            R"({"UseItem":[{"SiloAt":[3,9]}]})");
}

// The same JSON on the three routes: buffered value, JSON text, value tree.
TEST(OrdersRead, RulesOnEveryRoute) {
  using A = Action;
  const std::string spawn_unknown = unknown_action("spawn");
  const std::string spawn_unknown_text = unknown_action("spawn", " at line 1 column 9");
  struct Case {
    std::string json;
    Action want;
    const char* buffered;  // nullptr: reads as `want`
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      // Outer shape.
      {R"("AutoExpand")", A::AutoExpand{}, nullptr, nullptr, nullptr},
      {R"({"AutoExpand":null})", A::AutoExpand{}, nullptr, nullptr, nullptr},
      {R"({"AutoExpand":{}})", A::AutoExpand{}, nullptr, "invalid type: map, expected unit variant at line 1 column 15",
       "invalid type: map, expected unit variant"},
      {R"({"AutoExpand":0})", {}, "invalid type: integer `0`, expected unit variant",
       "invalid type: integer `0`, expected unit variant at line 1 column 15",
       "invalid type: integer `0`, expected unit variant"},
      {R"({"AutoExpand":[]})", {}, "invalid type: sequence, expected unit variant",
       "invalid type: sequence, expected unit variant at line 1 column 15",
       "invalid type: sequence, expected unit variant"},
      {R"({"AutoExpand":{"a":1}})", {}, "invalid type: map, expected unit variant",
       "invalid type: map, expected unit variant at line 1 column 15", "invalid type: map, expected unit variant"},
      {R"({})", {}, "invalid value: map, expected map with a single key", "expected value at line 1 column 2",
       "invalid value: map, expected map with a single key"},
      {R"({"Spawn":{"tile":5},"Boat":{"tile":6}})", {}, "invalid value: map, expected map with a single key",
       "expected value at line 1 column 20", "invalid value: map, expected map with a single key"},
      // A key written twice: one key in the tree, which keeps the last value.
      {R"({"Spawn":{"tile":5},"Spawn":{"tile":6}})", A::Spawn{6}, "invalid value: map, expected map with a single key",
       "expected value at line 1 column 20", nullptr},
      {R"(5)", {}, "invalid type: integer `5`, expected string or map",
       "invalid type: integer `5`, expected variant identifier at line 1 column 1",
       "invalid type: integer `5`, expected string or map"},
      {R"(true)", {}, "invalid type: boolean `true`, expected string or map",
       "invalid type: boolean `true`, expected variant identifier at line 1 column 4",
       "invalid type: boolean `true`, expected string or map"},
      {R"(null)", {}, "invalid type: null, expected string or map",
       "invalid type: null, expected variant identifier at line 1 column 4",
       "invalid type: null, expected string or map"},
      {R"(["Spawn"])", {}, "invalid type: sequence, expected string or map",
       "invalid type: sequence, expected variant identifier at line 1 column 1",
       "invalid type: sequence, expected string or map"},
      // Names.
      {R"({"spawn":{"tile":5}})", {}, spawn_unknown.c_str(), spawn_unknown_text.c_str(), spawn_unknown.c_str()},
      // Struct variants.
      {R"({"Spawn":{"tile":5}})", A::Spawn{5}, nullptr, nullptr, nullptr},
      {R"({"Spawn":[5]})", A::Spawn{5}, nullptr, nullptr, "invalid type: sequence, expected struct variant"},
      {R"({"Spawn":[]})", {}, "invalid length 0, expected struct variant Action::Spawn with 1 element",
       "invalid length 0, expected struct variant Action::Spawn with 1 element at line 1 column 11",
       "invalid type: sequence, expected struct variant"},
      {R"({"Spawn":[5,6]})", {}, "invalid length 2, expected 1 element in sequence",
       "trailing characters at line 1 column 13", "invalid type: sequence, expected struct variant"},
      {R"({"Spawn":{}})", {}, "missing field `tile`", "missing field `tile` at line 1 column 11",
       "missing field `tile`"},
      {R"("Spawn")", {}, "invalid type: unit variant, expected struct variant",
       "invalid type: unit variant, expected struct variant at line 1 column 7",
       "invalid type: unit variant, expected struct variant"},
      {R"({"Spawn":5})", {}, "invalid type: integer `5`, expected struct variant",
       "invalid type: integer `5`, expected struct variant at line 1 column 10",
       "invalid type: integer `5`, expected struct variant"},
      {R"({"Spawn":null})", {}, "invalid type: null, expected struct variant",
       "invalid type: null, expected struct variant at line 1 column 13", "invalid type: null, expected struct variant"},
      {R"({"Spawn":{"tile":5,"tile":6}})", A::Spawn{6}, "duplicate field `tile`",
       "duplicate field `tile` at line 1 column 26", nullptr},
      {R"({"Spawn":{"tile":5,"junk":[1,"a",{"b":null}]}})", A::Spawn{5}, nullptr, nullptr, nullptr},
      {"{\"Spawn\":\n  {\"tile\": 5.5}}", {}, "invalid type: floating point `5.5`, expected u32",
       "invalid type: floating point `5.5`, expected u32 at line 2 column 14",
       "invalid type: floating point `5.5`, expected u32"},
      // Fields are read in the order of the text, or of the keys in a tree.
      {R"({"Build":{"tile":3,"kind":"City"}})", A::Build{UnitKind::City, 3}, nullptr, nullptr, nullptr},
      {R"({"Build":{"tile":"x","kind":7}})", {}, "invalid type: string \"x\", expected u32",
       "invalid type: string \"x\", expected u32 at line 1 column 20",
       "invalid type: integer `7`, expected string or map"},
      {R"({"Build":{"kind":"Leader","tile":3}})", A::Build{UnitKind::Leader, 3}, nullptr, nullptr, nullptr},
      {R"({"Build":{"tile":3}})", {}, "missing field `kind`", "missing field `kind` at line 1 column 19",
       "missing field `kind`"},
      {R"({"Build":{}})", {}, "missing field `kind`", "missing field `kind` at line 1 column 11", "missing field `kind`"},
      {R"({"Build":["City"]})", {}, "invalid length 1, expected struct variant Action::Build with 2 elements",
       "invalid length 1, expected struct variant Action::Build with 2 elements at line 1 column 17",
       "invalid type: sequence, expected struct variant"},
      // Number ranges.
      {R"({"Spawn":{"tile":4294967295}})", A::Spawn{4294967295u}, nullptr, nullptr, nullptr},
      {R"({"Spawn":{"tile":4294967296}})", {}, "invalid value: integer `4294967296`, expected u32",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 27",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"Spawn":{"tile":-1}})", {}, "invalid value: integer `-1`, expected u32",
       "invalid value: integer `-1`, expected u32 at line 1 column 19", "invalid value: integer `-1`, expected u32"},
      {R"({"Spawn":{"tile":5.0}})", {}, "invalid type: floating point `5.0`, expected u32",
       "invalid type: floating point `5.0`, expected u32 at line 1 column 20",
       "invalid type: floating point `5.0`, expected u32"},
      {R"({"RequestAlliance":{"to":65535}})", A::RequestAlliance{65535}, nullptr, nullptr, nullptr},
      {R"({"RequestAlliance":{"to":65536}})", {}, "invalid value: integer `65536`, expected u16",
       "invalid value: integer `65536`, expected u16 at line 1 column 30",
       "invalid value: integer `65536`, expected u16"},
      {R"({"SetTroopRatio":{"ratio":1}})", A::SetTroopRatio{1.0}, nullptr, nullptr, nullptr},
      {R"({"SetTroopRatio":{"ratio":-2}})", A::SetTroopRatio{-2.0}, nullptr, nullptr, nullptr},
      {R"({"SetTroopRatio":{"ratio":0.25}})", A::SetTroopRatio{0.25}, nullptr, nullptr, nullptr},
      {R"({"SetTroopRatio":{"ratio":"0.5"}})", {}, "invalid type: string \"0.5\", expected f64",
       "invalid type: string \"0.5\", expected f64 at line 1 column 31", "invalid type: string \"0.5\", expected f64"},
      {R"({"SetAutoExpand":{"on":1}})", {}, "invalid type: integer `1`, expected a boolean",
       "invalid type: integer `1`, expected a boolean at line 1 column 24",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"Emote":{"text":["hi"]}})", {}, "invalid type: sequence, expected a string",
       "invalid type: sequence, expected a string at line 1 column 18", "invalid type: sequence, expected a string"},
      // The one optional field.
      {R"({"AirFocus":{}})", A::AirFocus{}, nullptr, nullptr, nullptr},
      {R"({"AirFocus":{"target":null}})", A::AirFocus{}, nullptr, nullptr, nullptr},
      {R"({"AirFocus":{"target":3}})", A::AirFocus{3}, nullptr, nullptr, nullptr},
      {R"({"AirFocus":[null]})", A::AirFocus{}, nullptr, nullptr, "invalid type: sequence, expected struct variant"},
      {R"({"AirFocus":[]})", {}, "invalid length 0, expected struct variant Action::AirFocus with 1 element",
       "invalid length 0, expected struct variant Action::AirFocus with 1 element at line 1 column 14",
       "invalid type: sequence, expected struct variant"},
      // Lists.
      {R"({"SendFleet":{"units":[],"tile":0}})", A::SendFleet{{}, 0}, nullptr, nullptr, nullptr},
      {R"({"SendFleet":{"units":[1,"a"],"tile":0}})", {}, "invalid type: string \"a\", expected u32",
       "invalid type: string \"a\", expected u32 at line 1 column 28", "invalid type: string \"a\", expected u32"},
      {R"({"SendFleet":{"units":5,"tile":0}})", {}, "invalid type: integer `5`, expected a sequence",
       "invalid type: integer `5`, expected a sequence at line 1 column 23",
       "invalid type: integer `5`, expected a sequence"},
      {R"({"AskPause":{"away":[1,65536]}})", {}, "invalid value: integer `65536`, expected u16",
       "invalid value: integer `65536`, expected u16 at line 1 column 28",
       "invalid value: integer `65536`, expected u16"},
      // Satellite orders.
      {R"({"UnitOrder":{"unit":1,"order":{"Realm":2}}})", A::UnitOrder{1, SatOrder::Realm{2}}, nullptr, nullptr,
       nullptr},
      {R"({"UnitOrder":{"unit":1,"order":"Realm"}})", {}, "invalid type: unit variant, expected newtype variant",
       "invalid type: unit variant, expected newtype variant at line 1 column 38",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"UnitOrder":{"unit":1,"order":{"Realm":null}}})", {}, "invalid type: null, expected u16",
       "invalid type: null, expected u16 at line 1 column 44", "invalid type: null, expected u16"},
      {R"({"UnitOrder":{"unit":1,"order":{"Realm":[2]}}})", {}, "invalid type: sequence, expected u16",
       "invalid type: sequence, expected u16 at line 1 column 41", "invalid type: sequence, expected u16"},
      {R"({"UnitOrder":{"unit":1,"order":{"Tile":[7]}}})", A::UnitOrder{1, SatOrder::Tile{7}}, nullptr, nullptr,
       "invalid type: sequence, expected struct variant"},
      {R"({"UnitOrder":{"unit":1,"order":{"Tile":[]}}})", {},
       "invalid length 0, expected struct variant SatOrder::Tile with 1 element",
       "invalid length 0, expected struct variant SatOrder::Tile with 1 element at line 1 column 41",
       "invalid type: sequence, expected struct variant"},
      {R"({"UnitOrder":{"unit":1,"order":"Hold"}})", A::UnitOrder{1, SatOrder::Hold{}}, nullptr, nullptr, nullptr},
      {R"({"UnitOrder":{"unit":1,"order":{"Hold":{}}}})", A::UnitOrder{1, SatOrder::Hold{}}, nullptr,
       "invalid type: map, expected unit variant at line 1 column 40", "invalid type: map, expected unit variant"},
      {R"({"UnitOrder":{"unit":1,"order":"hold"}})", {},
       "unknown variant `hold`, expected one of `Auto`, `Hold`, `Tile`, `Realm`, `Front`",
       "unknown variant `hold`, expected one of `Auto`, `Hold`, `Tile`, `Realm`, `Front` at line 1 column 37",
       "unknown variant `hold`, expected one of `Auto`, `Hold`, `Tile`, `Realm`, `Front`"},
      // Item targets.
      {R"({"UseItem":{"target":{"SiloAt":[3,9]}}})", A::UseItem{ItemTarget::SiloAt{3, 9}}, nullptr, nullptr,
       "invalid type: sequence, expected struct variant"},
      {R"({"UseItem":{"target":{"SiloAt":[3]}}})", {},
       "invalid length 1, expected struct variant ItemTarget::SiloAt with 2 elements",
       "invalid length 1, expected struct variant ItemTarget::SiloAt with 2 elements at line 1 column 34",
       "invalid type: sequence, expected struct variant"},
      {R"({"UseItem":{"target":"Nothing"}})", A::UseItem{ItemTarget::Nothing{}}, nullptr, nullptr, nullptr},
      {R"({"UseItem":{"target":"Tile"}})", {}, "invalid type: unit variant, expected struct variant",
       "invalid type: unit variant, expected struct variant at line 1 column 27",
       "invalid type: unit variant, expected struct variant"},
      // Field enums.
      {R"({"Nuke":{"kind":"Atom","tile":1}})", A::Nuke{NukeKind::Atom, 1}, nullptr, nullptr, nullptr},
      {R"({"Nuke":{"kind":{"Atom":null},"tile":1}})", A::Nuke{NukeKind::Atom, 1}, nullptr, nullptr, nullptr},
      {R"({"Nuke":{"kind":{"Atom":{}},"tile":1}})", A::Nuke{NukeKind::Atom, 1}, nullptr,
       "invalid type: map, expected unit variant at line 1 column 25", "invalid type: map, expected unit variant"},
      {R"({"Nuke":{"kind":{"Atom":1},"tile":1}})", {}, "invalid type: integer `1`, expected unit variant",
       "invalid type: integer `1`, expected unit variant at line 1 column 25",
       "invalid type: integer `1`, expected unit variant"},
      {R"({"Nuke":{"kind":0,"tile":1}})", {}, "invalid type: integer `0`, expected string or map",
       "expected value at line 1 column 17", "invalid type: integer `0`, expected string or map"},
      {R"({"Nuke":{"kind":"atom","tile":1}})", {},
       "unknown variant `atom`, expected one of `Atom`, `Hydrogen`, `Mirv`, `Warhead`",
       "unknown variant `atom`, expected one of `Atom`, `Hydrogen`, `Mirv`, `Warhead` at line 1 column 22",
       "unknown variant `atom`, expected one of `Atom`, `Hydrogen`, `Mirv`, `Warhead`"},
      {R"({"Nuke":{"kind":{"Atom":null,"Mirv":null},"tile":1}})", {},
       "invalid value: map, expected map with a single key", "expected value at line 1 column 29",
       "invalid value: map, expected map with a single key"},
      {R"({"Nuke":{"kind":{},"tile":1}})", {}, "invalid value: map, expected map with a single key",
       "expected value at line 1 column 18", "invalid value: map, expected map with a single key"},
      {R"({"ChooseCulture":{"culture":"HarvestKingdom"}})", A::ChooseCulture{Culture::Egypt}, nullptr, nullptr,
       nullptr},
      {R"({"FortressStance":{"unit":1,"stance":"Attack"}})", {},
       "unknown variant `Attack`, expected `Defend` or `Support`",
       "unknown variant `Attack`, expected `Defend` or `Support` at line 1 column 45",
       "unknown variant `Attack`, expected `Defend` or `Support`"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    expect_read(buffered(c.json), c.buffered, c.want, "buffered");
    expect_read(text_route(c.json), c.text, c.want, "text");
    expect_read(orders_read_tree(c.json), c.tree, c.want, "tree");
  }
}

TEST(OrdersRead, NamesAreExact) {
  for (const char* name : {"spawn", " Spawn", "Spawn ", "0", "SPAWN", ""}) {
    std::string json = std::string(R"({")") + name + R"(":{"tile":5}})";
    SCOPED_TRACE(json);
    auto r = buffered(json);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), unknown_action(name));
    EXPECT_EQ(r.error().kind, ErrorKind::UnknownVariant);
  }
}

TEST(OrdersRead, TextRouteStopsRightAfterTheOrder) {
  std::string_view text = " \t\r\n{\"Spawn\":{\"tile\":5}}  tail";
  json::Reader r(text);
  auto a = read_action_text(r);
  ASSERT_TRUE(a) << a.error().to_string();
  EXPECT_EQ(*a, Action(Action::Spawn{5}));
  EXPECT_EQ(text.substr(r.pos()), "  tail");
  // Whatever follows is the caller's matter; only white space makes a whole text.
  EXPECT_EQ(json::from_text<Action>(text).error().to_string(), "trailing characters at line 2 column 23");
  json::Reader unit(R"("StartNow","Loaded")");
  ASSERT_TRUE(read_action_text(unit));
  EXPECT_EQ(unit.pos(), 10u);
}

TEST(OrdersRead, Intents) {
  const Intent start{3, Action::StartNow{}};
  struct Case {
    const char* json;
    std::string error;  // empty: reads as `start`
  };
  const Case cases[] = {
      {R"({"player":3,"action":"StartNow"})", ""},
      {R"({"action":"StartNow","player":3,"note":[1]})", ""},
      {R"([3,"StartNow"])", ""},
      {R"({"action":"StartNow"})", "missing field `player`"},
      {R"({})", "missing field `player`"},
      {R"({"player":3})", "missing field `action`"},
      {R"({"player":3,"player":3,"action":"StartNow"})", "duplicate field `player`"},
      {R"({"player":65536,"action":"StartNow"})", "invalid value: integer `65536`, expected u16"},
      {R"({"player":3.0,"action":"StartNow"})", "invalid type: floating point `3.0`, expected u16"},
      {R"({"player":3,"action":{"Spawn":{}}})", "missing field `tile`"},
      {R"({"player":3,"action":"Begin"})", unknown_action("Begin")},
      {R"([3])", "invalid length 1, expected struct Intent with 2 elements"},
      {R"([3,"StartNow",0])", "invalid length 3, expected 2 elements in sequence"},
      {R"("StartNow")", "invalid type: string \"StartNow\", expected struct Intent"},
      {R"(7)", "invalid type: integer `7`, expected struct Intent"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    expect_read(read_intent(json::parse_buffered(c.json).value()), c.error.empty() ? nullptr : c.error.c_str(), start,
                "buffered");
  }
}

TEST(OrdersRead, ATickLineOfIntents) {
  auto line = json::parse_buffered(
                  R"([{"action":{"Spawn":{"tile":5}},"player":1},{"player":2,"action":"AutoExpand"},)"
                  R"([4,{"DonateTroops":[3,0.5]}]])")
                  .value();
  std::vector<Intent> got;
  for (auto& item : *line.as_array()) got.push_back(read_intent(std::move(item)).value());
  std::vector<Intent> want = {{1, Action::Spawn{5}}, {2, Action::AutoExpand{}}, {4, Action::DonateTroops{3, 0.5}}};
  EXPECT_EQ(got, want);
  // As a field of a record, through the codec.
  auto all = json::from_value<std::vector<Intent>>(json::parse_buffered(
      R"([{"player":1,"action":{"Spawn":{"tile":5}}},{"player":2,"action":"AutoExpand"},)"
      R"({"player":4,"action":{"DonateTroops":{"amount":0.5,"to":3}}}])").value());
  ASSERT_TRUE(all) << all.error().to_string();
  EXPECT_EQ(*all, want);
}

// ---------------------------------------------------------------- value readers

template <class E>
void every_value_reads_back(usize count) {
  for (usize i = 0; i < count; ++i) {
    auto e = static_cast<E>(i);
    SCOPED_TRACE(std::string(name_of(e)));
    EXPECT_EQ(json::from_value<E>(json::to_value(e)).value(), e);
    EXPECT_EQ(json::from_value<E>(json::to_value(e), json::Route::Tree).value(), e);
    EXPECT_EQ(json::from_text<E>(json::to_text(e)).value(), e);
  }
}

TEST(OrdersRead, EveryEnumValueReadsBack) {
  every_value_reads_back<UnitKind>(UNIT_KIND_COUNT);
  every_value_reads_back<NukeKind>(NUKE_KIND_COUNT);
  every_value_reads_back<Stance>(2);
  every_value_reads_back<GunStance>(2);
  every_value_reads_back<SatKind>(2);
  every_value_reads_back<TechId>(TECH_COUNT);
  every_value_reads_back<Culture>(CULTURE_COUNT);
  every_value_reads_back<PickKind>(PICK_KIND_COUNT);
}

TEST(OrdersRead, NamedValueReaders) {
  auto buf = [](const char* text) { return json::parse_buffered(text).value(); };
  auto tre = [](const char* text) { return json::parse_tree(text).value(); };

  const char* cultures =
      "unknown variant `Egypte`, expected one of `None`, `Egypt`, `HarvestKingdom`, `Poland`, `SteppeHorde`, "
      "`AlpineLeague`, `Switzerland`, `Greece`, `SeaPeoples`, `SkyMarshals`, `Usa`, `AtomOrder`, `NorthKorea`";
  expect_read(read_culture(buf(R"("Egypte")")), cultures, Culture::None, "read_culture");
  expect_read(read_culture_value(tre(R"("Egypte")")), cultures, Culture::None, "read_culture_value");
  const std::pair<const char*, Culture> second_names[] = {
      {"HarvestKingdom", Culture::Egypt},   {"SteppeHorde", Culture::Poland}, {"AlpineLeague", Culture::Switzerland},
      {"SeaPeoples", Culture::Greece},      {"SkyMarshals", Culture::Usa},    {"AtomOrder", Culture::NorthKorea}};
  for (auto& [name, culture] : second_names) {
    expect_read(read_culture(Value(name)), nullptr, culture, name);
    expect_read(read_culture_value(Value(name)), nullptr, culture, name);
    // Written back under the first name.
    EXPECT_EQ(json::to_text(read_culture(Value(name)).value()), "\"" + std::string(name_of(culture)) + "\"");
  }

  expect_read(read_nuke_kind(buf(R"({"Atom":{}})")), nullptr, NukeKind::Atom, "read_nuke_kind");
  expect_read(read_sat_kind_value(tre(R"({"Beam":{}})")), "invalid type: map, expected unit variant", SatKind::Beam,
              "read_sat_kind_value");
  expect_read(read_sat_kind_value(tre(R"({"Beam":null})")), nullptr, SatKind::Beam, "read_sat_kind_value");
  expect_read(read_sat_kind(buf("1")), "invalid type: integer `1`, expected string or map", SatKind::Beam,
              "read_sat_kind");
  expect_read(read_tech_value(tre(R"({"Mirv":null,"Heritage":null})")),
              "invalid value: map, expected map with a single key", TechId::Mirv, "read_tech_value");
  expect_read(read_tech(buf(R"("Heritage")")), nullptr, TechId::Heritage, "read_tech");
  expect_read(read_unit_kind(buf(R"("Shell")")), nullptr, UnitKind::Shell, "read_unit_kind");
  expect_read(read_stance(buf(R"(["Active"])")), "invalid type: sequence, expected string or map", Stance::Active,
              "read_stance");
  expect_read(read_gun_stance(buf(R"({"Defend":null})")), nullptr, GunStance::Defend, "read_gun_stance");
  expect_read(read_pick_kind(buf(R"("FreePort")")), nullptr, PickKind::FreePort, "read_pick_kind");
  expect_read(read_sat_order(buf(R"({"Front":{"attack":9}})")), nullptr, SatOrder(SatOrder::Front{9}),
              "read_sat_order");
  expect_read(read_item_target(buf(R"("Tile")")), "invalid type: unit variant, expected struct variant",
              ItemTarget(), "read_item_target");

  expect_read(read_unit_slot_list(buf("[]")), nullptr, std::vector<u32>{}, "read_unit_slot_list");
  expect_read(read_unit_slot_list(buf("[4294967295,0]")), nullptr, std::vector<u32>{4294967295u, 0},
              "read_unit_slot_list");
  expect_read(read_unit_slot_list(buf("{}")), "invalid type: map, expected a sequence", std::vector<u32>{},
              "read_unit_slot_list");
  expect_read(read_realm_list(buf("[1,-1]")), "invalid value: integer `-1`, expected u16", std::vector<u16>{},
              "read_realm_list");
}

// The named values inside an order are read by their own readers, each on its
// route: an empty object as a name's content reads from a buffered value and is
// refused in a value tree.
TEST(OrdersRead, FieldValuesKeepTheirRoute) {
  using A = Action;
  struct Case {
    const char* json;
    Action want;
  };
  const Case cases[] = {
      {R"({"Build":{"kind":{"Port":{}},"tile":4}})", A::Build{UnitKind::Port, 4}},
      {R"({"Nuke":{"kind":{"Mirv":{}},"tile":4}})", A::Nuke{NukeKind::Mirv, 4}},
      {R"({"Launch":{"kind":{"Beam":{}}}})", A::Launch{SatKind::Beam}},
      {R"({"LaunchToward":{"kind":{"Laser":{}},"toward":2}})", A::LaunchToward{SatKind::Laser, 2}},
      {R"({"Research":{"tech":{"Heritage":{}}}})", A::Research{TechId::Heritage}},
      {R"({"CancelResearch":{"tech":{"Mirv":{}}}})", A::CancelResearch{TechId::Mirv}},
      {R"({"ChooseCulture":{"culture":{"HarvestKingdom":{}}}})", A::ChooseCulture{Culture::Egypt}},
      {R"({"AirStance":{"airport":7,"stance":{"Grounded":{}}}})", A::AirStance{7, Stance::Grounded}},
      {R"({"FortressStance":{"stance":{"Support":{}},"unit":1}})", A::FortressStance{1, GunStance::Support}},
      {R"({"PickUpgrade":{"pick":{"Seilbahn":{}},"tile":3}})", A::PickUpgrade{3, PickKind::Seilbahn}},
      {R"({"ChooseUpgrade":{"pick":{"FreePort":{}}}})", A::ChooseUpgrade{PickKind::FreePort}},
      {R"({"UnitOrder":{"order":{"Hold":{}},"unit":2}})", A::UnitOrder{2, SatOrder(SatOrder::Hold{})}},
      {R"({"UseItem":{"target":{"Nothing":{}}}})", A::UseItem{ItemTarget()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    expect_read(buffered(c.json), nullptr, c.want, "buffered");
    expect_read(orders_read_tree(c.json), "invalid type: map, expected unit variant", c.want, "tree");
    const std::string named = std::string(R"({"player":5,"action":)") + c.json + "}";
    expect_read(read_intent(json::parse_buffered(named).value()), nullptr, Intent{5, c.want}, "intent");
  }
}

TEST(OrdersRead, PickKindFromAVariantName) {
  expect_read(read_pick_kind_variant("Seilbahn", std::nullopt), nullptr, PickKind::Seilbahn, "absent");
  expect_read(read_pick_kind_variant("Seilbahn", Value()), nullptr, PickKind::Seilbahn, "null");
  expect_read(read_pick_kind_variant("Seilbahn", Value::object()), "invalid type: map, expected unit variant",
              PickKind::Seilbahn, "empty object");
  expect_read(read_pick_kind_variant("Radar", Value(u32{0})), "invalid type: integer `0`, expected unit variant",
              PickKind::Radar, "number");
  auto r = read_pick_kind_variant("seilbahn", std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::UnknownVariant);
  EXPECT_TRUE(r.error().message.starts_with("unknown variant `seilbahn`, expected one of `Bastion`, `Battery`,"));
  EXPECT_TRUE(r.error().message.ends_with("`BomberWing`, `ParadeSquare`"));
}

}  // namespace
}  // namespace wq::sim
