// Reading scenarios: conditions, effects, beats, seats and the scenario record,
// each from a buffered JSON value; and every written scenario reading back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "wq_base/json.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/setup/scenario.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {
namespace {

json::Value parsed(const std::string& text) {
  auto v = json::parse_buffered(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : json::Value();
}

// One case of a reading table: the text, and either the value it reads as or
// the reading error.
template <class T>
struct ReadCase {
  std::string text;
  T want{};
  const char* error = nullptr;  // nullptr: reads as `want`
};

template <class T, class Read>
void check_reads(const std::vector<ReadCase<T>>& cases, Read read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = read(parsed(c.text));
    if (c.error == nullptr) {
      ASSERT_TRUE(got) << got.error().to_string();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().to_string(), c.error);
    }
  }
}

const SeatRef SCENARIO_READ_PLAYER = SeatRef::Player{};
SeatRef scenario_read_seat(u16 i) { return SeatRef::Seat{i}; }

TEST(ScenarioRead, Conditions) {
  using C = Cond;
  const C tick_alive = C::All{{C::Tick{3}, C::Alive{SCENARIO_READ_PLAYER}}};
  check_reads<Cond>(
      {
          {R"("Never")", C::Never{}},
          {R"({"Never":null})", C::Never{}},
          {R"({"Never":{}})", C::Never{}},
          {R"({"Never":0})", {}, "invalid type: integer `0`, expected unit variant"},
          {R"("Tick")", {}, "invalid type: unit variant, expected newtype variant"},
          {R"({"Tick":600.0})", {}, "invalid type: floating point `600.0`, expected u32"},
          {R"({"Tick":-1})", {}, "invalid value: integer `-1`, expected u32"},
          {R"({"Tick":4294967296})", {}, "invalid value: integer `4294967296`, expected u32"},
          {R"({"Tick":4294967295})", C::Tick{4294967295u}},
          {R"({"LandPermille":["Player",500]})", C::LandPermille{SCENARIO_READ_PLAYER, 500, false}},
          {R"({"LandPermille":["Player",500,true]})", C::LandPermille{SCENARIO_READ_PLAYER, 500, true}},
          {R"({"LandPermille":["Player",500,true,1]})", {}, "invalid length 4, expected 3 elements in sequence"},
          {R"({"LandPermille":["Player"]})", {},
           "invalid length 1, expected struct variant Cond::LandPermille with 3 elements"},
          {R"({"LandPermille":{"seat":"Player","below":true}})", {}, "missing field `pm`"},
          {R"({"LandPermille":{}})", {}, "missing field `seat`"},
          {R"({"LandPermille":{"seat":"Player","pm":1,"pm":2}})", {}, "duplicate field `pm`"},
          {R"({"LandPermille":{"seat":"Player","pm":1,"x":[1,{"a":2}],"y":{"b":[]}}})",
           C::LandPermille{SCENARIO_READ_PLAYER, 1, false}},
          {R"({"LandPermille":{"seat":"Player","pm":1,"below":null}})", {},
           "invalid type: null, expected a boolean"},
          {R"({"LandPermille":5})", {}, "invalid type: integer `5`, expected struct variant"},
          {R"({"Owns":{"seat":{"Seat":2},"at":[-3,4]}})", C::Owns{scenario_read_seat(2), {-3, 4}}},
          {R"({"Owns":{"seat":"Player","at":[1.0,4]}})", {}, "invalid type: floating point `1.0`, expected i32"},
          {R"({"Owns":{"seat":"Player","at":[1,2,3]}})", {}, "invalid length 3, expected an array of length 2"},
          {R"({"Owns":{"seat":"Player","at":[2147483648,0]}})", {},
           "invalid value: integer `2147483648`, expected i32"},
          {R"({"RegionPermille":["Player",[1,2],3,4]})", C::RegionPermille{SCENARIO_READ_PLAYER, {1, 2}, 3, 4}},
          {R"({"RegionPermille":["Player",[1,2],3]})", {},
           "invalid length 3, expected struct variant Cond::RegionPermille with 4 elements"},
          {R"({"Built":["Player","City",2]})", C::Built{SCENARIO_READ_PLAYER, UnitKind::City, 2, 0}},
          {R"({"Built":{"seat":"Player","kind":{"Port":null},"count":1,"min_level":2}})",
           C::Built{SCENARIO_READ_PLAYER, UnitKind::Port, 1, 2}},
          {R"({"Built":["Player","city",2]})", {},
           "unknown variant `city`, expected one of `City`, `Port`, `DefensePost`, `MissileSilo`, `SamLauncher`, "
           "`Factory`, `Airport`, `Train`, `TradePlane`, `Warship`, `Transport`, `TradeShip`, `Nuke`, `Shell`, "
           "`Fighter`, `Reactor`, `Laboratory`, `LaunchPad`, `Fortress`, `Satellite`, `Convoy`, `Stronghold`, "
           "`Leader`"},
          {R"({"Gold":{"seat":"Player","at_least":-9223372036854775808}})",
           C::Gold{SCENARIO_READ_PLAYER, std::numeric_limits<i64>::min()}},
          {R"({"Gold":{"seat":"Player","at_least":9223372036854775808}})", {},
           "invalid value: integer `9223372036854775808`, expected i64"},
          {R"({"Researched":{"seat":"Player"}})", C::Researched{SCENARIO_READ_PLAYER, std::nullopt}},
          {R"({"Researched":{"seat":"Player","tech":null}})", C::Researched{SCENARIO_READ_PLAYER, std::nullopt}},
          {R"({"Researched":["Player"]})", C::Researched{SCENARIO_READ_PLAYER, std::nullopt}},
          {R"({"Researched":["Player",{"Mirv":null}]})", C::Researched{SCENARIO_READ_PLAYER, TechId::Mirv}},
          {R"({"Alive":{"Seat":1}})", C::Alive{scenario_read_seat(1)}},
          {R"({"Dead":{"Player":{}}})", C::Dead{SCENARIO_READ_PLAYER}},
          {R"({"Alive":"Seat"})", {}, "invalid type: unit variant, expected newtype variant"},
          {R"({"Alive":{"Seat":65536}})", {}, "invalid value: integer `65536`, expected u16"},
          {R"({"AtWar":["Player",{"Seat":1}]})", C::AtWar{SCENARIO_READ_PLAYER, scenario_read_seat(1)}},
          {R"({"AtWar":{"a":"Player","b":"Player"}})", {}, "invalid type: map, expected a tuple of size 2"},
          {R"({"AtWar":["Player"]})", {}, "invalid length 1, expected a tuple of size 2"},
          {R"({"Allied":["Player","Player","Player"]})", {}, "invalid length 3, expected a tuple of size 2"},
          {R"({"Fired":"intro"})", C::Fired{"intro"}},
          {R"({"Fired":7})", {}, "invalid type: integer `7`, expected a string"},
          {R"({"All":[]})", C::All{}},
          {R"({"Any":[]})", C::Any{}},
          {R"({"All":null})", {}, "invalid type: null, expected a sequence"},
          {R"({"Not":{"All":[{"Tick":3},{"Alive":"Player"}]}})", C::Not{tick_alive}},
          {R"({"Not":{"Any":[{"Never":1}]}})", {}, "invalid type: integer `1`, expected unit variant"},
          {R"({"Tick":1,"Never":null})", {}, "invalid value: map, expected map with a single key"},
          {R"({})", {}, "invalid value: map, expected map with a single key"},
          {R"(null)", {}, "invalid type: null, expected string or map"},
          {R"([1])", {}, "invalid type: sequence, expected string or map"},
          {R"("never")", {},
           "unknown variant `never`, expected one of `Tick`, `LandPermille`, `Owns`, `RegionPermille`, `Built`, "
           "`Gold`, `Researched`, `Alive`, `Dead`, `AtWar`, `Allied`, `Fired`, `All`, `Any`, `Not`, `Never`"},
      },
      [](json::Value&& v) { return read_cond(std::move(v)); });
}

TEST(ScenarioRead, Effects) {
  using E = Effect;
  check_reads<Effect>(
      {
          {R"("Tell")", E::Tell{}},
          {R"({"Tell":null})", E::Tell{}},
          {R"({"Tell":{}})", E::Tell{}},
          {R"({"Tell":0})", {}, "invalid type: integer `0`, expected unit variant"},
          {R"("Wake")", {}, "invalid type: unit variant, expected newtype variant"},
          {R"({"Gold":["Player",250000]})", E::Gold{SCENARIO_READ_PLAYER, 250000}},
          {R"({"Gold":{"seat":"Player"}})", {}, "missing field `amount`"},
          {R"({"Gold":{"seat":"Player","amount":1.5}})", {}, "invalid type: floating point `1.5`, expected i64"},
          {R"({"Gold":{"seat":"Player","amount":-7,"why":["x"]}})", E::Gold{SCENARIO_READ_PLAYER, -7}},
          {R"({"Gold":["Player"]})", {}, "invalid length 1, expected struct variant Effect::Gold with 2 elements"},
          {R"({"Troops":["Player",1,2]})", {}, "invalid length 3, expected 2 elements in sequence"},
          {R"({"Act":{"seat":"Player","action":"AutoExpand"}})", E::Act{SCENARIO_READ_PLAYER, Action::AutoExpand{}, std::nullopt}},
          {R"({"Act":["Player","AutoExpand"]})", E::Act{SCENARIO_READ_PLAYER, Action::AutoExpand{}, std::nullopt}},
          {R"({"Act":["Player","AutoExpand",null]})", E::Act{SCENARIO_READ_PLAYER, Action::AutoExpand{}, std::nullopt}},
          {R"({"Act":{"seat":"Player","action":{"Build":{"kind":"City","tile":0}},"at":{"Tile":[3,4]}}})",
           E::Act{SCENARIO_READ_PLAYER, Action::Build{UnitKind::City, 0}, Spot::Tile{{3, 4}}}},
          {R"({"Act":{"seat":"Player","action":"AutoExpand","at":{"Home":"Player"}}})",
           E::Act{SCENARIO_READ_PLAYER, Action::AutoExpand{}, Spot::Home{SCENARIO_READ_PLAYER}}},
          {R"({"Act":{"seat":"Player","action":"AutoExpand","at":"Home"}})", {},
           "invalid type: unit variant, expected newtype variant"},
          {R"({"Act":{"seat":"Player","action":"AutoExpand","at":{"Here":[1,2]}}})", {},
           "unknown variant `Here`, expected `Tile` or `Home`"},
          {R"({"AllyPair":["Player",{"Seat":0}]})", E::AllyPair{SCENARIO_READ_PLAYER, scenario_read_seat(0)}},
          {R"({"AllyPair":{"a":"Player"}})", {}, "invalid type: map, expected a tuple of size 2"},
          {R"({"Break":["Player",{"Seat":0},"Player"]})", {}, "invalid length 3, expected a tuple of size 2"},
          {R"({"Wake":{"Seat":2}})", E::Wake{scenario_read_seat(2)}},
          {R"({"Calm":"Player"})", E::Calm{SCENARIO_READ_PLAYER}},
          {R"({"Enter":{"Seat":0}})", E::Enter{scenario_read_seat(0)}},
          {R"({"Lock":"City"})", E::Lock{UnitKind::City}},
          {R"({"Lock":{"City":null}})", E::Lock{UnitKind::City}},
          {R"({"Unlock":{"City":{}}})", E::Unlock{UnitKind::City}},
          {R"({"Grant":["Player","Port",[1,2],0]})", E::Grant{SCENARIO_READ_PLAYER, UnitKind::Port, {1, 2}, 0}},
          {R"({"Grant":["Player","Port",[1,2]]})", {},
           "invalid length 3, expected struct variant Effect::Grant with 4 elements"},
          {R"({"Grant":{"seat":"Player","kind":"Port","at":[1,2],"level":256}})", {},
           "invalid value: integer `256`, expected u8"},
          {R"({"Grant":{"seat":"Player","kind":"Port","at":null,"level":1}})", {},
           "invalid type: null, expected an array of length 2"},
          {R"({"Gold":["Player",1],"Tell":null})", {}, "invalid value: map, expected map with a single key"},
          {R"(true)", {}, "invalid type: boolean `true`, expected string or map"},
          {R"("gold")", {},
           "unknown variant `gold`, expected one of `Gold`, `Troops`, `Act`, `AllyPair`, `Break`, `Wake`, `Calm`, "
           "`Enter`, `Lock`, `Unlock`, `Grant`, `Tell`"},
      },
      [](json::Value&& v) { return read_effect(std::move(v)); });
}

// The order inside `Act` is read by the order reader, with its own wording.
TEST(ScenarioRead, AnActsOrderFailsWithTheOrderReadersError) {
  auto got = read_effect(parsed(R"({"Act":{"seat":"Player","action":"autoExpand"}})"));
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().to_string().starts_with("unknown variant `autoExpand`, expected one of `Spawn`"))
      << got.error().to_string();
}

TEST(ScenarioRead, Spots) {
  EXPECT_EQ(read_spot(parsed("null")).value(), std::nullopt);
  EXPECT_EQ(read_spot(parsed(R"({"Tile":[-1,2]})")).value(), Spot(Spot::Tile{{-1, 2}}));
  EXPECT_EQ(read_spot(parsed(R"("Tile")")).error().to_string(), "invalid type: unit variant, expected newtype variant");
}

TEST(ScenarioRead, Beats) {
  const Beat never{"b", Cond::Never{}, std::nullopt, std::nullopt, {}};
  check_reads<Beat>(
      {
          {R"({"id":"b","when":"Never"})", never},
          {R"({"when":"Never"})", {}, "missing field `id`"},
          {R"({"id":"b"})", {}, "missing field `when`"},
          {R"(["b","Never"])", never},
          {R"(["b"])", {}, "invalid length 1, expected struct Beat with 5 elements"},
          {R"(["b","Never",[],3])", {}, "invalid type: sequence, expected u32"},
          {R"(["b","Never",null,null,[]])", never},
          {R"(["b","Never",null,null,[],1])", {}, "invalid length 6, expected 5 elements in sequence"},
          {R"(["b","Never",10,3,["Tell"]])", Beat{"b", Cond::Never{}, 10, 3, {Effect::Tell{}}}},
          {R"({"id":"b","when":"Never","repeat_every":2.5})", {}, "invalid type: floating point `2.5`, expected u32"},
          {R"({"id":"b","when":"Never","repeat_every":-1})", {}, "invalid value: integer `-1`, expected u32"},
          {R"({"id":"b","when":"Never","repeat_every":0})", Beat{"b", Cond::Never{}, 0, std::nullopt, {}}},
          {R"({"id":"b","when":"Never","then":null})", {}, "invalid type: null, expected a sequence"},
          {R"({"id":"b","when":"Never","id":"c"})", {}, "duplicate field `id`"},
          {R"("b")", {}, "invalid type: string \"b\", expected struct Beat"},
      },
      [](json::Value&& v) { return read_beat(std::move(v)); });
  EXPECT_EQ(serialize_beat(never).dump(), R"({"id":"b","max_fires":null,"repeat_every":null,"then":[],"when":"Never"})");
}

TEST(ScenarioRead, SeatsAndTheHuman) {
  const SeatSpec plain{.name = "A", .kind = SeatKind::Nation, .at = {10, 20}};
  check_reads<SeatSpec>(
      {
          {R"(["A","Nation",null,[10,20]])", plain},
          {R"(["A","Nation",[10,20]])", {}, "invalid type: sequence, expected u16"},
          {R"(["A","Nation"])", {}, "invalid length 2, expected struct SeatSpec with 7 elements"},
          {R"({"name":"A","kind":"Nation","at":[10,20]})", plain},
          {R"({"name":"A","kind":"nation","at":[10,20]})", {}, "unknown variant `nation`, expected `Nation` or `Tribe`"},
          {R"({"name":"A","kind":{"Tribe":null},"at":[1,2]})", SeatSpec{.name = "A", .kind = SeatKind::Tribe, .at = {1, 2}}},
          {R"({"name":"A","kind":{"Tribe":{}},"at":[1,2]})", SeatSpec{.name = "A", .kind = SeatKind::Tribe, .at = {1, 2}}},
          {R"({"name":"A","kind":{"Tribe":1},"at":[1,2]})", {}, "invalid type: integer `1`, expected unit variant"},
          {R"({"name":"A","kind":"Nation","at":[10,20],"color":65536})", {},
           "invalid value: integer `65536`, expected u16"},
          {R"({"name":"A","kind":"Nation","at":[10,20],"color":null})", plain},
          {R"({"name":"A","kind":"Nation","at":[10.0,20]})", {}, "invalid type: floating point `10.0`, expected i32"},
          {R"({"name":"A","kind":"Nation","at":[10,20,30]})", {}, "invalid length 3, expected an array of length 2"},
          {R"({"name":"A","kind":"Nation","at":[10,20],"start":{"reach":-1}})", {},
           "invalid value: integer `-1`, expected u32"},
          {R"({"name":"A","kind":"Nation","at":[10,20],"start":null})", {},
           "invalid type: null, expected struct Start"},
          {R"({"name":"A","kind":"Nation","at":[10,20],"ai":null})", {}, "invalid type: null, expected struct AiSpec"},
          {R"({"name":"A","kind":"Nation"})", {}, "missing field `at`"},
      },
      [](json::Value&& v) { return json::from_value<SeatSpec>(std::move(v)); });
  auto gold = json::from_value<SeatSpec>(parsed(R"({"name":"A","kind":"Nation","at":[1,2],"start":{"gold":-500}})"));
  EXPECT_EQ(gold.value().start.gold, -500);

  check_reads<HumanSpec>(
      {
          {R"(["Me"])", HumanSpec{.name = "Me"}},
          {R"(["Me",null,[[1,2],3],{}])", HumanSpec{.name = "Me", .spawn_ring = Ring{{1, 2}, 3}}},
          {R"(["Me",null,null,{},1])", {}, "invalid length 5, expected 4 elements in sequence"},
          {R"([])", {}, "invalid length 0, expected struct HumanSpec with 4 elements"},
          {R"({"at":[1,2]})", {}, "missing field `name`"},
      },
      [](json::Value&& v) { return json::from_value<HumanSpec>(std::move(v)); });
  check_reads<AiSpec>(
      {
          {R"([])", AiSpec{}},
          {R"([{"Tick":5}])", AiSpec{.asleep_until = Cond::Tick{5}}},
          {R"([null,"Never"])", AiSpec{.peaceful_until = Cond::Never{}}},
          {R"([null,null,null])", {}, "invalid length 3, expected 2 elements in sequence"},
      },
      [](json::Value&& v) { return json::from_value<AiSpec>(std::move(v)); });
}

TEST(ScenarioRead, TheScenarioRecord) {
  Scenario minimal;
  minimal.human.name = "Me";
  Scenario named = minimal;
  named.tribe_names = {"North"};
  check_reads<Scenario>(
      {
          {R"({"seats":[],"human":{"name":"Me"}})", minimal},
          {R"({"human":{"name":"Me"}})", {}, "missing field `seats`"},
          {R"({"seats":[]})", {}, "missing field `human`"},
          {R"(["Full",[],["North"],{"name":"Me"}])", named},
          {R"(["Full",[]])", {}, "invalid length 2, expected struct Scenario with 8 elements"},
          {R"(["Full",[],[],{"name":"Me"},[],[],[],false,0])", {}, "invalid length 9, expected 8 elements in sequence"},
          {R"({"seats":[],"human":null})", {}, "invalid type: null, expected struct HumanSpec"},
          {R"({"seats":null,"human":{"name":"Me"}})", {}, "invalid type: null, expected a sequence"},
          {R"({"seats":[],"human":{"name":"Me"},"res":1})", {}, "invalid type: integer `1`, expected string or map"},
          {R"({"seats":[],"human":{"name":"Me"},"res":"quarter"})", {},
           "unknown variant `quarter`, expected one of `Full`, `Quarter`, `Sixteenth`"},
          {R"({"seats":[],"human":{"name":"Me"},"wild":[[[1,2],-3]]})", {},
           "invalid value: integer `-3`, expected u32"},
          {R"({"seats":[],"human":{"name":"Me"},"locked":["Nuke","Nuke"],"picks":"yes"})", {},
           "invalid type: string \"yes\", expected a boolean"},
      },
      [](json::Value&& v) { return read_scenario(std::move(v)); });
  // Read through the settings: a failure inside the scenario fails the whole settings.
  Settings s;
  json::Value v = serialize_settings(s);
  v.set("scenario", parsed(R"({"seats":[{"name":"A","kind":"Nation","at":[1,2],"enter_when":{"Tick":-1}}],)"
                           R"("human":{"name":"Me"}})"));
  EXPECT_EQ(deserialize_settings(v).error().to_string(), "invalid value: integer `-1`, expected u32");
}

// A scenario that uses every condition, effect and beat field reads back from
// what it writes, also through the settings.
TEST(ScenarioRead, EveryFieldReadsBackFromWhatIsWritten) {
  using C = Cond;
  using E = Effect;
  Scenario sc;
  sc.res = Resolution::Sixteenth;
  sc.human = HumanSpec{"Me", Position{-4, 5}, Ring{{6, 7}, 8}, Start{2, -500, 100, {{UnitKind::City, {10, 20}, 0}}}};
  sc.seats = {
      SeatSpec{"North", SeatKind::Nation, 7, {1, 2}, Start{}, AiSpec{C::Tick{50}, C::Fired{"war"}}, std::nullopt},
      SeatSpec{"Late", SeatKind::Tribe, std::nullopt, {-3, 9}, Start{4, 1000, 5000, {{UnitKind::Airport, {0, 0}, 255}}},
               AiSpec{}, C::Any{{C::Owns{SCENARIO_READ_PLAYER, {1, 1}}, C::Never{}}}},
  };
  sc.tribe_names = {"T1", "T2"};
  sc.locked = {UnitKind::Nuke, UnitKind::Nuke, UnitKind::Leader};
  sc.wild = {Ring{{0, 0}, 0}, Ring{{-1, -2}, 4294967295u}};
  sc.picks = true;
  const C every = C::All{{
      C::Tick{4294967295u},
      C::LandPermille{scenario_read_seat(1), 1000, true},
      C::Owns{SCENARIO_READ_PLAYER, {-2147483647 - 1, 2147483647}},
      C::RegionPermille{scenario_read_seat(0), {3, 4}, 5, 6},
      C::Built{SCENARIO_READ_PLAYER, UnitKind::Laboratory, 2, 3},
      C::Gold{scenario_read_seat(65535), -1},
      C::Researched{SCENARIO_READ_PLAYER, TechId::WarningShots},
      C::Researched{SCENARIO_READ_PLAYER, std::nullopt},
      C::Alive{SCENARIO_READ_PLAYER},
      C::Dead{scenario_read_seat(1)},
      C::AtWar{SCENARIO_READ_PLAYER, scenario_read_seat(0)},
      C::Allied{scenario_read_seat(0), scenario_read_seat(1)},
      C::Fired{"w\u00e4r \"1\""},
      C::Any{},
      C::Not{C::Never{}},
  }};
  sc.beats = {
      Beat{"war", every, std::nullopt, std::nullopt, {}},
      Beat{"all", C::Tick{0}, 0, 4294967295u,
           {
               E::Gold{SCENARIO_READ_PLAYER, std::numeric_limits<i64>::min()},
               E::Troops{scenario_read_seat(1), std::numeric_limits<i64>::max()},
               E::Act{SCENARIO_READ_PLAYER, Action::Build{UnitKind::Port, 3}, Spot::Tile{{5, 6}}},
               E::Act{scenario_read_seat(0), Action::SetTroopRatio{0.25}, Spot::Home{scenario_read_seat(1)}},
               E::Act{scenario_read_seat(0), Action::Emote{"hi"}, std::nullopt},
               E::AllyPair{SCENARIO_READ_PLAYER, scenario_read_seat(0)},
               E::Break{scenario_read_seat(0), SCENARIO_READ_PLAYER},
               E::Wake{scenario_read_seat(0)},
               E::Calm{scenario_read_seat(1)},
               E::Enter{scenario_read_seat(1)},
               E::Lock{UnitKind::Fighter},
               E::Unlock{UnitKind::Nuke},
               E::Grant{scenario_read_seat(1), UnitKind::SamLauncher, {-1, 8}, 255},
               E::Tell{},
           }},
  };
  json::Value written = serialize_scenario(sc);
  EXPECT_EQ(read_scenario(json::Value(written)).value(), sc);
  // Through the text, as a replay file carries it.
  EXPECT_EQ(read_scenario(parsed(written.dump())).value(), sc);
  Settings s;
  s.scenario = sc;
  EXPECT_EQ(deserialize_settings(parsed(serialize_settings(s).dump())).value(), s);
}

}  // namespace
}  // namespace wq::sim
