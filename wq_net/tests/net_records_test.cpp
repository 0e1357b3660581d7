// The server's records, one table per record: what each field takes, which may
// be left out, the short and long array forms, and the two helpers over them.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "wq_net/wire/server_codec.h"
#include "wq_net/wire/server_msg.h"

namespace {

using namespace wq;
using namespace wq::net;

struct RecordCase {
  std::string text;
  std::string want;  // the debug form, or "error: " and the reader's text
};

void check(std::span<const RecordCase> cases) {
  for (const auto& c : cases) {
    wq::net::TurnCursor cursor;
    auto r = wq::net::decode_server_text(cursor, c.text);
    EXPECT_EQ(r ? server_msg_debug(*r) : "error: " + r.error().message(), c.want) << c.text;
  }
}

constexpr const char* LIMITS = R"({"max_members":16,"name_chars":24,"lobby_name_chars":32,"password_bytes":64,"chat_chars":200,"settings_bytes":65536})";
constexpr const char* LIMITS_DEBUG =
    "ServerLimits { max_members: 16, name_chars: 24, lobby_name_chars: 32, password_bytes: 64, chat_chars: 200, "
    "settings_bytes: 65536 }";

std::string hello(std::string_view rest) {
  return std::string(R"({"type":"hello","protocol":4,"turn_ms":100,"limits":)") + LIMITS + std::string(rest) + "}";
}
std::string hello_debug(std::string_view lobby, std::string_view features, std::string_view relay) {
  return fmt::format("Hello(ServerHello {{ protocol: 4, turn_ms: 100, limits: {}, lobby: {}, features: {}, relay: {} }})",
                     LIMITS_DEBUG, lobby, features, relay);
}

TEST(ServerRecords, Enumerations) {
  const RecordCase cases[] = {
      {R"(["net",[[1,0,"poor"]]])", "Net(ServerNet { links: [(1, 0, Poor)] })"},
      {R"(["net",[[1,0,{"poor":null}]]])", "Net(ServerNet { links: [(1, 0, Poor)] })"},
      {R"(["net",[[1,0,{"poor":{}}]]])", "Net(ServerNet { links: [(1, 0, Poor)] })"},
      {R"(["net",[[1,0,"Poor"]]])",
       "error: unknown variant `Poor`, expected one of `good`, `fair`, `poor`, `away`"},
      {R"(["net",[[1,0,{}]]])", "error: invalid value: map, expected map with a single key"},
      {R"(["net",[[1,0,{"poor":null,"good":null}]]])", "error: invalid value: map, expected map with a single key"},
      {R"(["net",[[1,0,{"poor":1}]]])", "error: invalid type: integer `1`, expected unit"},
      {R"(["net",[[1,0,{"nope":1}]]])",
       "error: unknown variant `nope`, expected one of `good`, `fair`, `poor`, `away`"},
      {R"(["net",[[1,0,2]]])", "error: invalid type: integer `2`, expected string or map"},
      {R"(["lobbies",[[1,"a","b",1,2,"world","starting",false,true]]])",
       "error: unknown variant `starting`, expected `waiting` or `playing`"},
  };
  check(cases);
}

TEST(ServerRecords, HelloLimitsErrorPingAndNet) {
  const RecordCase cases[] = {
      {hello(""), hello_debug("None", "[]", "\"\"")},
      {hello(R"(,"lobby":null)"), hello_debug("None", "[]", "\"\"")},
      {hello(R"(,"lobby":7,"features":["board"],"relay":"1.0.9")"), hello_debug("Some(7)", "[\"board\"]", "\"1.0.9\"")},
      {hello(R"(,"lobby":18446744073709551615)"), hello_debug("Some(18446744073709551615)", "[]", "\"\"")},
      {hello(R"(,"features":["board",5])"), "error: invalid type: integer `5`, expected a string"},
      {hello(R"(,"features":[])"), hello_debug("None", "[]", "\"\"")},
      {R"(["hello",4,100,[16,24,32,64,200,65536],7,[],"1.0.9"])", hello_debug("Some(7)", "[]", "\"1.0.9\"")},
      {R"(["hello",4,100,[16,24,32,64,200,65536],null])", hello_debug("None", "[]", "\"\"")},
      {R"(["hello",4,100,[16,24,32,64,200,65536],null,["x"]])", hello_debug("None", "[\"x\"]", "\"\"")},
      {R"(["hello",4,100,[16,24,32,64,200,65536]])",
       "error: invalid length 3, expected struct ServerHello with 6 elements"},
      {R"(["hello",4,100,[16,24,32,64,200,65536],null,[],"",0])",
       "error: invalid length 7, expected 6 elements in sequence"},
      {R"(["hello",4,100,[16,24,32,64,200,70000],null])",
       "Hello(ServerHello { protocol: 4, turn_ms: 100, limits: ServerLimits { max_members: 16, name_chars: 24, "
       "lobby_name_chars: 32, password_bytes: 64, chat_chars: 200, settings_bytes: 70000 }, lobby: None, "
       "features: [], relay: \"\" })"},
      {R"(["hello",4,100,[16,24,32,64,70000,1],null])", "error: invalid value: integer `70000`, expected u16"},
      {R"(["hello",4,100,[16,24,32,64,200],null])",
       "error: invalid length 5, expected struct ServerLimits with 6 elements"},
      {R"({"type":"refused","code":"lobby.full","message":"full"})",
       R"(Refused(ServerError { code: "lobby.full", message: "full", version: "" }))"},
      {R"(["error","hello.old_version","update"])",
       R"(Error(ServerError { code: "hello.old_version", message: "update", version: "" }))"},
      {R"({"type":"error","code":"lobby.full"})", "error: missing field `message`"},
      {R"(["error","lobby.full"])", "error: invalid length 1, expected struct ServerError with 3 elements"},
      {R"({"type":"ping","nonce":18446744073709551615})", "Ping(Ping { nonce: 18446744073709551615 })"},
      {R"(["pong",1,2])", "error: invalid length 2, expected 1 element in sequence"},
      {R"(["ping"])", "error: invalid length 0, expected struct Ping with 1 element"},
      {R"({"type":"pong","nonce":1.0})", "error: invalid type: floating point `1.0`, expected u64"},
      {R"(["refused","lobby.other_build","other","1.0.12","x"])",
       "error: invalid length 4, expected 3 elements in sequence"},
      {R"({"type":"net"})", "error: missing field `links`"},
      {R"({"type":"net","links":[[70000,0,"good"]]})", "error: invalid value: integer `70000`, expected u16"},
      {R"({"type":"net","links":[[3,0,"away"],[1,65535,"fair"]]})", "Net(ServerNet { links: [(3, 0, Away), (1, 65535, Fair)] })"},
      {R"({"type":"net","links":[[3,0]]})", "error: invalid length 2, expected a tuple of size 3"},
      {R"({"type":"net","links":[[3,0,"good",1]]})", "error: invalid length 4, expected 3 elements in sequence"},
      {R"({"type":"net","links":[{"player":3,"rtt":0,"quality":"good"}]})",
       "error: invalid type: map, expected a tuple of size 3"},
  };
  check(cases);
}

TEST(ServerRecords, KnownFeaturesInTheClientsOrder) {
  wq::net::ServerHello h;
  h.features = {"board", "lobby_mode", "something_new"};
  EXPECT_EQ(known_features(h), (std::vector<std::string_view>{"lobby_mode", "board"}));
  EXPECT_TRUE(known_features(ServerHello{}).empty());
}

TEST(ServerRecords, TurnStream) {
  const RecordCase cases[] = {
      {R"({"type":"turn","number":5,"actions":[]})", "Turn(Turn { number: 5, actions: [] })"},
      {R"({"type":"turn","number":5})", "error: missing field `actions`"},
      // An action of any JSON value reads; whether it is an order is found when it is applied.
      {R"({"type":"turn","number":5,"actions":[{"player":1,"action":null},{"player":2,"action":3},)"
       R"({"player":3,"action":{"Spawn":{"tile":1},"Boat":{"tile":2}}}]})",
       R"(Turn(Turn { number: 5, actions: [StampedAction { player: 1, action: null }, StampedAction { player: 2, action: 3 }, )"
       R"(StampedAction { player: 3, action: {"Boat":{"tile":2},"Spawn":{"tile":1}} }] }))"},
      {R"(["turn",5,[[2,"AutoExpand"]]])", R"(Turn(Turn { number: 5, actions: [StampedAction { player: 2, action: "AutoExpand" }] }))"},
      {R"(["turn",5,[[2]]])", "error: invalid length 1, expected struct StampedAction with 2 elements"},
      {R"({"type":"turn","number":5,"actions":[{"player":70000,"action":null}]})",
       "error: invalid value: integer `70000`, expected u16"},
      {R"({"type":"turn","number":5,"actions":[{"player":1}]})", "error: missing field `action`"},
      {R"({"type":"turn_range","first":10,"last":14,"turns":[],"snapshot_wanted":false})",
       "TurnRange(ServerTurnRange { first: 10, last: 14, turns: [], snapshot: None, snapshot_wanted: false })"},
      {R"({"type":"turn_range","first":10,"last":14,"turns":[],"snapshot":null,"snapshot_wanted":true})",
       "TurnRange(ServerTurnRange { first: 10, last: 14, turns: [], snapshot: None, snapshot_wanted: true })"},
      {R"({"type":"turn_range","first":10,"last":14,"turns":[]})", "error: missing field `snapshot_wanted`"},
      {R"(["turn_range",10,14,[],null])", "error: invalid length 4, expected struct ServerTurnRange with 5 elements"},
      {R"(["turn_range",1,2,[],[1,"zstd",[0,255]],false])",
       R"(TurnRange(ServerTurnRange { first: 1, last: 2, turns: [], snapshot: Some(StateSnapshot { turn: 1, encoding: "zstd", data: [0, 255] }), snapshot_wanted: false }))"},
      {R"(["turn_range",1,2,[],[1,"zstd","AAE="],false])", "error: invalid type: string \"AAE=\", expected a sequence"},
      {R"(["turn_range",1,2,[],[1,"zstd",[256]],false])", "error: invalid value: integer `256`, expected u8"},
      {R"(["turn_range",1,2,[],{"turn":1,"data":[]},false])", "error: missing field `encoding`"},
      {R"({"type":"desync","turn":40,"majority_hash":null,"minority":[3],"agreeing":2,"voters":3})",
       "Desync(ServerDesync { turn: 40, majority_hash: None, minority: [3], agreeing: 2, voters: 3 })"},
      {R"({"type":"desync","turn":40,"minority":[],"agreeing":2,"voters":2})",
       "Desync(ServerDesync { turn: 40, majority_hash: None, minority: [], agreeing: 2, voters: 2 })"},
      {R"(["desync",40,18446744073709551615,[3],2,3])",
       "Desync(ServerDesync { turn: 40, majority_hash: Some(18446744073709551615), minority: [3], agreeing: 2, voters: 3 })"},
      {R"(["desync",40,[3],2,3])", "error: invalid type: sequence, expected u64"},
      {R"(["desync",40,null,[65536],2,3])", "error: invalid value: integer `65536`, expected u16"},
      {R"({"type":"end","reason":"end.shutdown","turn":300})", R"(End(ServerEnd { reason: "end.shutdown", turn: 300 }))"},
      {R"({"type":"end","turn":300})", "error: missing field `reason`"},
  };
  check(cases);
}

TEST(ServerRecords, Lobbies) {
  const std::string nine = R"("id":3,"name":"Friday","host":"Ada","players":2,"max_players":8,"map":"europe","status":"waiting","locked":false,"same_build":true)";
  const std::string nine_debug =
      R"(LobbyInfo { id: 3, name: "Friday", host: "Ada", players: 2, max_players: 8, map: "europe", status: Waiting, locked: false, same_build: true, )";
  const std::string defaults = R"(version: "", mode: "", teams: 0, vs_ai: false })";
  auto info = [&](std::string_view more) { return R"({"type":"lobbies","lobbies":[{)" + nine + std::string(more) + "}]}"; };
  auto info_debug = [&](std::string_view tail) { return "Lobbies(ServerLobbies { lobbies: [" + nine_debug + std::string(tail) + "] })"; };
  const std::string array9 = R"(3,"Friday","Ada",2,8,"europe","waiting",false,true)";
  const RecordCase cases[] = {
      {info(""), info_debug(defaults)},
      {R"(["lobbies",[[)" + array9 + "]]]", info_debug(defaults)},
      {R"(["lobbies",[[)" + array9 + R"(,"1.0.14","flag"]]])", info_debug(R"(version: "1.0.14", mode: "flag", teams: 0, vs_ai: false })")},
      {R"(["lobbies",[[3,"Friday","Ada",2,8,"europe","waiting",false]]])",
       "error: invalid length 8, expected struct LobbyInfo with 13 elements"},
      {R"(["lobbies",[[)" + array9 + R"(,"","",0,false,1]]])", "error: invalid length 14, expected 13 elements in sequence"},
      {info(R"(,"version":null)"), "error: invalid type: null, expected a string"},
      {info(R"(,"teams":255,"vs_ai":true)"), info_debug(R"(version: "", mode: "", teams: 255, vs_ai: true })")},
      {info(R"(,"teams":256)"), "error: invalid value: integer `256`, expected u8"},
      {R"({"type":"lobbies","lobbies":[{"id":18446744073709551615,"name":"","host":"","players":65535,"max_players":0,"map":"","status":"playing","locked":true,"same_build":false}]})",
       R"(Lobbies(ServerLobbies { lobbies: [LobbyInfo { id: 18446744073709551615, name: "", host: "", players: 65535, max_players: 0, map: "", status: Playing, locked: true, same_build: false, )" + defaults + "] })"},
      {R"({"type":"lobbies","lobbies":[{"id":1,"name":"","host":"","players":65536,"max_players":0,"map":"","status":"playing","locked":true,"same_build":false}]})",
       "error: invalid value: integer `65536`, expected u16"},
      {R"({"type":"lobbies","lobbies":[{"id":1,"name":"","host":"","players":-1,"max_players":0,"map":"","status":"playing","locked":true,"same_build":false}]})",
       "error: invalid value: integer `-1`, expected u16"},
      {R"({"type":"lobbies","lobbies":[{"id":1,"name":"","host":"","players":1,"max_players":0,"map":"","status":"Playing","locked":true,"same_build":false}]})",
       "error: unknown variant `Playing`, expected `waiting` or `playing`"},
      {R"({"type":"lobbies","lobbies":[]})", "Lobbies(ServerLobbies { lobbies: [] })"},
      {R"({"type":"lobbies"})", "error: missing field `lobbies`"},
  };
  check(cases);
}

TEST(ServerRecords, LobbyLeftAndChat) {
  const std::string head = R"("type":"lobby","id":9,"code":"QX7P","name":"Fri","public":false,"locked":true,"max_players":4,"status":"waiting","host":1,"you":1)";
  const std::string head_debug =
      R"(Lobby(LobbyState { id: 9, code: "QX7P", name: "Fri", public: false, locked: true, max_players: 4, status: Waiting, host: 1, you: 1, )";
  const RecordCase cases[] = {
      {"{" + head + R"(,"members":[],"settings":{"map":"world","extra":null}})",
       head_debug + R"(members: [], settings: LobbySettings { map: "world", extra: null } }))"},
      // The extra object is held with its keys in byte order; any value is read.
      {"{" + head + R"(,"members":[[1,"Ada",false]],"settings":{"map":"world","extra":{"mode":"flag","bots":4}}})",
       head_debug + R"(members: [LobbyMember { id: 1, name: "Ada", away: false }], settings: LobbySettings { map: "world", extra: {"bots":4,"mode":"flag"} } }))"},
      {"{" + head + R"(,"members":[],"settings":["world","classic"]})",
       head_debug + R"(members: [], settings: LobbySettings { map: "world", extra: "classic" } }))"},
      {"{" + head + R"(,"members":[],"settings":{"map":"world","extra":7}})",
       head_debug + R"(members: [], settings: LobbySettings { map: "world", extra: 7 } }))"},
      {"{" + head + R"(,"members":[]})", "error: missing field `settings`"},
      {"{" + head + R"(,"settings":{"map":"world","extra":null}})", "error: missing field `members`"},
      {"{" + head + R"(,"members":[],"settings":{"map":"world"}})", "error: missing field `extra`"},
      {"{" + head + R"(,"members":[[1,"Ada"]],"settings":{"map":"world","extra":null}})",
       "error: invalid length 2, expected struct LobbyMember with 3 elements"},
      {R"(["lobby",9,"QX7P","Fri",false,true,4,"waiting",1,1,[]])",
       "error: invalid length 10, expected struct LobbyState with 11 elements"},
      {R"({"type":"left","reason":"seat.forfeited"})", R"(Left(ServerLeft { reason: "seat.forfeited" }))"},
      {R"({"type":"left","reason":null})", "error: invalid type: null, expected a string"},
      {R"(["chat",2,"Bo","hi"])", R"(Chat(ServerChat { from: 2, name: "Bo", text: "hi" }))"},
      {R"(["chat",2,"Bo"])", "error: invalid length 2, expected struct ServerChat with 3 elements"},
  };
  check(cases);
}

TEST(ServerRecords, WelcomeAndStart) {
  auto welcome = [](std::string_view settings, std::string_view players = R"([{"player":1,"name":"Ada"}])") {
    return fmt::format(R"({{"type":"welcome","player":1,"settings":{},"players":{},"turn":57}})", settings, players);
  };
  const std::string tail = R"(players: [PlayerSlot { player: 1, name: "Ada" }], turn: 57 }))";
  const RecordCase cases[] = {
      {welcome(R"({"map":"world","seed":18446744073709551615,"turn_ms":100,"extra":null})"),
       R"(Welcome(ServerWelcome { player: 1, settings: MatchSettings { map: "world", seed: 18446744073709551615, turn_ms: 100, extra: null }, )" + tail},
      {welcome(R"(["world",5,50,{"z":1,"a":2}])"),
       R"(Welcome(ServerWelcome { player: 1, settings: MatchSettings { map: "world", seed: 5, turn_ms: 50, extra: {"a":2,"z":1} }, )" + tail},
      {welcome(R"(["world",5,50])"), "error: invalid length 3, expected struct MatchSettings with 4 elements"},
      {welcome(R"({"map":"world","seed":5,"turn_ms":4294967296,"extra":null})"),
       "error: invalid value: integer `4294967296`, expected u32"},
      {welcome(R"({"map":"world","seed":-5,"turn_ms":100,"extra":null})"), "error: invalid value: integer `-5`, expected u64"},
      {welcome(R"({"map":"world","seed":5,"turn_ms":100,"extra":null})", R"([[1,"Ada"],[0,""]])"),
       R"(Welcome(ServerWelcome { player: 1, settings: MatchSettings { map: "world", seed: 5, turn_ms: 100, extra: null }, )"
       R"(players: [PlayerSlot { player: 1, name: "Ada" }, PlayerSlot { player: 0, name: "" }], turn: 57 }))"},
      {welcome(R"({"map":"world","seed":5,"turn_ms":100,"extra":null})", R"([[1]])"),
       "error: invalid length 1, expected struct PlayerSlot with 2 elements"},
      {R"(["welcome",1,["world",5,100,null],[]])", "error: invalid length 3, expected struct ServerWelcome with 4 elements"},
      {R"({"type":"start","players":[]})", "Start(ServerStart { players: [] })"},
      {R"(["start",[[3,"Cy"]]])", R"(Start(ServerStart { players: [PlayerSlot { player: 3, name: "Cy" }] }))"},
      {R"(["start"])", "error: invalid length 0, expected struct ServerStart with 1 element"},
  };
  check(cases);
}

TEST(ServerRecords, Board) {
  const RecordCase cases[] = {
      {R"({"type":"board","rows":[],"names":0})", "Board(ServerBoard { rows: [], you: None, names: 0 })"},
      {R"({"type":"board","rows":[{"rank":1,"name":"Ada","wins":3,"games":5}],"you":null,"names":7})",
       R"(Board(ServerBoard { rows: [BoardRow { rank: 1, name: "Ada", wins: 3, games: 5 }], you: None, names: 7 }))"},
      {R"({"type":"board","rows":[[65535,"",4294967295,0]],"you":{"rank":9,"name":"Me","wins":0,"games":1,"elo":1500},"names":1})",
       R"(Board(ServerBoard { rows: [BoardRow { rank: 65535, name: "", wins: 4294967295, games: 0 }], you: Some(BoardRow { rank: 9, name: "Me", wins: 0, games: 1 }), names: 1 }))"},
      {R"({"type":"board","rows":[[65536,"",1,1]],"names":1})", "error: invalid value: integer `65536`, expected u16"},
      {R"({"type":"board","rows":[[1,"",1]],"names":1})", "error: invalid length 3, expected struct BoardRow with 4 elements"},
      {R"(["board",[],null,0])", "Board(ServerBoard { rows: [], you: None, names: 0 })"},
      {R"(["board",[]])", "error: invalid length 2, expected struct ServerBoard with 3 elements"},
      {R"(["board",[],null,0,0])", "error: invalid length 4, expected 3 elements in sequence"},
      {R"({"type":"board","rows":[]})", "error: missing field `names`"},
      {R"({"type":"board","rows":[],"names":-1})", "error: invalid value: integer `-1`, expected u32"},
      {R"({"type":"board","rows":[],"names":1.5})", "error: invalid type: floating point `1.5`, expected u32"},
      {R"({"type":"board","rows":[{"rank":1,"name":"A","wins":1}],"names":1})", "error: missing field `games`"},
  };
  check(cases);
}

// Each record's own reader, called on the value of its message or field: the
// same record as the envelope reads, and the same refusals in its own words.
TEST(ServerRecords, EachReaderTakesItsValueAlone) {
  struct ReaderCase {
    std::function<std::string(json::Value&&)> reader;
    std::string value;
    std::string want;  // the record's debug form, or "error: " and the reader's text
  };
  const auto as = [](auto read) {
    return [read](json::Value&& v) {
      auto r = read(std::move(v));
      return r ? std::string("ok") : "error: " + r.error().message;
    };
  };
  const ReaderCase cases[] = {
      {as(read_turn), R"([5,[]])", "ok"},
      {as(read_turn), R"([5])", "error: invalid length 1, expected struct Turn with 2 elements"},
      {as(read_stamped_action), R"([2])", "error: invalid length 1, expected struct StampedAction with 2 elements"},
      {as(read_server_turn_range), R"([10,14,[],null])",
       "error: invalid length 4, expected struct ServerTurnRange with 5 elements"},
      {as(read_state_snapshot), R"([1,"zstd"])", "error: invalid length 2, expected struct StateSnapshot with 3 elements"},
      {as(read_server_desync), R"([1,null,[],2])", "error: invalid length 4, expected struct ServerDesync with 5 elements"},
      {as(read_server_end), R"(["won"])", "error: invalid length 1, expected struct ServerEnd with 2 elements"},
      {as(read_server_lobbies), R"([])", "error: invalid length 0, expected struct ServerLobbies with 1 element"},
      {as(read_lobby_info), R"([1,"a","b",1,2,"world","waiting",false,true])", "ok"},
      {as(read_lobby_info), R"([1,"a","b",1,2,"world","waiting",false])",
       "error: invalid length 8, expected struct LobbyInfo with 13 elements"},
      {as(read_lobby_member), R"([2,"Bo"])", "error: invalid length 2, expected struct LobbyMember with 3 elements"},
      {as(read_lobby_settings), R"({"map":"world","extra":{"z":1}})", "ok"},
      {as(read_lobby_settings), R"(["world"])", "error: invalid length 1, expected struct LobbySettings with 2 elements"},
      {as(read_server_left), R"([])", "error: invalid length 0, expected struct ServerLeft with 1 element"},
      {as(read_server_chat), R"([2,"Bo"])", "error: invalid length 2, expected struct ServerChat with 3 elements"},
      {as(read_match_settings), R"(["world",5,50])", "error: invalid length 3, expected struct MatchSettings with 4 elements"},
      {as(read_player_slot), R"({"player":3,"name":"Cy"})", "ok"},
      {as(read_player_slot), R"([3])", "error: invalid length 1, expected struct PlayerSlot with 2 elements"},
      {as(read_server_welcome), R"([1,["world",5,100,null],[]])",
       "error: invalid length 3, expected struct ServerWelcome with 4 elements"},
      {as(read_server_start), R"([[[3,"Cy"]]])", "ok"},
      {as(read_server_start), R"(7)", "error: invalid type: integer `7`, expected struct ServerStart"},
  };
  for (const ReaderCase& c : cases) {
    auto v = json::parse_buffered(c.value);
    ASSERT_TRUE(v) << c.value;
    EXPECT_EQ(c.reader(std::move(*v)), c.want) << c.value;
  }
  // A nested record goes through its own reader: the welcome's settings keep
  // `extra` as a tree, as the settings' reader makes it.
  auto welcome = json::parse_buffered(R"([1,["world",5,100,{"z":1,"a":2}],[[1,"Ada"]],57])");
  ASSERT_TRUE(welcome);
  const auto read = read_server_welcome(std::move(*welcome));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->settings, *read_match_settings(std::move(*json::parse_buffered(R"(["world",5,100,{"a":2,"z":1}])"))));
}

TEST(TurnRangeWalk, GivesEveryTurnOfTheSpan) {
  auto turn = [](u32 n, u16 player) { return wq::net::Turn{n, {{player, json::Value("AutoExpand")}}}; };
  // The numbers of the walk, with a * for those that carry the listed actions.
  auto walk = [](const wq::net::ServerTurnRange& r) {
    std::string out;
    wq::net::TurnRangeWalk w = wq::net::expand_turn_range(r);
    while (auto t = w.next()) out += std::to_string(t->number) + (t->actions.empty() ? " " : "* ");
    return out;
  };
  struct Span {
    u32 first, last;
    std::vector<wq::net::Turn> listed;
    const char* want;
  };
  const Span cases[] = {
      {10, 14, {turn(11, 1), turn(13, 2)}, "10 11* 12 13* 14 "},
      // 13 is next in line while 11 goes by; after it no 11 comes again.
      {10, 14, {turn(13, 1), turn(11, 2)}, "10 11 12 13* 14 "},
      // 5 never comes, and stays next in line.
      {10, 14, {turn(5, 1), turn(12, 2)}, "10 11 12 13 14 "},
      {10, 14, {turn(12, 1), turn(12, 2)}, "10 11 12* 13 14 "},
      {10, 14, {turn(20, 1)}, "10 11 12 13 14 "},
      {14, 10, {turn(12, 1)}, ""},
      {7, 7, {turn(7, 1)}, "7* "},
  };
  for (const auto& c : cases) {
    wq::net::ServerTurnRange r{c.first, c.last, c.listed, std::nullopt, false};
    EXPECT_EQ(walk(r), c.want) << c.first << ".." << c.last;
    // The listed turn is a copy: the range is left as it was.
    EXPECT_EQ(r.turns, c.listed);
  }
}

TEST(TurnRangeWalk, FullWidthSpanIsWalkedLazily) {
  wq::net::ServerTurnRange r{
      0,
      4294967295u,
      {wq::net::Turn{5, {{1, json::Value(1)}}}, wq::net::Turn{4294967295u, {{2, json::Value(2)}}}},
      {},
      false};
  wq::net::TurnRangeWalk w(r);
  EXPECT_EQ(w.remaining(), 4294967296ull);
  for (u32 n = 0; n < 6; ++n) EXPECT_EQ(w.next()->actions.empty(), n != 5) << n;
  // Past the window a lockstep keeps, without making the turns in between.
  w.skip_to(4294967290u);
  EXPECT_EQ(w.remaining(), 6u);
  std::vector<u32> numbers;
  while (auto t = w.next()) {
    numbers.push_back(t->number);
    if (t->number == 4294967295u) {
      EXPECT_EQ(t->actions.size(), 1u);
    }
  }
  EXPECT_EQ(numbers, (std::vector<u32>{4294967290u, 4294967291u, 4294967292u, 4294967293u, 4294967294u, 4294967295u}));
  EXPECT_FALSE(w.next());
}

TEST(TurnRangeWalk, SkipUsesTheListedTurnsItPasses) {
  // Skipping over 12 uses it up, so 11 after it can never match, as in a full walk.
  wq::net::ServerTurnRange r{
      10,
      20,
      {wq::net::Turn{12, {}}, wq::net::Turn{11, {{1, json::Value(1)}}}, wq::net::Turn{15, {{2, json::Value(2)}}}},
      {},
      false};
  wq::net::TurnRangeWalk w(r);
  w.skip_to(14);
  std::vector<std::pair<u32, usize>> got;
  while (auto t = w.next()) got.emplace_back(t->number, t->actions.size());
  // 11 is stuck next in line behind the used 12: 15 never carries its actions.
  EXPECT_EQ(got.front(), (std::pair<u32, usize>{14, 0}));
  EXPECT_EQ(got.size(), 7u);
  for (auto& [n, size] : got) EXPECT_EQ(size, 0u) << n;
  // Skipping backwards, or within the passed turns, changes nothing.
  wq::net::TurnRangeWalk back(r);
  back.skip_to(5);
  EXPECT_EQ(back.remaining(), 11u);
  back.skip_to(30);
  EXPECT_EQ(back.remaining(), 0u);
}

TEST(ServerProtocol, ReadsTheNumberAfterTheExactPrefix) {
  struct Text {
    const char* text;
    std::optional<u16> want;
  };
  const Text cases[] = {
      {"server speaks 5", 5},
      {"server speaks 12, and you speak 4", 12},
      {"server speaks 007", 7},
      {"server speaks 65535", 65535},
      {"server speaks 65536", std::nullopt},
      {"server speaks x", std::nullopt},
      {"Server speaks 5", std::nullopt},
      {"server speaks5", std::nullopt},
      {"server speaks  5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wq::net::server_protocol_in_text(c.text), c.want) << c.text;
}

}  // namespace
