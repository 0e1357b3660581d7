// wq-test-relay: the test relay on its own, for trying the game's online path by
// hand. It listens on 127.0.0.1 until its standard input ends (or "shutdown"),
// keeps lobbies and matches, prints the code of every lobby a client opens and
// every text it receives.
//
//   wq-test-relay [--port N] [--protocol N] [--feature NAME]... [--board FILE] [--tls CA-FILE] [--fast-turns MS]
//                 [--actions-per-second N] [--actions-per-minute N] [--control-bytes-per-minute N]
//                 [--away-grace MS] [--forfeit-turns N] [--inactivity-turns N]
//
// With --board it answers board requests with the text of FILE (a board message).
// With --tls it serves wss with a certificate made at start and writes the root
// authority that signed it to CA-FILE. The matches get a turn every 100 ms, the
// pace their welcome gives; with --fast-turns every MS milliseconds instead
// (their welcome still says 100 ms turns). The other
// options switch on the relay's rate limits, away grace, seat forfeit and end
// for inactivity (see test_relay.h).
//
// Words on standard input, one a line (other lines are skipped):
//   drop CONN          closes connection CONN's TCP connection without a word
//   desync CONN TURN   gives connection CONN alone an order in turn TURN
//   end                ends every running match ("end.shutdown")
//   net                sends the players of every running match their link report
//   link PLAYER Q MS   reports player PLAYER's line as Q ("good", "fair", "poor" or
//                      "away") with MS there and back from now on
//   shutdown           ends every running match ("end.shutdown") and stops the relay

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "tools/relay/test_relay.h"

namespace {

constexpr const char* USAGE =
    "usage: wq-test-relay [--port N] [--protocol N] [--feature NAME]... [--board FILE] [--tls CA-FILE]\n"
    "                     [--fast-turns MS]\n"
    "                     [--actions-per-second N] [--actions-per-minute N] [--control-bytes-per-minute N]\n"
    "                     [--away-grace MS] [--forfeit-turns N] [--inactivity-turns N]\n";

int usage(const char* why) {
  std::fprintf(stderr, "wq-test-relay: %s\n%s", why, USAGE);
  return 2;
}

bool read_u16(std::string_view s, wq::u16& out) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > 65535) return false;
  out = static_cast<wq::u16>(v);
  return true;
}

bool read_u32(std::string_view s, wq::u32& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  wq::test_relay::RelayConfig config;
  // A person who starts it can play: turns come at the pace the welcome gives.
  config.clock = wq::test_relay::TurnClock::Real;
  std::string ca_file;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i + 1 >= argc) return usage("every option takes a value");
    std::string_view value = argv[++i];
    if (arg == "--port") {
      if (!read_u16(value, config.port)) return usage("--port takes a number from 0 to 65535");
    } else if (arg == "--protocol") {
      if (!read_u16(value, config.protocol)) return usage("--protocol takes a number from 0 to 65535");
    } else if (arg == "--feature") {
      config.features.emplace_back(value);
    } else if (arg == "--board") {
      std::ifstream in{std::string(value)};
      if (!in) return usage("--board takes a file that can be read");
      std::ostringstream text;
      text << in.rdbuf();
      config.board = text.str();
      while (!config.board.empty() && (config.board.back() == '\n' || config.board.back() == '\r'))
        config.board.pop_back();
    } else if (arg == "--tls") {
      ca_file = value;
    } else if (arg == "--fast-turns") {
      wq::u16 ms = 0;
      if (!read_u16(value, ms) || ms == 0) return usage("--fast-turns takes a number of milliseconds from 1");
      config.clock = wq::test_relay::TurnClock::Fast;
      config.fast_turn_ms = ms;
    } else if (wq::u32* rule = arg == "--actions-per-second"         ? &config.actions_per_second
                               : arg == "--actions-per-minute"       ? &config.actions_per_minute
                               : arg == "--control-bytes-per-minute" ? &config.control_bytes_per_minute
                               : arg == "--away-grace"               ? &config.away_grace_ms
                               : arg == "--forfeit-turns"            ? &config.forfeit_turns
                               : arg == "--inactivity-turns"         ? &config.inactivity_turns
                                                                     : nullptr) {
      if (!read_u32(value, *rule)) return usage("the relay's rules take a number from 0");
    } else {
      return usage("unknown option");
    }
  }
  if (!ca_file.empty()) {
    auto certs = wq::test_relay::make_test_certificates();
    if (!certs) return usage(certs.error().message().c_str());
    std::ofstream(ca_file) << certs->ca_pem;
    config.tls = true;
    config.certs = std::move(*certs);
  }
  auto relay = wq::test_relay::TestRelay::start(config);
  if (!relay) {
    std::fprintf(stderr, "wq-test-relay: %s\n", relay.error().message().c_str());
    return 1;
  }
  std::printf("wq-test-relay: listening on %s\n", (*relay)->address().c_str());
  std::fflush(stdout);
  // Prints what the clients send while standard input stays open.
  std::jthread printer([&](std::stop_token stop) {
    std::vector<size_t> seen;
    size_t codes_seen = 0;
    while (!stop.stop_requested()) {
      const auto codes = (*relay)->lobby_codes();
      for (; codes_seen < codes.size(); ++codes_seen) std::printf("wq-test-relay: lobby %s\n", codes[codes_seen].c_str());
      const size_t n = (*relay)->connections();
      seen.resize(n, 0);
      for (size_t c = 0; c < n; ++c) {
        auto texts = (*relay)->texts(c);
        for (; seen[c] < texts.size(); ++seen[c]) std::printf("conn %zu: %s\n", c, texts[seen[c]].c_str());
      }
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    size_t conn = 0;
    wq::u32 turn = 0;
    if (word == "shutdown") {
      (*relay)->end_matches("end.shutdown");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // for the ends to go out
      break;
    }
    if (word == "end") {
      (*relay)->end_matches("end.shutdown");
    } else if (word == "net") {
      (*relay)->send_net_report();
    } else if (std::string quality; word == "link" && (words >> conn >> quality >> turn)) {
      (*relay)->force_link(static_cast<wq::u16>(conn), std::pair{quality, static_cast<wq::u16>(turn)});
    } else if (word == "drop" && (words >> conn)) {
      (*relay)->drop_tcp(conn);
    } else if (word == "desync" && (words >> conn >> turn)) {
      // A slider order of player 1 that only this connection's copy of the
      // turn carries: its match moves apart from the others'.
      (*relay)->add_action(conn, turn, 1, R"({"SetTroopRatio":{"ratio":0.77}})");
    }
  }
  return 0;
}
