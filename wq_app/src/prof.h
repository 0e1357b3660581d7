#pragma once
// The frame profile's switch: whether the application's stopwatch (and the
// simulation's tick profile with it) runs in this process. It is decided once:
// by `--prof` at start-up, else by the JX_PROF environment variable at the first
// question.

namespace wq::app {

// Whether profiling is on. The first call decides it from JX_PROF (on when the
// variable is set to anything but exactly "0", an empty value included; off when
// unset) and switches the simulation's tick profile to the same value; every
// later call gives the same answer.
bool profiling_enabled();

// Decides the switch as on without reading JX_PROF, and turns the simulation's
// tick profile on (what `--prof` does before the run mode starts).
void switch_profiling_on();

}  // namespace wq::app
