#include "wq_audio/legacy_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "wq_audio/audio.h"
#include "wq_audio/clip.h"

namespace wq::audio {

namespace {

constexpr f32 LEGACY_DT = 1.0f / 44100.0f;
constexpr f32 LEGACY_TWO_PI = 6.28318530717958647692f;
constexpr f32 LEGACY_PI = 3.14159265358979323846f;
constexpr std::array<f32, 7> OLD_HOVER_SCALE = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 1046.5f, 1174.66f};

struct LegacyNoise {
  u32 x;
  f32 step() {
    x = xorshift32(x);
    return static_cast<f32>(x) * 2.3283064365386963e-10f * 2.0f - 1.0f;
  }
};

struct LegacyPhase {
  f32 phi = 0;
  f32 advance(f32 f) {
    phi = std::fmod(phi + f * LEGACY_TWO_PI * LEGACY_DT, LEGACY_TWO_PI);
    return phi;
  }
};

f32 legacy_time(usize n) { return static_cast<f32>(n) * LEGACY_DT; }

// The three-partial tone, from angular constants of its fundamental.
f32 three_partials(f32 w, f32 s) {
  return 0.8f * std::sin(w * s) + 0.16f * std::sin(2 * w * s) + 0.04f * std::sin(3 * w * s);
}

}  // namespace

std::vector<f32> legacy_pick_take() {
  constexpr std::array<f32, 5> W = {1231.5044f, 1643.8699f, 2071.1265f, 2463.0088f, 3287.6768f};
  constexpr std::array<f32, 5> L = {0.5f, 0.8f, 0.7f, 0.6f, 0.35f};
  std::vector<f32> y(30'870);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 t = legacy_time(n);
    f32 v = 0;
    for (usize j = 0; j < 5; ++j) {
      const f32 s = t - 0.012f * static_cast<f32>(j);
      if (s < 0) continue;
      v += L[j] * std::min(s / 0.015f, 1.0f) * std::exp(-s / 0.22f) * three_partials(W[j], s);
    }
    y[n] = v;
  }
  return y;
}

std::vector<f32> legacy_hover_item_take() {
  constexpr f32 D = 0.14f;
  const f32 w = LEGACY_TWO_PI * 659.25f;
  LegacyNoise noise{0x17E4C0DE};
  f32 a = 0, b = 0;
  std::vector<f32> y(6'174);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 t = legacy_time(n);
    const f32 c = t / D;
    const f32 k = 1 - std::exp(-LEGACY_TWO_PI * (800 + 2400 * c) / 44100.0f);
    const f32 wn = noise.step();
    a = a + (wn - a) * k;
    b = b + (a - b) * k;
    const f32 s = t - 0.012f;
    const f32 chime = s >= 0 ? 0.5f * std::min(s / 0.01f, 1.0f) * std::exp(-s / 0.045f) * three_partials(w, s) : 0;
    y[n] = (0.5f - 0.5f * std::cos(LEGACY_TWO_PI * c)) * 1.5f * b + chime;
  }
  return y;
}

std::vector<f32> legacy_hover_tech_take() {
  std::vector<f32> y(9'702);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 t = legacy_time(n);
    const f32 p = 0.8f * std::sin(4142.19f * t) + 0.16f * std::sin(8284.38f * t) + 0.04f * std::sin(12426.569f * t);
    y[n] = std::min(t / 0.004f, 1.0f) *
           (0.5f * std::min(t / 0.01f, 1.0f) * std::exp(-t / 0.08f) * p + std::exp(-t / 0.07f) * std::sin(8284.38f * t) +
            0.35f * std::exp(-t / 0.03f) * std::sin(22864.889f * t) +
            0.12f * std::exp(-t / 0.012f) * std::sin(44735.652f * t));
  }
  return y;
}

std::vector<f32> legacy_hover_map_take() {
  constexpr f32 D = 0.22f;
  LegacyNoise noise{0x3A90DD1};
  LegacyPhase phase;
  f32 a = 0, b = 0;
  std::vector<f32> y(9'702);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 x = static_cast<f32>(n) * LEGACY_DT / D;
    const f32 g = std::pow(std::sin(LEGACY_PI * std::pow(x, 0.8f)), 2.0f);
    const f32 phi = phase.advance(220 + 24 * x);
    const f32 wn = noise.step();
    a = a + (wn - a) * 0.15715402f;
    b = b + (a - b) * 0.04184216f;
    y[n] = (2.2f * (a - b) + 0.9f * std::sin(phi) + 0.2f * std::sin(2 * phi)) * g;
  }
  normalise_take(y, 0.07f, 0, 0);
  return y;
}

std::vector<f32> legacy_hover_tile_take() {
  std::vector<f32> y(2'205);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 t = legacy_time(n);
    y[n] = std::min(t / 0.002f, 1.0f) * std::exp(-t / 0.012f) *
           (std::sin(10053.097f * t) + 0.25f * std::sin(20106.193f * t));
  }
  normalise_take(y, 0.035f, 0, 529);
  return y;
}

std::vector<f32> legacy_culture_hover_take(u64 k) {
  const u64 step = k % 7;
  const f32 f = OLD_HOVER_SCALE[step];
  LegacyNoise noise{static_cast<u32>((k * 7919 + 0xA170000) & 0xFFFF'FFFFull)};
  const f32 k1 = 1 - std::exp(-LEGACY_TWO_PI * 2.5f * f / 44100.0f);
  const f32 k2 = 1 - std::exp(-LEGACY_TWO_PI * 0.6f * f / 44100.0f);
  f32 a = 0, b = 0;
  LegacyPhase p1, p2;
  std::vector<f32> y(11'466);
  for (usize n = 0; n < y.size(); ++n) {
    const f32 x = static_cast<f32>(n) * LEGACY_DT / 0.26f;
    const f32 h = std::pow(std::sin(LEGACY_PI * std::pow(x, 0.7f)), 2.0f);
    const f32 o = 1 + 0.04f * x;
    const f32 phi1 = p1.advance(f * o);
    const f32 phi2 = p2.advance(1.5f * f * o);
    const f32 wn = noise.step();
    a = a + (wn - a) * k1;
    b = b + (a - b) * k2;
    const f32 q = 0.3f * std::clamp((x - 0.25f) / 0.4f, 0.0f, 1.0f);
    y[n] = (0.9f * (a - b) + q * std::sin(phi2) + 0.8f * std::sin(phi1) + 0.12f * std::sin(2 * phi1)) * h;
  }
  normalise_take(y, 0.08f - 0.003f * static_cast<f32>(step), 0, 0);
  return y;
}

std::vector<f32> legacy_hover_sweep(std::span<const std::pair<f64, u64>> events, f64 length) {
  std::vector<f32> out(static_cast<usize>(std::max(0.0, std::round(length * 44100.0))));
  std::optional<f64> last;
  for (const auto& [time, k] : events) {
    if (last && time - *last < 0.14) continue;
    last = time;
    const std::vector<f32> note = legacy_culture_hover_take(k);
    const auto from = static_cast<usize>(std::max(0.0, std::round(time * 44100.0)));
    for (usize i = 0; i < note.size() && from + i < out.size(); ++i) out[from + i] += note[i];
  }
  return out;
}

std::vector<f64> band_power(std::span<const f64> re, std::span<const f64> im, usize lo, usize hi) {
  std::vector<f64> out;
  if (hi < lo) return out;
  out.reserve(hi - lo + 1);
  for (usize i = lo; i <= hi; ++i) out.push_back(re[i] * re[i] + im[i] * im[i]);
  return out;
}

}  // namespace wq::audio
