#pragma once
// The online session as the window sees it at its start: the Multiplayer
// page's configuration, read where the page keeps it.

#include "wq_app/cli/options.h"
#include "wq_app/settings/config.h"

namespace wq::app {

// The Multiplayer page's configuration (server, name, pass): from the
// `--net-config` file when given, else from `net.json` in the roaming data
// folder; without a roaming folder the defaults.
NetConfig load_net_config(const Options& options);

}  // namespace wq::app
