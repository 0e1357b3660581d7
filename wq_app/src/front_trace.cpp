#include "wq_app/front_trace.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include <fmt/format.h>

namespace wq::app {
namespace {

f32 percentile(const std::vector<f32>& sorted, f32 q) {
  const f32 x = (static_cast<f32>(sorted.size()) - 1.0f) * q;
  const f32 rounded = std::round(x);
  const usize index = rounded > 0.0f ? static_cast<usize>(rounded) : 0;
  return index < sorted.size() ? sorted[index] : 0.0f;
}

}  // namespace

std::string front_trace_summary(const FrontTrace& t) {
  std::vector<f32> sorted = t.speeds;
  // IEEE total order: a stray NaN sorts last instead of breaking the sort.
  std::ranges::sort(sorted, [](f32 a, f32 b) { return std::strong_order(a, b) < 0; });
  std::string worst;
  if (t.worst_jump)
    worst = fmt::format("; worst jump: squad {} (kind {}) {:.2f} tiles in {:.3f} s", t.worst_jump->squad,
                        t.worst_jump->kit, t.worst_jump->distance, t.worst_jump->step);
  return fmt::format(
      "{} frames, {} squad-frames: {} jumps (+{} fading in), {} facing flips, {} skirmish shifts, {} kit swaps, {} "
      "drawn into another, {} popped in / {} faded in, {} popped out / {} faded out; speed tiles/s median {:.2f} p90 "
      "{:.2f} p99 {:.2f} max {:.2f}; ticks: {} re-attaches, {} spawned, {} recycled out of view, {} stranded, {} "
      "re-equipped; trucks: {} made, {} truck-frames, {} jumps, {} popped in, {} popped out, {} lone{}",
      t.frames, t.squad_frames, t.jumps, t.fading_in, t.facing_flips, t.skirmish_shifts, t.kit_swaps,
      t.drawn_into_another, t.popped_in, t.faded_in, t.popped_out, t.faded_out, percentile(sorted, 0.5f),
      percentile(sorted, 0.9f), percentile(sorted, 0.99f), t.top_speed, t.reattaches, t.spawned,
      t.recycled_out_of_view, t.stranded, t.reequipped, t.trucks_made, t.truck_frames, t.truck_jumps,
      t.trucks_popped_in, t.trucks_popped_out, t.lone, worst);
}

}  // namespace wq::app
