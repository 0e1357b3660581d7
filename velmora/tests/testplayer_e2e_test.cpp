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
  // The two children join in whichever order the machine runs them: the relay
  // numbers its members as they come, the settings mark them in the order
  // they were started, and the seats follow the member numbers.
  const bool first_joined_first = host.out.find("net: test players [2, 3] marked in the settings\n") != std::string::npos;
  EXPECT_TRUE(first_joined_first ||
              host.out.find("net: test players [3, 2] marked in the settings\n") != std::string::npos)
      << host.out;
  EXPECT_THAT(host.out, HasSubstr(first_joined_first
                                      ? "net: the match has started: alice, Test bot 1, Test bot 2; you are realm 1"
                                      : "net: the match has started: alice, Test bot 2, Test bot 1; you are realm 1"));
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
  // A relay that refuses the connection ends the run at once with the reason.
  const auto asked = std::chrono::steady_clock::now();
  const Outcome shut = velmora({"--capture", "mp.png", "--mp-pages", "--relay", "ws://127.0.0.1:9/"}, env, dir.path());
  EXPECT_EQ(shut.exit_code, 3) << shut.out << shut.err;
  EXPECT_THAT(shut.out, HasSubstr("mpcap: Could not reach the server at ws://127.0.0.1:9/. Check the address, or try "
                                  "again later.\nmpcap: the link said: could not connect to 127.0.0.1:9 (Connection "
                                  "refused)\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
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

// The online-pages capture: refused settings dial nothing (exit 3); a relay
// that closes at the hello gives the error shot and exit 3; against the test
// relay the capture opens a lobby, a headless client joins once the wait shot
// is printed, and the capture shoots its way to the end, with the statistics,
// the shots written and a hash log that agrees with the other client's.
TEST(NetcapE2E, TheOnlinePagesCaptureShootsItsWayThroughAMatch) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const Outcome refused = velmora({"--capture", "r.png", "--relay", "http://x/", "--name", "Ann"}, env, dir.path());
  EXPECT_EQ(refused.exit_code, 3) << refused.out << refused.err;
  EXPECT_THAT(refused.out, HasSubstr("netcap: "));
  EXPECT_THAT(refused.out, ::testing::Not(HasSubstr("opening the GPU")));

  auto r = fast_relay(20);
  relay::Faults closing;
  closing.close_before_hello = true;
  r->set_next_faults(closing);
  const Outcome closed =
      velmora({"--capture", "c.png", "--relay", r->address(), "--name", "Ann", "--size", "320x180"}, env, dir.path());
  EXPECT_EQ(closed.exit_code, 3) << closed.out << closed.err;
  EXPECT_THAT(closed.out, HasSubstr("netcap: error: the Multiplayer page says: "));
  EXPECT_THAT(closed.out, HasSubstr("netcap: wrote c_error.png\n"));

  // The script plays its own seat on set ticks of play, once per pass of the
  // capture: a capture that runs behind its turns catches up several ticks a
  // pass and passes those ticks by. The match's turns come at a pace a slow
  // build keeps up with.
  r = fast_relay(50);

  const fs::path h = dir.path() / "h.txt", h2 = dir.path() / "h2.txt";
  Running cap(VELMORA_EXE,
              {"--capture", "n.png", "--relay", r->address(), "--name", "Ann", "--create-lobby", "Shots", "--lobby-map",
               "switzerland", "--lobby-extra", R"({"res":"16x","bots":10})", "--start-at", "2", "--ticks", "420",
               "--hash-log", h.string(), "--size", "320x180"},
              env, dir.path());
  ASSERT_TRUE(cap.wait_for_out("netcap: wait: ", std::chrono::seconds(60))) << cap.out();
  // The other client's output files go to a folder of their own.
  const fs::path bo = dir.path() / "bo";
  fs::create_directories(bo);
  const Outcome other = velmora({"--headless", "--relay", r->address(), "--name", "Bo", "--ticks", "420", "--hash-log",
                                 h2.string()},
                                env, bo);
  const Outcome run = cap.wait();
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(other.exit_code, 0) << other.out << other.err;
  for (const char* line : {"netcap: connect: ", "netcap: wait: ", "netcap: the match has started: ", "netcap: spawn: tick ",
                           "netcap: mine_", "netcap: theirs_", "netcap: chat_", "netcap: passes a tick landed in (spread): ",
                           "netcap: passes after them with put-off work: ", "netcap: wrote n_wait.png\n"})
    EXPECT_THAT(run.out, HasSubstr(line)) << line;
  EXPECT_THAT(run.out, ::testing::ContainsRegex("netcap: done at tick 4[2-9][0-9]; "));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("netcap: wrote [0-9]+ tick hashes to "));
  const std::string a = read_text(h), b = read_text(h2);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const std::size_t common = std::min(a.size(), b.size());
  const std::size_t cut = a.rfind('\n', common - 1);
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(a.substr(0, cut), b.substr(0, cut)) << "the two logs agree on their common ticks";

  // A desync the relay reports: its shot, the run goes on, exit status 2.
  auto d = fast_relay(20);
  Running split(VELMORA_EXE,
                {"--capture", "d.png", "--relay", d->address(), "--name", "Ann", "--create-lobby", "Split", "--lobby-map",
                 "switzerland", "--lobby-extra", R"({"res":"16x","bots":10})", "--start-at", "2", "--ticks", "120",
                 "--size", "320x180"},
                env, dir.path() / "bo");
  ASSERT_TRUE(split.wait_for_out("netcap: wait: ", std::chrono::seconds(60))) << split.out();
  (void)velmora({"--headless", "--relay", d->address(), "--name", "Bo", "--ticks", "120", "--test-desync-at", "50"}, env,
                dir.path());
  const Outcome desync = split.wait();
  EXPECT_EQ(desync.exit_code, 2) << desync.out << desync.err;
  EXPECT_THAT(desync.out, ::testing::ContainsRegex("netcap: desync_[0-9]+: tick [0-9]+ hash [0-9a-f]{16} -> d_desync_"));
  EXPECT_THAT(desync.out, ::testing::ContainsRegex("; desync turn [0-9]+ \\([0-9] of 2 agree\\); "));
}

}  // namespace
