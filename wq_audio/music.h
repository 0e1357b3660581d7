#pragma once
// Measures of a rendered piece for review: clicks (sample jumps that stand out
// from their surroundings), the loudest jump of a short peak over its
// surroundings, and the tuning of a note. Each takes interleaved stereo 32-bit
// samples at 44,100 frames a second.

#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::audio {

struct Click {
  usize sample = 0;  // the index within its channel where the jump lands
  f32 size = 0;      // relative to the buffer's peak
  friend bool operator==(const Click&, const Click&) = default;
};
// The left channel's clicks first, each channel's in sample order.
std::vector<Click> find_clicks(std::span<const f32> stereo);

// The largest step of a 10 ms block's peak over the 200 ms around it, in dB, and
// the block's time in seconds; (0, 0) for a range shorter than one block.
// Needs first_frame <= end_frame <= the buffer's frame count.
std::pair<f32, f64> loudest_jump(std::span<const f32> stereo, usize first_frame, usize end_frame);

// The offset in whole cents, -80 to 80, at which the range sounds strongest
// against `nominal` Hz; 0 for silence. Needs first_frame <= end_frame <= frames.
f32 tuning_offset_cents(std::span<const f32> stereo, usize first_frame, usize end_frame, f64 nominal);

}  // namespace wq::audio
