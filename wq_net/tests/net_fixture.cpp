#include "wq_net/tests/net_fixture.h"

#include <type_traits>

#include "wq_net/wire/server_codec.h"

namespace wq::net::testing {
namespace {

template <class T>
void write(std::string& out, const T& v, JsonForm form);

// The fields of a record, each preceded by a comma.
template <class T>
void write_fields(std::string& out, const T& rec, JsonForm form) {
  json::detail::for_each_field<T>([&](auto& fd, usize) {
    out += ',';
    if (form == JsonForm::Object) {
      json::write_string(out, fd.name);
      out += ':';
    }
    write(out, rec.*(fd.member), form);
  });
}

template <class T>
void write(std::string& out, const T& v, JsonForm form) {
  if constexpr (json::IsRecord<T>) {
    std::string body;
    write_fields(body, v, form);
    if (!body.empty()) body[0] = form == JsonForm::Object ? '{' : '[';
    else body = form == JsonForm::Object ? "{" : "[";
    out += body;
    out += form == JsonForm::Object ? '}' : ']';
  } else if constexpr (codec::is_vector<T>::value) {
    out += '[';
    for (usize i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      write(out, v[i], form);
    }
    out += ']';
  } else if constexpr (codec::is_optional<T>::value) {
    if (v) write(out, *v, form);
    else out += "null";
  } else {
    json::write_text(out, v);
  }
}

json::Value net_fixture_tree(std::string_view text) { return json::parse_tree(text).value(); }

}  // namespace

std::string server_msg_text(const ServerMsg& msg, JsonForm form) {
  std::string out = form == JsonForm::Object ? "{\"type\":" : "[";
  json::write_string(out, SERVER_MSG_TYPES[msg.index()]);
  std::visit([&](const auto& rec) { write_fields(out, rec, form); }, msg);
  out += form == JsonForm::Object ? '}' : ']';
  return out;
}

std::vector<ServerMsg> sample_server_msgs() {
  using K = ServerKind;
  const ServerLimits limits{16, 24, 32, 64, 200, 70000};
  const Turn turn{57, {{1, net_fixture_tree(R"({"Spawn":{"tile":4711}})")}, {2, net_fixture_tree(R"("AutoExpand")")}, {3, json::Value()}}};
  const LobbySettings lobby_settings{"europe", net_fixture_tree(R"({"bots":12,"mode":"flag","team_of":[0,1]})")};
  const std::vector<PlayerSlot> slots{{1, "Ada"}, {4, "Bo \"the\" bold"}};
  return {
      make_server_msg<K::Hello>(ServerHello{4, 100, limits, 7, {"board", "lobby_mode", "later"}, "1.0.9"}),
      make_server_msg<K::Lobbies>(ServerLobbies{{
          {3, "Friday", "Ada", 2, 8, "europe", LobbyStatus::Waiting, false, true, "1.0.14", "flag", 2, false},
          {18446744073709551615ull, "Éire", "Bo", 65535, 16, "world", LobbyStatus::Playing, true, false, "", "", 0, true},
      }}),
      make_server_msg<K::Lobby>(LobbyState{9, "QX7P", "Friday", true, false, 8, LobbyStatus::Waiting, 1, 2,
                                           {{1, "Ada", false}, {2, "Bo", true}}, lobby_settings}),
      make_server_msg<K::Left>(ServerLeft{"lobby.left"}),
      make_server_msg<K::Chat>(ServerChat{2, "Bo", "gl hf\n;-]"}),
      make_server_msg<K::Welcome>(ServerWelcome{4, {"europe", 18446744073709551615ull, 100, net_fixture_tree("null")}, slots, 0}),
      make_server_msg<K::Start>(ServerStart{slots}),
      make_server_msg<K::Turn>(turn),
      make_server_msg<K::TurnRange>(
          ServerTurnRange{50, 60, {turn}, StateSnapshot{50, "raw", {0, 7, 255}}, true}),
      make_server_msg<K::Desync>(ServerDesync{120, 18446744073709551615ull, {2, 3}, 2, 4}),
      make_server_msg<K::End>(ServerEnd{"end.game_over", 5120}),
      make_server_msg<K::Ping>(Ping{7}),
      make_server_msg<K::Pong>(Pong{18446744073709551615ull}),
      make_server_msg<K::Net>(ServerNet{{{1, 35, LinkQuality::Good}, {3, 0, LinkQuality::Away}}}),
      make_server_msg<K::Refused>(ServerError{"lobby.other_build", "that lobby plays another build", "1.0.12"}),
      make_server_msg<K::Error>(ServerError{"kick_reason.protocol_mismatch", "server speaks 5", ""}),
      make_server_msg<K::Board>(ServerBoard{{{1, "Ada", 30, 41}, {2, "Bo", 3, 5}}, BoardRow{17, "Cy", 1, 9}, 250}),
  };
}

}  // namespace wq::net::testing
