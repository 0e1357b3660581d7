#pragma once
// A phone's heat played to the game from a script: `--thermal-script` lists the
// moments at which the device's thermal status (and optionally its headroom)
// changes.

#include <optional>
#include <string>
#include <vector>

#include "wq_app/cli/thermal_script.h"
#include "wq_app/window/quality/thermal_governor.h"
#include "wq_base/types.h"

namespace wq::app {

// A script as a run reads it, with the status of its last log line.
struct ThermalScript {
  std::vector<ThermalScriptEntry> entries;
  std::optional<u8> last_logged;
};

// The reading at `second`: the last entry at or before it (status none before
// the first); none for an empty script. A new status writes the line
// "thermal: status {} ({}){}".
std::optional<ThermalReading> thermal_at(ThermalScript& script, f64 second);

// The governor driven by the script over `duration` seconds of simulated frames
// (a GPU time of factor × 55 × scale² ms, 6 ms of processor): its decision
// lines ("{:>6.1} s  {}", one "nothing left" line at most) and its last state.
struct ThermalDryRun {
  std::vector<std::string> lines;
  ThermalGovernor governor;
};
ThermalDryRun dry_run_thermal_script(f32 start_scale, u32 start_cap, f32 floor_scale,
                                     const std::vector<ThermalScriptEntry>& script, f64 duration, f32 gpu_factor);

}  // namespace wq::app
