#include "wq_audio/music_voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_audio/clip.h"

namespace wq::audio {

namespace {

constexpr f32 PI_32 = std::numbers::pi_v<f32>;
constexpr f32 TAU_32 = 2 * std::numbers::pi_v<f32>;
constexpr f32 SAMPLE_RATE_F = 44100.0f;

f32 ramp_up(f32 t, f32 time) { return t < time ? 0.5f - 0.5f * std::cos(PI_32 * std::max(0.0f, t / time)) : 1.0f; }

f32 ramp_down(f32 t, f32 end, f32 time) {
  if (t <= end) return 1;
  if (t >= end + time) return 0;
  return 0.5f + 0.5f * std::cos(PI_32 * (t - end) / time);
}

f32 at_sample(usize i) { return static_cast<f32>(i) / SAMPLE_RATE_F; }

// An oscillator phase in 0..1, advanced before each use.
struct OscPhase {
  f64 p = 0;
  f32 advance(f64 freq) {
    p += freq / 44100.0;
    p -= std::floor(p);
    return static_cast<f32>(p);
  }
  f32 theta(f64 freq) { return TAU_32 * advance(freq); }
};

// The voice's own xorshift32 noise.
struct VoiceNoise {
  u32 s;
  u32 step() {
    s = xorshift32(s);
    return s;
  }
  f32 bipolar() { return 2.0f * (static_cast<f32>(step()) * 0x1p-32f) - 1.0f; }
  f32 unipolar() { return (bipolar() + 1.0f) * 0.5f; }
};

f32 saw(f32 p, f32 dt) {
  f32 b = 0;
  if (p < dt) {
    const f32 y = p / dt;
    b = 2 * y - y * y - 1;
  } else if (p > 1 - dt) {
    const f32 y = (p - 1) / dt;
    b = y * y + 2 * y + 1;
  }
  return 2 * p - 1 - b;
}

// sum of w[k-1] sin(k theta) for k = 1..n, by the recurrence.
f32 harmonic_sum(const f32* w, usize n, f32 theta) {
  const f32 c2 = 2 * std::cos(theta);
  f32 prev = 0, cur = std::sin(theta), sum = 0;
  for (usize k = 0; k < n; ++k) {
    sum += w[k] * cur;
    const f32 next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

usize harmonic_count(f32 limit, f32 f, usize most) {
  const f32 n = std::floor(limit / f);
  if (!(n >= 1)) return 1;
  return n >= static_cast<f32>(most) ? most : static_cast<usize>(n);
}

std::vector<f32> epiano(const VoiceRequest& r) {
  const f32 f = r.freq, d = r.duration, v = r.velocity;
  const usize frames = music_frames(d + 0.25f);
  std::vector<f32> out(2 * frames);
  const f32 tau = std::clamp(1.6f * std::pow(220.0f / f, 0.3f), 0.8f, 3.0f);
  const bool tine = 14 * f < 16000;
  OscPhase p1, p14;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    const f32 th1 = p1.theta(f), th14 = p14.theta(14.0 * f);
    const f32 index = v * 1.7f * std::exp(-t / 0.35f) + 0.3f;
    f32 x = std::sin(th1 + index * std::sin(th1));
    if (tine) x += 0.15f * std::exp(-t / 0.012f) * std::sin(th14);
    const f32 y = x * (std::exp(-t / tau) * ramp_up(t, 0.003f) * ramp_down(t, d, 0.25f)) * v * 0.8f;
    const f32 s = 0.25f * std::sin((t + static_cast<f32>(r.start)) * 28.274334f);
    out[2 * i] = y * (1 + s) * 0.70710677f;
    out[2 * i + 1] = y * (1 - s) * 0.70710677f;
  }
  return out;
}

std::vector<f32> pad(const VoiceRequest& r) {
  const f32 d = r.duration;
  const usize frames = music_frames(d + 2.0f);
  std::vector<f32> out(2 * frames);
  VoiceNoise noise{r.seed};
  const std::array<f32, 3> freq = {r.freq, r.freq * 0.9959648f, r.freq * 1.0040516f};
  std::array<OscPhase, 3> phase;
  for (OscPhase& p : phase) p.p = noise.unipolar();
  const f32 c = 1 - std::exp(-TAU_32 * r.tone / SAMPLE_RATE_F);
  std::array<f32, 3> y1{}, y2{};
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    for (usize o = 0; o < 3; ++o) {
      const f32 p = phase[o].advance(freq[o]);
      const f32 x = saw(p, freq[o] / SAMPLE_RATE_F);
      y1[o] += (x - y1[o]) * c;
      y2[o] += (y1[o] - y2[o]) * c;
    }
    const f32 env = ramp_up(t, 1.2f) * ramp_down(t, d, 2.0f) * r.velocity * 0.45f;
    out[2 * i] = env * (0.7f * y2[0] + y2[1]);
    out[2 * i + 1] = env * (0.7f * y2[0] + y2[2]);
  }
  return out;
}

std::vector<f32> bass(const VoiceRequest& r) {
  const f32 d = r.duration;
  const usize frames = music_frames(d + 0.06f);
  std::vector<f32> out(frames);
  OscPhase phase;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    f32 f = r.freq;
    if (r.scoop && t < 0.03f)
      f = r.freq * std::exp2(-100 * (0.5f * std::cos(PI_32 * std::max(0.0f, t / 0.03f)) + 0.5f) / 1200);
    const f32 th = phase.theta(f);
    const f32 y = (std::sin(th) + 0.25f * std::sin(2 * th) + 0.08f * std::sin(3 * th)) * ramp_up(t, 0.008f);
    out[i] = y * std::exp(-t) * ramp_down(t, d, 0.06f) * r.velocity * 0.8f;
  }
  return out;
}

std::vector<f32> brass_voice(const VoiceRequest& r, bool tuba) {
  const f32 a = tuba ? 1.8f : 1.5f, b = tuba ? 2.5f : 5.0f, gain = tuba ? 0.794f : 1.0f;
  const f32 f = r.freq, d = r.duration;
  const usize frames = music_frames(d + 0.08f);
  const usize n = harmonic_count(8000, f, 12);
  std::vector<f32> out(frames);
  std::array<f32, 12> w{};
  OscPhase phase;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    const f32 bright = t < 0.015f   ? 1.1f * ramp_up(t, 0.015f)
                       : t < 0.035f ? 1.1f - 0.3f * ramp_up(t - 0.015f, 0.02f)
                                    : 0.8f;
    const f32 scoop = 25 * (1 - ramp_up(t, 0.04f));
    const f32 depth = 8 * ramp_up(t - 0.3f, 0.2f);
    const f32 vibrato = t > 0.3f ? std::sin(t * 34.55752f) * depth : 0.0f;
    const f32 th = phase.theta(f * std::exp2((vibrato - scoop) / 1200));
    if (i % 16 == 0 || t < 0.05f) {
      const f32 cutoff = (b * bright + a) * f;
      for (usize k = 1; k <= n; ++k) {
        const f32 x = static_cast<f32>(k) * f / cutoff;
        w[k - 1] = (1.0f / static_cast<f32>(k)) / (x * x * x * x + 1);
      }
    }
    out[i] = bright * harmonic_sum(w.data(), n, th) * ramp_down(t, d, 0.08f) * r.velocity * 0.55f * gain;
  }
  return out;
}

std::vector<f32> trombone(const VoiceRequest& r) {
  const f32 f = r.freq, d = r.duration;
  const usize frames = music_frames(d + 0.08f);
  const usize n = harmonic_count(8000, f, 12);
  std::vector<f32> out(frames);
  std::array<f32, 12> w{};
  OscPhase phase;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    const f32 cutoff = 1200 * (1 - std::exp(-t / 0.12f)) + 300;
    f32 cents = 0;
    if (r.last_note != 0) {
      const f32 depth = 35 * ramp_up(t, 0.3f);
      cents = std::sin(t * 37.699112f) * depth - std::min(t / std::max(d, 0.1f), 1.0f) * r.last_note;
    }
    const f32 th = phase.theta(f * std::exp2(cents / 1200));
    if (i % 16 == 0 || t < 0.4f) {
      for (usize k = 1; k <= n; ++k) {
        const f32 x = static_cast<f32>(k) * f / cutoff;
        w[k - 1] = (1.0f / static_cast<f32>(k)) / (x * x * x * x + 1);
      }
    }
    out[i] = harmonic_sum(w.data(), n, th) * ramp_up(t, 0.03f) * ramp_down(t, d, 0.08f) * r.velocity * 0.6f;
  }
  return out;
}

struct Resonator {
  f32 f, q, low = 0, band = 0;
  f32 run(f32 x) {
    low += f * band;
    band += f * (x - low - q * band);
    return band;
  }
};

std::vector<f32> kazoo(const VoiceRequest& r) {
  const f32 d = r.duration;
  const usize frames = music_frames(d + 0.06f);
  std::vector<f32> out(frames);
  VoiceNoise noise{r.seed};
  OscPhase wobble, phase;
  Resonator low{0.07122286f, 0.25f}, high{0.25575432f, 0.3f};
  f32 j = 0;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    j += (6 * noise.bipolar() - j) * 0.00021368f;
    const f32 rate = std::clamp(j, -1.0f, 1.0f) * 1.5f + 5.5f;
    const f32 q = wobble.advance(rate);
    const f32 ft = r.freq * std::exp2(std::sin(TAU_32 * q) * 20 / 1200);
    const f32 p = phase.advance(ft);
    const f32 dt = ft / SAMPLE_RATE_F;
    f32 shifted = p + 0.75f;
    shifted -= std::floor(shifted);
    const f32 x = (saw(p, dt) - saw(shifted, dt)) * 0.5f;
    const f32 b1 = low.run(x), b2 = high.run(x);
    out[i] = (b1 + 0.6f * b2) * ramp_up(t, 0.02f) * ramp_down(t, d, 0.06f) * r.velocity * 0.5f;
  }
  return out;
}

std::vector<f32> bell_voice(const VoiceRequest& r, bool music_box) {
  const f32 cap = music_box ? 1.2f : 1.8f, decay = music_box ? 0.9f : 0.26f;
  const usize frames = music_frames(std::max(r.duration + 0.1f, music_box ? 2.4f : 1.2f));
  std::vector<f32> out(frames);
  const f32 index = bell_index(r.freq, cap);
  const f32 end = static_cast<f32>(frames) / SAMPLE_RATE_F - 0.05f;
  VoiceNoise noise{r.seed};
  OscPhase carrier, modulator;
  f32 z = 0;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    const f32 ft = r.freq * std::exp2((1 - std::exp(-t / 0.6f)) * r.last_note / -1200);
    const f32 tm = modulator.theta(3.5 * static_cast<f64>(ft));
    const f32 tc = carrier.theta(ft);
    const f32 x = std::sin(tc + (std::exp(-4 * t) * index) * std::sin(tm));
    f32 click = 0;
    if (music_box && t < 0.004f) {
      const f32 u = noise.bipolar();
      z += (u - z) * 0.24794942f;
      click = (1 - t / 0.004f) * (u - z) * 0.016f;
    }
    out[i] = (std::exp(-t / decay) * x + click) * ramp_up(t, 0.001f) * ramp_down(t, end, 0.05f) * r.velocity * 0.7f;
  }
  return out;
}

std::vector<f32> timpani(const VoiceRequest& r) {
  constexpr usize FRAMES = 70560;
  std::vector<f32> out(FRAMES);
  VoiceNoise noise{r.seed};
  OscPhase p1, p15, p199;
  f32 z = 0;
  for (usize i = 0; i < FRAMES; ++i) {
    const f32 t = at_sample(i);
    const f32 ft = r.freq * (1 - 0.02f * ramp_up(t, 0.1f));
    const f32 t1 = p1.theta(ft), t15 = p15.theta(1.5 * static_cast<f64>(ft)),
              t199 = p199.theta(1.99 * static_cast<f64>(ft));
    z += (noise.bipolar() - z) * 0.13279152f;
    const f32 y = 0.45f * std::exp(-4 * t) * std::sin(t15) + std::exp(-t / 0.4f) * std::sin(t1) +
                  0.25f * std::exp(-t / 0.15f) * std::sin(t199) + 0.6f * std::exp(-t / 0.01f) * z;
    out[i] = y * ramp_up(t, 0.002f) * ramp_down(t, 1.5f, 0.1f) * r.velocity * 0.7f;
  }
  return out;
}

// ---------------------------------------------------------------- drums and noises

struct DrumBody {
  f32 c, decay, gain;
};
struct Drum {
  usize frames;
  f32 high, low, decay, end;
  const DrumBody* body;
};

constexpr DrumBody SNAP_BODY{0.29966021f, 0.1f, 0.25f};
constexpr Drum SNAP{17640, 0.19242054f, 0.50952423f, 0.012f, 0.4f, &SNAP_BODY};
constexpr Drum HIHAT{5292, 0.63113737f, 0.89767629f, 0.008f, 0.12f, nullptr};
constexpr Drum SNARE{13230, 0.19242054f, 0.63113737f, 0.035f, 0.3f, nullptr};
constexpr Drum CRASH{88200, 0.34781539f, 0.81908178f, 0.35f, 2.0f, nullptr};
constexpr Drum HAND_CYMBALS{39690, 0.34781539f, 0.81908178f, 0.15f, 0.9f, nullptr};

std::vector<f32> noise_drum(const VoiceRequest& r, const Drum& drum) {
  std::vector<f32> out(drum.frames);
  VoiceNoise noise{r.seed};
  f32 s1 = 0, s2 = 0, s3 = 0, s4 = 0, z = 0;
  for (usize i = 0; i < drum.frames; ++i) {
    const f32 t = at_sample(i);
    const f32 u = noise.bipolar();
    s1 += (u - s1) * drum.high;
    const f32 h1 = u - s1;
    s2 += (h1 - s2) * drum.high;
    const f32 h2 = h1 - s2;
    s3 += (h2 - s3) * drum.low;
    s4 += (s3 - s4) * drum.low;
    f32 y = std::exp(-t / drum.decay) * s4;
    if (drum.body != nullptr) {
      z += (u - z) * drum.body->c;
      y += std::exp(-t / drum.body->decay) * z * drum.body->gain;
    }
    out[i] = y * ramp_up(t, 0.0007f) * ramp_down(t, drum.end - 0.03f, 0.03f) * r.velocity;
  }
  return out;
}

std::vector<f32> hihat(const VoiceRequest& r) {
  auto out = noise_drum(r, HIHAT);
  for (f32& x : out) x *= 1.6f;
  return out;
}

std::vector<f32> snare(const VoiceRequest& r) {
  auto out = noise_drum(r, SNARE);
  OscPhase body;
  for (usize i = 0; i < out.size(); ++i) {
    const f32 t = at_sample(i);
    out[i] += 0.5f * std::sin(body.theta(185)) * std::exp(-t / 0.02f) * ramp_up(t, 0.001f) * r.velocity;
  }
  return out;
}

std::vector<f32> kick(const VoiceRequest& r) {
  constexpr usize FRAMES = 39690;
  std::vector<f32> out(FRAMES);
  VoiceNoise noise{r.seed};
  OscPhase phase;
  f32 z1 = 0, z2 = 0;
  for (usize i = 0; i < FRAMES; ++i) {
    const f32 t = at_sample(i);
    const f32 tone = std::sin(phase.theta(45 + 75 * std::exp(-t / 0.045f))) * std::exp(-t / 0.33f);
    const f32 u = noise.bipolar();
    z1 += (u - z1) * 0.29966021f;
    z2 += (z1 - z2) * 0.29966021f;
    const f32 click = std::exp(-t / 0.002f) * z2 * 0.6f;
    out[i] = (click + tone) * ramp_up(t, 0.0015f) * ramp_down(t, 0.85f, 0.05f) * r.velocity;
  }
  return out;
}

std::vector<f32> crackle(const VoiceRequest& r) {
  const f32 d = r.duration;
  const usize frames = music_frames(d + 0.1f);
  std::vector<f32> out(frames);
  VoiceNoise noise{r.seed};
  f32 e = 0, m = 0, q = 0, z = 0;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    const f32 chance = noise.unipolar();
    if (18.0f / 44100.0f > chance) {
      const f32 size = noise.unipolar();
      m = (size * size + 0.5f) * 0.08f;
      e = 0.93f;
    } else {
      e *= 0.93f;
    }
    const f32 u = noise.bipolar();
    q += (u * e * m - q) * 0.50952423f;
    const f32 w = noise.bipolar();
    z += (w - z) * 0.34781539f;
    const f32 bed = std::tanh(z / 0.9f) * 0.9f * 0.08f;
    out[i] = (q + bed) * ramp_up(t, 0.1f) * ramp_down(t, d, 0.1f) * r.velocity;
  }
  return out;
}

std::vector<f32> hiss(const VoiceRequest& r) {
  const f32 end = r.duration + r.tail;
  const f32 fade = r.tail > 0 ? std::min(r.tail, 1.0f) : 0.1f;
  const usize frames = music_frames(end + 0.1f);
  std::vector<f32> out(frames);
  VoiceNoise noise{r.seed};
  f32 z = 0;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    z += (noise.bipolar() - z) * 0.34781539f;
    const f32 x = std::tanh(z / 0.9f) * 0.9f * 0.08f;
    out[i] = x * ramp_up(t, 0.1f) * ramp_down(t, end - fade, fade) * r.velocity;
  }
  return out;
}

// ---------------------------------------------------------------- hums

struct Vowel {
  f32 f1, b1, w2, f2, b2;
};
constexpr Vowel VOWELS[] = {
    {260, 120, 0.15f, 1000, 200},
    {330, 110, 0.5f, 850, 150},
    {750, 130, 0.6f, 1150, 150},
};

}  // namespace

usize music_frames(f32 seconds) {
  const f32 x = std::round(std::max(0.0f, seconds) * SAMPLE_RATE_F);
  if (!(x > 0)) return 0;
  if (x >= static_cast<f32>(std::numeric_limits<usize>::max())) return std::numeric_limits<usize>::max();
  return static_cast<usize>(x);
}

bool renders_stereo(Instrument instrument) {
  return instrument == Instrument::Epiano || instrument == Instrument::Pad;
}

f32 bell_index(f32 freq, f32 cap) { return std::clamp(18000.0f / (3.5f * freq) - 1.0f, 0.0f, cap); }

std::vector<f32> render_voice(Instrument instrument, const VoiceRequest& r) {
  switch (instrument) {
    case Instrument::HumMm:
    case Instrument::HumOo:
    case Instrument::HumAh: {
      const HumSegment note{0, r.duration, r.freq, r.velocity};
      return hum_voice({&note, 1}, static_cast<u8>(instrument), 1.0f, r.seed);
    }
    case Instrument::Epiano: return epiano(r);
    case Instrument::Pad: return pad(r);
    case Instrument::Bass: return bass(r);
    case Instrument::Kick: return kick(r);
    case Instrument::Snap: return noise_drum(r, SNAP);
    case Instrument::Hihat: return hihat(r);
    case Instrument::Crackle: return crackle(r);
    case Instrument::Brass: return brass_voice(r, false);
    case Instrument::Tuba: return brass_voice(r, true);
    case Instrument::Snare: return snare(r);
    case Instrument::Crash: return noise_drum(r, CRASH);
    case Instrument::HandCymbals: return noise_drum(r, HAND_CYMBALS);
    case Instrument::Timpani: return timpani(r);
    case Instrument::Glock: return bell_voice(r, false);
    case Instrument::MusicBox: return bell_voice(r, true);
    case Instrument::Kazoo: return kazoo(r);
    case Instrument::Trombone: return trombone(r);
    case Instrument::Hiss: return hiss(r);
  }
  return {};
}

std::vector<f32> hum_voice(std::span<const HumSegment> segments, u8 vowel, f32 formant_scale, u32 seed) {
  if (segments.empty()) return {};
  const HumSegment& last = segments.back();
  const f32 end = last.offset + last.duration;
  const usize frames = music_frames(end + 0.18f);
  std::vector<f32> out(frames);
  const Vowel& base = VOWELS[std::min<u8>(vowel, 2)];
  const f32 f1 = base.f1 * formant_scale, b1 = base.b1 * formant_scale, w2 = base.w2, f2 = base.f2 * formant_scale,
            b2 = base.b2 * formant_scale;
  const f32 c = 1 - std::exp(-TAU_32 * 900 * formant_scale / SAMPLE_RATE_F);
  f32 level = segments[0].velocity;
  OscPhase phase;
  VoiceNoise noise{seed};
  usize k = 0, n = 1;
  std::array<f32, 10> w{};
  f32 z = 0, a = 0, b = 0;
  for (usize i = 0; i < frames; ++i) {
    const f32 t = at_sample(i);
    while (k + 1 < segments.size() && t >= segments[k + 1].offset) ++k;
    const f32 local = t - segments[k].offset;
    f32 s = 12 * std::log2(segments[k].freq / 440);
    if (k > 0 && local < 0.06f) {
      const f32 q = 12 * std::log2(segments[k - 1].freq / 440);
      s = q + (s - q) * ramp_up(local, 0.06f);
    }
    const f32 depth = std::clamp((local - 0.25f) / 0.35f, 0.0f, 1.0f) * 15;
    const f32 v = std::sin(t * 32.67256f) * depth;
    const f32 f = 440 * std::exp2(s / 12) * std::exp2(v / 1200);
    const f32 theta = phase.theta(f);
    level += (segments[k].velocity - level) * 0.002f;
    if (i % 32 == 0) {
      n = harmonic_count(19845, f, 10);
      f32 sum = 0;
      for (usize l = 1; l <= n; ++l) {
        const f32 h = static_cast<f32>(l) * f;
        const f32 g1 = std::exp(-((h - f1) / b1) * ((h - f1) / b1));
        const f32 g2 = std::exp(-((h - f2) / b2) * ((h - f2) / b2));
        w[l - 1] = std::pow(static_cast<f32>(l), -0.7f) * (w2 * g2 + g1 + 0.04f);
        sum += w[l - 1];
      }
      for (usize l = 0; l < n; ++l) w[l] /= std::max(sum, 0.000001f);
    }
    f32 x = harmonic_sum(w.data(), n, theta);
    if (vowel == 0) {
      z += (x - z) * c;
      x = 1.6f * z;
    } else if (vowel == 1) {
      const f32 u = noise.bipolar();
      a += (u - a) * 0.24794942f;
      b += ((u - a) - b) * 0.43441993f;
      x += 0.03f * b;
    }
    out[i] = x * ramp_up(t - segments[0].offset, 0.08f) * ramp_down(t, end, 0.18f) * level * 1.3f;
  }
  return out;
}

}  // namespace wq::audio
