#pragma once
// Launching an attack of the backdrop world: the front where the defender's
// land meets the attacker, the point where the push begins (the camera's focus
// first, then the visible middle of the crop), the attack's rates, tile budget
// and random streams, and its frontier of tiles with their capture times.

#include <optional>
#include <utility>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// Starts an attack of `attacker` on `defender` (0 unclaimed land) and appends
// it to the world's attacks; false when there is no front (or a follow-up
// attack finds only front tiles away from the focus and the crop's middle).
bool launch_attack(BackdropWorld& world, u16 attacker, u16 defender, const StepInput& focus, AttackKind kind);

// The attack's rate bounds in tiles a second (min, max); reads the world only.
std::pair<f32, f32> attack_rate_bounds(const BackdropWorld& world, AttackKind kind, u16 attacker, u16 defender,
                                       f32 rate_scale);

// Queues the tile in the attack's frontier with its capture time, advancing
// the attack's frontier_rng once.
void schedule_front_tile(const BackdropWorld& world, Attack& attack, u32 tile);

// Pushes an entry onto the attack's frontier heap.
void push_frontier(Attack& attack, FrontierEntry entry);
// The frontier's smallest (priority, tile) entry, removed; none when empty.
std::optional<FrontierEntry> pop_frontier(Attack& attack);

}  // namespace wq::view::backdrop
