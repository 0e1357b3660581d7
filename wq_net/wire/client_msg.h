#pragma once
// What the client says to the relay server: one `ClientMsg` per websocket text
// message, written by `client_msg_text` as one compact JSON object whose first
// member is "type", the kind's fields following in declaration order:
//
//   {"type":"ping","nonce":42}
//   {"type":"join_lobby","lobby":{"id":12},"password":null}
//   {"type":"leave_lobby"}
//   {"type":"result","turn":5120,"rated":true,"winners":[2,5]}
//
// Absent optional values are written as null, except the hello's `version`,
// which is left out while it is empty. Numbers are plain integers of any width,
// strings use the standard escapes (control characters, quote and backslash)
// and keep every other character as raw UTF-8; "extra" and "action" embed their
// JSON value unchanged. Writing cannot fail.
//
// Free of Boost and SDL: the fuzz build compiles the message sources alone.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/types.h"

namespace wq::net {

// The hello's payload.
struct ClientHello {
  u16 protocol = 0;                 // 4 unless a test setting overrides it
  std::string token;                // the player's key
  std::string name;
  std::string build;                // the build tag
  std::optional<u32> resume_from;   // while a match runs: the first turn not held yet
  std::string version;              // the short version; left out of the text when empty
  friend bool operator==(const ClientHello&, const ClientHello&) = default;
};

// Which lobby a join names: its numeric id or its join code; written as an
// object with exactly one member, "id" or "code".
struct LobbyId {
  u64 id = 0;
  friend bool operator==(const LobbyId&, const LobbyId&) = default;
};
struct LobbyCode {
  std::string code;
  friend bool operator==(const LobbyCode&, const LobbyCode&) = default;
};
using LobbyRef = std::variant<LobbyId, LobbyCode>;

// The seventeen kinds, in declaration order. The hello's kind is `ClientHello`.
namespace client {
struct ListLobbies {
  friend bool operator==(const ListLobbies&, const ListLobbies&) = default;
};
struct CreateLobby {
  std::string name;
  bool is_public = false;                // "public"
  std::optional<std::string> password;
  u16 max_players = 0;
  friend bool operator==(const CreateLobby&, const CreateLobby&) = default;
};
struct JoinLobby {
  LobbyRef lobby;
  std::optional<std::string> password;
  friend bool operator==(const JoinLobby&, const JoinLobby&) = default;
};
struct LeaveLobby {
  friend bool operator==(const LeaveLobby&, const LeaveLobby&) = default;
};
struct SetSettings {
  std::string map;
  json::Value extra;
  friend bool operator==(const SetSettings&, const SetSettings&) = default;
};
struct StartMatch {
  friend bool operator==(const StartMatch&, const StartMatch&) = default;
};
struct Chat {
  std::string text;
  friend bool operator==(const Chat&, const Chat&) = default;
};
struct Resume {
  u32 from_turn = 0;
  friend bool operator==(const Resume&, const Resume&) = default;
};
// One order of the local player in its JSON form.
struct Action {
  json::Value action;
  friend bool operator==(const Action&, const Action&) = default;
};
struct Hash {
  u32 turn = 0;
  u64 hash = 0;
  friend bool operator==(const Hash&, const Hash&) = default;
};
struct GameOver {
  u32 turn = 0;
  friend bool operator==(const GameOver&, const GameOver&) = default;
};
struct Ping {
  u64 nonce = 0;
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  u64 nonce = 0;
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct StartWith {
  std::vector<u16> members;
  friend bool operator==(const StartWith&, const StartWith&) = default;
};
struct Result {
  u32 turn = 0;
  bool rated = false;
  std::vector<u16> winners;
  friend bool operator==(const Result&, const Result&) = default;
};
struct Board {
  friend bool operator==(const Board&, const Board&) = default;
};
}  // namespace client

using ClientMsg = std::variant<ClientHello, client::ListLobbies, client::CreateLobby, client::JoinLobby,
                               client::LeaveLobby, client::SetSettings, client::StartMatch, client::Chat,
                               client::Resume, client::Action, client::Hash, client::GameOver, client::Ping,
                               client::Pong, client::StartWith, client::Result, client::Board>;

// The value of "type" for each kind, in declaration order.
inline constexpr std::string_view CLIENT_MSG_TYPES[] = {
    "hello",  "list_lobbies", "create_lobby", "join_lobby", "leave_lobby", "set_settings",
    "start_match", "chat", "resume", "action", "hash", "game_over", "ping", "pong", "start_with", "result", "board"};

// The message's JSON text.
std::string client_msg_text(const ClientMsg& msg);

}  // namespace wq::net
