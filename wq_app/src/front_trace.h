#pragma once
// The front trace: a development record of how smoothly the squads and supply
// trucks of the front overlay move (jumps, turns, kit changes, appearing and
// vanishing, speeds), kept by the world view when JX_FRONT_TRACE asks for it,
// and its one-line summary, which a capture run prints after an animation strip.
//
// The overlay's frame recorder and squad upkeep fill the record; the summary
// reads only the fields below.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::app {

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
};

// The summary line (no line end). The speed percentiles (median, p90, p99) are
// the sorted samples at (n − 1) × q, counted in 32-bit floats and rounded half
// away from zero; 0 without samples. The record is left as it is.
std::string front_trace_summary(const FrontTrace& trace);

}  // namespace wq::app
