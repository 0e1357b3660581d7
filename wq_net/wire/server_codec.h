#pragma once
// The JSON descriptions of the server's records: field names and declared order
// (which is also the order of the array form), which fields may be absent, and
// the few readers that differ from the generic record rules:
//  - `LinkQuality` and `LobbyStatus`: a word, or an object whose one key is a word
//    and whose value is null or an empty object;
//  - the link triple of `ServerNet`: an array of exactly three values;
//  - fields that hold any JSON value become value trees;
//  - a `ServerBoard` array that ends before `names` counts the skipped `you`
//    in its "invalid length".
// Records are read from buffered values (`json::Route::Buffered`), the form the
// envelope hands them in.

#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "wq_base/json_codec.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net::codec {

// For writers that walk the records' fields by their types.
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Reads one of the two enumerations by the rules above.
template <class E>
struct ServerEnumCodec {
  static constexpr std::string_view expecting = "string or map";
  static json::Result<E> read(json::Value&& v, json::Route) {
    json::Tagged t = WQ_TRY(json::split_tagged(std::move(v)));
    auto e = json::enum_from_name<E>(t.name);
    if (!e) return json::fail(json::unknown_enum_name<E>(t.name));
    if (t.content && !t.content->is_null()) {
      auto* obj = t.content->as_object();
      if (!obj || !obj->empty()) return json::fail(json::invalid_type(json::describe(*t.content), "unit"));
    }
    return *e;
  }
  static json::Value to_value(E e) { return json::Value(json::enum_name(e)); }
  static void write(std::string& out, E e) { json::write_string(out, json::enum_name(e)); }
};

// A record whose fields of any JSON value become trees once it is read.
template <class T, auto... Members>
struct TreeFieldsCodec : json::RecordCodec<T> {
  static json::Result<T> read(json::Value&& v, json::Route route) {
    T out = WQ_TRY(json::RecordCodec<T>::read(std::move(v), route));
    ((out.*Members = json::into_tree(std::move(out.*Members))), ...);
    return out;
  }
};

}  // namespace wq::net::codec

template <>
struct wq::json::EnumNames<wq::net::LinkQuality> {
  static constexpr std::array<std::string_view, 4> names = {"good", "fair", "poor", "away"};
};
template <>
struct wq::json::EnumNames<wq::net::LobbyStatus> {
  static constexpr std::array<std::string_view, 2> names = {"waiting", "playing"};
};
template <>
struct wq::json::Codec<wq::net::LinkQuality> : wq::net::codec::ServerEnumCodec<wq::net::LinkQuality> {};
template <>
struct wq::json::Codec<wq::net::LobbyStatus> : wq::net::codec::ServerEnumCodec<wq::net::LobbyStatus> {};

namespace wq::net {

// The readers of the connection records, each taking the buffered value of its
// message (the envelope's other keys or elements) or of its field. A fault
// anywhere refuses the whole record; unknown keys are skipped.
json::Result<ServerHello> read_server_hello(json::Value&& v);
json::Result<ServerLimits> read_server_limits(json::Value&& v);
json::Result<Ping> read_ping(json::Value&& v);
json::Result<Pong> read_pong(json::Value&& v);
// The record of both "refused" and "error".
json::Result<ServerError> read_server_error(json::Value&& v);
json::Result<ServerNet> read_server_net(json::Value&& v);
// One entry of `links`: an array of exactly three values, never an object.
json::Result<LinkReport> read_link_triple(json::Value&& v);

// The readers of the turn stream's records.
json::Result<Turn> read_turn(json::Value&& v);
json::Result<StampedAction> read_stamped_action(json::Value&& v);
json::Result<ServerTurnRange> read_server_turn_range(json::Value&& v);
json::Result<StateSnapshot> read_state_snapshot(json::Value&& v);
json::Result<ServerDesync> read_server_desync(json::Value&& v);
json::Result<ServerEnd> read_server_end(json::Value&& v);

// The readers of the lobby records; `extra` is kept as it came, not looked into.
json::Result<ServerLobbies> read_server_lobbies(json::Value&& v);
json::Result<LobbyInfo> read_lobby_info(json::Value&& v);
json::Result<LobbyState> read_lobby_state(json::Value&& v);
json::Result<LobbyMember> read_lobby_member(json::Value&& v);
json::Result<LobbySettings> read_lobby_settings(json::Value&& v);
json::Result<ServerLeft> read_server_left(json::Value&& v);
json::Result<ServerChat> read_server_chat(json::Value&& v);

// The readers of the welcome and start records; nothing is checked between
// fields while reading (the seat list is checked when the match begins).
json::Result<ServerWelcome> read_server_welcome(json::Value&& v);
json::Result<MatchSettings> read_match_settings(json::Value&& v);
json::Result<PlayerSlot> read_player_slot(json::Value&& v);
json::Result<ServerStart> read_server_start(json::Value&& v);

}  // namespace wq::net

// The link triple: [player, round trip, quality].
template <>
struct wq::json::Codec<wq::net::LinkReport> {
  static constexpr std::string_view expecting = "a tuple of size 3";
  static Result<wq::net::LinkReport> read(Value&& v, Route route);
  static Result<wq::net::LinkReport> read_text(Reader& r) {
    Value v = WQ_TRY(r.value(Objects::InTextOrder));
    auto out = read(std::move(v), Route::Buffered);
    if (!out) return fail(r.at_position(std::move(out).error()));
    return out;
  }
  static Value to_value(const wq::net::LinkReport& l);
  static void write(std::string& out, const wq::net::LinkReport& l);
};

#define WQ_NET_RECORD(T, text, ...)                         \
  template <>                                               \
  struct wq::json::Record<wq::net::T> {                     \
    using S = wq::net::T;                                   \
    static constexpr std::string_view name = text;          \
    static constexpr auto fields = std::tuple{__VA_ARGS__}; \
  };
#define F(member) field(#member, &S::member)
#define D(member) field_or_default(#member, &S::member)

WQ_NET_RECORD(ServerLimits, "struct ServerLimits", F(max_members), F(name_chars), F(lobby_name_chars),
              F(password_bytes), F(chat_chars), F(settings_bytes))
WQ_NET_RECORD(ServerHello, "struct ServerHello", F(protocol), F(turn_ms), F(limits), F(lobby), D(features), D(relay))
WQ_NET_RECORD(Ping, "struct Ping", F(nonce))
WQ_NET_RECORD(Pong, "struct Pong", F(nonce))
WQ_NET_RECORD(ServerError, "struct ServerError", F(code), F(message), D(version))
WQ_NET_RECORD(ServerNet, "struct ServerNet", F(links))
WQ_NET_RECORD(StampedAction, "struct StampedAction", F(player), F(action))
WQ_NET_RECORD(Turn, "struct Turn", F(number), F(actions))
WQ_NET_RECORD(StateSnapshot, "struct StateSnapshot", F(turn), F(encoding), F(data))
WQ_NET_RECORD(ServerTurnRange, "struct ServerTurnRange", F(first), F(last), F(turns), F(snapshot),
              F(snapshot_wanted))
WQ_NET_RECORD(ServerDesync, "struct ServerDesync", F(turn), F(majority_hash), F(minority), F(agreeing), F(voters))
WQ_NET_RECORD(ServerEnd, "struct ServerEnd", F(reason), F(turn))
WQ_NET_RECORD(LobbyInfo, "struct LobbyInfo", F(id), F(name), F(host), F(players), F(max_players), F(map), F(status),
              F(locked), F(same_build), D(version), D(mode), D(teams), D(vs_ai))
WQ_NET_RECORD(ServerLobbies, "struct ServerLobbies", F(lobbies))
WQ_NET_RECORD(LobbyMember, "struct LobbyMember", F(id), F(name), F(away))
WQ_NET_RECORD(LobbySettings, "struct LobbySettings", F(map), F(extra))
WQ_NET_RECORD(LobbyState, "struct LobbyState", F(id), F(code), F(name), field("public", &S::is_public), F(locked),
              F(max_players), F(status), F(host), F(you), F(members), F(settings))
WQ_NET_RECORD(ServerLeft, "struct ServerLeft", F(reason))
WQ_NET_RECORD(ServerChat, "struct ServerChat", F(from), F(name), F(text))
WQ_NET_RECORD(MatchSettings, "struct MatchSettings", F(map), F(seed), F(turn_ms), F(extra))
WQ_NET_RECORD(PlayerSlot, "struct PlayerSlot", F(player), F(name))
WQ_NET_RECORD(ServerWelcome, "struct ServerWelcome", F(player), F(settings), F(players), F(turn))
WQ_NET_RECORD(ServerStart, "struct ServerStart", F(players))
WQ_NET_RECORD(BoardRow, "struct BoardRow", F(rank), F(name), F(wins), F(games))
WQ_NET_RECORD(ServerBoard, "struct ServerBoard", F(rows), D(you), F(names))

#undef D
#undef F
#undef WQ_NET_RECORD

namespace wq::net::codec {
// The records whose fields of any JSON value become trees once read.
using StampedActionFields = TreeFieldsCodec<StampedAction, &StampedAction::action>;
using LobbySettingsFields = TreeFieldsCodec<LobbySettings, &LobbySettings::extra>;
using MatchSettingsFields = TreeFieldsCodec<MatchSettings, &MatchSettings::extra>;
}  // namespace wq::net::codec

// A record nested in another (a turn's actions, a range's turns, the lobby
// list, the welcome's settings and seats) goes through its record's reader.
#define WQ_NET_READER(T, Base, reader)                                                        \
  template <>                                                                                \
  struct wq::json::Codec<wq::net::T> : Base {                                                \
    static Result<wq::net::T> read(Value&& v, Route) { return wq::net::reader(std::move(v)); } \
  };
WQ_NET_READER(StampedAction, wq::net::codec::StampedActionFields, read_stamped_action)
WQ_NET_READER(Turn, RecordCodec<wq::net::Turn>, read_turn)
WQ_NET_READER(StateSnapshot, RecordCodec<wq::net::StateSnapshot>, read_state_snapshot)
WQ_NET_READER(LobbyInfo, RecordCodec<wq::net::LobbyInfo>, read_lobby_info)
WQ_NET_READER(LobbyMember, RecordCodec<wq::net::LobbyMember>, read_lobby_member)
WQ_NET_READER(LobbySettings, wq::net::codec::LobbySettingsFields, read_lobby_settings)
WQ_NET_READER(MatchSettings, wq::net::codec::MatchSettingsFields, read_match_settings)
WQ_NET_READER(PlayerSlot, RecordCodec<wq::net::PlayerSlot>, read_player_slot)
#undef WQ_NET_READER

// The hello's `limits` field goes through its record's reader.
template <>
struct wq::json::Codec<wq::net::ServerLimits> : RecordCodec<wq::net::ServerLimits> {
  static Result<wq::net::ServerLimits> read(Value&& v, Route) { return wq::net::read_server_limits(std::move(v)); }
};
template <>
struct wq::json::Codec<wq::net::ServerBoard> : RecordCodec<wq::net::ServerBoard> {
  static Result<wq::net::ServerBoard> read(Value&& v, Route route);
};
