#pragma once
// The front trace: a development record of how smoothly the squads and supply
// trucks of the front overlay move (jumps, turns, kit changes, appearing and
// vanishing, speeds), kept by the world view when JX_FRONT_TRACE asks for it,
// and its one-line summary, which a capture run prints after an animation strip.
//
// `front_audit_step` measures each drawn frame against the last one; the squad
// upkeep raises the tick counters; the summary reads the counters.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

// One figure handed to the trace: a squad, or a truck of a convoy.
struct TraceFigure {
  f32 drawn_x = 0, drawn_z = 0;  // where it is drawn (a squad's recoil included)
  f32 x = 0, z = 0;              // the point it stands on; drawn − this is its skirmish offset
  u32 id = 0;                    // the same figure keeps it from frame to frame
  f32 yaw = 0;                   // radians
  f32 opacity = 0;               // 0..1
  f32 spacing = 0;               // the body's radius in tiles
  u16 realm = 0;
  u8 kind = 0;  // 0..2 squads, 3 trucks
};

// The fastest squad jump recorded.
struct WorstJump {
  u32 squad = 0;
  f32 distance = 0;  // tiles
  u8 kit = 0;
  f32 step = 0;      // seconds between the two frames
  friend bool operator==(const WorstJump&, const WorstJump&) = default;
};

struct FrontTrace {
  u32 frames = 0;
  u64 squad_frames = 0;
  u64 jumps = 0;
  u64 fading_in = 0;         // jumps while partly transparent
  u64 facing_flips = 0;
  u64 skirmish_shifts = 0;
  u64 kit_swaps = 0;
  u64 drawn_into_another = 0;
  u64 popped_in = 0;
  u64 faded_in = 0;
  u64 popped_out = 0;
  u64 faded_out = 0;
  std::vector<f32> speeds;   // tiles per second, one per squad seen in two frames in a row
  f32 top_speed = 0;
  // Raised by the squad upkeep.
  u64 reattaches = 0;
  u64 spawned = 0;
  u64 recycled_out_of_view = 0;
  u64 stranded = 0;
  u64 reequipped = 0;
  // Trucks.
  u64 trucks_made = 0;
  u64 truck_frames = 0;
  u64 truck_jumps = 0;
  u64 trucks_popped_in = 0;
  u64 trucks_popped_out = 0;
  u64 lone = 0;
  std::optional<WorstJump> worst_jump;
  // The last recorded frame, which the next one is measured against.
  bool has_previous = false;
  f32 previous_time = 0;  // seconds
  u32 previous_tick = 0;
  std::map<u32, TraceFigure> previous_squads;
  std::map<u32, TraceFigure> previous_trucks;
};

// Adds one drawn frame to the trace: `clock` in seconds, the match's `tick`, the
// squads and trucks drawn (in their drawing order). The time between two frames
// is the longer of the clock's step and the ticks' (0.1 s each), so a paused
// match and a burst of ticks in one frame both measure sensibly. Compared with
// the same id in the last frame: moves beyond pace × step × 1.25 + 0.02 tiles
// (jumps, or fading jumps when either frame shows it below opacity 0.99),
// facing turns above π/4 the short way round, skirmish offsets moved more than
// 0.15 tiles, kind changes; figures new or gone since then; squads drawn within
// their radius of another of their realm; trucks with none of their realm within
// their radius. Then this frame becomes the last one.
void front_audit_step(FrontTrace& trace, f32 clock, u32 tick, const std::vector<TraceFigure>& squads,
                      const std::vector<TraceFigure>& trucks);

// The summary line (no line end). The speed percentiles (median, p90, p99) are
// the sorted samples at (n − 1) × q, counted in 32-bit floats and rounded half
// away from zero; 0 without samples. The record is left as it is.
std::string front_trace_summary(const FrontTrace& trace);

}  // namespace wq::view
