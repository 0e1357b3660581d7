#pragma once
// Whether a launched warhead may still be called back: the `AbortNuke` order's
// check, asked also by the interface before it sends the order.

#include <optional>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {

struct Match;
using Refusal = std::optional<std::string_view>;

// Why the realm may not abort the warhead in `unit` (none: it still waits on its silo).
Refusal abort_refusal(const Match& match, u16 realm, u32 unit);

}  // namespace wq::sim
