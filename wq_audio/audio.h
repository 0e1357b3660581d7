#pragma once
// The clips that are not interface recipes, each rendered by a generator of its
// own in single precision from fixed starting states (so a take is the same on
// every run), the finishing that brings a take to its peak, fades and loop, and
// the catalogue of all 42 clips, built once when a sound device is open. One
// clip is a recording the program carries ("excuse me"), decoded at build time.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "wq_audio/clip.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

using Samples = std::vector<f32>;

// ---- finishing

// Scales to `peak` (NaN ignored) with linear fades of `fade_in` and `fade_out` samples.
void normalise_take(Samples& x, f32 peak, usize fade_in, usize fade_out);
// normalise_take with fades given in seconds (rounded to samples, halves away from zero).
void shape_take(Samples& x, f32 peak, f32 attack, f32 release);
// Folds the last `overlap` samples over the first ones: the buffer, `overlap`
// samples shorter, then plays as a loop without a seam. Needs x.size() >= overlap.
void loop_crossfade(Samples& x, usize overlap);

// ---- generators (the raw take, before the catalogue's finishing)

// The generator of a clip that has one (every clip but the recording, the charge
// and the thirteen interface recipes); empty for the others.
Samples generate_clip(SoundClip clip);
// The tracks loop, looped and normalised: 44,100 samples; a detune of ±0.03
// shifts its rate and colour by ±3 %.
Samples build_tracks_loop(f32 detune);
// Both stages of the card play; the first is normalised inside.
Samples build_card_play_take();
// The noise seed of a clip: ((index + 1) × 0x85EBCA6B) XOR 0x9E3779B9.
u32 clip_seed(SoundClip clip);

// ---- the catalogue

using ClipCatalogue = std::array<std::vector<Take>, CLIP_COUNT>;

// The takes of one clip, unshared: none for the recording and the charge, one
// a variant for the interface recipes, one for every other clip.
std::vector<Samples> build_clip_takes(SoundClip clip);
std::vector<Samples> render_clip_variants(SoundClip clip, u64 count);
// The recording carried by the program, as mono samples at 44,100 Hz.
Result<Samples> decode_embedded_clip();
// A WAV file in memory, decoded, mixed down to mono and brought to 44,100 Hz.
Result<Samples> decode_clip_bytes(std::span<const u8> bytes);
// The bytes of the carried recording.
std::span<const u8> embedded_recording();
// All 42 clips in clip order; every list empty when `make` is false (no device).
// A recording that does not decode leaves only its own list empty, with a warning.
ClipCatalogue build_catalogue(bool make);
ClipCatalogue build_catalogue(bool make, std::span<const u8> recording);

}  // namespace wq::audio
