#include "wq_app/headless/stop_signals.h"

#include <signal.h>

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

void note_stop_signal(int signal) { stop_signal_seen = signal; }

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
  struct sigaction on {};
  on.sa_handler = note_stop_signal;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : STOP_SIGNALS) {
    struct sigaction& old = stop_signals_before[slot_of(signal)];
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) ::sigaction(signal, &on, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (const int signal : STOP_SIGNALS) ::sigaction(signal, &stop_signals_before[slot_of(signal)], nullptr);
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
  std::fflush(nullptr);
  std::_Exit(128 + signal);
}

void end_run_if_stop_asked(std::string_view target) {
  if (const int signal = caught_stop_signal(); signal != 0) end_stopped_run(target, signal);
}

}  // namespace wq::app
