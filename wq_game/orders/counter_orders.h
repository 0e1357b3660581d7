#pragma once
// The counter-attack against a realm that attacks: the troops a counter at a
// share would send, and the three orders that carry it out. The war board, the
// window's match keys, the scripted HUD driver and the scripted online player
// all send their counters through these.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}

namespace wq::game {

// The troops a counter at share `share` sends against `inbound`: the share of
// the realm's troops, never more than the attack brought (a NaN bound leaves
// the share), never below 0.
f64 counter_troops(const sim::Match& match, u16 own, f64 inbound, f64 share);
// The three orders of a counter: the share set for it, the attack on the first
// tile of the attacker beside the realm's border (its tiles ascending, each
// tried left, right, up, down), the share put back. None under 1 troop or
// where the two touch nowhere.
std::optional<std::vector<sim::Action>> counter_attack_orders(const sim::Match& match, u16 own, u16 attacker,
                                                              f64 inbound, f64 share);

}  // namespace wq::game
