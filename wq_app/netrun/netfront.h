#pragma once
// What the online runs take from the command line: the lobby plan and start
// rule, and the relay pass. The Multiplayer form they start from is
// wq_app/netform.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_net/client/netform.h"
#include "wq_net/client/online.h"

namespace wq::app {

// The plan and start rule of the command-line online runs: --join-lobby (with
// --lobby-password, else WQ_LOBBY_PASSWORD), else --create-lobby (with
// --lobby-map and --lobby-extra), else a quick join; the host starts once
// --start-at players are in (at once, or after 3 s with --test-players),
// else 30 s after 2 are; never with --netbot.
std::pair<net::LobbyPlan, net::StartRule> net_harness_lobby(const Options& options);
// The same with the password variable given (tests).
std::pair<net::LobbyPlan, net::StartRule> net_harness_lobby(const Options& options,
                                                            std::optional<std::string> env_password);

// The relay pass: --token, else the --token-file file's text, else "";
// trimmed of white space. A file that cannot be read gives
// "could not read the pass from {path}: {reason}".
Result<std::string> net_harness_pass(const Options& options);

}  // namespace wq::app
