// The texts made of what the relay sends: codes and names made safe to show,
// the player's sentences for refusals and kicks, and the refusals of settings.

#include <gtest/gtest.h>

#include "wq_net/lobby/setting_texts.h"
#include "wq_net/wire/display_text.h"
#include "wq_net/wire/relay_texts.h"
#include "wq_platform/version_texts.h"

namespace wq::net {
namespace {

TEST(DisplayText, EscapedCodeText) {
  const std::pair<std::string, std::string> cases[] = {
      {"lobby.full", "lobby.full"},
      {"", ""},
      {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
      {"back\\slash", "back\\\\slash"},
      {"say \"hi\" it's", "say \\\"hi\\\" it\\'s"},
      {std::string("nul\0x", 5), "nul\\0x"},
      {"bell\x07", "bell\\u{7}"},
      {"del\x7f", "del\\u{7f}"},
      {"\xc2\x85next", "\\u{85}next"},                      // C1 control
      {"zero\xe2\x80\x8bwidth", "zero\\u{200b}width"},      // a format character
      {"nb\xc2\xa0sp", "nb\\u{a0}sp"},                      // a separator other than the blank
      {"\xcc\x81" "acute", "\\u{301}acute"},                // a combining mark first
      {"e\xcc\x81", "e\xcc\x81"},                           // ... but not after a letter
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"bad\xff", "bad\xef\xbf\xbd"},                       // a stray byte counts as U+FFFD
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(escaped_code_text(in), out) << in;

  // The first 40 characters, counted before escaping.
  const std::string hundred(100, 'x');
  EXPECT_EQ(escaped_code_text(hundred), std::string(40, 'x'));
  std::string quotes(50, '"');
  std::string escaped;
  for (int i = 0; i < 40; ++i) escaped += "\\\"";
  EXPECT_EQ(escaped_code_text(quotes), escaped);
  std::string euros;
  for (int i = 0; i < 45; ++i) euros += "\xe2\x82\xac";
  EXPECT_EQ(escaped_code_text(euros), euros.substr(0, 40 * 3));
}

TEST(DisplayText, StripControlChars) {
  EXPECT_EQ(strip_control_chars("test-relay", 32), "test-relay");
  EXPECT_EQ(strip_control_chars("a\x1b[31mred\x7f\xc2\x9b", 32), "a[31mred");
  // The limit counts characters, controls included, before they are dropped.
  EXPECT_EQ(strip_control_chars("\n\n\nabc", 4), "a");
  const std::string forty = "0123456789012345678901234567890123456789";
  EXPECT_EQ(strip_control_chars(forty, 32), forty.substr(0, 32));
  EXPECT_EQ(strip_control_chars("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
  EXPECT_EQ(strip_control_chars("x\xff", 5), "x\xef\xbf\xbd");
}

TEST(RelayTexts, SentencesByCode) {
  auto text = [](std::string code, std::string version = "", bool lobby_versions = false) {
    return relay_message_text(ServerError{std::move(code), "the relay's own words", std::move(version)},
                              lobby_versions);
  };
  // Three different sentences for three kinds of full.
  EXPECT_EQ(text("lobby.server_full"), "The server has as many lobbies as it can hold. Try again later.");
  EXPECT_EQ(text("lobby.full"), "That lobby is full.");
  EXPECT_EQ(text("join.full"), "The match is full.");
  // Codes that share a sentence.
  EXPECT_EQ(text("conn.ip_limit"), "Too many players are connected from your address.");
  EXPECT_EQ(text("join.ip_limit"), text("conn.ip_limit"));
  EXPECT_EQ(text("auth.timeout"), "The server closed the connection before letting you in.");
  EXPECT_EQ(text("auth.required"), text("auth.timeout"));
  EXPECT_EQ(text("kick_reason.oversized_action"), "The server removed you for sending too much.");
  EXPECT_EQ(text("kick_reason.too_much_data"), text("kick_reason.oversized_action"));
  EXPECT_EQ(text("kick_reason.protocol_mismatch"), "Your game and the server are different versions. Update the game.");
  EXPECT_EQ(text("hello.key"),
            "The server did not take this game's key. Close Velmora, delete net.json in your Velmora settings folder, "
            "and try again.");
  // The version the relay wants, trimmed and shortened.
  EXPECT_EQ(text("hello.old_version", "1.1.0"), "This server needs Velmora 1.1 or newer. Update the game.");
  EXPECT_EQ(text("hello.old_version", "  1.2.3 "), "This server needs Velmora 1.2.3 or newer. Update the game.");
  EXPECT_EQ(text("hello.old_version"), "This server needs a newer Velmora. Update the game.");
  // Another build: the own note without lobby versions, else the lobby's version compared.
  EXPECT_EQ(text("lobby.other_build"), platform::other_version_message());
  EXPECT_EQ(text("lobby.other_build", "", true), "This lobby plays an older Velmora.");
  EXPECT_EQ(text("lobby.other_build", "0.9"), "This lobby plays Velmora 0.9, an older version.");
  // Unknown codes, matched exactly, shown escaped and cut.
  EXPECT_EQ(text("Lobby.full"), "The server closed the connection (Lobby.full).");
  EXPECT_EQ(text(" lobby.full"), "The server closed the connection ( lobby.full).");
  EXPECT_EQ(text("line\nbreak"), "The server closed the connection (line\\nbreak).");
  EXPECT_EQ(text(""), "The server closed the connection ().");
  EXPECT_EQ(text(std::string(100, 'c')), "The server closed the connection (" + std::string(40, 'c') + ").");
}

TEST(SettingTexts, StartsCheck) {
  using sim::Circle, sim::StartPoint, sim::Starts, sim::Zone, sim::Stage;
  auto points = [](usize n) {
    std::vector<StartPoint> out;
    for (usize i = 0; i < n; ++i) out.push_back({static_cast<i32>(i), 0, "p"});
    return out;
  };
  struct Case {
    const char* what;
    Starts starts;
    std::optional<StartsFault> fault;
  } cases[] = {
      {"16 points", {.points = points(16)}, std::nullopt},
      {"17 points", {.points = points(17)}, StartsFault::TooLong},
      {"17 stages", {.stages = std::vector<Stage>(17, Stage{"s", 1, 1, 1})}, StartsFault::TooLong},
      {"open 2 of 3", {.points = points(3), .open = {2}}, std::nullopt},
      {"open 3 of 3", {.points = points(3), .open = {3}}, StartsFault::OpensMissing},
      {"x = W - 1", {.points = {{99, 49, "edge"}}}, std::nullopt},
      {"x = W", {.points = {{100, 0, "out"}}}, StartsFault::OffMap},
      {"x = -1", {.points = {{-1, 0, "out"}}}, StartsFault::OffMap},
      {"y = H", {.points = {{0, 50, "out"}}}, StartsFault::OffMap},
      {"zone radius = larger side", {.zones = {{1, 1, 100, std::nullopt}}}, std::nullopt},
      {"zone radius past it", {.zones = {{1, 1, 101, std::nullopt}}}, StartsFault::OffMap},
      {"zone radius 0", {.zones = {{1, 1, 0, 2}}}, StartsFault::OffMap},
      {"circle off the map", {.forbidden = {Circle{100, 1, 5}}}, StartsFault::OffMap},
      {"objective off the map", {.objective = sim::Position{5, -2}}, StartsFault::OffMap},
      {"ring 0", {.ring_r = 0}, StartsFault::OffMap},
      {"stage inside", {.stages = {Stage{"Bern", 10, 10, 3}}}, std::nullopt},
      {"stage radius 0", {.stages = {Stage{"Bern", 10, 10, 0}}}, StartsFault::OffMap},
      // Too long wins over a point off the map.
      {"17 points, one off", {.points = [&] { auto p = points(17); p[0].x = -5; return p; }()}, StartsFault::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(starts_check(c.starts, 100, 50), c.fault) << c.what;
}

TEST(SettingTexts, Sentences) {
  EXPECT_EQ(starts_refusal_text(StartsFault::TooLong), "The match setting \"starts\" lists more than 16 of something.");
  EXPECT_EQ(starts_refusal_text(StartsFault::OpensMissing), "The match setting \"starts\" opens a point it does not list.");
  EXPECT_EQ(starts_refusal_text(StartsFault::OffMap), "The match's fixed starts lie outside its map.");
  EXPECT_EQ(arrival_setting_text(), "\"arrival\" is 5, 10, 15 or 20.");
  EXPECT_EQ(unknown_setting_text("teams"), "The server's match setting \"teams\" is not one this game can use.");
  // Cut to 40 characters, a quote escaped so that one pair of quotes stays.
  EXPECT_EQ(unknown_setting_text(std::string(50, 'k')),
            "The server's match setting \"" + std::string(40, 'k') + "\" is not one this game can use.");
  EXPECT_EQ(unknown_setting_text("a\"b"), "The server's match setting \"a\\\"b\" is not one this game can use.");
}

}  // namespace
}  // namespace wq::net
