#include "wq_app/window/quality/thermal.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"

namespace wq::app {

std::optional<ThermalReading> thermal_at(ThermalScript& script, f64 second) {
  if (script.entries.empty()) return std::nullopt;
  ThermalReading reading;
  for (auto e = script.entries.rbegin(); e != script.entries.rend(); ++e)
    if (e->second <= second) {
      reading = {e->headroom, e->status};
      break;
    }
  if (script.last_logged != reading.status) {
    constexpr std::string_view LOG_THERMAL = "wq_app::thermal";
    log::info(LOG_THERMAL, "thermal: status {} ({}){}", reading.status, thermal_status_name(reading.status),
              reading.headroom ? fmt::format(", headroom {:.2f}", static_cast<f64>(*reading.headroom)) : "");
    script.last_logged = reading.status;
  }
  return reading;
}

ThermalDryRun dry_run_thermal_script(f32 start_scale, u32 start_cap, f32 floor_scale,
                                     const std::vector<ThermalScriptEntry>& entries, f64 duration, f32 gpu_factor) {
  ThermalDryRun run{{}, ThermalGovernor({start_scale, start_cap}, floor_scale)};
  ThermalScript script{entries, std::nullopt};
  for (f64 t = 0; t < duration;) {
    t += 0.5;
    const ThermalReading reading = thermal_at(script, t).value_or(ThermalReading{});
    const LadderStep& here = run.governor.current();
    const f32 gpu_ms = gpu_factor * 55.0f * here.scale * here.scale;
    const f32 fps = std::min(1000.0f / std::max(gpu_ms, 6.0f), here.frame_cap == 0 ? 1000.0f : static_cast<f32>(here.frame_cap));
    const std::optional<GovernorDecision> d = run.governor.governor_step(t, 0.5, fps, reading, FrameTiming{6.0f, gpu_ms});
    if (!d) continue;
    const bool nothing_left = std::holds_alternative<governor_decision::NothingLeft>(*d);
    if (nothing_left && std::ranges::any_of(run.lines, [](const std::string& l) {
          return l.find("nothing left") != std::string::npos;
        }))
      continue;
    run.lines.push_back(fmt::format("{:>6.1f} s  {}", t, describe_decision(*d)));
  }
  return run;
}

}  // namespace wq::app
