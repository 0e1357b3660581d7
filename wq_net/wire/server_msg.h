#pragma once
// What the relay server says: every websocket text frame becomes one
// `ServerMsg`, one of 17 kinds, each carrying one record.
//
// `decode_server_text` reads a frame on the relay link thread. A one-byte frame is
// a compact empty turn, checked against the connection's `TurnCursor` and decoded
// without allocating; any other text is one JSON message, an object tagged by its
// "type" key (anywhere among the keys) or an array whose first element is the
// type word and whose other elements are the record's fields in declared order.
// Reading is strict around the record and lenient inside it: an unknown "type"
// word, a missing or doubled field, a value of the wrong kind or width makes the
// frame unreadable, while a key that no record knows is skipped.
//
// Errors are the reader's sentences. Faults of the envelope (JSON syntax, the
// "type" key, the nesting budget, trailing text) end with " at line L column C";
// faults of the record carry no position.
//
// Fields that hold any JSON value (an order's `action`, the lobby's and the
// match's `extra`) keep it as a value tree: object keys in ascending byte order,
// a repeated key keeping its last value.
//
// Free of Boost and SDL: the fuzz build compiles the message sources alone.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/json.h"
#include "wq_base/types.h"

namespace wq::net {

// ---------------------------------------------------------------- shared enumerations

// A player's link as the relay grades it.
enum class LinkQuality : u8 { Good, Fair, Poor, Away };
// Whether a lobby gathers players or plays.
enum class LobbyStatus : u8 { Waiting, Playing };

// ---------------------------------------------------------------- connection records

struct ServerLimits {
  u16 max_members = 0;
  u16 name_chars = 0;
  u16 lobby_name_chars = 0;
  u16 password_bytes = 0;
  u16 chat_chars = 0;
  u32 settings_bytes = 0;
  friend bool operator==(const ServerLimits&, const ServerLimits&) = default;
};

// The answer to the client's hello on every connection.
struct ServerHello {
  u16 protocol = 0;
  u32 turn_ms = 0;
  ServerLimits limits;
  std::optional<u64> lobby;            // the lobby the relay holds this client in
  std::vector<std::string> features;   // empty when absent
  std::string relay;                   // the relay's version; empty when absent
  friend bool operator==(const ServerHello&, const ServerHello&) = default;
};

struct Ping {
  u64 nonce = 0;
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  u64 nonce = 0;
  friend bool operator==(const Pong&, const Pong&) = default;
};

// The record of both "refused" (a request refused) and "error" (the client refused
// or removed).
struct ServerError {
  std::string code;      // "lobby.full", "kick_reason.protocol_mismatch", ...
  std::string message;   // the relay's own English; logged, never shown
  std::string version;   // empty when absent
  friend bool operator==(const ServerError&, const ServerError&) = default;
};

// One entry of a link report: a JSON array of exactly three values.
struct LinkReport {
  u16 player = 0;
  u16 rtt_ms = 0;   // 0 when the relay has no measure
  LinkQuality quality = LinkQuality::Good;
  friend bool operator==(const LinkReport&, const LinkReport&) = default;
};

struct ServerNet {
  std::vector<LinkReport> links;
  friend bool operator==(const ServerNet&, const ServerNet&) = default;
};

// ---------------------------------------------------------------- turn stream records

struct StampedAction {
  u16 player = 0;
  json::Value action;   // any JSON value, kept as a tree; decoded only when applied
  friend bool operator==(const StampedAction&, const StampedAction&) = default;
};

struct Turn {
  u32 number = 0;
  std::vector<StampedAction> actions;
  friend bool operator==(const Turn&, const Turn&) = default;
};

struct StateSnapshot {
  u32 turn = 0;
  std::string encoding;
  std::vector<u8> data;
  friend bool operator==(const StateSnapshot&, const StateSnapshot&) = default;
};

// A span of turns: every number from `first` to `last` that none of `turns`
// carries stands for an empty turn (see `TurnRangeWalk`).
struct ServerTurnRange {
  u32 first = 0;
  u32 last = 0;
  std::vector<Turn> turns;
  std::optional<StateSnapshot> snapshot;   // read, never used
  bool snapshot_wanted = false;            // read, never acted on
  friend bool operator==(const ServerTurnRange&, const ServerTurnRange&) = default;
};

struct ServerDesync {
  u32 turn = 0;
  std::optional<u64> majority_hash;
  std::vector<u16> minority;
  u32 agreeing = 0;
  u32 voters = 0;
  friend bool operator==(const ServerDesync&, const ServerDesync&) = default;
};

struct ServerEnd {
  std::string reason;   // "end.empty", "end.shutdown", "end.game_over", "end.inactivity", ...
  u32 turn = 0;
  friend bool operator==(const ServerEnd&, const ServerEnd&) = default;
};

// ---------------------------------------------------------------- lobby records

struct LobbyInfo {
  u64 id = 0;
  std::string name;
  std::string host;
  u16 players = 0;
  u16 max_players = 0;
  std::string map;
  LobbyStatus status = LobbyStatus::Waiting;
  bool locked = false;
  bool same_build = false;
  std::string version;   // the four last fields may be left out
  std::string mode;
  u8 teams = 0;
  bool vs_ai = false;
  friend bool operator==(const LobbyInfo&, const LobbyInfo&) = default;
};

struct ServerLobbies {
  std::vector<LobbyInfo> lobbies;
  friend bool operator==(const ServerLobbies&, const ServerLobbies&) = default;
};

struct LobbyMember {
  u16 id = 0;
  std::string name;
  bool away = false;
  friend bool operator==(const LobbyMember&, const LobbyMember&) = default;
};

struct LobbySettings {
  std::string map;
  json::Value extra;   // any JSON value; null stands for no options
  friend bool operator==(const LobbySettings&, const LobbySettings&) = default;
};

struct LobbyState {
  u64 id = 0;
  std::string code;
  std::string name;
  bool is_public = false;   // "public"
  bool locked = false;
  u16 max_players = 0;
  LobbyStatus status = LobbyStatus::Waiting;
  u16 host = 0;
  u16 you = 0;
  std::vector<LobbyMember> members;
  LobbySettings settings;
  friend bool operator==(const LobbyState&, const LobbyState&) = default;
};

struct ServerLeft {
  std::string reason;
  friend bool operator==(const ServerLeft&, const ServerLeft&) = default;
};

struct ServerChat {
  u16 from = 0;
  std::string name;
  std::string text;
  friend bool operator==(const ServerChat&, const ServerChat&) = default;
};

// ---------------------------------------------------------------- welcome and start records

struct MatchSettings {
  std::string map;
  u64 seed = 0;
  u32 turn_ms = 0;
  json::Value extra;
  friend bool operator==(const MatchSettings&, const MatchSettings&) = default;
};

struct PlayerSlot {
  u16 player = 0;
  std::string name;
  friend bool operator==(const PlayerSlot&, const PlayerSlot&) = default;
};

struct ServerWelcome {
  u16 player = 0;
  MatchSettings settings;
  std::vector<PlayerSlot> players;
  u32 turn = 0;   // the turn the server sends next; 0 before the start
  friend bool operator==(const ServerWelcome&, const ServerWelcome&) = default;
};

struct ServerStart {
  std::vector<PlayerSlot> players;
  friend bool operator==(const ServerStart&, const ServerStart&) = default;
};

// ---------------------------------------------------------------- board records

struct BoardRow {
  u16 rank = 0;
  std::string name;
  u32 wins = 0;
  u32 games = 0;
  friend bool operator==(const BoardRow&, const BoardRow&) = default;
};

struct ServerBoard {
  std::vector<BoardRow> rows;
  std::optional<BoardRow> you;
  u32 names = 0;
  friend bool operator==(const ServerBoard&, const ServerBoard&) = default;
};

// ---------------------------------------------------------------- the message

// The kinds in their fixed order, which is also the variant index of `ServerMsg`.
enum class ServerKind : u8 {
  Hello, Lobbies, Lobby, Left, Chat, Welcome, Start, Turn, TurnRange, Desync, End,
  Ping, Pong, Net, Refused, Error, Board,
};
inline constexpr usize SERVER_KIND_COUNT = 17;

// The "type" words and the names of the debug form, by kind.
inline constexpr std::string_view SERVER_MSG_TYPES[SERVER_KIND_COUNT] = {
    "hello", "lobbies", "lobby", "left", "chat", "welcome", "start", "turn", "turn_range",
    "desync", "end", "ping", "pong", "net", "refused", "error", "board"};
inline constexpr std::string_view SERVER_KIND_NAMES[SERVER_KIND_COUNT] = {
    "Hello", "Lobbies", "Lobby", "Left", "Chat", "Welcome", "Start", "Turn", "TurnRange",
    "Desync", "End", "Ping", "Pong", "Net", "Refused", "Error", "Board"};

// `Refused` and `Error` both carry a `ServerError`: tell them apart by the kind
// (`kind_of`), and reach them with `std::get<index(ServerKind::Refused)>`.
using ServerMsg = std::variant<ServerHello, ServerLobbies, LobbyState, ServerLeft, ServerChat, ServerWelcome,
                               ServerStart, Turn, ServerTurnRange, ServerDesync, ServerEnd, Ping, Pong, ServerNet,
                               ServerError, ServerError, ServerBoard>;

constexpr usize index(ServerKind k) { return static_cast<usize>(k); }
inline ServerKind kind_of(const ServerMsg& m) { return static_cast<ServerKind>(m.index()); }

// A message of kind `K` with its record.
template <ServerKind K, class R>
ServerMsg make_server_msg(R record) {
  return ServerMsg(std::in_place_index<index(K)>, std::move(record));
}

// ---------------------------------------------------------------- decoding

// The decoding state of one connection: made not started when the link opens,
// started by the first `Welcome` or full `Turn`.
struct TurnCursor {
  bool started = false;
  u32 next_turn = 0;   // the number the next compact empty turn must carry
  friend bool operator==(const TurnCursor&, const TurnCursor&) = default;
};

// The 64 characters of the compact empty turns: turn N is COMPACT_TURNS[N % 64].
inline constexpr std::string_view COMPACT_TURNS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Reads one text frame. Changes nothing but the cursor, and leaves it as it was
// when the frame is refused.
Result<ServerMsg> decode_server_text(TurnCursor& cursor, std::string_view text);
// The same reading, as the link thread asks for every text message.
inline Result<ServerMsg> read_server_text(TurnCursor& cursor, std::string_view text) {
  return decode_server_text(cursor, text);
}

// The JSON step alone (no cursor, no compact frames); the error keeps its kind
// and position. Arrays and objects nest at most 127 levels; a deeper text is
// refused, except a turn or a turn range whose orders go past the limit: it is
// read with each such order replaced by the unreadable order below, so that
// one player's order cannot stop the others' match.
json::Result<ServerMsg> read_server_json(std::string_view text);

// What stands in a turn for an order that was nested too deep to read. Every
// client reads the same turn the same way and drops the order when it applies
// the turn.
inline constexpr std::string_view UNREADABLE_ORDER = "<an order nested too deep to read>";
bool is_unreadable_order(const json::Value& action);

// The one-line debug form of logs and the net probe: "Ping(Ping { nonce: 7 })".
// Fields that hold any JSON value print as their compact JSON text.
std::string server_msg_debug(const ServerMsg& msg);

// ---------------------------------------------------------------- helpers

// Walks a turn range one turn at a time: the turns `first` to `last` (none when
// `last` < `first`), each the listed turn that carries its number or an empty
// turn. The listed turns are taken once, in listed order, one of them always next
// in line: a listed turn is used when the walk reaches its number, and one that
// never meets its number (out of order, given twice, outside the span) is left
// out. Nothing is made ahead of `next`, so a span of 2^32 turns costs only what is
// walked; `skip_to` moves on without making the turns it passes.
class TurnRangeWalk {
 public:
  explicit TurnRangeWalk(const ServerTurnRange& range);
  // How many are still to come (at first the whole span: up to 2^32).
  u64 remaining() const { return remaining_; }
  // The next turn, or none at the end.
  std::optional<Turn> next();
  // Passes over the turns below `number` (those at or above it stay to come);
  // nothing happens when the walk is already there or past it.
  void skip_to(u32 number);

 private:
  const ServerTurnRange* range_;
  u64 remaining_ = 0;
  u32 number_ = 0;      // the number of the next turn
  usize listed_ = 0;    // the listed turn next in line
};

// The turns of a range, one for every number from `first` to `last`, as a walk
// over the range (which must outlive it): a hostile relay's span of 2^32 turns
// is never made whole, only walked as far as the caller takes it.
TurnRangeWalk expand_turn_range(const ServerTurnRange& range);

// The relay's protocol number in a text that begins "server speaks " followed
// by digits; none otherwise or above 65535.
std::optional<u16> server_protocol_in_text(std::string_view text);

// The feature names the client acts on, in the order it lists them.
inline constexpr std::string_view KNOWN_FEATURES[] = {"lobby_mode", "lobby_version", "start_roster", "board"};
// The known names that a hello lists, in the order above.
std::vector<std::string_view> known_features(const ServerHello& hello);

}  // namespace wq::net
