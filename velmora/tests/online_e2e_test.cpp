// Two `velmora --headless --relay` clients play each other through the test
// relay on loopback: the lines they print, their hash logs, the replay of the
// match, a desync, a dropped connection, and the refusals before any match.

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "e2e_harness.h"
#include "wq_test_relay/test_relay.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
namespace relay = wq::test_relay;

// A relay whose matches get a turn every `turn_ms` milliseconds.
std::unique_ptr<relay::TestRelay> fast_relay(unsigned turn_ms = 2) {
  relay::RelayConfig config;
  config.clock = relay::TurnClock::Fast;
  config.fast_turn_ms = turn_ms;
  auto r = relay::TestRelay::start(std::move(config));
  if (!r) throw std::runtime_error(r.error().message());
  return std::move(*r);
}

struct Pair {
  Outcome alice;
  Outcome bob;
  fs::path a_log;
  fs::path b_log;
  fs::path replay;
};

// Alice opens a lobby on Switzerland and starts once Bob is in; both play
// `ticks` ticks (Bob with his extra options). `during` runs while they play.
Pair play_pair(relay::TestRelay& r, const Folder& dir, unsigned ticks, std::vector<std::string> bob_extra = {},
               std::function<void()> during = {}) {
  Pair p;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  p.a_log = dir.path() / "a.log";
  p.b_log = dir.path() / "b.log";
  p.replay = dir.path() / "a.replay";
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const std::string t = std::to_string(ticks);
  auto alice = std::async(std::launch::async, [&] {
    return velmora({"--headless", "--relay", r.address(), "--name", "alice", "--create-lobby", "Test", "--lobby-map",
                    "switzerland", "--lobby-extra", R"({"res":"16x","bots":10,"win_percent":100})", "--start-at", "2",
                    "--ticks", t, "--hash-log", p.a_log.string(), "--record-replay", p.replay.string()},
                   env, dir.path() / "a");
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (r.lobby_codes().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (r.lobby_codes().empty()) {
    ADD_FAILURE() << "no lobby was opened";
    p.alice = alice.get();
    return p;
  }
  std::vector<std::string> args{"--headless", "--relay", r.address(), "--name", "bob", "--join-lobby",
                                r.lobby_codes().at(0), "--ticks", t, "--hash-log", p.b_log.string()};
  args.insert(args.end(), bob_extra.begin(), bob_extra.end());
  auto bob = std::async(std::launch::async, [&] { return velmora(args, env, dir.path() / "b"); });
  if (during) during();
  p.alice = alice.get();
  p.bob = bob.get();
  return p;
}

TEST(OnlineE2E, TwoClientsPlayWithEqualHashesAndTheReplayAgrees) {
  Folder dir;
  auto r = fast_relay();
  const Pair p = play_pair(*r, dir, 1500);
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.alice.out, HasSubstr(fmt::format("net: connecting to {} as alice\n", r->address())));
  EXPECT_THAT(p.alice.out, HasSubstr("net: seated as seat 1: alice (seat 1), bob (seat 2)\n"));
  EXPECT_THAT(p.bob.out, HasSubstr("net: seated as seat 2: alice (seat 1), bob (seat 2)\n"));
  EXPECT_THAT(p.alice.out, HasSubstr("net: the match has started: alice, bob; you are realm 1; map switzerland ("));
  EXPECT_THAT(p.bob.out, HasSubstr("; you are realm 2; map switzerland ("));
  EXPECT_THAT(p.alice.out, HasSubstr("net: done at tick 1500; "));
  EXPECT_THAT(p.alice.out, HasSubstr("; desync none; end none; hash "));
  const std::string a = read_text(p.a_log), b = read_text(p.b_log);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);

  // The replay gives the same hash log line for line.
  const fs::path c_log = dir.path() / "c.log";
  const Outcome replayed = velmora({"--headless", "--replay", p.replay.string(), "--hash-log", c_log.string()},
                                   {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  ASSERT_EQ(replayed.exit_code, 0) << replayed.out << replayed.err;
  EXPECT_EQ(read_text(c_log), a);
}

// The relay's turns come slowly enough here that both clients keep up and
// report the hash of turn 60: a client far behind its newest turn skips them.
TEST(OnlineE2E, ATestCoinIsReportedAsADesyncToBoth) {
  Folder dir;
  auto r = fast_relay(40);
  const Pair p = play_pair(*r, dir, 1500, {"--test-desync-at", "50"});
  EXPECT_EQ(p.alice.exit_code, 2) << p.alice.out << p.alice.err;
  EXPECT_EQ(p.bob.exit_code, 2) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.bob.out, HasSubstr("net: test: added a coin to realm 2 after turn 50\n"));
  const std::string line = "net: Out of sync at turn 60: 1 of 2 players agree. This match can no longer be trusted.\n";
  EXPECT_THAT(p.alice.out, HasSubstr(line));
  EXPECT_THAT(p.bob.out, HasSubstr(line));
  EXPECT_THAT(p.bob.out, HasSubstr("; desync turn 60 (1 of 2 agree); "));
}

TEST(OnlineE2E, ADroppedConnectionComesBackAndTheLogsStayEqual) {
  Folder dir;
  auto r = fast_relay();
  const Pair p = play_pair(*r, dir, 1500, {}, [&r] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto codes = r->lobby_codes();
      const auto turn = codes.empty() ? std::nullopt : r->next_turn(codes[0]);
      if (turn && *turn >= 300) {
        r->drop_tcp(1);  // Bob's connection
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the match never reached turn 300";
  });
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.bob.out, HasSubstr("net: connection lost; trying again in 100 ms (try 1)\n"));
  EXPECT_THAT(p.bob.out, HasSubstr("net: in at turn "));
  EXPECT_THAT(p.bob.out, HasSubstr("; reconnects 1; "));
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

TEST(OnlineE2E, RefusedBeforeAnyMatch) {
  Folder dir;
  std::string address;
  {
    auto gone = fast_relay();
    address = gone->address();
  }
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const Outcome unreachable = velmora({"--headless", "--relay", address, "--name", "alice"}, env, dir.path());
  EXPECT_EQ(unreachable.exit_code, 3) << unreachable.err;
  EXPECT_THAT(unreachable.out,
              HasSubstr(fmt::format("net: Could not reach the server at {}. Check the address, or try again later.\n",
                                    address)));
  EXPECT_THAT(unreachable.out, HasSubstr("net: done at tick 0; turns 0; seat none realm none (0 tiles); spawn none;"));
  EXPECT_THAT(unreachable.out, HasSubstr("net: pause summary held=0 dropped=0 asks=none\n"));

  const Outcome long_name =
      velmora({"--headless", "--relay", address, "--name", std::string(25, 'a')}, env, dir.path());
  EXPECT_EQ(long_name.exit_code, 3);
  EXPECT_EQ(long_name.out, "net: Your name must be 1 to 24 letters.\n");
}

}  // namespace
