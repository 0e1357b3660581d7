#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closed) during a long run without
// a window (the headless match, the online client, the offscreen captures, the
// showcase, the animation and backdrop strips): while a `StopSignals` is held,
// each only notes that the run is to stop; the run reads the note between two
// steps or two frames, finishes what it is writing and the process ends with
// 128 + the signal (130, 143, 129). A second signal ends it at once, as it
// would have without the run. A signal that was ignored stays ignored.
//
// Whatever standard output does: a write to a pipe that nobody reads is
// interrupted by the stop (the signal is taken on the run's own thread), and
// from the stop on standard output is not waited on, so the lines its reader
// does not take are lost while the files are finished; its flags are put back
// before the process ends.
//
// The window's toolkit turns SIGINT and SIGTERM into a request to close the
// window; `WindowStopSignals` notes which signal it was (and turns SIGHUP into
// the same request), so that the window, once closed as a close closes it,
// ends as a stopped run does.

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

// Held while the window runs, installed once its toolkit has its own handlers:
// each of the three signals is noted, then handed to the toolkit's handler of
// SIGINT or SIGTERM, which asks the window to close. Without such a handler
// (the toolkit told to leave signals alone) nothing is installed.
class WindowStopSignals {
 public:
  WindowStopSignals();
  ~WindowStopSignals();
  WindowStopSignals(const WindowStopSignals&) = delete;
  WindowStopSignals& operator=(const WindowStopSignals&) = delete;
};

// From here on a standard output whose reader closed it (`velmora ... | head
// -1`) fails its writes instead of ending the process with SIGPIPE: the run
// finishes its files and ends with 1, naming the lost output. Installed once
// at the process's start; programs it starts get the default back.
void keep_closed_output_from_ending_the_process();

// The signal that asked the run to stop, 0 for none.
int caught_stop_signal();
// "SIGINT", "SIGTERM", "SIGHUP", else "signal N".
std::string stop_signal_name(int signal);
// Ends the process as a stopped run ends: "stopped by SIGTERM: the files are
// finished" logged under `target`, every open output flushed, exit status 128
// + the signal.
[[noreturn]] void end_stopped_run(std::string_view target, int signal);
// Between two steps or two frames of a run: ends the process as above when a
// stop was asked for, returns otherwise.
void end_run_if_stop_asked(std::string_view target);

}  // namespace wq::app
