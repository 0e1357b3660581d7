#pragma once
// Small helpers that the online client's sources share: the time since a moment
// of the client's clock, and a control item for the link thread.

#include <utility>

#include "wq_base/types.h"
#include "wq_net/client/online.h"

namespace wq::net::client_parts {

// Milliseconds from `then` to `now`, none when the clock reads earlier.
inline u64 since(u64 now, u64 then) { return now > then ? now - then : 0; }

// Queues a control item for the link thread.
inline void queue(OnlineClient& c, ControlItem item) { push_control_item(c.sender, std::move(item)); }

}  // namespace wq::net::client_parts
