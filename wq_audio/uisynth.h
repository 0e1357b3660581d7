#pragma once
// The interface sound synthesiser: the sample-level primitives (seeded noise,
// resonators, one-pole filters, envelopes, mixing, resampling and the finishing
// of a take) over 64-bit buffers at 44,100 Hz, and the thirteen interface clips
// built from them, two to four takes each. Every function is pure: the same
// arguments give the same samples on every run and any thread.

#include <optional>
#include <vector>

#include "wq_audio/clip.h"
#include "wq_base/types.h"

namespace wq::audio {

using Buffer = std::vector<f64>;

// Seconds as a sample count, halves away from zero (0.006 s is 265).
usize samples_of(f64 seconds);

// ---- primitives

// A noise state for a take or inner voice `index` and a source's constant; never 0.
u32 noise_seed(u64 index, u32 stream);
// The lowbias32 integer hash.
u32 lowbias32(u32 h);
// One 32-bit xorshift step of `state` and its sample, in (-1, 1].
f64 noise_draw(u32& state);
Buffer white_noise(usize len, u32 state);
// Hann-windowed noise for the first `width` samples, silence after (which draws nothing).
Buffer noise_burst(usize len, usize width, u32 state);
// A two-pole resonator at `freq` Hz with `bandwidth` Hz.
Buffer resonate(const Buffer& x, f64 freq, f64 bandwidth);
// One pass of a one-pole filter, from a zero state.
void low_pass(Buffer& x, f64 cutoff);
void high_pass(Buffer& x, f64 cutoff);
// A raised-cosine rise over `attack` seconds, then an exponential decay.
f64 attack_decay(f64 t, f64 attack, f64 decay);
// Divides by the largest magnitude (NaN ignored); a silent buffer stays.
void normalize_peak(Buffer& x);
// Adds gain × src into dst from `offset` on; what would pass dst's end is dropped.
void mix_at(Buffer& dst, const Buffer& src, usize offset, f64 gain);
// Linear interpolation at `ratio` (above 1 higher and shorter); ratio 1 is a copy.
Buffer resample_linear(const Buffer& x, f64 ratio);
// Offset removed, a 13-sample fade-in, a fade-out of `fade_out` seconds (at least
// one sample), and the peak brought to `gain`: the take starts and ends at 0.
void finish_take(Buffer& x, f64 gain, f64 fade_out);
std::vector<f32> to_f32_samples(Buffer&& x);

// ---- the interface clips

struct UiSynthRecipe {
  u64 takes = 0;
  f32 gain_db = 0;
  f32 seconds = 0;
};
// The recipe of the thirteen synthesised interface clips; none for the others.
std::optional<UiSynthRecipe> ui_synth_recipe(SoundClip clip);
// Take (take mod takes) of the clip; empty for a clip without a recipe.
std::vector<f32> render_ui_sound(SoundClip clip, u64 take);

// Inner voices, also layers of other clips.
Buffer render_click(u64 index, usize len, u32 family);
Buffer render_buzz(usize len, f64 freq, u32 state);
Buffer render_tap(u64 index);    // index 0 to 3
Buffer render_tick(u64 index);   // index 0 to 3
Buffer render_slide(u64 index);  // index 0 to 3
Buffer render_toggle(bool up, u64 take);
// Where the hold ramp's ticks start in a take (9 steps for take 0, 8 for take 1).
std::vector<usize> hold_ramp_onsets(u64 take);

}  // namespace wq::audio
