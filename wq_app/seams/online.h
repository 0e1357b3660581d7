#pragma once
// The online session as the window sees it, until the game plays online: the
// Multiplayer form keeps its starting record.

#include "wq_app/cli/options.h"
#include "wq_app/settings/config.h"

namespace wq::app {

// The Multiplayer page's configuration: the built-in defaults.
NetConfig load_net_config(const Options& options);

}  // namespace wq::app
