#pragma once
// The computer realms' question about Factories: which path a Factory should take.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The path a computer realm fits to its Factory in the slot: a Freight Hub when
// it would open three new links, Arms Works for the Factory nearest the front of
// a running attack while the realm is at war and short of troops, else a
// Foundry while it has fewer than three; none when nothing fits or the Factory
// paths are switched off.
std::optional<PickKind> factory_path_choice(const Match& match, u16 realm, u32 factory);

}  // namespace wq::sim
