#pragma once
// SIGINT and SIGTERM during a long run without a window (the headless match,
// the offscreen captures, the showcase, the animation and backdrop strips):
// while a `StopSignals` is held, either signal only notes that the run is to
// stop; the run reads the note between two steps or two frames, finishes what
// it is writing and the process ends with 128 + the signal (130, 143). A
// second signal ends it at once, as it would have without the run. A signal
// that was ignored stays ignored.

#include <string>
#include <string_view>

namespace wq::app {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// The signal that asked the run to stop, 0 for none.
int caught_stop_signal();
// "SIGINT", "SIGTERM", else "signal N".
std::string stop_signal_name(int signal);
// Ends the process as a stopped run ends: "stopped by SIGTERM: the files are
// finished" logged under `target`, every open output flushed, exit status 128
// + the signal.
[[noreturn]] void end_stopped_run(std::string_view target, int signal);
// Between two steps or two frames of a run: ends the process as above when a
// stop was asked for, returns otherwise.
void end_run_if_stop_asked(std::string_view target);

}  // namespace wq::app
