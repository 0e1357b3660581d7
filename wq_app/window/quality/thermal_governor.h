#pragma once
// The thermal governor of a phone-class machine: a fixed ladder of quality steps
// (the map's render scale, then the frame cap), one step down when frames stay
// slow or the device stays hot, one step up after a long calm in which a
// measured frame shows the higher step would fit. It decides only; its owner
// applies the step and logs the decision's text.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"

namespace wq::app {

// One quality step: the map's render scale (0.4 to 1) and the frame cap (0: none).
struct LadderStep {
  f32 scale = 1.0f;
  u32 frame_cap = 0;
  friend bool operator==(const LadderStep&, const LadderStep&) = default;
};

// The device's heat: its status (0 none ... 6 shutdown) and, when it tells, how
// near its limit it is.
struct ThermalReading {
  std::optional<f32> headroom;
  u8 status = 0;
};

// "none", "light", "moderate", "severe", "critical", "emergency", "shutdown".
std::string_view thermal_status_name(u8 status);

// One measured frame: the processor's and the GPU's milliseconds.
struct FrameTiming {
  f32 cpu_ms = 0;
  f32 gpu_ms = 0;
};

namespace governor_decision {
struct Down {
  std::string reason;
  LadderStep step;
  bool hot = false;
};
struct Up {
  std::string reason;
  LadderStep step;
};
struct NothingLeft {
  std::string reason;
  bool hot = false;
};
struct CalmNotYet {
  std::string reason;
  LadderStep step;
};
}  // namespace governor_decision
using GovernorDecision = std::variant<governor_decision::Down, governor_decision::Up, governor_decision::NothingLeft,
                                      governor_decision::CalmNotYet>;

// The start step, then the scale lowered by 0.15 down to the floor, then the
// caps 45 and 30 where they lower the start's cap.
std::vector<LadderStep> build_ladder(LadderStep start, f32 floor_scale);

struct ThermalGovernor {
  std::vector<LadderStep> ladder;
  usize index = 0;
  f64 slow_for = 0;
  f64 hot_for = 0;
  f64 calm_for = 0;
  f64 room_for = 0;
  f64 next_decision_at = 0;
  f64 calm_needed = 60;
  bool probing = false;
  f64 last_up_at = 0;
  std::optional<FrameTiming> last_timing;
  f32 floor_scale = 0.4f;
  bool warned = false;
  std::optional<bool> last_step_hot;

  ThermalGovernor(LadderStep start, f32 floor);
  const LadderStep& current() const { return ladder[index]; }
  // A new start step from the player's settings: the ladder is built again when
  // it differs from the first step, and the walk starts over from there.
  bool rebuild(LadderStep start);
  // The clocks stopped while the governor does not run.
  void clear();
  // One measurement: at most one decision.
  std::optional<GovernorDecision> governor_step(f64 now, f64 dt, f32 fps, const ThermalReading& reading,
                                       std::optional<FrameTiming> timing);
};

// The decision's log line ("governor: down to map at 55%, frame cap 0 (...)").
std::string describe_decision(const GovernorDecision& decision);

}  // namespace wq::app
