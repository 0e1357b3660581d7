#pragma once
// The one line about a building's path on its card and in the path scenes: the
// path's name and what it does with its numbers, at the first level or at
// Mark II; while the path is not working yet, how long the building stays plain.

#include <string>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The states of a building's path: working, being fitted, cold under a tarp (2 and above).
inline constexpr u8 PATH_LIVE = 0;
inline constexpr u8 PATH_FITTING = 1;
inline constexpr u8 PATH_COLD = 2;

// The ticks count only while fitting or cold; the realm only for Bastion and Scorched Earth.
std::string path_effect_line(sim::PickKind kind, bool mark_ii, u8 state, u32 ticks, const sim::Match& match, u16 realm);
// "2.5%" for 250, "1.75%" for 175: hundredths of a per cent.
std::string hundredths_percent(u32 n);

}  // namespace wq::hud
