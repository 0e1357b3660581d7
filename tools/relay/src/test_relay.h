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
//    marked `same_build` when its build is the one the client named in its hello.
//
// Hooks: `refuse_next_request` answers the next request of any client (a text
// after its hello that is not a ping) with a "refused" message instead.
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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_test_relay/test_certs.h"

namespace wq::test_relay {

struct Faults {
  bool never_answer = false;        // accept the TCP connection, never answer the handshake
  bool answer_403 = false;          // answer the upgrade request with HTTP 403
  bool close_before_hello = false;  // close (1000) when the hello comes, without answering
  bool silent = false;              // answer nothing by itself (no hello answer, no pongs)
  bool stop_reading = false;        // read nothing more from the client
  u32 drop_frames = 0;              // drop the next N text or binary frames to the client
  u32 delay_ms = 0;                 // hold every frame to the client this long
  bool reorder = false;             // send each pair of text or binary frames in swapped order
  bool no_lobby_list = false;       // never answer "list_lobbies"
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

struct RelayConfig {
  bool tls = false;
  Certificates certs;               // with tls
  u16 port = 0;                     // 0: a free port of the system's choice
  u16 protocol = 4;
  u32 turn_ms = 100;
  std::vector<std::string> features;
  std::string version = "test-relay";  // the hello's "relay"
  bool check_hello = true;          // the hello check and answer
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
  // The websocket handshake of the connection has completed.
  bool wait_for_open(usize conn, Ms timeout) const;
  bool wait_for_texts(usize conn, usize count, Ms timeout) const;
  // The connection has ended (closed in order, dropped or failed).
  bool wait_for_end(usize conn, Ms timeout) const;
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
  // Closes the TCP connection without a close message.
  void drop_tcp(usize conn);

  // ---- lobbies and hooks

  void add_lobby(TestLobby lobby);
  void clear_lobbies();
  // The "lobbies" text for a client that named `build` in its hello.
  std::string lobbies_text(const std::string& build) const;
  // The next request (of any client) is answered {"type":"refused","code":CODE,...}.
  void refuse_next_request(std::string code, std::string message = "refused by the test relay");

  // The relay's hello text.
  std::string hello_text() const;

  struct Impl;

 private:
  explicit TestRelay(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wq::test_relay
