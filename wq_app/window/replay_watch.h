#pragma once
// Watching a replay file in the window: the match rebuilt from the file's own
// map and settings, its orders taken from the file. To start at a later tick the
// match is first stepped without drawing, at most 8 ms of each frame (the
// fast-forward job), and installed once it gets there.

#include <chrono>
#include <filesystem>
#include <memory>

#include "wq_game/replay.h"
#include "wq_sim/game/match.h"

namespace wq::app {

struct Options;
struct WindowState;

// A replay stepped without drawing towards the tick it is watched from.
struct FastForwardJob {
  game::ReplayFile replay;
  std::unique_ptr<sim::Match> match;
  u32 target = 0;  // the requested tick, at most the replay's last
  std::vector<std::string> notes;  // told once the replay plays
};

// The file read ("opening replay {}" with the reader's cause), its map loaded and
// its match built (those errors unchanged); the current session is untouched
// until then. With `fast_forward`, a job towards `tick` replaces any running one;
// without, the watch starts at tick 0 at once. The command line of a window
// started with `--replay` is checked against the recording's header
// (`replay_matches_options`) before its map is loaded: a --seed, --bots or
// fresh-match option it would not read ends the start.
Result<void> watch_replay_from(WindowState& w, const std::filesystem::path& path, bool fast_forward, u32 tick,
                               const Options* command_line = nullptr);

// Installs the watched session: the match with the replay's orders as its
// playback, the player's seat when the replay has humans.
// `notes` are the replay's notes (`replay_cut_note`, `replay_order_notes`),
// shown in the feed under the watching message.
void finish_fast_forward(WindowState& w, game::ReplayFile replay, sim::Match match,
                         std::vector<std::string> notes = {});

// The frame's slice of a running job: ticks until the target or until the budget
// is spent (at least one tick); the job's message shows its progress; at the
// target the watch is installed.
void step_fast_forward(WindowState& w, std::chrono::steady_clock::duration budget = std::chrono::milliseconds(8));

// Drops a running job; whether there was one.
bool cancel_fast_forward(WindowState& w);

}  // namespace wq::app
