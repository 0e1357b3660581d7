#pragma once
// Block measures of a rendering for the sound board: per block of B samples its
// peak and its RMS level in dB (the last block may be shorter; none for no samples).

#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::audio {

// The largest magnitude per block, NaN ignored (0 for a block of NaN only).
std::vector<f64> block_peaks(std::span<const f64> samples, usize block);
// 20 log10 of each block's RMS, at least -240 dB (silence).
std::vector<f32> block_loudness_db(std::span<const f32> samples, usize block);

}  // namespace wq::audio
