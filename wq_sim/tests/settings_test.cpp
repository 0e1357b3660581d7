#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/picks_record.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {
namespace {

// The 16 keys that every settings object must carry, with the default record's values.
const std::vector<std::pair<std::string, std::string>> REQUIRED{
    {"seed", "1"},
    {"bots", "30"},
    {"nations", "999"},
    {"difficulty", "\"Medium\""},
    {"spawn_phase_ticks", "100"},
    {"spawn_immunity_ticks", "50"},
    {"humans", "[\"You\"]"},
    {"infinite_gold", "false"},
    {"disabled", "[]"},
    {"win_percent", "80"},
    {"teams", "0"},
    {"instant_build", "false"},
    {"instant_research", "false"},
    {"match_ticks", "0"},
    {"hegemony", "false"},
    {"early_grace_ticks", "0"},
};

// An object of the required keys, one of them replaced or left out, and `extra`
// members after them.
std::string object(const std::string& extra = "", const std::string& drop = "",
                   const std::pair<std::string, std::string>& replace = {}) {
  std::string out = "{";
  for (auto& [key, value] : REQUIRED) {
    if (key == drop) continue;
    if (out.size() > 1) out += ',';
    out += '"' + key + "\":" + (key == replace.first ? replace.second : value);
  }
  if (!extra.empty()) out += ',' + extra;
  return out + '}';
}

// The first `count` required values as array elements, then `extra` elements.
std::string array(usize count, const std::string& extra = "") {
  std::string out = "[";
  for (usize i = 0; i < count; ++i) {
    if (i) out += ',';
    out += REQUIRED[i].second;
  }
  if (!extra.empty()) out += ',' + extra;
  return out + ']';
}

json::Result<Settings> settings_read(const std::string& text) {
  auto v = json::parse_buffered(text);
  if (!v) return json::fail(v.error());
  return deserialize_settings(std::move(*v));
}

std::string settings_error_of(const std::string& text) {
  auto r = settings_read(text);
  return r ? std::string("(read)") : r.error().to_string();
}

template <class T>
json::Result<T> read_as(const std::string& text) {
  auto v = json::parse_buffered(text);
  if (!v) return json::fail(v.error());
  return json::from_value<T>(std::move(*v));
}

std::string written(const Settings& s) { return serialize_settings(s).dump(); }

// A record with every key set away from its absent value (the scenario has tests of its own).
Settings full_settings() {
  Settings s;
  s.seed = 18446744073709551615ull;
  s.bots = 2;
  s.nations = 0;
  s.difficulty = Difficulty::Impossible;
  s.spawn_phase_ticks = 0;
  s.spawn_immunity_ticks = 0;
  s.humans = {"Ann", "Bo"};
  s.infinite_gold = true;
  s.disabled = {UnitKind::Nuke, UnitKind::Nuke, UnitKind::Leader};
  s.win_percent = 65.5;
  s.teams = 2;
  s.instant_build = true;
  s.instant_research = true;
  s.match_ticks = 36000;
  s.hegemony = true;
  s.early_grace_ticks = 600;
  s.cultures = true;
  s.culture_for = {{"*", Culture::None}, {"Ann", Culture::NorthKorea}};
  s.no_bot_picks = true;
  s.part3_off.contested = true;
  s.strategy_for = {{"france", Strategy::Blockade}};
  s.mode = Mode::Neighbours;
  s.team_of = {1, 0};
  s.ai_teams = AiTeams::Own;
  s.side_win_percent = 70.0;
  s.vs_ai = true;
  s.starts = Starts{};
  s.starts->ring_r = 40;
  s.outsiders = Outsiders{9000, Strength::Brutal, {}, {{{0, 0}, {4, 0}, {0, 4}}}, 2};
  s.peace_on_arrival = true;
  s.start_gate = GateRules{100, 300, 50};
  return s;
}

Scenario small_scenario() {
  Scenario sc;
  sc.res = Resolution::Quarter;
  sc.human.name = "You";
  SeatSpec seat;
  seat.name = "Rome";
  seat.kind = SeatKind::Tribe;
  seat.at = {10, 20};
  sc.seats.push_back(seat);
  return sc;
}

// ---------------------------------------------------------------- the settings record

TEST(Settings, DefaultRecordWritesTheEighteenKeys) {
  EXPECT_EQ(default_settings(), Settings{});
  EXPECT_EQ(written(default_settings()),
            R"({"bots":30,"culture_for":[],"cultures":false,"difficulty":"Medium","disabled":[],)"
            R"("early_grace_ticks":0,"hegemony":false,"humans":["You"],"infinite_gold":false,)"
            R"("instant_build":false,"instant_research":false,"match_ticks":0,"nations":999,"seed":1,)"
            R"("spawn_immunity_ticks":50,"spawn_phase_ticks":100,"teams":0,"win_percent":80.0})");
}

TEST(Settings, AllKeysWrittenInByteOrderAndReadBack) {
  Settings s = full_settings();
  json::Value v = serialize_settings(s);
  std::vector<std::string> keys;
  for (auto& [key, _] : *v.as_object()) keys.push_back(key);
  // Every key but `scenario`, which has a test of its own below.
  const std::vector<std::string> want{
      "ai_teams",    "bots",         "culture_for",      "cultures",           "difficulty",
      "disabled",    "early_grace_ticks", "hegemony",    "humans",             "infinite_gold",
      "instant_build", "instant_research", "match_ticks", "mode",              "nations",
      "no_bot_picks", "outsiders",    "part3_off",        "peace_on_arrival",   "seed",
      "side_win_percent", "spawn_immunity_ticks", "spawn_phase_ticks", "start_gate", "starts",
      "strategy_for", "team_of",      "teams",            "vs_ai",              "win_percent"};
  EXPECT_EQ(keys, want);
  EXPECT_EQ(v.find("mode")->dump(), R"("Neighbours")");
  EXPECT_EQ(v.find("ai_teams")->dump(), R"("Own")");
  EXPECT_EQ(v.find("culture_for")->dump(), R"([["*","None"],["Ann","NorthKorea"]])");
  EXPECT_EQ(v.find("strategy_for")->dump(), R"([["france","Blockade"]])");
  EXPECT_EQ(v.find("disabled")->dump(), R"(["Nuke","Nuke","Leader"])");
  EXPECT_EQ(v.find("start_gate")->dump(), R"({"culture":300,"gather":100,"reveal":50})");
  EXPECT_EQ(v.find("starts")->dump(), R"({"ring_r":40})");

  auto back = deserialize_settings(json::parse_buffered(v.dump()).value());
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, s);
  // The value itself reads too (a tree is a valid buffered value).
  EXPECT_EQ(deserialize_settings(v).value(), s);
}

TEST(Settings, KeysAtTheirAbsentValuesAreLeftOut) {
  Settings s;
  s.mode = Mode::Whiteout;
  s.side_win_percent = 60.0;
  EXPECT_EQ(written(s), R"({"bots":30,"culture_for":[],"cultures":false,"difficulty":"Medium","disabled":[],)"
                        R"("early_grace_ticks":0,"hegemony":false,"humans":["You"],"infinite_gold":false,)"
                        R"("instant_build":false,"instant_research":false,"match_ticks":0,"mode":"Whiteout",)"
                        R"("nations":999,"seed":1,"side_win_percent":60.0,"spawn_immunity_ticks":50,)"
                        R"("spawn_phase_ticks":100,"teams":0,"win_percent":80.0})");
  // Classic, Join, all switches off, empty lists and absent blocks are not written.
  s.mode = Mode::Classic;
  s.side_win_percent.reset();
  s.ai_teams = AiTeams::Join;
  s.part3_off = Part3Off{};
  EXPECT_EQ(written(s), written(default_settings()));
}

TEST(Settings, OnlyTheFirstSixteenKeysAreRequired) {
  auto s = settings_read(object());
  ASSERT_TRUE(s) << s.error().to_string();
  EXPECT_EQ(*s, default_settings());
  EXPECT_FALSE(s->cultures || s->no_bot_picks || s->vs_ai || s->peace_on_arrival);
  EXPECT_TRUE(s->culture_for.empty() && s->strategy_for.empty() && s->team_of.empty());
  EXPECT_FALSE(s->scenario || s->side_win_percent || s->starts || s->outsiders || s->start_gate);
  EXPECT_EQ(s->part3_off, Part3Off{});
  EXPECT_EQ(s->mode, Mode::Classic);
  EXPECT_EQ(s->ai_teams, AiTeams::Join);

  for (auto& [key, _] : REQUIRED) {
    SCOPED_TRACE(key);
    EXPECT_EQ(settings_error_of(object("", key)), "missing field `" + key + "`");
  }
}

TEST(Settings, ValueRules) {
  struct Case {
    std::string text;
    const char* error;  // nullptr: reads
  };
  const Case cases[] = {
      {object(R"("bots":3)"), "duplicate field `bots`"},
      {object(R"("scenario":null,"scenario":null)"), "duplicate field `scenario`"},
      {object(R"("whatever":{"deep":[1,{"x":null}]},"Mode":"bad")"), nullptr},
      {object(R"("cultures":null)"), "invalid type: null, expected a boolean"},
      {object(R"("scenario":null,"start_gate":null,"side_win_percent":null,"starts":null,"outsiders":null)"), nullptr},
      {object("", "", {"bots", "5.0"}), "invalid type: floating point `5.0`, expected u32"},
      {object("", "", {"bots", "-1"}), "invalid value: integer `-1`, expected u32"},
      {object("", "", {"bots", "4294967296"}), "invalid value: integer `4294967296`, expected u32"},
      {object("", "", {"bots", "1e3"}), "invalid type: floating point `1000.0`, expected u32"},
      {object("", "", {"teams", "256"}), "invalid value: integer `256`, expected u8"},
      {object("", "", {"seed", "18446744073709551615"}), nullptr},
      {object("", "", {"win_percent", "null"}), "invalid type: null, expected f64"},
      {object("", "", {"humans", "null"}), "invalid type: null, expected a sequence"},
      {object("", "", {"humans", "[]"}), nullptr},
      {object("", "", {"difficulty", "\"medium\""}),
       "unknown variant `medium`, expected one of `Easy`, `Medium`, `Hard`, `Impossible`"},
      {object(R"("mode":"classic")"),
       "unknown variant `classic`, expected one of `Classic`, `Doomsday`, `Whiteout`, `CaptureTheFlag`, "
       "`TourDeSuisse`, `Neighbours`"},
      {object(R"("mode":{"Doomsday":1})"), "invalid type: integer `1`, expected unit variant"},
      {object(R"("ai_teams":"own")"), "unknown variant `own`, expected `Join` or `Own`"},
      {object(R"("ai_teams":{"Own":null})"), nullptr},
      {object(R"("mode":{"Doomsday":null,"Whiteout":null})"), "invalid value: map, expected map with a single key"},
      {object(R"("culture_for":[["*"]])"), "invalid length 1, expected a tuple of size 2"},
      {object(R"("culture_for":[["*","Egypt","x"]])"), "invalid length 3, expected a tuple of size 2"},
      {object(R"("culture_for":["*"])"), "invalid type: string \"*\", expected a tuple of size 2"},
      {object(R"("culture_for":[["You","poland"]])"),
       "unknown variant `poland`, expected one of `None`, `Egypt`, `HarvestKingdom`, `Poland`, `SteppeHorde`, "
       "`AlpineLeague`, `Switzerland`, `Greece`, `SeaPeoples`, `SkyMarshals`, `Usa`, `AtomOrder`, `NorthKorea`"},
      {object(R"("strategy_for":[["a",{"Air":1}]])"), "invalid type: integer `1`, expected unit variant"},
      {object(R"("team_of":[256])"), "invalid value: integer `256`, expected u8"},
      {object(R"("team_of":[-1])"), "invalid value: integer `-1`, expected u8"},
      {object(R"("team_of":[0,255])"), nullptr},
      {object("", "", {"disabled", R"(["Nuke","nuke"])"}), "unknown variant `nuke`, expected one of `City`, `Port`, "
                                               "`DefensePost`, `MissileSilo`, `SamLauncher`, `Factory`, `Airport`, "
                                               "`Train`, `TradePlane`, `Warship`, `Transport`, `TradeShip`, `Nuke`, "
                                               "`Shell`, `Fighter`, `Reactor`, `Laboratory`, `LaunchPad`, "
                                               "`Fortress`, `Satellite`, `Convoy`, `Stronghold`, `Leader`"},
      {"null", "invalid type: null, expected struct Settings"},
      {"7", "invalid type: integer `7`, expected struct Settings"},
      {"\"settings\"", "invalid type: string \"settings\", expected struct Settings"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(settings_error_of(c.text), c.error ? c.error : "(read)");
  }
}

TEST(Settings, ValuesAsRead) {
  EXPECT_EQ(settings_read(object("", "", {"win_percent", "80"}))->win_percent, 80.0);
  EXPECT_EQ(settings_read(object("", "", {"seed", "18446744073709551615"}))->seed, 18446744073709551615ull);
  EXPECT_TRUE(settings_read(object("", "", {"humans", "[]"}))->humans.empty());
  for (const char* mode : {R"({"Doomsday":null})", R"({"Doomsday":{}})", R"("Doomsday")"})
    EXPECT_EQ(settings_read(object(std::string(R"("mode":)") + mode))->mode, Mode::Doomsday) << mode;
  EXPECT_EQ(settings_read(object(R"("disabled":["Nuke","Nuke"])", "disabled"))->disabled,
            (std::vector<UnitKind>{UnitKind::Nuke, UnitKind::Nuke}));
  auto st = settings_read(object(R"("strategy_for":[["a",{"Air":null}],["b","Shield"]])"));
  EXPECT_EQ(st->strategy_for, (std::vector<StrategyFor>{{"a", Strategy::Air}, {"b", Strategy::Shield}}));
}

TEST(Settings, CultureSecondNamesReadAndWriteBackAsFirstNames) {
  auto s = settings_read(object(R"("culture_for":[["*","None"],["You","HarvestKingdom"],["Bo",{"SteppeHorde":{}}]])"));
  ASSERT_TRUE(s) << s.error().to_string();
  EXPECT_EQ(s->culture_for, (std::vector<CultureFor>{{"*", Culture::None}, {"You", Culture::Egypt},
                                                     {"Bo", Culture::Poland}}));
  EXPECT_EQ(serialize_settings(*s).find("culture_for")->dump(), R"([["*","None"],["You","Egypt"],["Bo","Poland"]])");
}

TEST(Settings, ArrayForm) {
  auto s16 = settings_read(array(16));
  ASSERT_TRUE(s16) << s16.error().to_string();
  EXPECT_EQ(*s16, default_settings());
  EXPECT_EQ(settings_error_of(array(15)), "invalid length 15, expected struct Settings with 31 elements");
  // Fields 16 to 30 in order; a null scenario, side share, starts, outsiders and gate are absent.
  const std::string tail =
      R"(true,[["*","Usa"]],null,true,[true],[["x","Sea"]],"Whiteout",[1],"Own",null,true,null,null,true,[1,2,3])";
  auto s31 = settings_read(array(16, tail));
  ASSERT_TRUE(s31) << s31.error().to_string();
  EXPECT_TRUE(s31->cultures);
  EXPECT_TRUE(s31->part3_off.factory_lab);
  EXPECT_EQ(s31->mode, Mode::Whiteout);
  EXPECT_EQ(s31->ai_teams, AiTeams::Own);
  EXPECT_EQ(s31->start_gate, (GateRules{1, 2, 3}));
  EXPECT_EQ(settings_error_of(array(16, tail + ",0")), "invalid length 32, expected 31 elements in sequence");
  // A field with a default that is not last cannot be skipped.
  EXPECT_EQ(settings_error_of(array(16, "[]")), "invalid type: sequence, expected a boolean");
}

TEST(Settings, NonFiniteNumbersAreWrittenAsNull) {
  Settings s;
  s.win_percent = std::numeric_limits<f64>::infinity();
  s.side_win_percent = std::numeric_limits<f64>::quiet_NaN();
  json::Value v = serialize_settings(s);
  EXPECT_TRUE(v.find("win_percent")->is_null());
  EXPECT_TRUE(v.find("side_win_percent")->is_null());
  EXPECT_EQ(deserialize_settings(v).error().to_string(), "invalid type: null, expected f64");
  // A null side share reads as absent.
  s.win_percent = 50;
  auto back = deserialize_settings(serialize_settings(s));
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_FALSE(back->side_win_percent);
}

TEST(Settings, ScenarioIsWrittenAndReadBack) {
  Settings s;
  s.scenario = small_scenario();
  json::Value v = serialize_settings(s);
  ASSERT_NE(v.find("scenario"), nullptr);
  EXPECT_EQ(v.find("scenario")->dump(),
            R"({"beats":[],"human":{"at":null,"name":"You","spawn_ring":null,)"
            R"("start":{"gold":0,"reach":0,"structures":[],"troops":0}},"locked":[],"res":"Quarter",)"
            R"("seats":[{"ai":{"asleep_until":null,"peaceful_until":null},"at":[10,20],"color":null,)"
            R"("enter_when":null,"kind":"Tribe","name":"Rome","start":{"gold":0,"reach":0,"structures":[],)"
            R"("troops":0}}],"tribe_names":[]})");
  EXPECT_EQ(deserialize_settings(v).value(), s);
  EXPECT_EQ(settings_error_of(array(16, "false,[],{}")), "missing field `seats`");
  EXPECT_EQ(settings_error_of(array(16, "false,[],null")), "(read)");
}

// ---------------------------------------------------------------- rule switches and the start gate

TEST(Part3Off, Reading) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: reads as `want`
    Part3Off want;
  };
  Part3Off sweeps;
  sweeps.sweeps = true;
  Part3Off first;
  first.factory_lab = true;
  const Case cases[] = {
      {"{}", nullptr, {}},
      {"[]", nullptr, {}},
      {R"({"sweeps":true,"extra":[1,2]})", nullptr, sweeps},
      {"[true]", nullptr, first},
      {R"({"heritage":1})", "invalid type: integer `1`, expected a boolean", {}},
      {R"({"heritage":null})", "invalid type: null, expected a boolean", {}},
      {R"({"heritage":true,"heritage":true})", "duplicate field `heritage`", {}},
      {"[false,false,false,false,false,false,false,false,false,false]",
       "invalid length 10, expected 9 elements in sequence", {}},
      {"null", "invalid type: null, expected struct Part3Off", {}},
      {"true", "invalid type: boolean `true`, expected struct Part3Off", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_as<Part3Off>(c.text);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().to_string(), c.error);
    } else {
      ASSERT_TRUE(r) << r.error().to_string();
      EXPECT_EQ(*r, c.want);
    }
  }
}

TEST(Part3Off, FieldNumbersByExactKeyAndEachKeyItsSwitch) {
  const std::pair<const char*, u8> cases[] = {
      {"factory_lab", 0}, {"heritage", 1},     {"air_hostile", 2},  {"sweeps", 3},
      {"focus_cargo", 4}, {"contested", 5},    {"air_pace", 6},     {"nation_focus", 7},
      {"logistics_nudge", 8}, {"Sweeps", 9}, {"sweeps ", 9}, {"", 9}};
  for (auto& [key, id] : cases) EXPECT_EQ(part3_off_field_id(key), id) << key;
  // Each key turns off its own switch, the one at the same place of the array form.
  for (u8 id = 0; id < 9; ++id) {
    const char* key = cases[id].first;
    SCOPED_TRACE(key);
    auto by_key = read_part3_off(json::parse_buffered(std::string("{\"") + key + "\":true}").value());
    std::string arr = "[";
    for (u8 i = 0; i <= id; ++i) arr += i == id ? "true" : "false,";
    auto by_place = read_part3_off(json::parse_buffered(arr + "]").value());
    ASSERT_TRUE(by_key && by_place);
    EXPECT_EQ(*by_key, *by_place);
    EXPECT_NE(*by_key, Part3Off{});
    EXPECT_EQ(*write_part3_off(*by_key).find(key), json::Value(true));
  }
}

TEST(Part3Off, WrittenWithAllNineKeysOnlyWhenOneIsOn) {
  Settings s;
  s.part3_off.nation_focus = true;
  EXPECT_EQ(serialize_settings(s).find("part3_off")->dump(),
            R"({"air_hostile":false,"air_pace":false,"contested":false,"factory_lab":false,"focus_cargo":false,)"
            R"("heritage":false,"logistics_nudge":false,"nation_focus":true,"sweeps":false})");
  s.part3_off = {};
  EXPECT_EQ(serialize_settings(s).find("part3_off"), nullptr);
  EXPECT_EQ(deserialize_settings(serialize_settings(s))->part3_off, Part3Off{});
}

TEST(GateRules, Reading) {
  EXPECT_EQ(read_as<GateRules>("[100,300,50]").value(), (GateRules{100, 300, 50}));
  EXPECT_EQ(read_as<GateRules>(R"({"reveal":1,"x":[],"culture":2,"gather":4294967295})").value(),
            (GateRules{4294967295u, 2, 1}));
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"gather":1,"culture":2})", "missing field `reveal`"},
      {R"({"reveal":1})", "missing field `gather`"},
      {"[1,2]", "invalid length 2, expected struct GateRules with 3 elements"},
      {"[1,2,3,4]", "invalid length 4, expected 3 elements in sequence"},
      {R"({"gather":-1,"culture":2,"reveal":3})", "invalid value: integer `-1`, expected u32"},
      {R"({"gather":1.5,"culture":2,"reveal":3})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"gather":1,"gather":1,"culture":2,"reveal":3})", "duplicate field `gather`"},
      {"\"gate\"", "invalid type: string \"gate\", expected struct GateRules"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_as<GateRules>(c.text).error().to_string(), c.error);
  }
  EXPECT_EQ(json::to_value(GateRules{1, 2, 3}).dump(), R"({"culture":2,"gather":1,"reveal":3})");
  EXPECT_EQ(write_gate_rules(GateRules{1, 2, 3}).dump(), R"({"culture":2,"gather":1,"reveal":3})");
  const std::pair<const char*, u8> ids[] = {{"gather", 0}, {"culture", 1}, {"reveal", 2}, {"Gather", 3}, {"x", 3}};
  for (auto& [key, id] : ids) EXPECT_EQ(gate_rules_field_id(key), id) << key;
  // Read inside the settings, in both forms of the settings.
  const std::string gate = R"({"reveal":5,"culture":6,"gather":7})";
  EXPECT_EQ(settings_read(object(R"("start_gate":)" + gate))->start_gate, (GateRules{7, 6, 5}));
  EXPECT_EQ(settings_read(array(16, "false,[],null,false,{},[],\"Classic\",[],\"Join\",null,false,null,null,false," +
                                        gate))->start_gate,
            (GateRules{7, 6, 5}));
  EXPECT_EQ(settings_error_of(object(R"("start_gate":{"gather":1})")), "missing field `culture`");
}

// ---------------------------------------------------------------- start places

TEST(Starts, Reading) {
  auto empty_obj = read_starts(json::parse_buffered("{}").value());
  auto empty_arr = read_starts(json::parse_buffered("[]").value());
  EXPECT_EQ(empty_obj.value(), Starts{});
  EXPECT_EQ(empty_arr.value(), Starts{});

  auto s = read_as<Starts>(
      R"({"points":[[10,20,"Bern"],{"name":"Chur","y":2,"x":1}],"open":[3,3,1,99],)"
      R"("zones":[[1,2,3],[1,2,3,1],{"x":0,"y":0,"r":5,"team":null},[4,5,6,null]],)"
      R"("forbidden":[[-2147483648,2147483647,3]],"objective":null,"ring_r":7,)"
      R"("stages":[["Zug",1,2,3]],"tour":"skipped"})");
  ASSERT_TRUE(s) << s.error().to_string();
  EXPECT_EQ(s->points, (std::vector<StartPoint>{{10, 20, "Bern"}, {1, 2, "Chur"}}));
  // The reader keeps the list as given; which points are open is the match's matter.
  EXPECT_EQ(s->open, (std::vector<u8>{3, 3, 1, 99}));
  EXPECT_EQ(s->zones, (std::vector<Zone>{{1, 2, 3, std::nullopt}, {1, 2, 3, 1}, {0, 0, 5, std::nullopt},
                                         {4, 5, 6, std::nullopt}}));
  EXPECT_EQ(s->forbidden, (std::vector<Circle>{{-2147483648, 2147483647, 3}}));
  EXPECT_FALSE(s->objective);
  EXPECT_EQ(s->ring_r, 7);
  EXPECT_EQ(s->stages, (std::vector<Stage>{{"Zug", 1, 2, 3}}));

  EXPECT_EQ(read_as<Starts>(R"([[],[],[],[],[4,5]])")->objective, (Position{4, 5}));

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"points":null})", "invalid type: null, expected a sequence"},
      {R"({"objective":[1,2,3]})", "invalid length 3, expected an array of length 2"},
      {R"({"objective":[]})", "invalid length 0, expected an array of length 2"},
      {R"({"points":[{"x":1,"y":2}]})", "missing field `name`"},
      {R"({"zones":[[1,2,3,256]]})", "invalid value: integer `256`, expected u8"},
      {R"({"zones":[[1,2]]})", "invalid length 2, expected struct Zone with 4 elements"},
      {R"({"stages":[["Zug",1,2]]})", "invalid length 3, expected struct Stage with 4 elements"},
      {R"({"forbidden":[[1,2]]})", "invalid length 2, expected an array of length 3"},
      {R"({"forbidden":[[1,2,3,4]]})", "invalid length 4, expected an array of length 3"},
      {R"({"forbidden":[[1.0,2,3]]})", "invalid type: floating point `1.0`, expected i32"},
      {R"({"points":[[2147483648,0,"a"]]})", "invalid value: integer `2147483648`, expected i32"},
      {R"({"zones":[[-2147483649,0,1]]})", "invalid value: integer `-2147483649`, expected i32"},
      {R"({"open":[-1]})", "invalid value: integer `-1`, expected u8"},
      {R"({"ring_r":1,"ring_r":2})", "duplicate field `ring_r`"},
      {"[[],[],[],[],null,null,[],[]]", "invalid length 8, expected 7 elements in sequence"},
      {"5", "invalid type: integer `5`, expected struct Starts"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_as<Starts>(c.text).error().to_string(), c.error);
  }
  EXPECT_FALSE(settings_read(object(R"("starts":null)"))->starts);
}

TEST(Starts, FieldNumbersByExactKey) {
  const std::pair<const char*, u8> cases[] = {{"points", 0}, {"open", 1},   {"zones", 2},  {"forbidden", 3},
                                              {"objective", 4}, {"ring_r", 5}, {"stages", 6}, {"Points", 7},
                                              {"ring", 7},   {"", 7},       {"stages ", 7}};
  for (const auto& [key, id] : cases) EXPECT_EQ(tour_field_id(key), id) << key;
  // A key that matches nothing is skipped with its value, whatever it holds.
  EXPECT_EQ(read_as<Starts>(R"({"Points":5,"ring_r":3})")->ring_r, 3);
}

TEST(Starts, WritesOnlyWhatIsThere) {
  Starts s;
  EXPECT_EQ(write_tour_section(s).dump(), "{}");
  s.ring_r = 40;
  EXPECT_EQ(write_tour_section(s).dump(), R"({"ring_r":40})");
  Starts zone_only;
  zone_only.zones = {{5, 6, 7, std::nullopt}};
  EXPECT_EQ(write_tour_section(zone_only).dump(), R"({"zones":[{"r":7,"x":5,"y":6}]})");
  zone_only.zones[0].team = 0;
  EXPECT_EQ(write_tour_section(zone_only).dump(), R"({"zones":[{"r":7,"team":0,"x":5,"y":6}]})");

  Starts full;
  full.points = {{1, -2, "A"}};
  full.open = {0};
  full.zones = {{3, 4, 5, 1}};
  full.forbidden = {{6, 7, 8}};
  full.objective = Position{9, 10};
  full.ring_r = 0;
  full.stages = {{"Zug", 11, 12, 13}};
  EXPECT_EQ(write_tour_section(full).dump(),
            R"({"forbidden":[[6,7,8]],"objective":[9,10],"open":[0],"points":[{"name":"A","x":1,"y":-2}],)"
            R"("ring_r":0,"stages":[{"name":"Zug","r":13,"x":11,"y":12}],"zones":[{"r":5,"team":1,"x":3,"y":4}]})");
  EXPECT_EQ(read_starts(write_tour_section(full)).value(), full);
}

// ---------------------------------------------------------------- outsiders

TEST(Outsiders, Reading) {
  auto o = read_as<Outsiders>(R"({"arrival_ticks":9000,"cast":[],"Strength":"Brutal"})");
  ASSERT_TRUE(o) << o.error().to_string();
  EXPECT_EQ(*o, (Outsiders{9000, Strength::Scaled, {}, {}, 0}));

  for (const char* brutal : {R"("Brutal")", R"({"Brutal":null})", R"({"Brutal":{}})"}) {
    auto b = read_as<Outsiders>(std::string(R"({"arrival_ticks":1,"cast":[],"strength":)") + brutal + "}");
    ASSERT_TRUE(b) << brutal;
    EXPECT_EQ(b->strength, Strength::Brutal);
  }
  EXPECT_EQ(read_as<Outsiders>("[9000,\"Scaled\",[]]").value(), (Outsiders{9000}));
  EXPECT_EQ(read_as<Outsiders>("[1,\"Scaled\",[],[[]],3]")->walls, (std::vector<std::vector<Position>>{{}}));
  EXPECT_EQ(read_as<Outsiders>(R"({"arrival_ticks":4294967295,"cast":[]})")->arrival_ticks, 4294967295u);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"arrival_ticks":1})", "missing field `cast`"},
      {R"({"arrival_ticks":1,"cast":[],"strength":"brutal"})", "unknown variant `brutal`, expected `Scaled` or `Brutal`"},
      {R"({"arrival_ticks":1,"cast":[],"strength":{"Brutal":1}})", "invalid type: integer `1`, expected unit variant"},
      {R"({"arrival_ticks":1,"cast":[],"strength":null})", "invalid type: null, expected string or map"},
      {R"({"arrival_ticks":1,"cast":[],"walls":null})", "invalid type: null, expected a sequence"},
      {R"({"arrival_ticks":1,"cast":[],"wall_divisor":null})", "invalid type: null, expected i32"},
      {"[9000,[]]", "invalid type: sequence, expected string or map"},
      {"[9000,\"Scaled\",[],[],2,0]", "invalid length 6, expected 5 elements in sequence"},
      {R"({"arrival_ticks":4294967296,"cast":[]})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"arrival_ticks":-1,"cast":[]})", "invalid value: integer `-1`, expected u32"},
      {R"({"arrival_ticks":9000.0,"cast":[]})", "invalid type: floating point `9000.0`, expected u32"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_as<Outsiders>(c.text).error().to_string(), c.error);
  }
}

TEST(Outsiders, MembersAndWaysOfArrival) {
  auto m = read_as<Outsider>(R"({"name":"Atlantis","flag":"atlantis","how":{"Landings":[4,3]}})");
  ASSERT_TRUE(m) << m.error().to_string();
  EXPECT_EQ(*m, (Outsider{"Atlantis", "atlantis", 0, Entry::Landings{4, 3}, {}}));
  auto places = read_as<Outsider>(R"(["fr","fr",5,{"Drop":{"pods":3,"r":2,"ring":9}},[[3,4],[5,6]]])");
  ASSERT_TRUE(places) << places.error().to_string();
  EXPECT_EQ(places->places, (std::vector<Position>{{3, 4}, {5, 6}}));
  EXPECT_EQ(places->how, Entry(Entry::Drop{3, 2, 9}));

  auto how = [](const std::string& entry) {
    return read_as<Outsider>(R"({"name":"n","flag":"f","how":)" + entry + "}");
  };
  EXPECT_EQ(how(R"({"Door":{"rings":[],"divisor":1}})")->how, Entry(Entry::Door{{}, 1}));
  EXPECT_EQ(how(R"({"Door":[[[[0,0],[4,0],[0,4]]],2]})")->how, Entry(Entry::Door{{{{0, 0}, {4, 0}, {0, 4}}}, 2}));
  EXPECT_EQ(how(R"({"Island":{"at":[5,6],"r":-2,"seed":18446744073709551615,"divisor":4}})")->how,
            Entry(Entry::Island{{5, 6}, -2, 18446744073709551615ull, 4}));

  struct Case {
    std::string entry;
    const char* error;
  };
  const Case cases[] = {
      {R"("Door")", "invalid type: unit variant, expected struct variant"},
      {R"("Gate")", "unknown variant `Gate`, expected one of `Door`, `Island`, `Landings`, `Drop`"},
      {R"({"Door":null})", "invalid type: null, expected struct variant"},
      {R"({"Door":{"rings":[]}})", "missing field `divisor`"},
      {R"({"Door":[[]]})", "invalid length 1, expected struct variant Entry::Door with 2 elements"},
      {R"({"Door":[[],1,2]})", "invalid length 3, expected 2 elements in sequence"},
      {R"({"Door":{"rings":[],"divisor":1},"Drop":{"pods":1,"r":1,"ring":1}})",
       "invalid value: map, expected map with a single key"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"Island":{"at":[5,6,7],"r":1,"seed":1,"divisor":1}})", "invalid length 3, expected an array of length 2"},
      {R"({"Island":{"at":[5,6],"r":2147483648,"seed":1,"divisor":1}})",
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"door":{"rings":[],"divisor":1}})", "unknown variant `door`, expected one of `Door`, `Island`, `Landings`, `Drop`"},
      {"[]", "invalid type: sequence, expected string or map"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(how(c.entry).error().to_string(), c.error);
  }
  EXPECT_EQ(read_as<Outsider>(R"({"name":"n","flag":"f"})").error().to_string(), "missing field `how`");
  EXPECT_EQ(read_as<Outsider>(R"(["n","f",0])").error().to_string(),
            "invalid length 3, expected struct Outsider with 5 elements");

  struct Places {
    const char* text;
    const char* error;
  };
  const Places bad_places[] = {
      {"[[3,4,5]]", "invalid length 3, expected an array of length 2"},
      {"[[3]]", "invalid length 1, expected an array of length 2"},
      {"[3,4]", "invalid type: integer `3`, expected an array of length 2"},
      {"null", "invalid type: null, expected a sequence"},
  };
  for (auto& c : bad_places) {
    SCOPED_TRACE(c.text);
    auto r = read_as<Outsider>(std::string(R"({"name":"n","flag":"f","how":{"Landings":[1,1]},"places":)") + c.text +
                               "}");
    EXPECT_EQ(r.error().to_string(), c.error);
  }
}

TEST(Outsiders, Writing) {
  Outsiders o{9000};
  EXPECT_EQ(json::to_value(o).dump(), R"({"arrival_ticks":9000,"cast":[]})");
  o.strength = Strength::Brutal;
  o.cast = {Outsider{"Aliens", "aliens", 0, Entry::Landings{4, 3}, {}},
            Outsider{"Schweiz", "ch", 6000, Entry::Door{{{{0, 0}, {-4, 0}, {0, 4}}}, 2}, {{1, 2}}},
            Outsider{"Atlantis", "atlantis", 0, Entry::Island{{5, 6}, 7, 8, 1}, {}},
            Outsider{"Lunar Reich", "lunar", 1, Entry::Drop{5, 2, 9}, {}}};
  o.walls = {{{1, 1}, {2, 2}, {3, 1}}};
  o.wall_divisor = -1;
  EXPECT_EQ(json::to_value(o).dump(),
            R"({"arrival_ticks":9000,"cast":[)"
            R"({"after_ticks":0,"flag":"aliens","how":{"Landings":{"count":4,"r":3}},"name":"Aliens"},)"
            R"({"after_ticks":6000,"flag":"ch","how":{"Door":{"divisor":2,"rings":[[[0,0],[-4,0],[0,4]]]}},)"
            R"("name":"Schweiz","places":[[1,2]]},)"
            R"({"after_ticks":0,"flag":"atlantis","how":{"Island":{"at":[5,6],"divisor":1,"r":7,"seed":8}},)"
            R"("name":"Atlantis"},)"
            R"({"after_ticks":1,"flag":"lunar","how":{"Drop":{"pods":5,"r":2,"ring":9}},"name":"Lunar Reich"}],)"
            R"("strength":"Brutal","wall_divisor":-1,"walls":[[[1,1],[2,2],[3,1]]]})");
  EXPECT_EQ(json::from_value<Outsiders>(json::to_value(o)).value(), o);

  Settings s;
  s.outsiders = o;
  EXPECT_EQ(deserialize_settings(serialize_settings(s)).value(), s);
}

// ---------------------------------------------------------------- scenario records

TEST(Scenario, RecordsAreWrittenWithEveryKey) {
  Scenario sc = small_scenario();
  EXPECT_EQ(serialize_scenario(sc).dump(), serialize_settings(Settings{.scenario = sc}).find("scenario")->dump());
  sc.wild = {{{1, 2}, 3}};
  sc.picks = true;
  sc.tribe_names = {"North"};
  sc.locked = {UnitKind::Nuke};
  sc.human.at = Position{4, 5};
  sc.human.spawn_ring = Ring{{6, 7}, 8};
  sc.human.start = Start{2, -500, 100, {{UnitKind::City, {10, 20}, 1}}};
  sc.seats[0].color = 3;
  sc.seats[0].ai.asleep_until = Cond::Tick{600};
  sc.seats[0].enter_when = Cond::Never{};
  sc.beats = {Beat{"start", Cond::Tick{0}, std::nullopt, std::nullopt, {}}};
  EXPECT_EQ(serialize_scenario(sc).dump(),
            R"({"beats":[{"id":"start","max_fires":null,"repeat_every":null,"then":[],"when":{"Tick":0}}],)"
            R"("human":{"at":[4,5],"name":"You","spawn_ring":[[6,7],8],)"
            R"("start":{"gold":-500,"reach":2,"structures":[["City",[10,20],1]],"troops":100}},)"
            R"("locked":["Nuke"],"picks":true,"res":"Quarter",)"
            R"("seats":[{"ai":{"asleep_until":{"Tick":600},"peaceful_until":null},"at":[10,20],"color":3,)"
            R"("enter_when":"Never","kind":"Tribe","name":"Rome","start":{"gold":0,"reach":0,"structures":[],)"
            R"("troops":0}}],"tribe_names":["North"],"wild":[[[1,2],3]]})");
  EXPECT_EQ(read_scenario(serialize_scenario(sc)).value(), sc);
}

TEST(Scenario, ConditionsAndEffectsAreWritten) {
  struct Case {
    Cond cond;
    const char* text;
  };
  const Case conds[] = {
      {Cond::Tick{4294967295u}, R"({"Tick":4294967295})"},
      {Cond::LandPermille{SeatRef::Player{}, 500, false}, R"({"LandPermille":{"below":false,"pm":500,"seat":"Player"}})"},
      {Cond::Owns{SeatRef::Seat{2}, {-3, 4}}, R"({"Owns":{"at":[-3,4],"seat":{"Seat":2}}})"},
      {Cond::RegionPermille{SeatRef::Player{}, {1, 2}, 0, 1000},
       R"({"RegionPermille":{"at":[1,2],"pm":1000,"radius":0,"seat":"Player"}})"},
      {Cond::Built{SeatRef::Player{}, UnitKind::City, 2, 0},
       R"({"Built":{"count":2,"kind":"City","min_level":0,"seat":"Player"}})"},
      {Cond::Gold{SeatRef::Seat{0}, -5}, R"({"Gold":{"at_least":-5,"seat":{"Seat":0}}})"},
      {Cond::Researched{SeatRef::Player{}, std::nullopt}, R"({"Researched":{"seat":"Player","tech":null}})"},
      {Cond::Researched{SeatRef::Player{}, TechId::Mirv}, R"({"Researched":{"seat":"Player","tech":"Mirv"}})"},
      {Cond::Alive{SeatRef::Seat{1}}, R"({"Alive":{"Seat":1}})"},
      {Cond::Dead{SeatRef::Player{}}, R"({"Dead":"Player"})"},
      {Cond::AtWar{SeatRef::Player{}, SeatRef::Seat{1}}, R"({"AtWar":["Player",{"Seat":1}]})"},
      {Cond::Allied{SeatRef::Seat{0}, SeatRef::Player{}}, R"({"Allied":[{"Seat":0},"Player"]})"},
      {Cond::Fired{"intro"}, R"({"Fired":"intro"})"},
      {Cond::Any{}, R"({"Any":[]})"},
      {Cond::Not{Cond::All{{Cond::Tick{10}, Cond::Alive{SeatRef::Player{}}}}},
       R"({"Not":{"All":[{"Tick":10},{"Alive":"Player"}]}})"},
      {Cond::Never{}, R"("Never")"},
  };
  for (auto& c : conds) EXPECT_EQ(serialize_cond(c.cond).dump(), c.text);

  struct EffectCase {
    Effect effect;
    const char* text;
  };
  const EffectCase effects[] = {
      {Effect::Gold{SeatRef::Player{}, 250000}, R"({"Gold":{"amount":250000,"seat":"Player"}})"},
      {Effect::Troops{SeatRef::Seat{3}, -10}, R"({"Troops":{"amount":-10,"seat":{"Seat":3}}})"},
      {Effect::Act{SeatRef::Player{}, Action::Spawn{0}, std::nullopt},
       R"({"Act":{"action":{"Spawn":{"tile":0}},"at":null,"seat":"Player"}})"},
      {Effect::Act{SeatRef::Seat{1}, Action::StartNow{}, Spot::Home{SeatRef::Player{}}},
       R"({"Act":{"action":"StartNow","at":{"Home":"Player"},"seat":{"Seat":1}}})"},
      {Effect::Act{SeatRef::Player{}, Action::Attack{5}, Spot::Tile{{7, 8}}},
       R"({"Act":{"action":{"Attack":{"tile":5}},"at":{"Tile":[7,8]},"seat":"Player"}})"},
      {Effect::AllyPair{SeatRef::Player{}, SeatRef::Seat{0}}, R"({"AllyPair":["Player",{"Seat":0}]})"},
      {Effect::Break{SeatRef::Seat{0}, SeatRef::Player{}}, R"({"Break":[{"Seat":0},"Player"]})"},
      {Effect::Wake{SeatRef::Seat{2}}, R"({"Wake":{"Seat":2}})"},
      {Effect::Calm{SeatRef::Seat{2}}, R"({"Calm":{"Seat":2}})"},
      {Effect::Enter{SeatRef::Player{}}, R"({"Enter":"Player"})"},
      {Effect::Lock{UnitKind::Nuke}, R"({"Lock":"Nuke"})"},
      {Effect::Unlock{UnitKind::City}, R"({"Unlock":"City"})"},
      {Effect::Grant{SeatRef::Player{}, UnitKind::Port, {1, 2}, 0},
       R"({"Grant":{"at":[1,2],"kind":"Port","level":0,"seat":"Player"}})"},
      {Effect::Tell{}, R"("Tell")"},
  };
  for (auto& c : effects) EXPECT_EQ(serialize_effect(c.effect).dump(), c.text);

  Beat b{"again", Cond::Never{}, 10, 3, {Effect::Tell{}, Effect::Lock{UnitKind::Fighter}}};
  EXPECT_EQ(serialize_beat(b).dump(),
            R"({"id":"again","max_fires":3,"repeat_every":10,"then":["Tell",{"Lock":"Fighter"}],"when":"Never"})");
}

TEST(Scenario, CopiesAreDeep) {
  Settings s;
  s.scenario = small_scenario();
  s.scenario->seats[0].enter_when = Cond::Not{Cond::Fired{"a"}};
  Settings copy = s;
  EXPECT_EQ(copy, s);
  auto& inner = std::get<Cond::Not>(copy.scenario->seats[0].enter_when->value).cond;
  std::get<Cond::Fired>(inner->value).id = "b";
  EXPECT_NE(copy, s);
  EXPECT_EQ(std::get<Cond::Fired>(std::get<Cond::Not>(s.scenario->seats[0].enter_when->value).cond->value).id, "a");
}

TEST(Scenario, StartSeatAndStructureReaders) {
  EXPECT_EQ(read_as<Start>("{}").value(), Start{});
  EXPECT_EQ(read_as<Start>("[5]").value(), (Start{5, 0, 0, {}}));
  EXPECT_EQ(read_as<Start>(R"({"reach":1,"colour":"red","gold":-3})").value(), (Start{1, -3, 0, {}}));
  EXPECT_EQ(read_as<Start>(R"({"structures":[["City",[10,20],1],[{"Port":null},[0,0],255]]})")->structures,
            (std::vector<StructureEntry>{{UnitKind::City, {10, 20}, 1}, {UnitKind::Port, {0, 0}, 255}}));
  struct Case {
    const char* text;
    const char* error;
  };
  const Case starts[] = {
      {"[1,2,3,[],4]", "invalid length 5, expected 4 elements in sequence"},
      {R"({"reach":1,"reach":1})", "duplicate field `reach`"},
      {R"({"gold":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"reach":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"structures":[["City",[10,20],1.0]]})", "invalid type: floating point `1.0`, expected u8"},
      {R"({"structures":[["City",[10,20]]]})", "invalid length 2, expected a tuple of size 3"},
      {R"({"structures":null})", "invalid type: null, expected a sequence"},
      {"null", "invalid type: null, expected struct Start"},
  };
  for (auto& c : starts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_as<Start>(c.text).error().to_string(), c.error);
  }

  EXPECT_EQ(read_seat_ref(json::parse_buffered(R"({"Seat":7})").value()).value(), SeatRef(SeatRef::Seat{7}));
  for (const char* player : {R"("Player")", R"({"Player":null})", R"({"Player":{}})"})
    EXPECT_EQ(read_seat_ref(json::parse_buffered(player).value()).value(), SeatRef(SeatRef::Player{})) << player;
  const Case seats[] = {
      {R"("Seat")", "invalid type: unit variant, expected newtype variant"},
      {R"({"Seat":null})", "invalid type: null, expected u16"},
      {R"({"Seat":65536})", "invalid value: integer `65536`, expected u16"},
      {R"({"Player":0})", "invalid type: integer `0`, expected unit variant"},
      {R"("player")", "unknown variant `player`, expected `Player` or `Seat`"},
  };
  for (auto& c : seats) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_seat_ref(json::parse_buffered(c.text).value()).error().to_string(), c.error);
  }

  EXPECT_EQ(read_as<SeatKind>(R"({"Tribe":null})").value(), SeatKind::Tribe);
  EXPECT_EQ(read_as<SeatKind>(R"("tribe")").error().to_string(), "unknown variant `tribe`, expected `Nation` or `Tribe`");
}

}  // namespace
}  // namespace wq::sim
