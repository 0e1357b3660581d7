#pragma once
// A nation's strategy: the building rules each strategy follows instead of
// the usual cascade, a build order near a point, and the filter that strips a
// strategy realm's orders of what its strategy forbids (an AirPeace realm
// never turns on the realm its air spares; an Economy realm builds no silo).

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// A `Build` of the kind near the anchor (every third row and column within 60)
// or, without `near`, on the kind's usual spot; none below 1.3 times its price.
std::optional<Action> bot_build_order(Match& match, u16 realm, UnitKind kind, f64 gold, bool near, u32 anchor);

// The strategy realm's building order of the turn, which replaces the cascade.
std::optional<Action> strategy_building(Match& match, u16 realm, f64 gold);

// Removes from the orders, from `first` on, the realm's orders that its
// strategy forbids.
void strategy_order_filter(const Match& match, u16 realm, usize first, std::vector<Intent>& orders);

}  // namespace wq::sim
