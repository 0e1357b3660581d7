// The client's messages, byte for byte.

#include <gtest/gtest.h>

#include "wq_net/wire/client_msg.h"

namespace {

using namespace wq;
using namespace wq::app::net;

json::Value tree(std::string_view text) { return json::parse_tree(text).value(); }
json::Value buffered(std::string_view text) { return json::parse_buffered(text).value(); }

TEST(ClientMsg, EveryKindByteForByte) {
  const ClientHello hello{4, "k3y", "Ada", "a605901", std::nullopt, "1.0.14"};
  struct Case {
    ClientMsg msg;
    const char* text;
  };
  const Case cases[] = {
      {hello, R"({"type":"hello","protocol":4,"token":"k3y","name":"Ada","build":"a605901","resume_from":null,"version":"1.0.14"})"},
      // An empty version is left out; a running match gives its resume turn.
      {ClientHello{4, "", "Bo", "a605901", 57, ""},
       R"({"type":"hello","protocol":4,"token":"","name":"Bo","build":"a605901","resume_from":57})"},
      {client::ListLobbies{}, R"({"type":"list_lobbies"})"},
      {client::CreateLobby{"Friday", true, std::nullopt, 8},
       R"({"type":"create_lobby","name":"Friday","public":true,"password":null,"max_players":8})"},
      {client::CreateLobby{"Club", false, "s3cret", 16},
       R"({"type":"create_lobby","name":"Club","public":false,"password":"s3cret","max_players":16})"},
      {client::JoinLobby{LobbyId{12}, std::nullopt}, R"({"type":"join_lobby","lobby":{"id":12},"password":null})"},
      {client::JoinLobby{LobbyCode{"QX7P"}, "pw"}, R"({"type":"join_lobby","lobby":{"code":"QX7P"},"password":"pw"})"},
      {client::LeaveLobby{}, R"({"type":"leave_lobby"})"},
      // The extra value is embedded as it is, its members in its own order.
      {client::SetSettings{"europe", buffered(R"({"mode":"flag","bots":12})")},
       R"({"type":"set_settings","map":"europe","extra":{"mode":"flag","bots":12}})"},
      {client::SetSettings{"world", json::Value()}, R"({"type":"set_settings","map":"world","extra":null})"},
      {client::StartMatch{}, R"({"type":"start_match"})"},
      {client::Chat{"gl hf"}, R"({"type":"chat","text":"gl hf"})"},
      {client::Resume{1200}, R"({"type":"resume","from_turn":1200})"},
      {client::Action{tree(R"({"Spawn":{"tile":4711}})")}, R"({"type":"action","action":{"Spawn":{"tile":4711}}})"},
      {client::Action{json::Value("AutoExpand")}, R"({"type":"action","action":"AutoExpand"})"},
      {client::Hash{10, 18446744073709551615ull}, R"({"type":"hash","turn":10,"hash":18446744073709551615})"},
      {client::GameOver{5120}, R"({"type":"game_over","turn":5120})"},
      {client::Ping{42}, R"({"type":"ping","nonce":42})"},
      {client::Pong{18446744073709551615ull}, R"({"type":"pong","nonce":18446744073709551615})"},
      {client::StartWith{{1, 3, 4}}, R"({"type":"start_with","members":[1,3,4]})"},
      {client::StartWith{{}}, R"({"type":"start_with","members":[]})"},
      {client::Result{5120, true, {2, 5}}, R"({"type":"result","turn":5120,"rated":true,"winners":[2,5]})"},
      {client::Result{77, false, {}}, R"({"type":"result","turn":77,"rated":false,"winners":[]})"},
      {client::Board{}, R"({"type":"board"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(client_msg_text(c.msg), c.text);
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
  for (usize i = 0; i < std::variant_size_v<ClientMsg>; ++i) {
    ClientMsg msg;
    // Every kind, default-made.
    [&]<usize... I>(std::index_sequence<I...>) {
      ((i == I ? (msg.emplace<I>(), 0) : 0), ...);
    }(std::make_index_sequence<std::variant_size_v<ClientMsg>>());
    const std::string text = client_msg_text(msg);
    EXPECT_TRUE(text.starts_with("{\"type\":\"" + std::string(CLIENT_MSG_TYPES[i]) + "\"")) << text;
    EXPECT_TRUE(json::parse_buffered(text).has_value()) << text;
  }
}

}  // namespace
