#include "wq_app/headless/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/types.h"

namespace wq::app {
namespace {

// The signal that asked the run to stop; written by the handler alone.
volatile std::sig_atomic_t stop_signal_seen = 0;

// The thread that steps the run and writes its lines: the one that holds the
// `StopSignals`.
pthread_t stopping_thread{};

// Standard output's file flags before the stop made it not wait; -1 while
// the stop has not touched them.
volatile std::sig_atomic_t output_flags_before = -1;

// Standard output no longer waits for a reader: a write the stop interrupted,
// and every line after it, goes through at once or is lost, so that the files
// are finished whatever standard output does. (fcntl is safe in a handler.)
void stop_waiting_on_output() {
  if (output_flags_before != -1) return;
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  output_flags_before = flags;
  (void)::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
}

// Standard output waits again, as the processes that share it expect.
void wait_on_output_again() {
  const int flags = output_flags_before;
  if (flags == -1) return;
  (void)::fcntl(STDOUT_FILENO, F_SETFL, flags);
  output_flags_before = -1;
}

// The first stop signal is noted; a second one ends the process at once, as
// it would have without the run. A signal that reached another thread is
// handed to the run's own, so that a write it is blocked in returns.
void note_stop_signal(int signal) {
  if (!::pthread_equal(::pthread_self(), stopping_thread)) {
    (void)::pthread_kill(stopping_thread, signal);
    return;
  }
  if (stop_signal_seen != 0) {
    wait_on_output_again();
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
    return;
  }
  stop_signal_seen = signal;
  stop_waiting_on_output();
}

// A closed standard output (its reader gone) fails the write with EPIPE: the
// run goes on, finishes its files and says what was lost.
void note_broken_pipe(int) {}

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction stop_signals_before[std::size(STOP_SIGNALS)] {};

usize slot_of(int signal) { return signal == SIGINT ? 0 : signal == SIGTERM ? 1 : 2; }

// The window toolkit's handler that asks the window to close.
void (*window_close_handler)(int) = nullptr;
int window_close_signal = 0;

void note_window_stop_signal(int signal) {
  if (stop_signal_seen == 0) stop_signal_seen = signal;
  // The toolkit's own handler puts itself back in place: a second signal is
  // its alone, and the window closes as it would have.
  if (window_close_handler != nullptr) window_close_handler(signal == SIGHUP ? window_close_signal : signal);
}

}  // namespace

StopSignals::StopSignals() {
  stop_signal_seen = 0;
  output_flags_before = -1;
  stopping_thread = ::pthread_self();
  struct sigaction on {};
  on.sa_handler = note_stop_signal;
  sigemptyset(&on.sa_mask);
  // The calls a signal breaks into start again, but the run's own write to a
  // standard output that nobody reads starts again without waiting (the
  // handler made it so) and gives up: the run sees the stop between its steps.
  on.sa_flags = SA_RESTART;
  for (const int signal : STOP_SIGNALS) {
    struct sigaction& old = stop_signals_before[slot_of(signal)];
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) ::sigaction(signal, &on, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (const int signal : STOP_SIGNALS) ::sigaction(signal, &stop_signals_before[slot_of(signal)], nullptr);
  wait_on_output_again();
}

void keep_closed_output_from_ending_the_process() {
  struct sigaction old {};
  ::sigaction(SIGPIPE, nullptr, &old);
  // A pipe the caller told to be ignored stays so; a handler of its own
  // (unlike SIG_IGN) is not handed to the programs this one starts.
  if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) return;
  struct sigaction on {};
  on.sa_handler = note_broken_pipe;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &on, nullptr);
}

WindowStopSignals::WindowStopSignals() {
  stop_signal_seen = 0;
  window_close_handler = nullptr;
  for (const int signal : STOP_SIGNALS) ::sigaction(signal, nullptr, &stop_signals_before[slot_of(signal)]);
  // The toolkit's handler of SIGTERM (else SIGINT) asks the close; a plain
  // handler only, as the toolkit installs it.
  for (const int signal : {SIGTERM, SIGINT}) {
    const struct sigaction& old = stop_signals_before[slot_of(signal)];
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
      window_close_handler = old.sa_handler;
      window_close_signal = signal;
      break;
    }
  }
  if (window_close_handler == nullptr) return;
  struct sigaction on {};
  on.sa_handler = note_window_stop_signal;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART;
  for (const int signal : STOP_SIGNALS) {
    const struct sigaction& old = stop_signals_before[slot_of(signal)];
    // A signal that was ignored stays ignored; one the toolkit left to its
    // default (SIGHUP) closes the window as the others do.
    if (old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &on, nullptr);
  }
}

WindowStopSignals::~WindowStopSignals() {
  if (window_close_handler == nullptr) return;
  for (const int signal : STOP_SIGNALS) ::sigaction(signal, &stop_signals_before[slot_of(signal)], nullptr);
  window_close_handler = nullptr;
}

int caught_stop_signal() { return stop_signal_seen; }

std::string stop_signal_name(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGHUP) return "SIGHUP";
  return fmt::format("signal {}", signal);
}

void end_stopped_run(std::string_view target, int signal) {
  log::info(target, "stopped by {}: the files are finished", stop_signal_name(signal));
  // Standard output is not waited on: what its reader does not take is lost.
  stop_waiting_on_output();
  std::fflush(nullptr);
  wait_on_output_again();
  std::_Exit(128 + signal);
}

void end_run_if_stop_asked(std::string_view target) {
  if (const int signal = caught_stop_signal(); signal != 0) end_stopped_run(target, signal);
}

}  // namespace wq::app
