#pragma once
// The sweep log of a headless run: one line per laser or gun sweep that starts
// or ends, per breach, per structure a beam flattened or knocked down, per
// Wanderburg charge, hull hit and hull loss, then one "burn" line per sweep
// under way. Every line begins with "t" and the tick.

#include <span>
#include <string>

#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// The step's lines, appended to `out`: its events' lines in event order, then
// the burn lines of the match's running sweeps.
void append_sweep_log_lines(std::string& out, const sim::Match& match, std::span<const sim::Event> events);

// What struck a hull: "an atom bomb", "a hydrogen bomb", "a MIRV warhead" (a MIRV
// or one of its warheads), "warships' shells", "an orbital laser", "another
// Wanderburg's gun".
std::string_view hull_cause_text(const sim::FortressHitCause& cause);

}  // namespace wq::report
