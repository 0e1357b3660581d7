// Test players end to end: a `velmora --netbot` child joins a lobby, obeys its
// standard input and leaves when it closes; a headless host starts two of them
// with --test-players, marks them in its settings and plays a three-seat match
// with them in step; the lobby capture takes a host, a member and two test
// players through a scripted lobby and draws its pages.

#include <chrono>
#include <fstream>
#include <utility>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tools/relay/test_relay.h"
#include "velmora/tests/e2e_harness.h"
#include "velmora/tests/relay_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace relay = wq::test_relay;

std::optional<std::string> first_code(relay::TestRelay& r, std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto codes = r.lobby_codes(); !codes.empty()) return codes[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

TEST(TestPlayerE2E, ANetBotJoinsChangesItsLagAndLeavesWhenItsInputCloses) {
  Folder dir;
  auto r = fast_relay(20);
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  // The host starts as soon as the test player is in and stops after 100 ticks.
  Running host(VELMORA_EXE,
               {"--headless", "--relay", r->address(), "--name", "alice", "--create-lobby", "Test", "--lobby-map",
                "switzerland", "--lobby-extra", R"({"res":"16x","bots":10})", "--start-at", "2", "--ticks", "100"},
               env, dir.path());
  const std::optional<std::string> code = first_code(*r, std::chrono::seconds(60));
  ASSERT_TRUE(code);
  Running bot(VELMORA_EXE,
              {"--netbot", "--relay", r->address(), "--join-lobby", *code, "--name", "tp1", "--lag", "egypt"}, env,
              dir.path());
  ASSERT_TRUE(bot.wait_for_out(fmt::format("netbot: member 2 in lobby {}\n", *code), std::chrono::seconds(60)))
      << bot.out();
  EXPECT_THAT(bot.out(), HasSubstr("net: a test player, as from Egypt\n"));
  bot.say("lag us");
  EXPECT_TRUE(bot.wait_for_out("net: now as from the US\n", std::chrono::seconds(20))) << bot.out();
  const Outcome left = bot.wait();
  EXPECT_EQ(left.exit_code, 0) << left.out << left.err;
  EXPECT_THAT(left.out, HasSubstr("net: told to leave\n"));
  EXPECT_EQ(left.out.find("netbot: member"), left.out.rfind("netbot: member")) << "one member line";
  EXPECT_EQ(host.wait().exit_code, 0);
}

TEST(TestPlayerE2E, AHostPlaysAThreeSeatMatchWithTwoTestPlayers) {
  Folder dir;
  auto r = fast_relay(5);
  const fs::path log = dir.path() / "a.log";
  const Outcome host = velmora({"--headless", "--relay", r->address(), "--name", "alice", "--create-lobby", "Test",
                                "--lobby-map", "switzerland", "--lobby-extra", R"({"res":"16x","bots":10})",
                                "--test-players", "germany,egypt", "--start-at", "3", "--ticks", "500", "--hash-log",
                                log.string()},
                               {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  ASSERT_EQ(host.exit_code, 0) << host.out << host.err;
  EXPECT_THAT(host.out, HasSubstr("net: test players [2, 3] marked in the settings\n"));
  EXPECT_THAT(host.out, HasSubstr("net: the match has started: alice, Test bot 1, Test bot 2; you are realm 1"));
  EXPECT_THAT(host.out, HasSubstr("net: done at tick 500; "));
  EXPECT_THAT(host.out, HasSubstr("net: test players still running after the end: 0\n"));
  const std::string a = read_text(log);
  ASSERT_FALSE(a.empty());
  // The children play on after the host has stopped: the host's ticks begin theirs.
  for (const char* bot : {".bot1", ".bot2"}) {
    const std::string b = read_text(fs::path(log.string() + bot));
    EXPECT_THAT(b, StartsWith(a)) << bot;
  }
}

// The scripted lobby capture against the test relay: two front ends of one
// process, four scripted relay clients and the host's two test players; the
// thirteen pictures and the end line. A relay off this PC is refused first.
TEST(TestPlayerE2E, TheLobbyCaptureWritesItsThirteenPictures) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const Outcome far = velmora({"--capture", "mp.png", "--mp-pages", "--relay", "wss://example.org/"}, env, dir.path());
  EXPECT_NE(far.exit_code, 0);
  EXPECT_THAT(far.err + far.out,
              HasSubstr("--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not wss://example.org/"));
  auto r = fast_relay(20);
  const Outcome run =
      velmora({"--capture", "mp.png", "--mp-pages", "--relay", r->address(), "--size", "640x360"}, env, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("mpcap: opening \"Ada's game\" for 8 players\n"));
  EXPECT_THAT(run.out, HasSubstr("mpcap: typing: the field has focus, lifted "));
  EXPECT_THAT(run.out, HasSubstr(" points, the chat holds gg\n"));
  EXPECT_THAT(run.out, HasSubstr("mpcap: done\n"));
  for (const char* step : {"page", "browser", "browser_empty", "create", "host", "member", "typing", "member_updated",
                           "host_teams", "member_teams", "host_teams_locked", "member_teams_locked", "host_warn"}) {
    const fs::path shot = dir.path() / fmt::format("mp_{}.png", step);
    std::ifstream in(shot, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), 24);
    const auto be = [&](int at) {
      unsigned v = 0;
      for (int i = 0; i < 4; ++i) v = (v << 8) | head[at + i];
      return v;
    };
    EXPECT_TRUE(in && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') << step;
    EXPECT_EQ(std::make_pair(be(16), be(20)), std::make_pair(640u, 360u)) << step;
    EXPECT_THAT(run.out, HasSubstr(fmt::format("mpcap: wrote mp_{}.png\n", step)));
  }
}

}  // namespace
