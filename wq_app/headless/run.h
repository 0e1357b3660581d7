#pragma once
// The headless match: one bot match (or the playback of a replay file) with no
// window, no sound and no interface, stepped as fast as the machine allows on
// the calling thread. It prints its set-up, reports at fixed intervals and at
// the end, the timing of the simulation, the winner and the match state hash,
// and on request writes a file of per-step state hashes (to compare builds and
// machines, or a replay with the run that recorded it), a replay file, a sweep
// log and perf reports. Around every step it calls the hooks of the other
// subsystems (hooks.h) in one fixed order.
//
// Every line goes to standard output. Without `--dev-report` the run prints the
// player's summary: its set-up, the standings of each report, the closing
// timing, choices, sides, ending and winner, the hash and the files written;
// with it, every tally and audit of the hooks too.
//
// The first error ends the run with that error and nothing more is printed; a
// replay being recorded then has no end line. The hash log is written as the
// match runs, a second of play at a time. Its path is opened at set-up (only a
// regular file, or a new one), so that a path that cannot take it fails before
// the match runs; a set-up that fails leaves no new hash log and keeps an old
// one, and a run that fails later keeps the lines it wrote.
//
// A stop asked for from outside (SIGINT, SIGTERM) ends the match between two
// steps, whatever standard output does (a pipe nobody reads included): the
// files are finished and named, and the process ends with 130 or 143. A
// standard output that its reader closed or that is full loses the lines,
// and the run goes on: its files are finished, and its end names the lost
// output (exit status 1). A set-up that runs long says so on standard error
// every few seconds.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_app/headless/hooks.h"
#include "wq_app/headless/perf.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::app {

// What a run touches besides its own files: where its lines go, where a map
// lives and which maps there are, whom it tells that its match is built, and
// how it reads the process's memory. Tests give their own.
struct HeadlessEnv {
  Print print;
  std::function<std::filesystem::path(std::string_view map)> map_folder;
  std::function<std::filesystem::path()> maps_folder;  // the folder of every map folder, for replays
  std::function<std::vector<std::string>()> map_names;
  // Why the maps could not be unpacked at start, when they could not.
  std::function<std::optional<std::string>()> unpack_failure;
  std::function<void()> match_built;
  std::function<std::optional<MemorySnapshot>()> memory;
  // The signal that asks the run to stop, 0 while none did; read between steps.
  std::function<int()> stop_signal;
  // Where the lines on a long set-up go (none without it): the first after
  // `progress_first`, then one every `progress_every`.
  std::function<void(std::string_view line)> progress;
  std::chrono::milliseconds progress_first{3000};
  std::chrono::milliseconds progress_every{5000};
};

// Standard output, the maps of the assets folder and the unpack's outcome, the
// launcher's watch file, the system's memory counters and the log for the set-up's
// progress.
HeadlessEnv standard_headless_env();

// The run mode of `--headless`: the whole run with the options; success, or
// the first error. The first form also stops the run on SIGINT and SIGTERM
// and then ends the process with 128 + the signal.
Result<void> headless_match(const Options& options);
Result<void> headless_match(const Options& options, const HeadlessEnv& env);

// The step number of a match: its tick counter plus the steps it held behind
// its start gate. Grows by one on every step.
u32 step_number(const sim::Match& match);
// The grid of the map that `--map` names at the `--res` resolution; a name that
// names no map is refused with the names that do.
Result<sim::TileMap> load_run_map(const HeadlessEnv& env, const Options& options);

}  // namespace wq::app
