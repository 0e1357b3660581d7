#pragma once
// Where the things other overlays fly are at a moment: the nuke a SAM shoots
// at and the SAM's shot (a quadratic curve that drifts aside when it misses),
// and an airlift plane from its stand through climb, cruise and descent to its
// roll-on and turn away. Pure functions of their callers' records.

#include <array>
#include <optional>

#include "wq_base/types.h"

namespace wq::view {

// What a shot at a nuke keeps of its target and of itself.
struct InterceptTrack {
  bool in_flight = false;     // the target still moves along its path
  f32 reference_time = 0;     // view seconds at which `progress` was taken
  f32 progress = 0;           // share of the target's path flown then
  bool end_fixed = false;     // the shot ends at `end` instead of on the target
  std::array<f32, 3> end{};   // x, height, y
  std::array<f32, 4> shown{};  // progress, x, height, y while not in flight
  f32 shown_pitch = 0;
  std::array<f32, 2> from{}, to{};  // the target's path on the ground
  f32 height_from = 0, height_to = 0, arc = 0;
  bool descending = false;  // the path is the falling half of an arc
  u8 kind = 0;              // 2: no target
  u32 seed = 0;
  f32 shot_start = 0, shot_duration = 0;
  f32 slowing_rate = 0;  // how fast the target runs on after the reference time
  bool hit = false;
  std::array<f32, 3> launch{};  // x, height, y
};

struct TargetPose {
  u8 kind = 0;  // 2: no target, nothing else filled
  f32 progress = 0;
  std::array<f32, 3> at{};  // x, height, y
  f32 pitch = 0;
};
TargetPose intercept_target_pose(const InterceptTrack& track, f32 now);

// Start, control and end points (x, height, y) of the shot's curve.
struct ShotCurve {
  std::array<f32, 3> start{}, control{}, end{};
};
std::optional<ShotCurve> intercept_shot_curve(const InterceptTrack& track, f32 now);

// What an airlift plane's flight keeps for its pose (times in ticks).
struct AirliftPlaneFlight {
  u32 take_off = 0, arrival = 0, climb = 0, descent = 0;
  std::array<f32, 2> origin{}, destination{}, stand{};
  f32 stand_heading = 0;
  bool breaks_off = false;
};
struct PlanePose {
  std::array<f32, 2> at{};
  f32 height = 0, heading = 0, pitch = 0, roll = 0, opacity = 1;
};
// The plane at the tick clock (with its fraction); none once it is gone.
// `wobble` scales its roll sway.
std::optional<PlanePose> airlift_plane_pose(const AirliftPlaneFlight& flight, f32 now_ticks, f32 wobble);

}  // namespace wq::view
