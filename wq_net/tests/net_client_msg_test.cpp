// The client's messages, byte for byte.

#include <gtest/gtest.h>

#include "wq_net/wire/client_msg.h"

namespace {

using namespace wq;
using namespace wq::net;

json::Value tree(std::string_view text) { return json::parse_tree(text).value(); }
json::Value buffered(std::string_view text) { return json::parse_buffered(text).value(); }

TEST(ClientMsg, EveryKindByteForByte) {
  const wq::net::ClientHello hello{4, "k3y", "Ada", "a605901", std::nullopt, "1.0.14"};
  struct Case {
    wq::net::ClientMsg msg;
    const char* text;
  };
  const Case cases[] = {
      {hello,
       R"({"type":"hello","protocol":4,"token":"k3y","name":"Ada","build":"a605901","resume_from":null,"version":"1.0.14"})"},
      // An empty version is left out; a running match gives its resume turn.
      {wq::net::ClientHello{4, "", "Bo", "a605901", 57, ""},
       R"({"type":"hello","protocol":4,"token":"","name":"Bo","build":"a605901","resume_from":57})"},
      {wq::net::client::ListLobbies{}, R"({"type":"list_lobbies"})"},
      {wq::net::client::CreateLobby{"Friday", true, std::nullopt, 8},
       R"({"type":"create_lobby","name":"Friday","public":true,"password":null,"max_players":8})"},
      {wq::net::client::CreateLobby{"Club", false, "s3cret", 16},
       R"({"type":"create_lobby","name":"Club","public":false,"password":"s3cret","max_players":16})"},
      {wq::net::client::JoinLobby{wq::net::LobbyId{12}, std::nullopt},
       R"({"type":"join_lobby","lobby":{"id":12},"password":null})"},
      {wq::net::client::JoinLobby{wq::net::LobbyCode{"QX7P"}, "pw"},
       R"({"type":"join_lobby","lobby":{"code":"QX7P"},"password":"pw"})"},
      {wq::net::client::LeaveLobby{}, R"({"type":"leave_lobby"})"},
      // The extra value is embedded as it is, its members in its own order.
      {wq::net::client::SetSettings{"europe", buffered(R"({"mode":"flag","bots":12})")},
       R"({"type":"set_settings","map":"europe","extra":{"mode":"flag","bots":12}})"},
      {wq::net::client::SetSettings{"world", json::Value()}, R"({"type":"set_settings","map":"world","extra":null})"},
      {wq::net::client::StartMatch{}, R"({"type":"start_match"})"},
      {wq::net::client::Chat{"gl hf"}, R"({"type":"chat","text":"gl hf"})"},
      {wq::net::client::Resume{1200}, R"({"type":"resume","from_turn":1200})"},
      {wq::net::client::Action{tree(R"({"Spawn":{"tile":4711}})")},
       R"({"type":"action","action":{"Spawn":{"tile":4711}}})"},
      {wq::net::client::Action{json::Value("AutoExpand")}, R"({"type":"action","action":"AutoExpand"})"},
      {wq::net::client::Hash{10, 18446744073709551615ull}, R"({"type":"hash","turn":10,"hash":18446744073709551615})"},
      {wq::net::client::GameOver{5120}, R"({"type":"game_over","turn":5120})"},
      {wq::net::client::Ping{42}, R"({"type":"ping","nonce":42})"},
      {wq::net::client::Pong{18446744073709551615ull}, R"({"type":"pong","nonce":18446744073709551615})"},
      {wq::net::client::StartWith{{1, 3, 4}}, R"({"type":"start_with","members":[1,3,4]})"},
      {wq::net::client::StartWith{{}}, R"({"type":"start_with","members":[]})"},
      {wq::net::client::Result{5120, true, {2, 5}}, R"({"type":"result","turn":5120,"rated":true,"winners":[2,5]})"},
      {wq::net::client::Result{77, false, {}}, R"({"type":"result","turn":77,"rated":false,"winners":[]})"},
      {wq::net::client::Board{}, R"({"type":"board"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(wq::net::client_msg_text(c.msg), c.text);
}

TEST(ClientMsg, TextsAreEscapedOnlyWhereJsonNeedsIt) {
  // Quote, backslash and control characters escaped (short forms where they
  // exist); "/" and letters beyond ASCII written as they are.
  const std::string text = "a \"b\" \\ c\nd\te\x01\x1f/\xc3\xa9\x7f";
  EXPECT_EQ(client_msg_text(client::Chat{text}),
            "{\"type\":\"chat\",\"text\":\"a \\\"b\\\" \\\\ c\\nd\\te\\u0001\\u001f/\xc3\xa9\x7f\"}");
  EXPECT_EQ(client_msg_text(client::Chat{"\b\f\r"}), R"({"type":"chat","text":"\b\f\r"})");
}

TEST(ClientMsg, TypeIsAlwaysTheFirstMember) {
  for (usize i = 0; i < std::variant_size_v<wq::net::ClientMsg>; ++i) {
    wq::net::ClientMsg msg;
    // Every kind, default-made.
    [&]<usize... I>(std::index_sequence<I...>) { ((i == I ? (msg.emplace<I>(), 0) : 0), ...); }
    (std::make_index_sequence<std::variant_size_v<wq::net::ClientMsg>>());
    const std::string text = wq::net::client_msg_text(msg);
    EXPECT_TRUE(text.starts_with("{\"type\":\"" + std::string(CLIENT_MSG_TYPES[i]) + "\"")) << text;
    EXPECT_TRUE(json::parse_buffered(text).has_value()) << text;
  }
}

}  // namespace
