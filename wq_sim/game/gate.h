#pragma once
// The start gate: a match may open behind it. While the gate stands every step
// is a gate step: the tick counter stays, `gate_turns` grows, the humans report
// that they have loaded (`Loaded`), choose their cultures (`ChooseCulture`, when
// the match has cultures), everybody sees the cultures, and only then does play
// begin. Phases: 0 gathering, 1 culture choice, 2 reveal, 3 over; each phase
// lasts at most its length in the settings' `start_gate` rules, and without
// rules the gate passes one phase per step.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// One gate step: the orders the gate takes (the two ratio sliders, `Loaded`
// while gathering, `ChooseCulture` while choosing), then the phase's advance.
// Orders of realms that may not act here, and all other orders, pass silently.
void gate_step(Match& match, std::span<const Intent> intents);

// Ticks left in the current phase: 0 without a gate, in phase 3, or without
// gate rules; never below 0.
u32 start_gate_remaining(const Match& match);
// The realm has reported `Loaded` to the running gate.
bool gate_has_loaded(const Match& match, u16 realm);
// Closes the gate (harmless when none stands) and emits its last phase event.
void end_start_gate(Match& match);
// The seated human realms, in id order; alive or not.
std::vector<u16> human_realms(const Match& match);
// The culture the gate deals a realm that chose none: a function of the seed
// and the realm id alone.
Culture dealt_culture(u64 seed, u16 realm);

}  // namespace wq::sim
