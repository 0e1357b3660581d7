// The envelope of the server's messages: the type word in both forms, what the
// reader refuses and with which words, the compact empty turns and the turn
// cursor, and the debug form.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_net/tests/net_fixture.h"
#include "wq_net/wire/server_msg.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace wq::net::testing;

// The debug form of the decoded message, or "error: " and the reader's text.
std::string decoded(wq::net::TurnCursor& cursor, std::string_view text) {
  auto r = wq::net::decode_server_text(cursor, text);
  return r ? wq::net::server_msg_debug(*r) : "error: " + r.error().message();
}
std::string decoded(std::string_view text) {
  wq::net::TurnCursor fresh;
  return decoded(fresh, text);
}

constexpr const char* ALL_WORDS =
    "`hello`, `lobbies`, `lobby`, `left`, `chat`, `welcome`, `start`, `turn`, `turn_range`, `desync`, `end`, "
    "`ping`, `pong`, `net`, `refused`, `error`, `board`";

TEST(ServerEnvelope, ReadsBothFormsAndRefusesWithTheReadersWords) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"type":"ping","nonce":7})", "Ping(Ping { nonce: 7 })"},
      // The tag may stand anywhere among the keys.
      {R"({"nonce":7,"type":"ping"})", "Ping(Ping { nonce: 7 })"},
      {R"(["turn",3,[]])", "Turn(Turn { number: 3, actions: [] })"},
      {" \t\r\n{\"type\":\"pong\",\"nonce\":1}\n ", "Pong(Pong { nonce: 1 })"},
      // A key no record knows is skipped, whatever it holds.
      {R"({"type":"ping","later":{"deep":[1,{"x":null}]},"nonce":7})", "Ping(Ping { nonce: 7 })"},
      // Faults of the envelope carry their place in the text.
      {R"({"type":"ping","type":"ping","nonce":1})", "error: duplicate field `type` at line 1 column 22"},
      {R"({"nonce":1})", "error: missing field `type` at line 1 column 11"},
      {R"([])", "error: missing field `type` at line 1 column 2"},
      {R"({"type":5,"nonce":1})", "error: invalid type: integer `5`, expected variant identifier at line 1 column 9"},
      {R"({"type":"Ping","nonce":1})",
       std::string("error: unknown variant `Ping`, expected one of ") + ALL_WORDS + " at line 1 column 14"},
      {R"(["bye"])", std::string("error: unknown variant `bye`, expected one of ") + ALL_WORDS + " at line 1 column 6"},
      {"55", "error: invalid type: integer `55`, expected internally tagged enum ServerMsg at line 1 column 2"},
      {R"("ping")",
       "error: invalid type: string \"ping\", expected internally tagged enum ServerMsg at line 1 column 6"},
      {"null", "error: invalid type: null, expected internally tagged enum ServerMsg at line 1 column 4"},
      {"", "error: EOF while parsing a value at line 1 column 0"},
      {R"({"type":"ping","nonce":7} {})", "error: trailing characters at line 1 column 27"},
      {R"({"type":"ping","nonce":7)", "error: EOF while parsing an object at line 1 column 24"},
      {"{\"type\":\"ping\",\n\"nonce\":x}", "error: expected value at line 2 column 9"},
      // Faults of the record carry none.
      {R"({"type":"ping"})", "error: missing field `nonce`"},
      {R"({"type":"ping","nonce":1,"nonce":2})", "error: duplicate field `nonce`"},
      {R"({"type":"ping","nonce":-1})", "error: invalid value: integer `-1`, expected u64"},
      {R"({"type":"ping","nonce":5.0})", "error: invalid type: floating point `5.0`, expected u64"},
      {R"({"type":"ping","nonce":"5"})", "error: invalid type: string \"5\", expected u64"},
      {R"({"type":"end","reason":"end.empty","turn":4294967296})",
       "error: invalid value: integer `4294967296`, expected u32"},
      {R"(["turn",5])", "error: invalid length 1, expected struct Turn with 2 elements"},
      {R"(["turn",5,[],[]])", "error: invalid length 3, expected 2 elements in sequence"},
      {R"({"type":"turn","number":5,"actions":{}})", "error: invalid type: map, expected a sequence"},
      {R"({"type":"start","players":[5]})", "error: invalid type: integer `5`, expected struct PlayerSlot"},
      // A record's fault comes before what follows the value.
      {R"({"type":"ping"} x)", "error: missing field `nonce`"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.text), c.want) << c.text;
}

TEST(ServerEnvelope, NestingBudgetIs127Levels) {
  // Envelope, actions and the stamped action take three levels; the action the rest.
  auto turn_with_depth = [](usize levels) {
    const usize inner = levels - 3;
    return R"({"type":"turn","number":1,"actions":[{"player":1,"action":)" + std::string(inner, '[') +
           std::string(inner, ']') + "}]}";
  };
  wq::net::TurnCursor cursor;
  auto ok = wq::net::decode_server_text(cursor, turn_with_depth(127));
  ASSERT_TRUE(ok) << ok.error().message();
  // A deeper message is refused where it goes past the limit...
  const std::string deep_extra = R"({"type":"lobby","settings":{"map":"world","extra":)" + std::string(126, '[') +
                                 std::string(126, ']') + "}}";
  EXPECT_EQ(decoded(deep_extra), "error: recursion limit exceeded at line 1 column 176");
  // ...but an order past it in a turn does not stop the match: the turn is
  // read, the order in it is marked unreadable.
  auto deep = wq::net::decode_server_text(cursor, turn_with_depth(128));
  ASSERT_TRUE(deep) << deep.error().message();
  EXPECT_EQ(server_msg_debug(*deep), R"(Turn(Turn { number: 1, actions: [StampedAction { player: 1, action: "<an order nested too deep to read>" }] }))");
}

// One player's order nested past the reader's limit: the turn or range that
// carries it is read, with that order (and only it) marked unreadable, in both
// forms and however deep the order goes; the cursor moves as for any turn.
TEST(ServerEnvelope, AnOrderNestedTooDeepIsMarkedAndTheTurnIsRead) {
  const auto nest = [](usize levels, std::string_view inside = "") {
    return std::string(levels, '[') + std::string(inside) + std::string(levels, ']');
  };
  const std::string ok = R"({"SetTroopRatio":{"ratio":0.5}})";
  const std::string marker = R"("<an order nested too deep to read>")";
  struct Case {
    std::string text;
    std::string want;
  };
  const std::vector<Case> cases = {
      // Past the limit by one level and by thousands; brackets in strings do not count.
      {R"({"type":"turn","number":4,"actions":[{"player":1,"action":)" + ok + R"(},{"player":2,"action":)" +
           nest(125, R"("]]]")") + "}]}",
       "Turn(Turn { number: 4, actions: [StampedAction { player: 1, action: " + ok +
           " }, StampedAction { player: 2, action: " + marker + " }] })"},
      {R"({"type":"turn","number":4,"actions":[{"player":2,"action":{"Build":)" + nest(5000) + "}}]}",
       "Turn(Turn { number: 4, actions: [StampedAction { player: 2, action: " + marker + " }] })"},
      // The array form, and a range whose listed turn carries the order.
      {R"(["turn",9,[[3,)" + nest(126) + "]]]",
       "Turn(Turn { number: 9, actions: [StampedAction { player: 3, action: " + marker + " }] })"},
      {R"({"type":"turn_range","first":2,"last":3,"turns":[{"number":3,"actions":[{"player":1,"action":)" +
           nest(123) + R"(}]}],"snapshot":null,"snapshot_wanted":false})",
       "TurnRange(ServerTurnRange { first: 2, last: 3, turns: [Turn { number: 3, actions: [StampedAction { player: 1, "
       "action: " + marker + " }] }], snapshot: None, snapshot_wanted: false })"},
      // Still refused: a deep value outside an order, a broken turn, a text that
      // ends inside the deep part.
      {R"({"type":"chat","from":1,"name":"x","text":"a","later":)" + nest(127) + "}",
       "error: recursion limit exceeded at line 1 column 181"},
      {R"({"type":"turn","number":"4","actions":[{"player":2,"action":)" + nest(126) + "}]}",
       "error: recursion limit exceeded at line 1 column 185"},
      {R"({"type":"turn","number":4,"actions":[{"player":2,"action":)" + std::string(200, '['),
       "error: recursion limit exceeded at line 1 column 183"},
  };
  for (const Case& c : cases) {
    wq::net::TurnCursor cursor;
    EXPECT_EQ(decoded(cursor, c.text), c.want) << c.text.substr(0, 120);
  }
  wq::net::TurnCursor cursor;
  ASSERT_EQ(decoded(cursor, cases[0].text).substr(0, 4), "Turn");
  EXPECT_EQ(cursor, (wq::net::TurnCursor{true, 5}));
}

TEST(ServerEnvelope, AnyValueFieldsBecomeTrees) {
  wq::net::TurnCursor cursor;
  auto msg = wq::net::decode_server_text(
      cursor, R"({"type":"turn","number":2,"actions":[{"player":1,"action":{"b":1,"a":{"z":1,"y":2},"b":3}}]})");
  ASSERT_TRUE(msg) << msg.error().message();
  const auto& action = std::get<wq::net::Turn>(*msg).actions.at(0).action;
  EXPECT_EQ(action.dump(), R"({"a":{"y":2,"z":1},"b":3})");
}

TEST(CompactTurn, NeedsAWelcomeOrAFullTurnFirst) {
  wq::net::TurnCursor cursor;
  EXPECT_EQ(decoded(cursor, "A"), "error: an empty turn before the welcome");
  EXPECT_EQ(cursor, TurnCursor{});
  // A one-byte frame is never JSON.
  EXPECT_EQ(decoded(cursor, "{"), "error: an empty turn before the welcome");
  // A full turn before any welcome is taken and starts the cursor.
  EXPECT_EQ(decoded(cursor, R"({"type":"turn","number":9,"actions":[]})"), "Turn(Turn { number: 9, actions: [] })");
  EXPECT_EQ(cursor, (TurnCursor{true, 10}));
  EXPECT_EQ(decoded(cursor, "K"), "Turn(Turn { number: 10, actions: [] })");
  EXPECT_EQ(decoded(cursor, "{"), "error: an empty turn out of step: turn 11 was due");
}

// The link thread's reading moves the same cursor: the welcome-less refusal,
// then a full turn and the compact one after it.
TEST(CompactTurn, TheLinkThreadsReadingKeepsTheCursor) {
  wq::net::TurnCursor cursor;
  const auto refused = wq::net::read_server_text(cursor, "A");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "an empty turn before the welcome");
  ASSERT_TRUE(wq::net::read_server_text(cursor, R"({"type":"turn","number":9,"actions":[]})"));
  EXPECT_EQ(cursor, (TurnCursor{true, 10}));
  const auto next = wq::net::read_server_text(cursor, "K");
  ASSERT_TRUE(next);
  EXPECT_EQ(wq::net::server_msg_debug(*next), "Turn(Turn { number: 10, actions: [] })");
}

TEST(CompactTurn, FollowsTheWelcomeAndEveryTurn) {
  wq::net::TurnCursor cursor;
  const std::string welcome =
      R"({"type":"welcome","player":1,"settings":{"map":"world","seed":5,"turn_ms":100,"extra":null},)"
      R"("players":[{"player":1,"name":"Ada"}],"turn":64})";
  ASSERT_EQ(decoded(cursor, welcome).substr(0, 8), "Welcome(");
  EXPECT_EQ(cursor, (TurnCursor{true, 64}));
  EXPECT_EQ(decoded(cursor, "A"), "Turn(Turn { number: 64, actions: [] })");
  // A refused frame leaves the cursor as it was.
  EXPECT_EQ(decoded(cursor, "A"), "error: an empty turn out of step: turn 65 was due");
  EXPECT_EQ(cursor, (TurnCursor{true, 65}));
  EXPECT_EQ(decoded(cursor, "B"), "Turn(Turn { number: 65, actions: [] })");
  // A turn range moves nothing.
  ASSERT_EQ(decoded(cursor, R"(["turn_range",10,14,[],null,false])").substr(0, 10), "TurnRange(");
  EXPECT_EQ(cursor, (TurnCursor{true, 66}));

  struct Step {
    u32 full;      // a full turn with this number
    char compact;  // then this one-byte frame
    bool taken;
  };
  const Step steps[] = {
      {126, '_', true}, {127, 'A', true}, {127, '_', false}, {4294967295u, 'A', true}, {0, 'B', true},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(decode_server_text(cursor, fmt::format(R"(["turn",{},[]])", s.full)));
    auto r = wq::net::decode_server_text(cursor, std::string(1, s.compact));
    EXPECT_EQ(r.has_value(), s.taken) << s.full << " then " << s.compact;
    if (r) {
      EXPECT_EQ(std::get<Turn>(*r).number, static_cast<u32>(s.full + 1));
    }
  }
}

TEST(ServerMsgDebug, EveryKindPrintsItsRecord) {
  const auto samples = wq::net::testing::sample_server_msgs();
  const char* want[] = {
      R"(Hello(ServerHello { protocol: 4, turn_ms: 100, limits: ServerLimits { max_members: 16, name_chars: 24, lobby_name_chars: 32, password_bytes: 64, chat_chars: 200, settings_bytes: 70000 }, lobby: Some(7), features: ["board", "lobby_mode", "later"], relay: "1.0.9" }))",
      R"(Lobbies(ServerLobbies { lobbies: [LobbyInfo { id: 3, name: "Friday", host: "Ada", players: 2, max_players: 8, map: "europe", status: Waiting, locked: false, same_build: true, version: "1.0.14", mode: "flag", teams: 2, vs_ai: false }, LobbyInfo { id: 18446744073709551615, name: "Éire", host: "Bo", players: 65535, max_players: 16, map: "world", status: Playing, locked: true, same_build: false, version: "", mode: "", teams: 0, vs_ai: true }] }))",
      R"(Lobby(LobbyState { id: 9, code: "QX7P", name: "Friday", public: true, locked: false, max_players: 8, status: Waiting, host: 1, you: 2, members: [LobbyMember { id: 1, name: "Ada", away: false }, LobbyMember { id: 2, name: "Bo", away: true }], settings: LobbySettings { map: "europe", extra: {"bots":12,"mode":"flag","team_of":[0,1]} } }))",
      R"(Left(ServerLeft { reason: "lobby.left" }))",
      R"(Chat(ServerChat { from: 2, name: "Bo", text: "gl hf\n;-]" }))",
      R"(Welcome(ServerWelcome { player: 4, settings: MatchSettings { map: "europe", seed: 18446744073709551615, turn_ms: 100, extra: null }, players: [PlayerSlot { player: 1, name: "Ada" }, PlayerSlot { player: 4, name: "Bo \"the\" bold" }], turn: 0 }))",
      R"(Start(ServerStart { players: [PlayerSlot { player: 1, name: "Ada" }, PlayerSlot { player: 4, name: "Bo \"the\" bold" }] }))",
      R"(Turn(Turn { number: 57, actions: [StampedAction { player: 1, action: {"Spawn":{"tile":4711}} }, StampedAction { player: 2, action: "AutoExpand" }, StampedAction { player: 3, action: null }] }))",
      R"(TurnRange(ServerTurnRange { first: 50, last: 60, turns: [Turn { number: 57, actions: [StampedAction { player: 1, action: {"Spawn":{"tile":4711}} }, StampedAction { player: 2, action: "AutoExpand" }, StampedAction { player: 3, action: null }] }], snapshot: Some(StateSnapshot { turn: 50, encoding: "raw", data: [0, 7, 255] }), snapshot_wanted: true }))",
      R"(Desync(ServerDesync { turn: 120, majority_hash: Some(18446744073709551615), minority: [2, 3], agreeing: 2, voters: 4 }))",
      R"(End(ServerEnd { reason: "end.game_over", turn: 5120 }))",
      R"(Ping(Ping { nonce: 7 }))",
      R"(Pong(Pong { nonce: 18446744073709551615 }))",
      R"(Net(ServerNet { links: [(1, 35, Good), (3, 0, Away)] }))",
      R"(Refused(ServerError { code: "lobby.other_build", message: "that lobby plays another build", version: "1.0.12" }))",
      R"(Error(ServerError { code: "kick_reason.protocol_mismatch", message: "server speaks 5", version: "" }))",
      R"(Board(ServerBoard { rows: [BoardRow { rank: 1, name: "Ada", wins: 30, games: 41 }, BoardRow { rank: 2, name: "Bo", wins: 3, games: 5 }], you: Some(BoardRow { rank: 17, name: "Cy", wins: 1, games: 9 }), names: 250 }))",
  };
  ASSERT_EQ(samples.size(), std::size(want));
  for (usize i = 0; i < samples.size(); ++i) EXPECT_EQ(wq::net::server_msg_debug(samples[i]), want[i]);
}

TEST(ServerMsg, EveryKindReadsBackInBothForms) {
  for (const auto& msg : wq::net::testing::sample_server_msgs()) {
    for (auto form : {wq::net::testing::JsonForm::Object, wq::net::testing::JsonForm::Array}) {
      const std::string text = wq::net::testing::server_msg_text(msg, form);
      auto back = wq::net::read_server_json(text);
      ASSERT_TRUE(back) << text << "\n" << back.error().to_string();
      EXPECT_EQ(*back, msg) << text;
      EXPECT_EQ(kind_of(*back), kind_of(msg));
    }
  }
}

}  // namespace
