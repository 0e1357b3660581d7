#pragma once
// A map click while one of the local realm's Wanderburgs is picked: a
// spearhead on enemy land inside its ring, else a march, or why not.

#include <optional>
#include <string>
#include <variant>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The order, or the refusal; the picked Wanderburg is let go when an order
// comes out (or nothing at all), and kept with a refusal.
using WanderburgClick = std::variant<std::monostate, sim::Action, std::string>;
WanderburgClick wanderburg_click_order(const sim::Match& match, u16 realm, std::optional<u32>& picked, u32 tile);

}  // namespace wq::hud
