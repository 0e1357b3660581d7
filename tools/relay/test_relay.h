#pragma once
// The test relay: a relay server for tests, never linked into the game. It
// listens on 127.0.0.1 (a port of the system's choice unless one is given), over
// TLS with a test certificate or over plain websockets, and runs on a thread of
// its own ("test relay").
//
// What it does by itself, per connection:
//  - records every text the client sends (`texts`) and the close message it sends
//    (`client_close`);
//  - checks the client's first text as a hello: a text that is not a hello is
//    kicked with the error "auth.required", a protocol other than the relay's with
//    "kick_reason.protocol_mismatch" ("server speaks N"); a good hello is answered
//    with the relay's hello;
//  - answers the client's "ping" messages with a "pong" of the same nonce;
//  - answers "list_lobbies" with the public lobbies a test made (`add_lobby`), each
//    marked `same_build` when its build is the one the client named in its hello;
//  - answers "board" with the board a test gave it (`RelayConfig::board`,
//    `set_board`), or as the connection's `board_reply` fault says: unreadable
//    text, a close message 4000 "no board today", or nothing at all. Whether its
//    hello offers the board is the config's `features` ("board" among them).
//
// Lobbies and matches, as a relay keeps them:
//  - "create_lobby", "join_lobby" (by code or id, with its password),
//    "leave_lobby", "set_settings", "chat", "start_match" and "start_with" (the
//    host's, with the current members), each refused with the relay's codes
//    ("lobby.already_in", "lobby.invalid", "lobby.not_found", "lobby.password",
//    "lobby.full", "lobby.started", "lobby.other_build", "lobby.not_in",
//    "lobby.not_host", "lobby.changed"); members are numbered from 1 in each
//    lobby, the first being the host until it leaves; every change sends the
//    lobby to its members, a leaver gets "left" with "lobby.left";
//  - the start sends each member a welcome (turn 0) and the start; from then on
//    turns are assembled: one turn per emission tick holding the actions in
//    their order of arrival, sent as a compact one-byte frame when it is empty
//    and the connection's turn cursor expects it, else in full;
//  - the clock: `Manual` (the test emits turns), `Real` (every turn_ms) or
//    `Fast` (every fast_turn_ms); with `turn_on_action` an action closes its
//    turn at once;
//  - the hash judge: once every seat still there (kept, its connection up) has
//    reported a turn's hash, differing hashes give everyone a "desync" (the
//    largest group agrees; on a tie there is no majority hash); a seat whose
//    connection ends no longer holds the judgement up;
//  - "resume" is answered by "turn_range" messages of the turns from there on,
//    as many as keep each within a client's message limit;
//  - what a client cannot read never goes out: a text longer than a client's
//    message limit less a turn's framing is kicked with
//    "kick_reason.too_much_data", a turn takes the orders that fit and leaves
//    the others for the next, and a chat line is cut to the hello's 200
//    characters;
//  - "game_over" from every seat ends the match with "end.game_over";
//  - a hello whose token is a seated player's in a running match names the
//    lobby and is followed by a welcome for that match at its current turn.
//
// Rules a test switches on in the config (each off at 0):
//  - rate limits: a player's actions in its match's open turn and the turns
//    before it that make one second (`actions_per_second`) or one minute
//    (`actions_per_minute`) of turn numbers at `turn_ms`, and the bytes of a
//    connection's other texts after its hello (a bucket of
//    `control_bytes_per_minute` bytes, full at the hello, refilled at that rate):
//    a text over a limit is kicked with "kick_reason.too_much_data";
//  - `away_grace_ms`: a member whose connection ends stays in its lobby, away,
//    for the grace; then a waiting lobby loses it and a match gives its seat up.
//    A player back in time (a hello with its token) keeps the seat;
//  - `forfeit_turns`: a player who gave no action in the first N turns of the
//    match gets "left" with "seat.forfeited" and loses the seat;
//  - `inactivity_turns`: N turns in a row without any action end the match
//    with "end.inactivity".
// A match whose seats are all gone (left, forfeited or away past the grace)
// ends with "end.empty"; `end_matches("end.shutdown")` is the stopped server's.
//
// Hooks: `refuse_next_request` answers the next request of any client (a text
// after its hello that is not a ping) with a "refused" message instead;
// `withhold_turns` keeps one connection's turns back; `add_action` puts an
// action into one connection's copy of a turn (a desync, a stranger, an unknown
// unit); `edit_messages` changes each welcome and start before it goes (the
// welcome faults); `send_net_report` sends every player the link report, with
// the qualities a test forced (`force_link`).
//
// What a test makes it do (`send_text` and the others): any text (a server
// message in either JSON form, a one-byte compact turn, anything at all), binary
// frames, websocket pings, close messages, an `error` kick, a dropped TCP
// connection, a text over the client's size limit.
//
// Faults, per connection (`Faults`): set for the connections still to come with
// `set_next_faults`, or changed on a live one with `set_faults`.
//
// Connections are numbered from 0 in the order they were accepted. Every call is
// safe from any thread; calls naming a connection that does not exist do nothing.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/json.h"
#include "wq_base/types.h"
#include "tools/relay/test_certs.h"

namespace wq::test_relay {

// The longest message a client reads (its websocket limit).
inline constexpr usize CLIENT_MESSAGE_LIMIT = 4 * 1024 * 1024;

// How a connection answers a "board" request.
enum class BoardReply : u8 {
  Board,    // the relay's board text
  Garbage,  // a text no client can read
  Close,    // a close message 4000 "no board today"
  Silent,   // nothing
};

struct Faults {
  bool never_answer = false;        // accept the TCP connection, never answer the handshake
  bool answer_403 = false;          // answer the upgrade request with HTTP 403
  bool close_before_hello = false;  // close (1000) when the hello comes, without answering
  bool silent = false;              // answer nothing by itself (no hello answer, no pongs)
  bool stop_reading = false;        // read nothing more from the client
  u32 read_pause_ms = 0;            // wait this long after each message from the client before reading on
  u32 drop_frames = 0;              // drop the next N text or binary frames to the client
  u32 delay_ms = 0;                 // hold every frame to the client this long
  bool reorder = false;             // send each pair of text or binary frames in swapped order
  bool no_lobby_list = false;       // never answer "list_lobbies"
  BoardReply board_reply = BoardReply::Board;
};

// A lobby of the relay, as "lobbies" lists it.
struct TestLobby {
  u64 id = 1;
  std::string name = "Test lobby";
  std::string host = "alice";
  u16 players = 1;
  u16 max_players = 16;
  std::string map = "world";
  bool playing = false;
  bool locked = false;
  bool is_public = true;            // only public lobbies are listed
  std::string build;                // the build it plays, compared with the client's hello
  std::string version;              // "" leaves the key out
  std::string mode;                 // "" leaves the key out
  u8 teams = 0;
  bool vs_ai = false;
};

enum class TurnClock : u8 { Manual, Real, Fast };

struct RelayConfig {
  bool tls = false;
  Certificates certs;               // with tls
  u16 port = 0;                     // 0: a free port of the system's choice
  u16 protocol = 4;
  u32 turn_ms = 100;
  std::vector<std::string> features;
  // The text that answers "board" requests; empty: a board without rows.
  std::string board;
  std::string version = "test-relay";  // the hello's "relay"
  bool check_hello = true;          // the hello check and answer
  TurnClock clock = TurnClock::Manual;
  u32 fast_turn_ms = 2;
  bool turn_on_action = false;      // an action closes its turn at once
  u64 seed = 7;                     // the seed of every match
  // The rules above; 0 leaves one off.
  u32 actions_per_second = 0;
  u32 actions_per_minute = 0;
  u32 control_bytes_per_minute = 0;
  u32 away_grace_ms = 0;
  u32 forfeit_turns = 0;
  u32 inactivity_turns = 0;
};

struct CloseMessage {
  u16 code = 0;
  std::string reason;
  friend bool operator==(const CloseMessage&, const CloseMessage&) = default;
};

class TestRelay {
 public:
  using Ms = std::chrono::milliseconds;

  static Result<std::unique_ptr<TestRelay>> start(RelayConfig config);
  ~TestRelay();
  TestRelay(const TestRelay&) = delete;
  TestRelay& operator=(const TestRelay&) = delete;

  u16 port() const;
  // "wss://localhost:PORT/" or "ws://127.0.0.1:PORT/".
  std::string address() const;

  void set_next_faults(Faults f);
  void set_faults(usize conn, Faults f);

  // ---- what clients did

  usize connections() const;
  bool wait_for_connection(usize conn, Ms timeout) const;
  bool wait_for_texts(usize conn, usize count, Ms timeout) const;
  // The connection has ended (closed in order, dropped or failed).
  bool wait_for_end(usize conn, Ms timeout) const;
  // Every open connection has handed all that was queued for it to the system
  // (whether its client has read it yet or not).
  bool wait_for_sent(Ms timeout) const;
  std::vector<std::string> texts(usize conn) const;
  std::optional<CloseMessage> client_close(usize conn) const;

  // ---- sending

  void send_text(usize conn, std::string text);
  // A text sent as a single websocket frame, however long.
  void send_one_frame(usize conn, std::string text);
  void send_binary(usize conn, std::string bytes);
  void send_ping(usize conn, std::string payload);
  void send_close(usize conn, u16 code, std::string reason);
  // An "error" message with the code and message, then a close (1000).
  void kick(usize conn, std::string code, std::string message);
  // Takes `text` as if connection `conn` had sent it: recorded, then handled as
  // that client's text by the relay's own rules (a hostile client's words).
  void receive_as(usize conn, std::string text);
  // Closes the TCP connection without a close message.
  void drop_tcp(usize conn);

  // ---- lobbies and hooks

  void add_lobby(TestLobby lobby);
  // The "lobbies" text for a client that named `build` in its hello.
  std::string lobbies_text(const std::string& build) const;
  // The next request (of any client) is answered {"type":"refused","code":CODE,...}.
  void refuse_next_request(std::string code, std::string message = "refused by the test relay");

  // The relay's hello text.
  std::string hello_text() const;
  // Replaces the text that answers "board" requests (empty: a board without rows).
  void set_board(std::string text);

  // ---- lobbies and matches that clients made

  // The codes of the lobbies clients created, in order (closed ones too).
  std::vector<std::string> lobby_codes() const;
  // The number of the next turn of the match of the lobby with this code; none
  // when it does not play.
  std::optional<u32> next_turn(const std::string& code) const;
  // Emits `n` turns in every running match (any clock).
  void emit_turns(u32 n);
  void withhold_turns(usize conn, bool on);
  // `action_json` stamped with `player` joins turn `turn` as connection `conn`
  // gets it (every connection when none).
  void add_action(std::optional<usize> conn, u32 turn, u16 player, std::string action_json);
  // Ends every running match: each player gets "end" with the reason and the
  // number of the next turn. Every seat's "game_over" does the same with
  // "end.game_over".
  void end_matches(std::string reason);
  // Changes every welcome and start message (as a JSON object) before it goes.
  void edit_messages(std::function<void(json::Value&)> edit);
  // Sends every player of every running match the link report: the forced
  // quality of a player that has one, else good for the connected and away for
  // the others.
  void send_net_report();
  // The link report gives `player` (a player id in every match) this quality
  // word ("good", "fair", "poor" or "away") and round trip; none lifts it.
  void force_link(u16 player, std::optional<std::pair<std::string, u16>> quality);
  // Why the match of the lobby with this code ended last ("end.empty", ...);
  // none while it never ended.
  std::optional<std::string> end_reason(const std::string& code) const;
  // The ids of the lobby's members (seats given up are gone).
  std::vector<u16> member_ids(const std::string& code) const;

  struct Impl;

 private:
  explicit TestRelay(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wq::test_relay
