// wq-test-relay: the test relay on its own, for trying the game's online path by
// hand. It listens on 127.0.0.1 until its standard input ends (or it is stopped),
// checks and answers hellos and pings, and prints every text it receives.
//
//   wq-test-relay [--port N] [--protocol N] [--feature NAME]... [--tls CA-FILE]
//
// With --tls it serves wss with a certificate made at start and writes the root
// authority that signed it to CA-FILE.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "wq_test_relay/test_relay.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "wq-test-relay: %s\nusage: wq-test-relay [--port N] [--protocol N] [--feature NAME]... [--tls CA-FILE]\n", why);
  return 2;
}

bool read_u16(std::string_view s, wq::u16& out) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > 65535) return false;
  out = static_cast<wq::u16>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  wq::test_relay::RelayConfig config;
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
    } else if (arg == "--tls") {
      ca_file = value;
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
    while (!stop.stop_requested()) {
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
  }
  return 0;
}
