#pragma once
// The scenario's part of every running tick of a match built from a scenario:
// the kept region shares are refreshed on ticks that are multiples of 10, the
// seats wake, calm down and enter when their conditions hold, and the beats
// whose conditions hold fire, each running its effects at once. Also the
// condition test and the effects on their own, which the campaign run shares.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/scenario.h"

namespace wq::sim {

// The realm a seat reference names: realm 1 for the player, the seat table's
// entry for a seat; none without a seat table or past its end.
std::optional<u16> seat_realm(const Match& match, const SeatRef& seat);

// Whether the condition holds now. Reads the match only; never fails. In a
// match without a seat table only `Tick`, `All`, `Any` and `Not` are tested,
// every other variant being false.
bool cond_holds(const Cond& cond, const Match& match);

// Carries out one effect of a fired beat. An effect whose seat, place or kind
// does not fit does nothing; orders go through the order gate like any other.
void apply_effect(Match& match, const Effect& effect);

// The action with its target tile replaced, for the orders that aim at a tile
// (Spawn, Attack, Boat, Build, BuyWarship, Nuke); any other order unchanged.
Action with_tile(Action action, u32 tile);

// Recomputes the kept share of every region question that the scenario's own
// conditions ask (each once), replacing the shares kept before.
void refresh_region_marks(Match& match);

// The scenario's step of the running tick; nothing without a seat table.
void scenario_step(Match& match);

}  // namespace wq::sim
