// velmora --net-probe against the test relay on loopback: the lines a person
// reads and the exit codes a script reads.

#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tools/relay/test_relay.h"
#include "velmora/tests/e2e_harness.h"
#include "wq_base/json.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace relay = wq::test_relay;

std::unique_ptr<relay::TestRelay> start_relay(wq::u16 protocol = 4, relay::Faults faults = {}) {
  relay::RelayConfig config;
  config.features = {"lobby_mode", "lobby_version", "start_roster", "board"};
  config.protocol = protocol;
  auto r = relay::TestRelay::start(std::move(config));
  if (!r) throw std::runtime_error(r.error().message());
  (*r)->set_next_faults(faults);
  return std::move(*r);
}

Outcome probe(const std::vector<std::string>& args, const Folder& dir) {
  return velmora(args, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
}

TEST(NetProbeE2E, OnePublicLobby) {
  Folder dir;
  auto r = start_relay();
  relay::TestLobby lobby;
  lobby.build = this_build().commit;
  lobby.version = this_build().version;
  lobby.mode = "classic";
  r->add_lobby(lobby);
  const Outcome out = probe({"--net-probe", r->address()}, dir);
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, fmt::format("probe: connected to {0}\n"
                                 "probe: hello: protocol 4, 100 ms turns, up to 16 players a lobby; this game is build "
                                 "{1}\n"
                                 "probe: relay test-relay, features: lobby_mode, lobby_version, start_roster, board\n"
                                 "probe: 1 public lobbies\n"
                                 "probe:   1 Test lobby by alice: 1/16 players, map world, Waiting\n"
                                 "probe:     version {2}, mode Classic\n",
                                 r->address(), this_build().commit, this_build().version));
  // Its hello: protocol 4, a fresh client key, the default name, this build and version.
  const auto texts = r->texts(0);
  ASSERT_FALSE(texts.empty());
  const auto hello = wq::json::parse_tree(texts[0]).value();
  EXPECT_EQ(*hello.find("protocol"), wq::json::Value(wq::u64{4}));
  const std::string key = *hello.find("token")->as_string();
  EXPECT_EQ(key.size(), 40u);
  EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_EQ(*hello.find("name")->as_string(), "You");
  EXPECT_EQ(*hello.find("build")->as_string(), this_build().commit);
}

TEST(NetProbeE2E, TheRelaysRefusalsAndSilence) {
  Folder dir;
  auto r = start_relay();
  // An out-of-date game.
  const Outcome old = probe({"--net-probe", r->address(), "--test-protocol", "3", "--token", "pass"}, dir);
  EXPECT_EQ(old.exit_code, 3);
  EXPECT_THAT(old.out, HasSubstr("probe: refused: kick_reason.protocol_mismatch (server speaks 4): Your game and the "
                                 "server are different versions. Update the game.\n"));
  EXPECT_THAT(r->texts(0).front(), HasSubstr(R"("protocol":3,"token":"pass")"));

  // A closed port.
  std::string closed;
  {
    auto gone = start_relay();
    closed = gone->address();
  }
  const Outcome nobody = probe({"--net-probe", closed}, dir);
  EXPECT_EQ(nobody.exit_code, 3);
  EXPECT_THAT(nobody.out, StartsWith("probe: closed: could not connect to "));

  // Something that is not this protocol.
  auto garbled = start_relay(4, relay::Faults{.silent = true});
  std::thread relay_side([&] {
    if (garbled->wait_for_texts(0, 1, std::chrono::seconds(10))) garbled->send_text(0, "{\"type\":");
  });
  const Outcome garbage = probe({"--net-probe", garbled->address()}, dir);
  relay_side.join();
  EXPECT_EQ(garbage.exit_code, 3);
  EXPECT_THAT(garbage.out, HasSubstr("probe: the server sent something that is not this protocol: "));

  // A pass that cannot be read stops the run before it starts.
  const Outcome no_pass = probe({"--net-probe", r->address(), "--token-file", (dir.path() / "none").string()}, dir);
  EXPECT_EQ(no_pass.exit_code, 1);
  EXPECT_THAT(no_pass.err, HasSubstr("Error: could not read the pass from "));
}

TEST(NetProbeE2E, LobbyExtraIsCheckedAtParsing) {
  Folder dir;
  const Outcome out = velmora({"--headless", "--relay", "ws://127.0.0.1:1/", "--create-lobby", "T", "--lobby-extra",
                               R"({"teams":1})"},
                              {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  EXPECT_EQ(out.exit_code, 1);
  EXPECT_THAT(out.err, HasSubstr("Error: --lobby-extra: \"teams\" cannot be 1 in a lobby's match\n"));
}

}  // namespace
