#pragma once
// The turn applier: takes the next stored turn out of the `Lockstep` and makes
// the match take it. It checks that nothing else stepped the match (the step
// count plus the held turns must equal the turn's number), decodes every stamped
// order, hands the pause orders to the pause control, checks the others against
// the match (strangers, undecodable, missing units, game-only and invalid
// references are dropped and counted, never failing the turn), writes the
// online replay's tick line, steps the match once (or not at all in a held
// turn), reports the state hash every tenth turn and the end of the match once.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/lockstep/lockstep.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

// The step count of a match: its tick plus the steps it held behind its start
// gate (the step number of replays and hash logs).
inline u32 match_step_count(const sim::Match& match) { return match.tick + match.gate_turns; }

// Nothing (no turn stored for `next_turn`), the applied turn's number, or the
// error text when the match is not where the turn expects it.
struct NoTurnReady {
  friend bool operator==(const NoTurnReady&, const NoTurnReady&) = default;
};
using TurnApplied = std::variant<NoTurnReady, u32, std::string>;

TurnApplied apply_online_turn(Lockstep& ls, sim::Match& match);

// The places of an order that hold unit references (ids on the wire, slots in
// the match); empty for most kinds.
std::vector<u32*> order_unit_refs(sim::Action& action);
// Whether the order's tiles, units (as slots) and realms lie inside the match.
bool order_refs_valid(const sim::Action& action, const sim::Match& match);
// The unit linked from a tile, or none.
std::optional<u32> unit_at_tile(const sim::Match& match, u32 tile);

}  // namespace wq::net
