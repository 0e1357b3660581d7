// Two `velmora --headless --relay` clients play each other through the test
// relay on loopback: the lines they print, their hash logs, the replay of the
// match, a desync, a dropped connection, and the refusals before any match.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tools/relay/test_relay.h"
#include "velmora/tests/e2e_harness.h"
#include "velmora/tests/relay_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
using ::testing::ContainsRegex;
namespace relay = wq::test_relay;

// What follows `mark` up to the end of its line, in the first line that has it.
std::optional<std::string> rest_of_line(const std::string& text, const std::string& mark) {
  const size_t at = text.find(mark);
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + mark.size(), end = text.find('\n', from);
  if (end == std::string::npos) return std::nullopt;  // the line is not whole yet
  return text.substr(from, end - from);
}

struct Pair {
  Outcome alice;
  Outcome bob;
  fs::path a_log;
  fs::path b_log;
  fs::path replay;
};

// What a pair of clients adds to its command lines, and what the test does
// while they play (with both running).
struct PairPlay {
  unsigned ticks = 1500;
  std::vector<std::string> alice_extra;
  std::vector<std::string> bob_extra;
  std::function<void(Running& alice, Running& bob)> during;
  Env env;  // for both, beside their data folder
  // A client still running after this long is killed (a hang fails the test).
  std::chrono::milliseconds limit = std::chrono::minutes(5);
};

// Alice opens a lobby on Switzerland at the relay's address and starts once Bob
// is in; Bob joins by the code `lobby_code` gives once the lobby is open.
Pair play_pair(const std::string& address, const std::function<std::optional<std::string>()>& lobby_code,
               const Folder& dir, const PairPlay& play) {
  Pair p;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  p.a_log = dir.path() / "a.log";
  p.b_log = dir.path() / "b.log";
  p.replay = dir.path() / "a.replay";
  Env env = play.env;
  env["VELMORA_ROOT"] = dir.path().string();
  const std::string t = std::to_string(play.ticks);
  std::vector<std::string> a_args{"--headless", "--relay", address, "--name", "alice", "--create-lobby", "Test",
                                  "--lobby-map", "switzerland", "--lobby-extra",
                                  R"({"res":"16x","bots":10,"win_percent":100})", "--start-at", "2", "--ticks", t,
                                  "--hash-log", p.a_log.string(), "--record-replay", p.replay.string()};
  a_args.insert(a_args.end(), play.alice_extra.begin(), play.alice_extra.end());
  Running alice(VELMORA_EXE, a_args, env, dir.path() / "a");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<std::string> code;
  while (!(code = lobby_code()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!code) {
    ADD_FAILURE() << "no lobby was opened";
    p.alice = alice.wait();
    return p;
  }
  std::vector<std::string> b_args{"--headless", "--relay", address, "--name", "bob", "--join-lobby", *code,
                                  "--ticks", t, "--hash-log", p.b_log.string()};
  b_args.insert(b_args.end(), play.bob_extra.begin(), play.bob_extra.end());
  Running bob(VELMORA_EXE, b_args, env, dir.path() / "b");
  if (play.during) play.during(alice, bob);
  p.alice = alice.wait(play.limit);
  p.bob = bob.wait(play.limit);
  return p;
}

Pair play_pair(relay::TestRelay& r, const Folder& dir, const PairPlay& play) {
  return play_pair(r.address(), [&r]() -> std::optional<std::string> {
    const auto codes = r.lobby_codes();
    if (codes.empty()) return std::nullopt;
    return codes[0];
  }, dir, play);
}

// Both finish their ticks in step, and the replay of Alice's recording gives
// the same hash log line for line.
Pair expect_equal_play(relay::TestRelay& r, const PairPlay& play) {
  Folder dir;
  const Pair p = play_pair(r, dir, play);
  EXPECT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  EXPECT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  if (p.alice.exit_code != 0 || p.bob.exit_code != 0) return p;
  EXPECT_THAT(p.alice.out, HasSubstr(fmt::format("net: connecting to {} as alice\n", r.address())));
  EXPECT_THAT(p.alice.out, HasSubstr("net: seated as seat 1: alice (seat 1), bob (seat 2)\n"));
  EXPECT_THAT(p.bob.out, HasSubstr("net: seated as seat 2: alice (seat 1), bob (seat 2)\n"));
  EXPECT_THAT(p.alice.out, HasSubstr("net: the match has started: alice, bob; you are realm 1; map switzerland ("));
  EXPECT_THAT(p.bob.out, HasSubstr("; you are realm 2; map switzerland ("));
  for (const Outcome* o : {&p.alice, &p.bob}) {
    EXPECT_THAT(o->out, HasSubstr(fmt::format("net: done at tick {}; ", play.ticks)));
    EXPECT_THAT(o->out, HasSubstr("; desync none; end none; hash "));
  }
  const std::string a = read_text(p.a_log), b = read_text(p.b_log);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);

  const fs::path c_log = dir.path() / "c.log";
  const Outcome replayed = velmora({"--headless", "--replay", p.replay.string(), "--hash-log", c_log.string()},
                                   {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  EXPECT_EQ(replayed.exit_code, 0) << replayed.out << replayed.err;
  EXPECT_EQ(read_text(c_log), a);
  return p;
}

// The turn ranges a client's summary line names ("resumes 1 pieces
// 6051-6900,6901-7400;"), in the order they came; none for "pieces none".
std::vector<std::pair<unsigned, unsigned>> turn_pieces(const std::string& out) {
  std::vector<std::pair<unsigned, unsigned>> pieces;
  std::string list = rest_of_line(out, "; resumes ").value_or("");
  const size_t mark = list.find(" pieces ");
  if (mark == std::string::npos) return pieces;
  list = list.substr(mark + 8);
  list = list.substr(0, list.find(';'));
  if (list == "none") return pieces;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string piece = list.substr(at, end - at);
    const size_t dash = piece.find('-');
    pieces.emplace_back(static_cast<unsigned>(std::stoul(piece.substr(0, dash))),
                        dash == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(piece.substr(dash + 1))));
    at = end + 1;
  }
  return pieces;
}

TEST(OnlineE2E, TwoClientsPlayWithEqualHashesAndTheReplayAgrees) {
  auto r = fast_relay();
  expect_equal_play(*r, {.ticks = 1500});
}

// A client keeps at most 6000 turns ahead of the one it plays; a turn past
// that is not kept but shows the client the gap, which it asks the relay for
// again once there is room, and the relay answers with turn ranges.
constexpr unsigned CLIENT_TURN_WINDOW = 6000;

// The relay at 2 ms turns, and once the match is under way 6500 turns at
// once: both clients fall thousands of turns behind, past their window, and
// catch up from turn ranges whose turns they play before their last tick; they
// stay in step and the replay agrees. The clients are stopped while the relay
// makes and sends the 6500: a client that ran on would play turns as they came
// and, given the time, stay within its window without a gap.
TEST(OnlineE2ESlow, ClientsFarBehindCatchUpFromTurnRangesInStepAndTheReplayAgrees) {
  constexpr unsigned ticks = 7000;
  constexpr unsigned burst = CLIENT_TURN_WINDOW + 500;
  auto r = fast_relay();
  const Pair p = expect_equal_play(*r, {.ticks = ticks, .during = [&r](Running& alice, Running& bob) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto codes = r->lobby_codes();
      const auto turn = codes.empty() ? std::nullopt : r->next_turn(codes[0]);
      if (turn && *turn >= 50) {
        alice.signal(SIGSTOP);
        bob.signal(SIGSTOP);
        r->emit_turns(burst);
        while (r->next_turn(codes[0]).value_or(0) < *turn + burst && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(r->wait_for_sent(std::chrono::seconds(60))) << "the relay could not send the turns";
        alice.signal(SIGCONT);
        bob.signal(SIGCONT);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the match never reached turn 50";
  }});
  for (const Outcome* o : {&p.alice, &p.bob}) {
    const auto pieces = turn_pieces(o->out);
    ASSERT_FALSE(pieces.empty()) << "no turn ranges came:\n" << o->out;
    // The first range starts past the window the client kept, and before the
    // last turn it played (its summary's turn count): the client played turns
    // that came in ranges.
    EXPECT_GT(pieces.front().first, CLIENT_TURN_WINDOW) << o->out;
    const std::string turns = rest_of_line(o->out, "; turns ").value_or("0");
    EXPECT_LT(pieces.front().first, std::stoul(turns.substr(0, turns.find(';')))) << o->out;
  }
}

// The relay's turns come slowly enough here that both clients keep up and
// report the hash of turn 60: a client far behind its newest turn skips them.
TEST(OnlineE2E, ATestCoinIsReportedAsADesyncToBoth) {
  Folder dir;
  auto r = fast_relay(40);
  const Pair p = play_pair(*r, dir, {.bob_extra = {"--test-desync-at", "50"}});
  EXPECT_EQ(p.alice.exit_code, 2) << p.alice.out << p.alice.err;
  EXPECT_EQ(p.bob.exit_code, 2) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.bob.out, HasSubstr("net: test: added a coin to realm 2 after turn 50\n"));
  const std::string line = "net: Out of sync at turn 60: 1 of 2 players agree. This match can no longer be trusted.\n";
  EXPECT_THAT(p.alice.out, HasSubstr(line));
  EXPECT_THAT(p.bob.out, HasSubstr(line));
  EXPECT_THAT(p.bob.out, HasSubstr("; desync turn 60 (1 of 2 agree); "));
}

// The same desync without the option: the relay program's word gives Bob's
// copy of turn 51 an order of Alice's that her copy lacks, so that the copies
// part after turn 50 as with the coin, and turn 60's hashes differ first.
TEST(OnlineE2E, TheRelaysDesyncWordIsReportedToBoth) {
  Folder dir;
  fs::create_directories(dir.path() / "relay");
  Running relay(WQ_TEST_RELAY_EXE, {"--port", "0", "--fast-turns", "40"}, {}, dir.path() / "relay");
  ASSERT_TRUE(relay.wait_for_out("wq-test-relay: listening on ", std::chrono::seconds(20))) << relay.out();
  const std::string address = rest_of_line(relay.out(), "wq-test-relay: listening on ").value_or("");
  bool worded = false;
  const auto lobby_code = [&]() -> std::optional<std::string> {
    std::optional<std::string> code = rest_of_line(relay.out(), "wq-test-relay: lobby ");
    // Bob is connection 1; the word goes before he joins, long before turn 51.
    if (code && !std::exchange(worded, true)) relay.say("desync 1 51");
    return code;
  };
  const Pair p = play_pair(address, lobby_code, dir, {});
  relay.say("shutdown");
  EXPECT_EQ(relay.wait().exit_code, 0);
  EXPECT_EQ(p.alice.exit_code, 2) << p.alice.out << p.alice.err;
  EXPECT_EQ(p.bob.exit_code, 2) << p.bob.out << p.bob.err;
  const std::string line = "net: Out of sync at turn 60: 1 of 2 players agree. This match can no longer be trusted.\n";
  EXPECT_THAT(p.alice.out, HasSubstr(line));
  EXPECT_THAT(p.bob.out, HasSubstr(line));
}

// Pause words on both clients' standard input: Alice asks and Bob answers yes,
// both see the pause pass, Alice's resume ends it, and the logs stay equal.
// The words come as soon as the match has started, often while it still waits
// behind its start gate: Alice's client keeps the ask until the match takes
// asks. The relay's turns are slow enough for Bob's vote to reach it in time.
TEST(OnlineE2E, PauseWordsHoldAndResumeBothClients) {
  Folder dir;
  auto r = fast_relay(20);
  const auto started = "net: the match has started: ";
  const Pair p = play_pair(*r, dir, {.ticks = 600, .alice_extra = {"--net-words"}, .bob_extra = {"--net-words"},
                                     .during = [&](Running& alice, Running& bob) {
                                       ASSERT_TRUE(alice.wait_for_out(started, std::chrono::seconds(60)));
                                       ASSERT_TRUE(bob.wait_for_out(started, std::chrono::seconds(60)));
                                       bob.say("pause answer yes");
                                       alice.say("pause ask");
                                       alice.say("pause resume");
                                     }});
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  for (const Outcome* o : {&p.alice, &p.bob}) {
    EXPECT_THAT(o->out, HasSubstr("net: pause asked turn="));
    EXPECT_THAT(o->out, HasSubstr("net: pause passed turn="));
    EXPECT_THAT(o->out, HasSubstr("net: pause resumed turn="));
    EXPECT_THAT(o->out, HasSubstr("net: done at tick 600; "));
  }
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

TEST(OnlineE2E, ADroppedConnectionComesBackAndTheLogsStayEqual) {
  Folder dir;
  auto r = fast_relay();
  const Pair p = play_pair(*r, dir, {.during = [&r](Running&, Running&) {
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
  }});
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.bob.out, HasSubstr("net: connection lost; trying again in 100 ms (try 1)\n"));
  EXPECT_THAT(p.bob.out, HasSubstr("net: in at turn "));
  EXPECT_THAT(p.bob.out, HasSubstr("; reconnects 1; "));
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

// A headless client stopped by SIGTERM, SIGINT or SIGHUP leaves as it does at
// its own end: the relay sees the lobby left, the summary is printed, and the
// process ends with 128 + the signal; also while it reads its words from an
// input that stays open and says nothing.
TEST(OnlineE2E, AClientStoppedByASignalLeavesItsLobbyAndSaysSo) {
  const struct {
    int signal;
    const char* name;
    bool words;
  } cases[] = {{SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", true},
               {SIGHUP, "SIGHUP", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.words ? " reading its words" : ""));
    const int signal = c.signal;
    Folder dir;
    auto r = fast_relay();
    const Env env{{"VELMORA_ROOT", dir.path().string()}};
    std::vector<std::string> args{"--headless", "--relay",     r->address(), "--name",     "alice",
                                  "--create-lobby", "Test", "--lobby-map",  "switzerland", "--start-at", "3"};
    if (c.words) args.push_back("--net-words");
    Running alice(VELMORA_EXE, args, env, dir.path());
    ASSERT_TRUE(alice.wait_for_out("net: lobby Test (code ", std::chrono::seconds(60))) << alice.out();
    const std::vector<std::string> codes = r->lobby_codes();
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(r->member_ids(codes[0]).size(), 1u);
    alice.signal(signal);
    // Its input stays open: a run that waited for a line would be killed here.
    const Outcome out = alice.wait_input_open(std::chrono::seconds(30));
    EXPECT_EQ(out.exit_code, 128 + signal) << out.err;
    EXPECT_THAT(out.out, HasSubstr(fmt::format("net: stopped by {}: leaving\n", c.name)));
    EXPECT_THAT(out.out, HasSubstr("net: done at tick 0; "));
    EXPECT_THAT(out.out, HasSubstr("net: pause summary "));
    // The relay holds no seat of hers any more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r->member_ids(codes[0]).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(r->member_ids(codes[0]).empty()) << "the lobby was left";
  }
}

TEST(OnlineE2E, RefusedBeforeAnyMatch) {
  Folder dir;
  std::string address;
  {
    auto gone = fast_relay();
    address = gone->address();
  }
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const Outcome unreachable = velmora({"--headless", "--relay", address, "--name", "alice"}, env, dir.path());
  EXPECT_EQ(unreachable.exit_code, 3) << unreachable.err;
  EXPECT_THAT(unreachable.out,
              HasSubstr(fmt::format("net: Could not reach the server at {}. Check the address, or try again later.\n",
                                    address)));
  EXPECT_THAT(unreachable.out, ContainsRegex("\nnet: the link said: could not connect to [^\n]+ \\(Connection refused\\)\n"));
  EXPECT_THAT(unreachable.out, HasSubstr("net: done at tick 0; turns 0; seat none realm none (0 tiles); spawn none;"));
  EXPECT_THAT(unreachable.out, HasSubstr("net: pause summary held=0 dropped=0 asks=none\n"));

  const Outcome long_name =
      velmora({"--headless", "--relay", address, "--name", std::string(25, 'a')}, env, dir.path());
  EXPECT_EQ(long_name.exit_code, 3);
  EXPECT_EQ(long_name.out, "net: Your name must be 1 to 24 letters.\n");
}

// Over wss:// to a relay whose certificate a private authority signed: the
// game trusts the roots that SSL_CERT_FILE names, as OpenSSL's own programs do;
// without them the relay cannot be reached.
TEST(OnlineE2E, TwoClientsPlayOverWssTrustingTheRootsOfSslCertFile) {
  Folder dir;
  auto certs = relay::make_test_certificates();
  ASSERT_TRUE(certs) << certs.error().message();
  const fs::path ca = dir.path() / "private-ca.pem";
  std::ofstream(ca) << certs->ca_pem;
  relay::RelayConfig config;
  config.tls = true;
  config.certs = *certs;
  config.clock = relay::TurnClock::Fast;
  config.fast_turn_ms = 2;
  auto r = relay::TestRelay::start(std::move(config));
  ASSERT_TRUE(r) << r.error().message();

  const Outcome unknown = velmora({"--headless", "--relay", (*r)->address(), "--name", "alice"},
                                  {{"VELMORA_ROOT", dir.path().string()}, {"SSL_CERT_FILE", std::nullopt},
                                   {"SSL_CERT_DIR", std::nullopt}},
                                  dir.path());
  EXPECT_EQ(unknown.exit_code, 3) << unknown.out << unknown.err;
  // An authority it does not trust: the server cannot be reached.
  EXPECT_THAT(unknown.out,
              HasSubstr(fmt::format("net: Could not reach the server at {}. Check the address, or try again later.",
                                    (*r)->address())));

  const Pair p = play_pair(**r, dir, {.ticks = 300, .env = {{"SSL_CERT_FILE", ca.string()}, {"SSL_CERT_DIR", std::nullopt}}});
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.alice.out, HasSubstr(fmt::format("net: connecting to {} as alice\n", (*r)->address())));
  for (const Outcome* o : {&p.alice, &p.bob}) EXPECT_THAT(o->out, HasSubstr("net: done at tick 300; "));
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

// Alice, Bob and a third player in one match on the relay: Alice opens the
// lobby and starts once all three are in; each joins after the one before.
struct Trio {
  std::unique_ptr<Running> alice, bob, third;
  fs::path a_log, b_log;
  std::string code;
  Trio() = default;
  Trio(Trio&&) = default;
  // A test that stops early leaves no client behind.
  ~Trio() {
    for (Running* r : {alice.get(), bob.get(), third.get()})
      if (r) r->kill();
  }
};

Trio start_trio(relay::TestRelay& r, const Folder& dir, unsigned ticks, const std::string& third) {
  Trio t;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  for (const char* who : {"a", "b", "c"}) fs::create_directories(dir.path() / who);
  t.a_log = dir.path() / "a.log";
  t.b_log = dir.path() / "b.log";
  const std::string n = std::to_string(ticks);
  t.alice = std::make_unique<Running>(
      VELMORA_EXE,
      std::vector<std::string>{"--headless", "--relay", r.address(), "--name", "alice", "--create-lobby", "Test",
                               "--lobby-map", "switzerland", "--lobby-extra",
                               R"({"res":"16x","bots":10,"win_percent":100})", "--start-at", "3", "--ticks", n,
                               "--hash-log", t.a_log.string()},
      env, dir.path() / "a");
  const auto members = [&](size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto codes = r.lobby_codes();
      if (!codes.empty() && r.member_ids(codes[0]).size() >= count) {
        t.code = codes[0];
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  if (!members(1)) return t;
  t.bob = std::make_unique<Running>(VELMORA_EXE,
                                    std::vector<std::string>{"--headless", "--relay", r.address(), "--name", "bob",
                                                             "--join-lobby", t.code, "--ticks", n, "--hash-log",
                                                             t.b_log.string()},
                                    env, dir.path() / "b");
  if (!members(2)) return t;
  t.third = std::make_unique<Running>(
      VELMORA_EXE,
      std::vector<std::string>{"--headless", "--relay", r.address(), "--name", third, "--join-lobby", t.code,
                               "--ticks", n},
      env, dir.path() / "c");
  return t;
}

// Waits until the match of the lobby has emitted `turn` turns.
bool reach_turn(relay::TestRelay& r, const std::string& code, wq::u32 turn) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto next = r.next_turn(code); next && *next >= turn) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A hostile third client's order nested deeper than any reader takes is
// relayed: both others drop it alike and play on in step. Its order of 5 MiB,
// more than a client reads, is refused by the relay, which removes it.
TEST(OnlineE2E, AHostileClientsDeepAndOverlongOrdersLeaveTheOthersInStep) {
  Folder dir;
  auto r = fast_relay(5);
  Trio t = start_trio(*r, dir, 600, "mallory");
  ASSERT_TRUE(t.third) << "the lobby did not fill";
  // Mallory joined last: her connection is the third.
  ASSERT_TRUE(reach_turn(*r, t.code, 50));
  r->receive_as(2, R"({"type":"action","action":)" + std::string(126, '[') + std::string(126, ']') + "}");
  ASSERT_TRUE(reach_turn(*r, t.code, 120));
  r->receive_as(2, R"({"type":"action","action":{"Emote":{"text":")" + std::string(5 << 20, 'x') + "\"}}}");
  const Outcome alice = t.alice->wait(std::chrono::minutes(3));
  const Outcome bob = t.bob->wait(std::chrono::minutes(1));
  const Outcome mallory = t.third->wait(std::chrono::minutes(1));
  ASSERT_EQ(alice.exit_code, 0) << alice.out << alice.err;
  ASSERT_EQ(bob.exit_code, 0) << bob.out << bob.err;
  EXPECT_EQ(mallory.exit_code, 3) << mallory.out;
  for (const Outcome* o : {&alice, &bob}) {
    EXPECT_THAT(o->out, HasSubstr("net: done at tick 600; "));
    EXPECT_THAT(o->out, HasSubstr("; desync none; end none; hash "));
  }
  EXPECT_EQ(read_text(t.a_log), read_text(t.b_log));
}

// A client killed early holds no judgement up: Bob's copy of turn 51 gets an
// order the others lack, and the relay reports the desync at turn 60 with the
// two seats that are left.
TEST(OnlineE2E, ADesyncIsReportedAfterOneClientIsKilled) {
  Folder dir;
  auto r = fast_relay(40);
  r->add_action(1, 51, 1, R"({"SetTroopRatio":{"ratio":0.77}})");  // Bob is the second connection
  Trio t = start_trio(*r, dir, 1500, "carol");
  ASSERT_TRUE(t.third) << "the lobby did not fill";
  ASSERT_TRUE(t.third->wait_for_out("net: the match has started: ", std::chrono::seconds(60))) << t.third->out();
  t.third->kill();
  const Outcome alice = t.alice->wait(std::chrono::minutes(2));
  const Outcome bob = t.bob->wait(std::chrono::minutes(1));
  EXPECT_EQ(alice.exit_code, 2) << alice.out << alice.err;
  EXPECT_EQ(bob.exit_code, 2) << bob.out << bob.err;
  const std::string line = "net: Out of sync at turn 60: 1 of 2 players agree. This match can no longer be trusted.\n";
  EXPECT_THAT(alice.out, HasSubstr(line));
  EXPECT_THAT(bob.out, HasSubstr(line));
}

// A client that is away while the match carries more than 5 MiB of orders
// (each one the game could send: fleets of 160 unit ids, under 1900 bytes)
// comes back and catches up in ranges that each fit what it reads, then plays
// on in step.
TEST(OnlineE2E, AReturningClientCatchesUpPastFiveMiBOfOrders) {
  Folder dir;
  auto r = fast_relay(5);
  std::string fleet = R"({"SendFleet":{"units":[)";
  for (int i = 0; i < 160; ++i) fleet += fmt::format("{}{}", i ? "," : "", 4000000000u + static_cast<unsigned>(i));
  fleet += R"(],"tile":0}})";
  ASSERT_LT(fleet.size(), 1900u);
  size_t carried = 0;
  for (wq::u32 turn = 100; turn < 160; ++turn)
    for (int k = 0; k < 50; ++k, carried += fleet.size()) r->add_action(std::nullopt, turn, 1, fleet);
  ASSERT_GT(carried, size_t{5} << 20);
  const Pair p = play_pair(*r, dir, {.ticks = 400, .during = [&r](Running&, Running&) {
    const auto turn_reached = [&](wq::u32 turn) {
      const auto codes = r->lobby_codes();
      return !codes.empty() && reach_turn(*r, codes[0], turn);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (r->lobby_codes().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Bob (the second connection) hears nothing from turn 90 to past the
    // orders, then loses his connection.
    if (!turn_reached(90)) return ADD_FAILURE() << "the match never reached turn 90";
    r->withhold_turns(1, true);
    if (!turn_reached(170)) return ADD_FAILURE() << "the match never reached turn 170";
    r->drop_tcp(1);
  }, .limit = std::chrono::minutes(2)});
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  EXPECT_THAT(p.bob.out, HasSubstr("net: done at tick 400; "));
  // Back in, Bob counts the turns he has still to apply: at least those he
  // never heard (90 to 170), at most the whole match up to the welcome's turn.
  std::smatch back;
  ASSERT_TRUE(std::regex_search(p.bob.out, back, std::regex(R"(net: in at turn (\d+); (\d+) turns to catch up)")))
      << p.bob.out;
  const unsigned long welcome = std::stoul(back[1]), behind = std::stoul(back[2]);
  EXPECT_GE(behind, 80u) << back[0];
  EXPECT_LE(behind, welcome) << back[0];
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

// The relay program started with no option paces its matches by itself, at
// the 100 ms turns its welcome gives, so that a person can start it and play.
TEST(OnlineE2E, TheRelayProgramGivesTurnsWithoutAnyOption) {
  Folder dir;
  fs::create_directories(dir.path() / "relay");
  Running relay(WQ_TEST_RELAY_EXE, {"--port", "0"}, {}, dir.path() / "relay");
  ASSERT_TRUE(relay.wait_for_out("wq-test-relay: listening on ", std::chrono::seconds(20))) << relay.out();
  const std::string address = rest_of_line(relay.out(), "wq-test-relay: listening on ").value_or("");
  const Pair p = play_pair(address, [&] { return rest_of_line(relay.out(), "wq-test-relay: lobby "); }, dir,
                           {.ticks = 30, .limit = std::chrono::seconds(60)});
  relay.say("shutdown");
  EXPECT_EQ(relay.wait(std::chrono::seconds(20)).exit_code, 0);
  ASSERT_EQ(p.alice.exit_code, 0) << p.alice.out << p.alice.err;
  ASSERT_EQ(p.bob.exit_code, 0) << p.bob.out << p.bob.err;
  for (const Outcome* o : {&p.alice, &p.bob}) EXPECT_THAT(o->out, HasSubstr("net: done at tick 30; "));
  EXPECT_EQ(read_text(p.a_log), read_text(p.b_log));
}

}  // namespace
