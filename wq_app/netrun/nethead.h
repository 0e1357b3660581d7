#pragma once
// The windowless side of online play: the headless online client
// (`--headless --relay URL`).

#include <optional>
#include <string>
#include <string_view>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_net/lockstep/pause.h"
#include "wq_net/players/netinput.h"
#include "wq_net/players/netscript.h"

namespace wq::app {

// The headless online client: plays its seat with the scripted player and
// prints "net: " lines. It ends the process itself with exit code 2 after a
// desync and 3 when refused, unreachable or failed; other errors are returned.
Result<void> headless_online_client(const Options& options);

// A pause event as its "net: pause ..." line.
std::string pause_event_line(const net::PauseEvent& event);

}  // namespace wq::app
