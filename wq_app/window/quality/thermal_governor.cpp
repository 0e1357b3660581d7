#include "wq_app/window/quality/thermal_governor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace wq::app {

namespace {

namespace gd = governor_decision;

constexpr f64 STALL = 1.5;
constexpr f64 PROBATION = 150.0;
constexpr f64 CALM_START = 60.0, CALM_MOST = 480.0;

f32 target_fps(const LadderStep& s) { return s.frame_cap == 0 ? 60.0f : static_cast<f32>(s.frame_cap); }

std::string step_text(const LadderStep& s) {
  return fmt::format("map at {:.0f}%, frame cap {}", static_cast<f64>(s.scale) * 100.0, s.frame_cap);
}

}  // namespace

std::string_view thermal_status_name(u8 status) {
  constexpr std::array<std::string_view, 7> NAMES = {"none",     "light",     "moderate", "severe",
                                                     "critical", "emergency", "shutdown"};
  return NAMES[std::min<usize>(status, NAMES.size() - 1)];
}

std::vector<LadderStep> build_ladder(LadderStep start, f32 floor_scale) {
  std::vector<LadderStep> out{start};
  f32 s = start.scale;
  while (s > floor_scale + 0.001f) {
    s = std::max(s - 0.15f, floor_scale);
    out.push_back({s, start.frame_cap});
  }
  for (const u32 cap : {45u, 30u})
    if (start.frame_cap == 0 || start.frame_cap > cap) out.push_back({s, cap});
  return out;
}

ThermalGovernor::ThermalGovernor(LadderStep start, f32 floor) : ladder(build_ladder(start, floor)), floor_scale(floor) {}

bool ThermalGovernor::rebuild(LadderStep start) {
  // Not-a-number scales never compare equal, so they always rebuild.
  if (start.scale == ladder[0].scale && start.frame_cap == ladder[0].frame_cap) return false;
  ladder = build_ladder(start, floor_scale);
  index = 0;
  clear();
  return true;
}

void ThermalGovernor::clear() {
  slow_for = hot_for = calm_for = room_for = 0;
  warned = false;
}

std::optional<GovernorDecision> ThermalGovernor::governor_step(f64 now, f64 dt, f32 fps, const ThermalReading& reading,
                                                      std::optional<FrameTiming> timing) {
  if (!(dt > 0)) return std::nullopt;
  if (dt >= STALL) {
    clear();
    return std::nullopt;
  }
  const LadderStep& here = current();
  const f32 target = target_fps(here);
  const bool slow = fps < 0.85f * target;
  slow_for = slow ? slow_for + dt : 0;
  const bool hot = reading.status >= 2 || (reading.headroom && *reading.headroom >= 0.95f);
  hot_for = hot ? hot_for + dt : 0;
  const bool calm = reading.status < 2 && fps >= 0.93f * target && (!reading.headroom || *reading.headroom < 0.93f);
  if (calm) {
    calm_for += dt;
  } else {
    calm_for = 0;
    warned = false;
  }

  // Whether the step above would fit: the GPU's time grows with the square of the scale.
  f32 estimate = 0, budget = 0;
  auto measure = [&](const FrameTiming& t) {
    const LadderStep& above = ladder[index - 1];
    const f32 ratio = above.scale / std::max(here.scale, 0.01f);
    const f32 gpu = t.gpu_ms * (ratio * ratio);
    estimate = std::isnan(gpu) ? t.cpu_ms : std::max(t.cpu_ms, gpu);
    budget = above.frame_cap == 0 ? 13.333333f : 0.8f * 1000.0f / static_cast<f32>(above.frame_cap);
  };
  if (timing) {
    last_timing = timing;
    if (index > 0) {
      measure(*timing);
      room_for = estimate <= budget ? room_for + dt : 0;
    } else {
      room_for += dt;
    }
  } else if (!last_timing) {
    room_for += dt;
  }

  if (probing && now - last_up_at >= PROBATION) {
    probing = false;
    calm_needed = CALM_START;
  }
  const bool raised_recently = probing && now - last_up_at < PROBATION;
  if (now < next_decision_at) return std::nullopt;

  std::optional<std::string> down;
  f64 pause = 0;
  const bool for_heat = hot_for >= 2;
  if (for_heat) {
    down = reading.headroom ? fmt::format("the phone is {} hot, headroom {:.2f}", thermal_status_name(reading.status),
                                          static_cast<f64>(*reading.headroom))
                            : fmt::format("the phone is {} hot", thermal_status_name(reading.status));
    pause = reading.status <= 2 ? 25.0 : 10.0;
  } else if (slow_for >= 4) {
    down = fmt::format("{:.0f} frames a second against a cap of {}", static_cast<f64>(fps), here.frame_cap);
    pause = 6.0;
  }
  if (down) {
    probing = false;
    if (raised_recently) calm_needed = std::min(2 * calm_needed, CALM_MOST);
    room_for = 0;
    warned = false;
    slow_for = hot_for = calm_for = 0;
    next_decision_at = now + pause;
    if (index + 1 < ladder.size()) {
      ++index;
      last_step_hot = for_heat;
      return gd::Down{std::move(*down), current(), for_heat};
    }
    return gd::NothingLeft{std::move(*down), for_heat};
  }

  if (index == 0 || calm_for < calm_needed) return std::nullopt;
  const std::optional<FrameTiming> used = timing ? timing : last_timing;
  if (used) measure(*used);
  if (used && room_for < 5) {
    if (warned) return std::nullopt;
    warned = true;
    return gd::CalmNotYet{fmt::format("a frame takes {:.1f} ms of processor and {:.1f} of GPU, about {:.1f} there, "
                                      "room for {:.1f}",
                                      used->cpu_ms, used->gpu_ms, estimate, budget),
                          ladder[index - 1]};
  }
  std::string reason;
  if (used) {
    const LadderStep& above = ladder[index - 1];
    const f32 full = above.frame_cap == 0 ? 16.666666f : 1000.0f / static_cast<f32>(above.frame_cap);
    reason = fmt::format("calm for {:.0f} s, a frame about {:.1f} ms there of {:.1f}", calm_for, estimate, full);
  } else {
    reason = fmt::format("calm for {:.0f} s", calm_for);
  }
  --index;
  room_for = calm_for = 0;
  warned = false;
  probing = true;
  last_up_at = now;
  next_decision_at = now + 6;
  return gd::Up{std::move(reason), current()};
}

std::string describe_decision(const GovernorDecision& decision) {
  return std::visit(
      [](const auto& d) -> std::string {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, gd::Down>)
          return fmt::format("governor: down to {} ({})", step_text(d.step), d.reason);
        else if constexpr (std::is_same_v<D, gd::Up>)
          return fmt::format("governor: up to {} ({})", step_text(d.step), d.reason);
        else if constexpr (std::is_same_v<D, gd::NothingLeft>)
          return fmt::format("governor: nothing left to lower ({})", d.reason);
        else
          return fmt::format("governor: calm, but not up to {} yet ({})", step_text(d.step), d.reason);
      },
      decision);
}

}  // namespace wq::app
