#pragma once
// The net probe (`--net-probe URL`): asks a relay who it is and which public
// lobbies it holds, prints what it learns on standard output as "probe: " lines,
// and ends the process: 0 once the relay has listed its lobbies (an empty list
// too), 3 after a refusal, an unreadable message, a lost link, or no list within
// 20 s of the hello. It joins no lobby, so it takes nobody's place, and keeps
// nothing (a client key it makes is not saved).

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/wire/client_msg.h"

namespace wq::app {

inline constexpr u16 OWN_PROTOCOL = 4;

struct ProbeRun {
  std::string url;                         // as typed
  net::ClientHello hello;
  std::chrono::milliseconds deadline{20000};  // from the moment the hello is sent
};

// One probe run: opens the link with `make_link`, prints every line through
// `print` (without line ends) and gives the exit code. The link is closed with
// a grace of 1 s before it returns.
int run_net_probe(const ProbeRun& run, const net::LinkMaker& make_link,
                  const std::function<void(std::string_view)>& print);

// The run mode: the hello of the command line (protocol 4 or --test-protocol,
// the --token or --token-file pass or a fresh client key, --name, this build
// and version), then `run_net_probe` on a plain link, lines on standard output,
// and the end of the process with its exit code. Returns only when it cannot
// start: without --net-probe ("--net-probe URL") or with an unreadable pass.
Result<void> net_probe(const Options& options);

}  // namespace wq::app
