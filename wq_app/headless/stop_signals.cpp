#include "wq_app/headless/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "wq_base/log.h"

namespace wq::app {
namespace {

// The signal that asked the run to stop; written by the handler alone.
volatile std::sig_atomic_t stop_signal_seen = 0;

void note_stop_signal(int signal) { stop_signal_seen = signal; }

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};
struct sigaction stop_signals_before[2] {};

}  // namespace

StopSignals::StopSignals() {
  stop_signal_seen = 0;
  struct sigaction on {};
  on.sa_handler = note_stop_signal;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : STOP_SIGNALS) {
    struct sigaction& old = stop_signals_before[signal == SIGINT ? 0 : 1];
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) ::sigaction(signal, &on, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (const int signal : STOP_SIGNALS) ::sigaction(signal, &stop_signals_before[signal == SIGINT ? 0 : 1], nullptr);
}

int caught_stop_signal() { return stop_signal_seen; }

std::string stop_signal_name(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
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
