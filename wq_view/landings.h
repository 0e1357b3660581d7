#pragma once
// When a landing boat arrives: the ticks a `Transport` still needs to reach the
// end of its path, at its culture's pace or its own.

#include <optional>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::view {

// The step a trip at b steps every c ticks has reached one tick after it first
// reached step e (b and c of 0 taken as 1).
u64 pace_next_step(u64 e, u32 b, u32 c);

// None for a unit that is not a `Transport`; 0 once its step is at the end of
// its path; else the ticks until it gets there, 1 to 100000.
std::optional<u32> steps_to_finish(const sim::Match& match, const sim::Unit& unit);

}  // namespace wq::view
