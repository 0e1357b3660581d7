#include "wq_audio/music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wq::audio {

namespace {

constexpr usize BLOCK = 441;  // 10 ms

f64 db_of(f64 level) { return 20 * std::log10(std::max(level, 1e-12)); }

}  // namespace

std::vector<Click> find_clicks(std::span<const f32> stereo) {
  f32 peak = 0;
  for (f32 v : stereo)
    if (!std::isnan(v)) peak = std::max(peak, std::abs(v));
  std::vector<Click> out;
  const usize frames = stereo.size() / 2;
  if (frames < 2) return out;
  const usize n = frames - 1;  // the number of differences
  std::vector<f64> d(n), sums(n + 1, 0.0);
  for (usize channel = 0; channel < 2; ++channel) {
    for (usize i = 0; i < n; ++i) {
      d[i] = static_cast<f64>(stereo[2 * (i + 1) + channel]) - static_cast<f64>(stereo[2 * i + channel]);
      sums[i + 1] = sums[i] + d[i] * d[i];
    }
    for (usize p = 0; p < n; ++p) {
      const f64 jump = std::abs(d[p]);
      if (!(jump > 0.05 * peak)) continue;
      const usize from = p >= 441 ? p - 441 : 0, to = std::min(n, p + 442);
      const f64 window = sums[to] - sums[from] - d[p] * d[p];
      const f64 rms = std::sqrt(std::max(window, 0.0) / static_cast<f64>(std::max<usize>(to - from - 1, 1)));
      if (jump > 8 * rms) out.push_back({p + 1, static_cast<f32>(jump / peak)});
    }
  }
  return out;
}

std::pair<f32, f64> loudest_jump(std::span<const f32> stereo, usize first_frame, usize end_frame) {
  const usize frames = stereo.size() / 2;
  std::vector<f32> mono(frames);
  for (usize i = 0; i < frames; ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 2;
  const usize end = std::min(end_frame, frames);
  if (first_frame + BLOCK > end) return {0.0f, 0.0};
  f32 best = 0;
  f64 when = 0;
  for (usize start = first_frame; start + BLOCK <= end; start += BLOCK) {
    f32 peak = 0;
    for (usize i = start; i < start + BLOCK; ++i) peak = std::max(peak, std::abs(mono[i]));
    const f64 peak_db = db_of(peak);
    const usize from = start >= 4410 ? start - 4410 : 0, to = std::min(start + 4851, frames);
    f64 rms_db = -120;
    if (to > from) {
      // Both channels hold the mono value.
      f64 sum = 0;
      for (usize i = from; i < to; ++i) sum += 2 * static_cast<f64>(mono[i]) * mono[i];
      rms_db = db_of(std::sqrt(sum / static_cast<f64>(2 * (to - from))));
    }
    const auto step = static_cast<f32>(peak_db - rms_db);
    if (step > best) {
      best = step;
      when = static_cast<f64>(start) / 44100.0;
    }
  }
  return {best, when};
}

f32 tuning_offset_cents(std::span<const f32> stereo, usize first_frame, usize end_frame, f64 nominal) {
  const usize count = end_frame - first_frame;
  std::vector<f64> mono(count);
  const f64 n_total = static_cast<f64>(count);
  for (usize i = 0; i < count; ++i) {
    const usize f = first_frame + i;
    const f64 v = (static_cast<f64>(stereo[2 * f]) + stereo[2 * f + 1]) * 0.5;
    mono[i] = v * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<f64>(i) / n_total));
  }
  f64 best_power = 0;
  int best = 0;
  for (int c = -80; c <= 80; ++c) {
    const f64 f = nominal * std::pow(2.0, c / 1200.0);
    const f64 coefficient = 2 * std::cos(2 * std::numbers::pi * f / 44100.0);
    f64 s1 = 0, s2 = 0;
    for (f64 v : mono) {
      const f64 s = v + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const f64 power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    if (power > best_power) {
      best_power = power;
      best = c;
    }
  }
  return static_cast<f32>(best);
}

}  // namespace wq::audio
