#pragma once
// The feed lines of the start gate's phase changes: who did not load in time
// (when the cultures are chosen, or when the gate ends after its whole gather)
// and who was dealt which culture at the reveal.

#include <optional>
#include <span>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct Event;
}  // namespace wq::sim

namespace wq::hud {

struct Hud;

void start_gate_waiting_lines(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                              std::span<const sim::Event> events, f32 now);
// "{name} did not load in time: the match goes on" for every human not in `loaded` ("You" for the local realm).
void push_did_not_load(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                       std::span<const u16> loaded, f32 now);

}  // namespace wq::hud
