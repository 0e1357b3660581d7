#include "wq_audio/soundboard.h"

#include <algorithm>
#include <cmath>

namespace wq::audio {

std::vector<f64> block_peaks(std::span<const f64> samples, usize block) {
  std::vector<f64> out;
  for (usize start = 0; start < samples.size(); start += block) {
    f64 peak = 0;
    for (f64 v : samples.subspan(start, std::min(block, samples.size() - start)))
      if (!std::isnan(v)) peak = std::max(peak, std::abs(v));
    out.push_back(peak);
  }
  return out;
}

std::vector<f32> block_loudness_db(std::span<const f32> samples, usize block) {
  std::vector<f32> out;
  for (usize start = 0; start < samples.size(); start += block) {
    const std::span<const f32> part = samples.subspan(start, std::min(block, samples.size() - start));
    f64 sum = 0;
    for (f32 v : part) sum += static_cast<f64>(v) * v;
    out.push_back(static_cast<f32>(20 * std::log10(std::max(std::sqrt(sum / static_cast<f64>(part.size())), 1e-12))));
  }
  return out;
}

}  // namespace wq::audio
