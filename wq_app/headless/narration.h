#pragma once
// The headless run's chronicle of the events that decide how a match ends
// (surrenders, last stands, the bell, the hegemony, leaders' deaths, lines that
// end, the invader waves and the dealing of fixed starts), one stamped line per
// event, printed at the end as the ending block after the match's clocks.

#include <span>
#include <string>
#include <vector>

#include "wq_app/headless/hooks.h"
#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::app {

// The lines of the run, in step order and, within a step, in event order.
struct RunNarration {
  std::vector<std::string> lines;
};

// The game time of a tick (ten ticks a second) as "MM:SS": whole minutes and
// seconds, each zero-padded to two digits; minutes may have more.
std::string game_time(u32 tick);
// A length of ticks as "M:SS", the minutes not padded.
std::string clock_text(u32 ticks);

// Appends the lines of the step's events (the match as it stands after the step).
void narrate_step(RunNarration& narration, const sim::Match& match, StepEvents events);

// The ending block: "ending: match clock ..., hegemony clock ...; N events" and
// the lines, two spaces in; "" when the match has no clock, no hegemony clock
// and the list is empty.
std::string ending_block(const RunNarration& narration, const sim::Match& match);

// The realms whose coasts the humans-versus-AI wave that leaves at `tick`
// lands on, in the wave's order without repeats; none when the match's pending
// wave is not that wave.
std::vector<u16> wave_through_realms(const sim::Match& match, u32 tick);

// A realm's name; "?" for an id past the realm list.
std::string_view realm_name(const sim::Match& match, u16 realm);
// The realms' names joined with ", ".
std::string realm_names_text(const sim::Match& match, std::span<const u16> realms);

}  // namespace wq::app
