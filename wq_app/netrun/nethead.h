#pragma once
// The windowless side of online play: the headless online client
// (`--headless --relay URL`).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_net/latency/send.h"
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

// The host marks its test players in the lobby's settings no more often than
// this: a change that went out at most 600 ms before `now_ms` (both in the
// run's milliseconds) holds the next one back.
bool settings_change_held(std::optional<u64> last_change_ms, u64 now_ms);

// One entry of the driver's orders queued by its kind: a single order alone
// (it may replace or be replaced by its neighbours in the queue), a batch as
// one closed batch however few of its orders are left.
net::OrderSent queue_script_entry(net::Uplink& uplink, bool single, std::span<const sim::Action> orders, u64 now_ms);

}  // namespace wq::app
