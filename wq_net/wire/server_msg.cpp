#include "wq_net/wire/server_msg.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_net/wire/server_codec.h"

using namespace wq::net;

// ---------------------------------------------------------------- codecs of server_codec.h

namespace wq::json {

Result<net::LinkReport> Codec<net::LinkReport>::read(Value&& v, Route) { return net::read_link_triple(std::move(v)); }

Value Codec<net::LinkReport>::to_value(const net::LinkReport& l) {
  Value::Array arr;
  arr.push_back(Value(l.player));
  arr.push_back(Value(l.rtt_ms));
  arr.push_back(Codec<net::LinkQuality>::to_value(l.quality));
  return Value(std::move(arr));
}

void Codec<net::LinkReport>::write(std::string& out, const net::LinkReport& l) {
  out += '[';
  Codec<u16>::write(out, l.player);
  out += ',';
  Codec<u16>::write(out, l.rtt_ms);
  out += ',';
  Codec<net::LinkQuality>::write(out, l.quality);
  out += ']';
}

// An array of one value gives `you` its default and then wants `names`, the
// field at index 2: its "invalid length" names that index.
Result<net::ServerBoard> Codec<net::ServerBoard>::read(Value&& v, Route route) {
  if (auto* arr = v.as_array(); arr && arr->size() == 1) {
    WQ_CHECK(Codec<std::vector<net::BoardRow>>::read(std::move(arr->front()), route));
    return fail(invalid_length(2, "struct ServerBoard with 3 elements"));
  }
  return RecordCodec<net::ServerBoard>::read(std::move(v), route);
}

}  // namespace wq::json

namespace wq::net {

// ---------------------------------------------------------------- connection records

json::Result<ServerHello> read_server_hello(json::Value&& v) {
  return json::read_record<ServerHello>(std::move(v), json::Route::Buffered);
}

json::Result<ServerLimits> read_server_limits(json::Value&& v) {
  return json::read_record<ServerLimits>(std::move(v), json::Route::Buffered);
}

json::Result<Ping> read_ping(json::Value&& v) { return json::read_record<Ping>(std::move(v), json::Route::Buffered); }

json::Result<Pong> read_pong(json::Value&& v) { return json::read_record<Pong>(std::move(v), json::Route::Buffered); }

json::Result<ServerError> read_server_error(json::Value&& v) {
  return json::read_record<ServerError>(std::move(v), json::Route::Buffered);
}

json::Result<ServerNet> read_server_net(json::Value&& v) {
  return json::read_record<ServerNet>(std::move(v), json::Route::Buffered);
}

// The three values are read before a fourth is refused, as a sequence is read.
json::Result<LinkReport> read_link_triple(json::Value&& v) {
  constexpr std::string_view expecting = json::Codec<LinkReport>::expecting;
  auto* arr = v.as_array();
  if (!arr) return json::fail(json::invalid_type(json::describe(v), expecting));
  if (arr->size() < 3) return json::fail(json::invalid_length(arr->size(), expecting));
  LinkReport out;
  out.player = WQ_TRY(json::Codec<u16>::read(std::move((*arr)[0]), json::Route::Buffered));
  out.rtt_ms = WQ_TRY(json::Codec<u16>::read(std::move((*arr)[1]), json::Route::Buffered));
  out.quality = WQ_TRY(json::Codec<LinkQuality>::read(std::move((*arr)[2]), json::Route::Buffered));
  if (arr->size() > 3) return json::fail(json::invalid_length(arr->size(), "3 elements in sequence"));
  return out;
}

// ---------------------------------------------------------------- turn stream records

json::Result<Turn> read_turn(json::Value&& v) { return json::read_record<Turn>(std::move(v), json::Route::Buffered); }

json::Result<StampedAction> read_stamped_action(json::Value&& v) {
  return codec::StampedActionFields::read(std::move(v), json::Route::Buffered);
}

json::Result<ServerTurnRange> read_server_turn_range(json::Value&& v) {
  return json::read_record<ServerTurnRange>(std::move(v), json::Route::Buffered);
}

json::Result<StateSnapshot> read_state_snapshot(json::Value&& v) {
  return json::read_record<StateSnapshot>(std::move(v), json::Route::Buffered);
}

json::Result<ServerDesync> read_server_desync(json::Value&& v) {
  return json::read_record<ServerDesync>(std::move(v), json::Route::Buffered);
}

json::Result<ServerEnd> read_server_end(json::Value&& v) {
  return json::read_record<ServerEnd>(std::move(v), json::Route::Buffered);
}

// ---------------------------------------------------------------- lobby records

json::Result<ServerLobbies> read_server_lobbies(json::Value&& v) {
  return json::read_record<ServerLobbies>(std::move(v), json::Route::Buffered);
}

json::Result<LobbyInfo> read_lobby_info(json::Value&& v) {
  return json::read_record<LobbyInfo>(std::move(v), json::Route::Buffered);
}

json::Result<LobbyState> read_lobby_state(json::Value&& v) {
  return json::read_record<LobbyState>(std::move(v), json::Route::Buffered);
}

json::Result<LobbyMember> read_lobby_member(json::Value&& v) {
  return json::read_record<LobbyMember>(std::move(v), json::Route::Buffered);
}

json::Result<LobbySettings> read_lobby_settings(json::Value&& v) {
  return codec::LobbySettingsFields::read(std::move(v), json::Route::Buffered);
}

json::Result<ServerLeft> read_server_left(json::Value&& v) {
  return json::read_record<ServerLeft>(std::move(v), json::Route::Buffered);
}

json::Result<ServerChat> read_server_chat(json::Value&& v) {
  return json::read_record<ServerChat>(std::move(v), json::Route::Buffered);
}

// ---------------------------------------------------------------- welcome and start records

json::Result<ServerWelcome> read_server_welcome(json::Value&& v) {
  return json::read_record<ServerWelcome>(std::move(v), json::Route::Buffered);
}

json::Result<MatchSettings> read_match_settings(json::Value&& v) {
  return codec::MatchSettingsFields::read(std::move(v), json::Route::Buffered);
}

json::Result<PlayerSlot> read_player_slot(json::Value&& v) {
  return json::read_record<PlayerSlot>(std::move(v), json::Route::Buffered);
}

json::Result<ServerStart> read_server_start(json::Value&& v) {
  return json::read_record<ServerStart>(std::move(v), json::Route::Buffered);
}

namespace {

constexpr std::string_view ENVELOPE = "internally tagged enum ServerMsg";

// The "type" value at the reader: a string that is one of the 17 words.
json::Result<ServerKind> read_kind(json::Reader& r) {
  if (r.peek() != '"') return json::fail(json::invalid_type_here(r, "variant identifier"));
  std::string word = WQ_TRY(r.string());
  for (usize i = 0; i < SERVER_KIND_COUNT; ++i)
    if (SERVER_MSG_TYPES[i] == word) return static_cast<ServerKind>(i);
  return json::fail(r.at_position(json::unknown_variant(word, SERVER_MSG_TYPES)));
}

template <ServerKind K, class R>
json::Result<ServerMsg> record(json::Value&& content) {
  R rec = WQ_TRY(json::from_value<R>(std::move(content), json::Route::Buffered));
  return make_server_msg<K>(std::move(rec));
}

// A message of kind `K` from its record's own reader.
template <ServerKind K, class R>
json::Result<ServerMsg> delivered(json::Result<R>&& read) {
  R rec = WQ_TRY(std::move(read));
  return make_server_msg<K>(std::move(rec));
}

// The record of a kind, read from the other keys (or elements) of the envelope.
json::Result<ServerMsg> read_record(ServerKind kind, json::Value&& content) {
  using K = ServerKind;
  switch (kind) {
    case K::Hello: return delivered<K::Hello>(read_server_hello(std::move(content)));
    case K::Lobbies: return delivered<K::Lobbies>(read_server_lobbies(std::move(content)));
    case K::Lobby: return delivered<K::Lobby>(read_lobby_state(std::move(content)));
    case K::Left: return delivered<K::Left>(read_server_left(std::move(content)));
    case K::Chat: return delivered<K::Chat>(read_server_chat(std::move(content)));
    case K::Welcome: return delivered<K::Welcome>(read_server_welcome(std::move(content)));
    case K::Start: return delivered<K::Start>(read_server_start(std::move(content)));
    case K::Turn: return delivered<K::Turn>(read_turn(std::move(content)));
    case K::TurnRange: return delivered<K::TurnRange>(read_server_turn_range(std::move(content)));
    case K::Desync: return delivered<K::Desync>(read_server_desync(std::move(content)));
    case K::End: return delivered<K::End>(read_server_end(std::move(content)));
    case K::Ping: return delivered<K::Ping>(read_ping(std::move(content)));
    case K::Pong: return delivered<K::Pong>(read_pong(std::move(content)));
    case K::Net: return delivered<K::Net>(read_server_net(std::move(content)));
    case K::Refused: return delivered<K::Refused>(read_server_error(std::move(content)));
    case K::Error: return delivered<K::Error>(read_server_error(std::move(content)));
    case K::Board: return record<K::Board, ServerBoard>(std::move(content));
  }
  return json::fail(json::custom("unknown message kind"));
}

// The text with every array or object that would open a level past the
// nesting limit replaced by the unreadable order's marker (as a JSON string);
// none when the text ends inside one of them. Strings are passed over whole.
std::optional<std::string> prune_too_deep(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  u32 depth = 0;
  // While a part past the limit is passed over: the depth it opened at.
  bool skipping = false;
  u32 skip_depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (!skipping && depth + 1 >= json::NESTING_LIMIT) {
        skipping = true;
        skip_depth = depth;
        out += '"';
        out += UNREADABLE_ORDER;
        out += '"';
      }
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
      if (skipping && depth == skip_depth) {
        skipping = false;
        continue;
      }
    }
    if (!skipping) out += c;
  }
  if (skipping) return std::nullopt;
  return out;
}

bool holds_marker(const json::Value& v) {
  if (v.as_string()) return is_unreadable_order(v);
  if (const json::Value::Array* a = v.as_array())
    return std::any_of(a->begin(), a->end(), [](const json::Value& e) { return holds_marker(e); });
  if (const json::Value::Object* o = v.as_object())
    return std::any_of(o->begin(), o->end(), [](const auto& kv) { return holds_marker(kv.second); });
  return false;
}

// An order that held a part past the limit is unreadable as a whole.
void mark_unreadable(std::vector<StampedAction>& actions) {
  for (StampedAction& a : actions)
    if (holds_marker(a.action)) a.action = json::Value(std::string(UNREADABLE_ORDER));
}

json::Result<ServerMsg> read_envelope(std::string_view text) {
  json::Reader r(text);
  ServerKind kind{};
  json::Value content;
  int c = r.peek();
  if (c == '{') {
    // The tag may stand anywhere; the other keys are kept, in text order, for the record.
    WQ_CHECK(r.begin_object());
    bool tagged = false;
    json::Value::Object rest;
    std::string key;
    while (WQ_TRY(r.next_key(key))) {
      if (key == "type") {
        if (tagged) return json::fail(r.at_position(json::duplicate_field("type")));
        kind = WQ_TRY(read_kind(r));
        tagged = true;
      } else {
        json::Value v = WQ_TRY(r.value(json::Objects::InTextOrder));
        rest.emplace_back(std::move(key), std::move(v));
      }
    }
    if (!tagged) return json::fail(r.at_position(json::missing_field("type")));
    content = json::Value(std::move(rest));
  } else if (c == '[') {
    // The first element is the tag, the others the record's fields in order.
    WQ_CHECK(r.begin_array());
    if (!WQ_TRY(r.next_element())) return json::fail(r.at_position(json::missing_field("type")));
    kind = WQ_TRY(read_kind(r));
    json::Value::Array rest;
    while (WQ_TRY(r.next_element())) rest.push_back(WQ_TRY(r.value(json::Objects::InTextOrder)));
    content = json::Value(std::move(rest));
  } else {
    return json::fail(json::invalid_type_here(r, ENVELOPE));
  }
  // The record is read before the end of the text is checked, as one value is
  // read before what follows it.
  ServerMsg msg = WQ_TRY(read_record(kind, std::move(content)));
  WQ_CHECK(r.end());
  return msg;
}

}  // namespace

bool is_unreadable_order(const json::Value& action) {
  const std::string* s = action.as_string();
  return s && *s == UNREADABLE_ORDER;
}

json::Result<ServerMsg> read_server_json(std::string_view text) {
  auto msg = read_envelope(text);
  if (msg || msg.error().message != json::NESTING_ERROR) return msg;
  // One player's order nested past the limit must not stop everyone's match:
  // a turn (or range) is read with each such order marked unreadable, the same
  // on every client, and the orders are dropped when the turn is applied. Any
  // other message that deep stays refused.
  const std::optional<std::string> pruned = prune_too_deep(text);
  if (!pruned) return msg;
  auto again = read_envelope(*pruned);
  if (!again) return msg;
  if (auto* turn = std::get_if<Turn>(&*again)) {
    mark_unreadable(turn->actions);
    return again;
  }
  if (auto* range = std::get_if<ServerTurnRange>(&*again)) {
    for (Turn& t : range->turns) mark_unreadable(t.actions);
    return again;
  }
  return msg;
}

Result<ServerMsg> decode_server_text(TurnCursor& cursor, std::string_view text) {
  if (text.size() == 1) {
    if (!cursor.started) return fail("an empty turn before the welcome");
    const u32 n = cursor.next_turn;
    if (text[0] != COMPACT_TURNS[n % 64]) return fail(fmt::format("an empty turn out of step: turn {} was due", n));
    cursor.next_turn = n + 1;
    return make_server_msg<ServerKind::Turn>(Turn{n, {}});
  }
  auto msg = read_server_json(text);
  if (!msg) return fail(msg.error().to_string());
  if (auto* turn = std::get_if<Turn>(&*msg)) {
    cursor.started = true;
    cursor.next_turn = turn->number + 1;
  } else if (auto* welcome = std::get_if<ServerWelcome>(&*msg)) {
    cursor.started = true;
    cursor.next_turn = welcome->turn;
  }
  return std::move(*msg);
}

// ---------------------------------------------------------------- helpers

TurnRangeWalk expand_turn_range(const ServerTurnRange& range) { return TurnRangeWalk(range); }

TurnRangeWalk::TurnRangeWalk(const ServerTurnRange& range) : range_(&range), number_(range.first) {
  remaining_ = range.last >= range.first ? u64{range.last} - range.first + 1 : 0;
}

std::optional<Turn> TurnRangeWalk::next() {
  if (remaining_ == 0) return std::nullopt;
  const u32 n = number_;
  --remaining_;
  ++number_;  // wraps only after the last turn of a span that ends at 4294967295
  const auto& listed = range_->turns;
  if (listed_ < listed.size() && listed[listed_].number == n) return listed[listed_++];
  return Turn{n, {}};
}

void TurnRangeWalk::skip_to(u32 number) {
  if (remaining_ == 0 || number <= number_) return;
  // The walk ends at `last`; the turns up to the target that are passed over.
  const u64 passed = std::min<u64>(u64{number} - number_, remaining_);
  const u64 stop = u64{number_} + passed;  // the first number not passed over
  const auto& listed = range_->turns;
  // A listed turn is used when the walk reaches its number, and the next one can
  // only be used at a number above it.
  while (listed_ < listed.size() && listed[listed_].number >= number_ && listed[listed_].number < stop) {
    number_ = listed[listed_].number + 1;
    ++listed_;
  }
  remaining_ -= passed;
  number_ = static_cast<u32>(stop);
}

std::optional<u16> server_protocol_in_text(std::string_view text) {
  constexpr std::string_view prefix = "server speaks ";
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  usize digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  u32 value = 0;
  for (usize i = 0; i < digits; ++i) {
    value = value * 10 + static_cast<u32>(text[i] - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<u16>(value);
}

std::vector<std::string_view> known_features(const ServerHello& hello) {
  std::vector<std::string_view> out;
  for (auto name : KNOWN_FEATURES)
    for (auto& f : hello.features)
      if (f == name) {
        out.push_back(name);
        break;
      }
  return out;
}

}  // namespace wq::net
