#pragma once
// The capture run behind `--capture FILE.png`: the GPU opened without a window,
// the GUI-only captures that need no match, then a match built with its view,
// HUD and muted sound as the window builds them, its pre-roll of `--ticks`
// ticks played offscreen, the camera framed, the staged scenes run in their
// fixed order, one frame drawn (with `--hud` the interface over it) and written
// with its closing line "wrote {} ({} players alive, tick {}, hash {:016x})".
// Every staging and result line goes to standard output, the timing lines to
// the log. Main thread only; no thread is started.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_sim/setup/settings.h"

namespace wq::app {

struct CaptureWorld;

// Where the run's lines go: each line without its line end. Standard output
// (flushed line by line) when not given. A watcher sees the world at three
// moments: "built" (the spawn picks queued, before the first tick), "drawn"
// (before the outputs) and "animated" (after the animation frames).
struct CaptureEnv {
  std::function<void(std::string_view)> out;
  std::function<void(const CaptureWorld&, std::string_view)> watch;
};

Result<void> capture_run(const Options& options, const std::filesystem::path& path);
Result<void> capture_run(const Options& options, const std::filesystem::path& path, const CaptureEnv& env);

// The start-gate screen that a `--capture-screen` word names (gate-wait,
// gate-culture, gate-reveal, in any ASCII case): 0 Wait, 1 Culture, 2 Reveal.
std::optional<u8> gate_screen_code(std::string_view word);

// The spawn phase of a capture's fresh match: S × 10 ticks when `--spawn-seconds`
// S is not 10 and the pre-roll is shorter than that; else the smaller of the
// settings' spawn phase and 3 ticks.
u32 capture_spawn_ticks(u32 spawn_seconds, u32 pre_roll, u32 settings_ticks);

// Whether realm 1 spawns on the window's own spawn tile: no `--seat` and no
// replay, with `--gauges`, or `--hud-as-player` while the long spawn phase holds.
bool spawns_by_rule(const Options& options, bool replay);

// The humans of a capture's fresh match: "Player {}" per `--seat` pick;
// without picks the `--name` with `--advised-human` or the spawn rule; else none.
std::vector<std::string> capture_humans(const Options& options, bool spawn_rule);

// Whether the advised realm's orders are asked for at this tick: (tick + 3 ×
// the realm's id) mod 10 = 0, a nation's cadence.
bool advice_due(u32 tick, u16 realm);

}  // namespace wq::app
