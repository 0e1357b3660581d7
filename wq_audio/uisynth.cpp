#include "wq_audio/uisynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_base/panic.h"

namespace wq::audio {

namespace {

constexpr f64 RATE = SAMPLE_RATE;
constexpr f64 PI = std::numbers::pi;

f64 time_of(usize n) { return static_cast<f64>(n) / RATE; }

Buffer zeros(usize len) { return Buffer(len, 0.0); }

// The largest magnitude, NaN samples left out.
f64 peak_of(const Buffer& x) {
  f64 p = 0;
  for (f64 v : x)
    if (!std::isnan(v)) p = std::max(p, std::abs(v));
  return p;
}

Buffer normalized(Buffer x) {
  normalize_peak(x);
  return x;
}

// A layer finished on its own (full scale) before it is mixed into a clip.
Buffer finished(Buffer x, f64 fade_out) {
  finish_take(x, 1.0, fade_out);
  return x;
}

// One entry of the recipe table, with the finishing step's fade-out.
struct Recipe {
  SoundClip clip;
  UiSynthRecipe record;
  f64 fade_out;
};
constexpr Recipe RECIPES[] = {
    {SoundClip::Slide, {4, -20.0f, 0.095f}, 0.006},     {SoundClip::Tick, {4, -24.0f, 0.04f}, 0.004},
    {SoundClip::Tap, {4, -18.0f, 0.07f}, 0.006},        {SoundClip::ToggleOn, {2, -19.0f, 0.11f}, 0.008},
    {SoundClip::ToggleOff, {2, -19.0f, 0.11f}, 0.008},  {SoundClip::Select, {3, -17.0f, 0.14f}, 0.02},
    {SoundClip::Confirm, {2, -15.5f, 0.48f}, 0.12},     {SoundClip::Refuse, {2, -19.0f, 0.17f}, 0.01},
    {SoundClip::Deal, {3, -21.0f, 0.12f}, 0.008},       {SoundClip::SheetOpen, {2, -22.0f, 0.16f}, 0.01},
    {SoundClip::SheetClose, {2, -23.0f, 0.13f}, 0.01},  {SoundClip::HoldRamp, {2, -22.0f, 0.5f}, 0.01},
    {SoundClip::Stamp, {2, -17.0f, 0.22f}, 0.04},
};

const Recipe* recipe_of(SoundClip clip) {
  for (const Recipe& r : RECIPES)
    if (r.clip == clip) return &r;
  return nullptr;
}

// White noise high-passed twice at `cutoff`, under an attack-decay envelope, normalised.
Buffer crisp_noise(usize len, u32 state, f64 cutoff, f64 attack, f64 decay) {
  Buffer x = white_noise(len, state);
  high_pass(x, cutoff);
  high_pass(x, cutoff);
  for (usize n = 0; n < len; ++n) x[n] *= attack_decay(time_of(n), attack, decay);
  normalize_peak(x);
  return x;
}

void check_voice_index(u64 index) {
  if (index >= 4) panic(fmt::format("an inner voice index is 0 to 3, not {}", index));
}

Buffer render_select(u64 v) {
  Buffer out = zeros(6174);
  mix_at(out, resample_linear(finished(render_slide(v), 0.006), 1.25), 0, 0.6);
  Buffer ring = normalized(resonate(noise_burst(5821, 44, noise_seed(v, 0x10BD03D5)), 1500, 75));
  mix_at(out, ring, 353, 0.8);
  constexpr f64 K[] = {1.0, 1.012, 0.988};
  const f64 k = K[v];
  Buffer bell(5821);
  for (usize n = 0; n < bell.size(); ++n) {
    const f64 t = time_of(n);
    bell[n] = (0.66 * std::sin(2 * PI * 880 * k * t) + 0.34 * std::sin(2 * PI * 1320 * k * t)) *
              attack_decay(t, 0.002, 0.055);
  }
  mix_at(out, normalized(std::move(bell)), 353, 0.5);
  return out;
}

Buffer render_confirm(u64 v) {
  constexpr usize LEN = 21168;
  Buffer breath = white_noise(LEN, noise_seed(v, 0x0166977C));
  low_pass(breath, 1200);
  low_pass(breath, 1200);
  high_pass(breath, 250);
  for (usize n = 0; n < LEN; ++n) breath[n] *= attack_decay(time_of(n), 0.001, 0.035);
  normalize_peak(breath);
  const Buffer click = render_click(v, LEN, 7);
  constexpr f64 FREQ[] = {392, 587.33, 783.99, 987.77};
  constexpr f64 WEIGHT[] = {0.36, 0.34, 0.28, 0.12};
  constexpr f64 START[2][4] = {{0, 0.014, 0.028, 0.042}, {0, 0.012, 0.026, 0.038}};
  Buffer chord = zeros(LEN);
  for (usize n = 0; n < LEN; ++n) {
    const f64 t = time_of(n);
    for (usize i = 0; i < 4; ++i) {
      const f64 u = t - START[v][i];
      if (u < 0) continue;
      chord[n] += (std::sin(2 * PI * FREQ[i] * u) + 0.15 * std::sin(4 * PI * FREQ[i] * u)) * WEIGHT[i] *
                  attack_decay(u, 0.006, 0.17);
    }
  }
  normalize_peak(chord);
  Buffer body(LEN);
  for (usize n = 0; n < LEN; ++n) body[n] = breath[n] + 0.6 * click[n] + 0.7 * chord[n];
  return body;
}

Buffer render_refuse(u64 v) {
  constexpr usize LEN = 7497;
  Buffer out = zeros(LEN);
  mix_at(out, render_buzz(LEN, 520, noise_seed(v, 0xA3590EBB)), 0, 1.0);
  const usize d = v == 0 ? samples_of(0.085) : samples_of(0.092);
  mix_at(out, render_buzz(LEN - d, 463, noise_seed(v, 0xE42EBC60)), d, 0.8);
  low_pass(out, 2500);
  low_pass(out, 2500);
  return out;
}

Buffer render_deal(u64 v) {
  Buffer out = zeros(5292);
  mix_at(out, resample_linear(finished(render_slide(v), 0.006), 0.95), 0, 1.0);
  mix_at(out, finished(render_tick(v), 0.004), 3087, 0.5);
  return out;
}

Buffer render_sheet_open(u64 v) {
  constexpr u64 SLIDES[2][3] = {{0, 1, 2}, {3, 0, 1}};
  constexpr usize OFFSET[] = {0, 1323, 2646};
  constexpr f64 GAIN[] = {0.7, 0.85, 1.0};
  constexpr f64 RATIO[] = {0.9, 1.0, 1.12};
  Buffer out = zeros(7056);
  for (usize i = 0; i < 3; ++i)
    mix_at(out, resample_linear(finished(render_slide(SLIDES[v][i]), 0.006), RATIO[i]), OFFSET[i], GAIN[i]);
  return out;
}

Buffer render_sheet_close(u64 v) {
  Buffer out = zeros(5733);
  mix_at(out, resample_linear(finished(render_slide(2 * v), 0.006), 1.05), 0, 1.0);
  mix_at(out, resample_linear(finished(render_slide(2 * v + 1), 0.006), 0.88), 1544, 0.7);
  return out;
}

// The hold ramp's steps and the curve of their onsets.
usize ramp_steps(u64 v) { return v == 0 ? 9 : 8; }
f64 ramp_position(u64 v, usize k) { return static_cast<f64>(k) / static_cast<f64>(ramp_steps(v) - 1); }

Buffer render_hold_ramp(u64 v) {
  const std::vector<usize> onsets = hold_ramp_onsets(v);
  Buffer out = zeros(22050);
  for (usize k = 0; k < onsets.size(); ++k) {
    const f64 x = ramp_position(v, k);
    const Buffer tick = resample_linear(finished(render_tick((k + 2 * v) % 4), 0.004), 0.85 + 0.55 * x);
    mix_at(out, tick, onsets[k], 0.4 + 0.6 * x);
  }
  low_pass(out, 4500);
  return out;
}

Buffer render_stamp(u64 v) {
  constexpr usize LEN = 9702;
  const f64 low = v == 0 ? 50 : 64, high = v == 0 ? 112 : 130, tau = v == 0 ? 0.058 : 0.046;
  Buffer thud(LEN);
  f64 phase = 0;
  for (usize n = 0; n < LEN; ++n) {
    const f64 t = time_of(n);
    const f64 f = low + (high - low) * std::exp(-t / 0.03);
    phase += 2 * PI * f / RATE;
    f64 e1, e2;
    if (t < 0.003) {
      e1 = e2 = 0.5 - 0.5 * std::cos(PI * t / 0.003);
    } else {
      e1 = std::exp(-(t - 0.003) / tau);
      e2 = std::exp(-(t - 0.003) / (tau / 2));
    }
    thud[n] = std::cos(phase) * e1 + 0.25 * std::cos(2 * phase) * e2;
  }
  normalize_peak(thud);
  Buffer knock = noise_burst(LEN, 265, noise_seed(v, 0x7A557E14));
  low_pass(knock, 700);
  low_pass(knock, 700);
  normalize_peak(knock);
  for (usize n = 0; n < LEN; ++n) thud[n] += 0.45 * knock[n];
  return thud;
}

Buffer clip_body(SoundClip clip, u64 v) {
  switch (clip) {
    case SoundClip::Slide: return render_slide(v);
    case SoundClip::Tick: return render_tick(v);
    case SoundClip::Tap: return render_tap(v);
    case SoundClip::ToggleOn: return render_toggle(true, v);
    case SoundClip::ToggleOff: return render_toggle(false, v);
    case SoundClip::Select: return render_select(v);
    case SoundClip::Confirm: return render_confirm(v);
    case SoundClip::Refuse: return render_refuse(v);
    case SoundClip::Deal: return render_deal(v);
    case SoundClip::SheetOpen: return render_sheet_open(v);
    case SoundClip::SheetClose: return render_sheet_close(v);
    case SoundClip::HoldRamp: return render_hold_ramp(v);
    case SoundClip::Stamp: return render_stamp(v);
    default: return {};
  }
}

}  // namespace

usize samples_of(f64 seconds) { return static_cast<usize>(std::round(seconds * RATE)); }

// ---------------------------------------------------------------- primitives

u32 lowbias32(u32 h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

u32 noise_seed(u64 index, u32 stream) {
  const u32 h = lowbias32((static_cast<u32>(index) + 1u) * 0x85EBCA6Bu ^ stream);
  return h == 0 ? 1 : h;
}

f64 noise_draw(u32& state) {
  state = xorshift32(state);
  return 2.0 * (static_cast<f64>(state) / 4294967295.0) - 1.0;
}

Buffer white_noise(usize len, u32 state) {
  Buffer out(len);
  for (f64& v : out) v = noise_draw(state);
  return out;
}

Buffer noise_burst(usize len, usize width, u32 state) {
  Buffer out = zeros(len);
  for (usize n = 0; n < std::min(len, width); ++n)
    out[n] = noise_draw(state) * (0.5 - 0.5 * std::cos(2 * PI * static_cast<f64>(n) / static_cast<f64>(width)));
  return out;
}

Buffer resonate(const Buffer& x, f64 freq, f64 bandwidth) {
  const f64 r = std::exp(-PI * bandwidth / RATE);
  const f64 c = std::cos(2 * PI * freq / RATE);
  const f64 a1 = 2 * r * c, a2 = r * r, g = 1 - r;
  Buffer y(x.size());
  f64 y1 = 0, y2 = 0;
  for (usize n = 0; n < x.size(); ++n) {
    y[n] = a1 * y1 - a2 * y2 + g * x[n];
    y2 = y1;
    y1 = y[n];
  }
  return y;
}

void low_pass(Buffer& x, f64 cutoff) {
  const f64 a = 1 - std::exp(-2 * PI * cutoff / RATE);
  f64 s = 0;
  for (f64& v : x) {
    s = s + (v - s) * a;
    v = s;
  }
}

void high_pass(Buffer& x, f64 cutoff) {
  const f64 a = 1 - std::exp(-2 * PI * cutoff / RATE);
  f64 s = 0;
  for (f64& v : x) {
    s = s + (v - s) * a;
    v = v - s;
  }
}

f64 attack_decay(f64 t, f64 attack, f64 decay) {
  if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
  return std::exp(-(t - attack) / decay);
}

void normalize_peak(Buffer& x) {
  const f64 p = peak_of(x);
  if (p > 0)
    for (f64& v : x) v /= p;
}

void mix_at(Buffer& dst, const Buffer& src, usize offset, f64 gain) {
  for (usize i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += gain * src[i];
}

Buffer resample_linear(const Buffer& x, f64 ratio) {
  if (x.empty()) return {};
  if (ratio == 1.0) return x;
  const usize n = x.size();
  const auto len = static_cast<usize>(std::floor(static_cast<f64>(n - 1) / ratio)) + 1;
  Buffer out(len);
  for (usize i = 0; i < len; ++i) {
    const f64 p = static_cast<f64>(i) * ratio;
    const auto j = static_cast<usize>(std::floor(p));
    const f64 a = x[std::min(j, n - 1)];
    const f64 b = j + 1 < n ? x[j + 1] : 0.0;
    out[i] = a + (b - a) * (p - static_cast<f64>(j));
  }
  return out;
}

void finish_take(Buffer& x, f64 gain, f64 fade_out) {
  if (x.empty()) return;
  const usize n = x.size();
  high_pass(x, 30);
  const usize m = std::min<usize>(n, 13);
  for (usize k = 0; k < m; ++k) x[k] *= 0.5 - 0.5 * std::cos(PI * static_cast<f64>(k) / static_cast<f64>(m));
  const f64 rounded = std::round(fade_out * RATE);
  const usize fade = std::clamp<usize>(rounded > 0 ? static_cast<usize>(rounded) : 0, 1, n);
  for (usize k = 0; k < fade; ++k)
    x[n - 1 - k] *= 0.5 - 0.5 * std::cos(PI * static_cast<f64>(k) / static_cast<f64>(fade));
  const f64 p = peak_of(x);
  const f64 scale = p > 0 ? gain / p : 0.0;
  for (f64& v : x) v *= scale;
}

std::vector<f32> to_f32_samples(Buffer&& x) {
  std::vector<f32> out(x.size());
  for (usize i = 0; i < x.size(); ++i) out[i] = static_cast<f32>(x[i]);
  Buffer().swap(x);
  return out;
}

// ---------------------------------------------------------------- inner voices

Buffer render_click(u64 index, usize len, u32 family) {
  u32 state = lowbias32((family * 0x9E3779B9u) ^ ((static_cast<u32>(index) + 1u) * 0x85EBCA6Bu) ^ 0x52E2C373u);
  if (state == 0) state = 1;
  constexpr f64 FREQ[] = {1300, 1240, 1360, 1290};
  const f64 f = FREQ[index % 4];
  return normalized(resonate(noise_burst(len, 44, state), f, f / 18));
}

Buffer render_buzz(usize len, f64 freq, u32 state) {
  const Buffer x = noise_burst(len, 88, state);
  const Buffer r1 = normalized(resonate(x, freq, freq / 10));
  const Buffer r2 = normalized(resonate(x, 2 * freq, 2 * freq / 12));
  Buffer y(len);
  for (usize n = 0; n < len; ++n) y[n] = (r1[n] + 0.3 * r2[n]) * std::exp(-time_of(n) / 0.018);
  return normalized(std::move(y));
}

Buffer render_tap(u64 index) {
  check_voice_index(index);
  constexpr usize LEN = 3087;
  const Buffer click = render_click(index, LEN, 3);
  constexpr f64 F0[] = {440, 415, 466, 452};
  Buffer drop(LEN);
  f64 phase = 0;
  for (usize n = 0; n < LEN; ++n) {
    const f64 t = time_of(n);
    drop[n] = std::sin(phase) * attack_decay(t, 0.0008, 0.016);
    phase += (380 + (F0[index] - 380) * std::exp(-t / 0.015)) * 2 * PI / RATE;
  }
  normalize_peak(drop);
  const Buffer noise = crisp_noise(LEN, noise_seed(index, 0xCF331C83), 5000, 0.0003, 0.002);
  Buffer tap(LEN);
  for (usize n = 0; n < LEN; ++n) tap[n] = click[n] + 0.35 * drop[n] + 0.12 * noise[n];
  return tap;
}

Buffer render_tick(u64 index) {
  check_voice_index(index);
  constexpr usize LEN = 1764;
  const Buffer x = noise_burst(LEN, 66, noise_seed(index, 0x2656F711));
  constexpr f64 F1[] = {1.0, 0.96, 1.04, 1.02};
  constexpr f64 F2[] = {1.59, 1.62, 1.55, 1.6};
  const f64 f1 = 1850 * F1[index], f2 = f1 * F2[index];
  const Buffer r1 = normalized(resonate(x, f1, f1 / 50));
  const Buffer r2 = normalized(resonate(x, f2, f2 / 40));
  const Buffer r3 = normalized(resonate(x, 720, 60));
  Buffer tick(LEN);
  for (usize n = 0; n < LEN; ++n) tick[n] = (r1[n] + 0.45 * r2[n] + 0.5 * r3[n]) * std::exp(-time_of(n) / 0.01);
  return tick;
}

Buffer render_slide(u64 index) {
  check_voice_index(index);
  constexpr usize LEN = 4190;
  const f64 length = static_cast<f64>(LEN) / RATE;
  constexpr f64 F_END[] = {4200, 4600, 5000, 4400};
  constexpr f64 TAU[] = {0.024, 0.026, 0.029, 0.027};
  Buffer swish = white_noise(LEN, noise_seed(index, 0xC936229A));
  high_pass(swish, 1000);
  high_pass(swish, 1000);
  f64 s1 = 0, s2 = 0;
  for (usize n = 0; n < LEN; ++n) {
    const f64 fc = 2200 * std::pow(F_END[index] / 2200, time_of(n) / length);
    const f64 a = 1 - std::exp(-2 * PI * fc / RATE);
    s1 += (swish[n] - s1) * a;
    s2 += (s1 - s2) * a;
    swish[n] = s2;
  }
  Buffer flutter = white_noise(LEN, noise_seed(index, 0x8E419041));
  low_pass(flutter, 180);
  normalize_peak(flutter);
  for (usize n = 0; n < LEN; ++n) swish[n] *= (1 + 0.35 * flutter[n]) * attack_decay(time_of(n), 0.009, TAU[index]);
  normalize_peak(swish);
  const Buffer grain = crisp_noise(LEN, noise_seed(index, 0x439CFE34), 3500, 0.0006, 0.004);
  constexpr f64 TONE[] = {660, 622, 698, 660};
  const f64 f = TONE[index];
  Buffer tone(LEN);
  for (usize n = 0; n < LEN; ++n) {
    const f64 t = time_of(n);
    tone[n] = (std::sin(2 * PI * f * t) + 0.25 * std::sin(4 * PI * f * t)) * attack_decay(t, 0.005, 0.03);
  }
  normalize_peak(tone);
  Buffer slide(LEN);
  for (usize n = 0; n < LEN; ++n) slide[n] = swish[n] + 0.35 * grain[n] + 0.22 * tone[n];
  return slide;
}

Buffer render_toggle(bool up, u64 take) {
  Buffer out = zeros(4851);
  mix_at(out, finished(render_tap(2 * take), 0.006), 0, 0.8);
  mix_at(out, resample_linear(finished(render_tap(2 * take + 1), 0.006), up ? 1.335 : 0.749), 1676, 0.65);
  return out;
}

std::vector<usize> hold_ramp_onsets(u64 take) {
  const u64 v = take % 2;
  const f64 exponent = v == 0 ? 0.66 : 0.72;
  std::vector<usize> onsets(ramp_steps(v));
  for (usize k = 0; k < onsets.size(); ++k)
    onsets[k] = static_cast<usize>(std::round(std::pow(ramp_position(v, k), exponent) * 20286));
  return onsets;
}

// ---------------------------------------------------------------- the clips

std::optional<UiSynthRecipe> ui_synth_recipe(SoundClip clip) {
  if (const Recipe* r = recipe_of(clip)) return r->record;
  return std::nullopt;
}

std::vector<f32> render_ui_sound(SoundClip clip, u64 take) {
  const Recipe* r = recipe_of(clip);
  if (r == nullptr) return {};
  const u64 v = take % r->record.takes;
  const auto amplitude = static_cast<f64>(::powf(10.0f, r->record.gain_db / 20.0f));
  Buffer body = clip_body(clip, v);
  finish_take(body, amplitude, r->fade_out);
  return to_f32_samples(std::move(body));
}

}  // namespace wq::audio
