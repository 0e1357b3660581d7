#include "wq_audio/soundboard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_audio/legacy_sounds.h"
#include "wq_audio/music_pieces.h"

namespace wq::audio {

namespace {

constexpr f64 BOARD_RATE = 44100.0;
constexpr f64 AMPLITUDE_FLOOR = 1e-12;

f64 board_db(f64 amplitude) { return 20 * std::log10(std::max(amplitude, AMPLITUDE_FLOOR)); }

f64 largest_magnitude(std::span<const f32> x) {
  f64 peak = 0;
  for (f32 v : x)
    if (!std::isnan(v)) peak = std::max(peak, std::abs(static_cast<f64>(v)));
  return peak;
}

usize next_power_of_two(usize n) {
  usize p = 1;
  while (p < n) p <<= 1;
  return p;
}

// An in-place forward complex transform of a power-of-two length.
void forward_fft(std::vector<f64>& re, std::vector<f64>& im) {
  const usize n = re.size();
  for (usize i = 1, j = 0; i < n; ++i) {
    usize bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (usize len = 2; len <= n; len <<= 1) {
    const f64 angle = -2 * std::numbers::pi / static_cast<f64>(len);
    const f64 wr = std::cos(angle), wi = std::sin(angle);
    const usize half = len / 2;
    for (usize start = 0; start < n; start += len) {
      f64 cr = 1, ci = 0;
      for (usize k = 0; k < half; ++k) {
        const usize a = start + k, b = a + half;
        const f64 vr = re[b] * cr - im[b] * ci;
        const f64 vi = re[b] * ci + im[b] * cr;
        re[b] = re[a] - vr;
        im[b] = im[a] - vi;
        re[a] += vr;
        im[a] += vi;
        const f64 nr = cr * wr - ci * wi;
        ci = cr * wi + ci * wr;
        cr = nr;
      }
    }
  }
}

struct Spectrum {
  f64 centroid_khz = 0, under_400 = 0, over_8k = 0;
};

Spectrum spectrum_of(std::span<const f32> x) {
  const usize n = x.size();
  const usize frame = std::max<usize>(4 * next_power_of_two(std::max<usize>(n, 1)), 8);
  std::vector<f64> re(frame, 0.0), im(frame, 0.0);
  const usize offset = (frame - n) / 2;
  for (usize i = 0; i < n; ++i) {
    const f64 w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<f64>(offset + i) / static_cast<f64>(frame));
    re[offset + i] = static_cast<f64>(x[i]) * w;
  }
  forward_fft(re, im);
  const std::vector<f64> power = power_spectrum(re, im);
  f64 sum = 0, weighted = 0, low = 0, high = 0;
  for (usize k = 0; k < power.size(); ++k) {
    const f64 f = static_cast<f64>(k) * BOARD_RATE / static_cast<f64>(frame);
    sum += power[k];
    weighted += f * power[k];
    if (f < 400) low += power[k];
    if (f > 8000) high += power[k];
  }
  const f64 s = std::max(sum, 1e-30);
  return {weighted / s / 1000, low / s, high / s};
}

}  // namespace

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

std::vector<f64> power_spectrum(std::span<const f64> re, std::span<const f64> im) {
  if (re.empty()) return {};
  return band_power(re, im, 0, re.size() / 2);
}

ClipMeasure measure_samples(std::span<const f32> samples) {
  ClipMeasure m;
  const usize n = samples.size();
  const f64 peak = largest_magnitude(samples);
  const f64 p = std::max(peak, AMPLITUDE_FLOOR);
  m.length_s = static_cast<f64>(n) / BOARD_RATE;
  m.peak_db = 20 * std::log10(p);
  if (n == 0) {
    m.tail_db = -240 - m.peak_db;
    m.rms_db = -240;
    return m;
  }
  const auto at = [&](usize i) { return static_cast<f64>(samples[i]); };
  m.first_abs = std::abs(at(0));
  m.last_abs = std::abs(at(n - 1));

  f64 head = 0;
  for (usize i = 0; i < std::min<usize>(n, 8); ++i) head = std::max(head, std::abs(at(i)));
  m.head_ratio = head / p;

  const usize tail = std::min<usize>(n, 132);
  f64 tail_sum = 0;
  for (usize i = n - tail; i < n; ++i) tail_sum += at(i) * at(i);
  m.tail_db = board_db(std::sqrt(tail_sum / static_cast<f64>(tail))) - m.peak_db;

  f64 sum = 0;
  for (usize i = 0; i < n; ++i) sum += at(i);
  m.mean_ratio = std::abs(sum / static_cast<f64>(n)) / p;

  const f64 a = 1 - std::exp(-2 * std::numbers::pi * 5 / BOARD_RATE);
  f64 y1 = 0, y2 = 0, drift = 0;
  for (usize i = 0; i < n; ++i) {
    y1 = y1 + a * (at(i) - y1);
    y2 = y2 + a * (y1 - y2);
    drift = std::max(drift, std::abs(y2));
  }
  m.lp5 = drift / p;

  f64 step = 0;
  for (usize i = 1; i < n; ++i) step = std::max(step, std::abs(at(i) - at(i - 1)));
  m.step_ratio = step / p;

  f64 active = 0;
  usize count = 0;
  for (usize i = 0; i < n; ++i)
    if (std::abs(at(i)) > 0.01 * p) {
      active += at(i) * at(i);
      ++count;
    }
  m.rms_db = board_db(std::sqrt(active / static_cast<f64>(std::max<usize>(count, 1))));

  std::vector<f64> wide(n);
  for (usize i = 0; i < n; ++i) wide[i] = at(i);
  const std::vector<f64> envelope = block_peaks(wide, 22);
  const f64 top = *std::max_element(envelope.begin(), envelope.end());
  std::optional<usize> j10, j90;
  for (usize j = 0; j < envelope.size(); ++j) {
    if (!j10 && envelope[j] >= 0.1 * top) j10 = j;
    if (!j90 && envelope[j] >= 0.9 * top) j90 = j;
  }
  if (j90) {
    const f64 rise = static_cast<f64>(*j90) - static_cast<f64>(j10.value_or(0));
    m.attack_ms = std::max(rise, 0.0) * 0.5;
  }

  const Spectrum spectrum = spectrum_of(samples);
  m.centroid_khz = spectrum.centroid_khz;
  m.under_400 = spectrum.under_400;
  m.over_8k = spectrum.over_8k;
  return m;
}

std::vector<f32> mix_to_mono(std::span<const f32> stereo) {
  std::vector<f32> mono;
  mono.reserve((stereo.size() + 1) / 2);
  for (usize i = 0; i < stereo.size(); i += 2) {
    const f32 right = i + 1 < stereo.size() ? stereo[i + 1] : 0.0f;
    mono.push_back((stereo[i] + right) * 0.5f);
  }
  return mono;
}

SoundBoardRow clip_row(const SoundBoardFile& file) {
  SoundBoardRow row;
  row.file = file.path;
  const usize channels = std::max<usize>(file.channels, 1);
  row.length_s = static_cast<f64>(file.samples.size() / channels) / BOARD_RATE;
  const f64 peak = largest_magnitude(file.samples);
  row.peak_db = board_db(peak);
  f64 active = 0;
  usize count = 0;
  for (f32 v : file.samples)
    if (std::abs(static_cast<f64>(v)) > 0.01 * peak) {
      active += static_cast<f64>(v) * v;
      ++count;
    }
  row.rms_db = board_db(std::sqrt(active / static_cast<f64>(std::max<usize>(count, 1))));
  if (file.channels == 2) {
    const std::vector<f32> mono = mix_to_mono(file.samples);
    row.centroid_khz = spectrum_of(mono).centroid_khz;
  } else {
    row.centroid_khz = spectrum_of(file.samples).centroid_khz;
  }
  return row;
}

SoundBoard sound_board() {
  SoundBoard board;
  const TakeMap takes = take_map();
  for (SoundClip kind : checked_kinds()) add_kind_stage(kind, takes, board);
  for (SoundBoardCheck& c : mix_rules(mix_figures())) board.checks.push_back(std::move(c));
  add_references(takes, board);
  add_scene_stage(takes, board);
  const std::vector<std::string> names = piece_names();
  add_music_stage(board, names);
  return board;
}

std::vector<std::string> sound_board_paths() {
  std::vector<std::string> out;
  for (SoundClip kind : checked_kinds()) add_kind_stage_paths(kind, out);
  add_reference_paths(out);
  add_scene_stage_paths(out);
  add_music_stage_paths(piece_names(), out);
  return out;
}

}  // namespace wq::audio
