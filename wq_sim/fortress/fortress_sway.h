#pragma once
// The Wanderburgs' sway over a fight at one tile, for the interface's
// forecasts. It reads what the fronts already read each tick (the ready
// Wanderburgs and the live breaches) and changes nothing.

#include <optional>

#include "wq_base/types.h"

namespace wq::sim {

struct Match;

// `loss_term`: +0.3 when the attacker's ready Wanderburg stands within 30
// tiles of the tile, -0.3 when the defender's does (both or none: 0), the
// share by which the attacker's losses there shrink; `lead_ticks`: 60 in one
// of the attacker's breaches on the defender, else 40 near the attacker's
// ready Wanderburg, else 0; `in_breach` with the latest end of those breaches.
struct FortressSway {
  f64 loss_term = 0.0;
  u32 lead_ticks = 0;
  bool in_breach = false;
  u32 breach_ends = 0;
  friend bool operator==(const FortressSway&, const FortressSway&) = default;
};

// None when no ready Wanderburg of either realm sways the tile and it lies in
// no breach of the attacker on the defender.
std::optional<FortressSway> fortress_sway_at(const Match& match, u16 attacker, u16 defender, u32 tile);

}  // namespace wq::sim
