#pragma once
// The instruments' voices: each turns one request of the score player into a
// buffer at 44,100 frames a second. The electric piano and the pad write stereo
// frames (left, right), every other voice one mono sample a frame. Everything
// is computed in 32-bit floats a sample, the oscillator phases in 64 bits, and
// all noise comes from the request's seed, so the same request always sounds
// the same.

#include <span>
#include <vector>

#include "wq_audio/music_score.h"
#include "wq_base/types.h"

namespace wq::audio {

inline constexpr u32 MUSIC_RATE = 44100;

struct VoiceRequest {
  f64 start = 0;  // the event's start in the piece, seconds
  f32 freq = 440;
  f32 duration = 1;  // the sounding length, seconds
  f32 velocity = 1;
  u32 seed = 1;  // never 0
  f32 tone = 1200;
  f32 last_note = 0;  // cents the last note of a part bends down
  f32 tail = 0;       // the piece's tail, on a part's last note
  bool scoop = false;
};

// Frames of a length in seconds: rounded half away from zero, never below 0.
usize music_frames(f32 seconds);

// Whether the instrument's voice writes stereo frames.
bool renders_stereo(Instrument instrument);

// The voice of one request (the hums sing it as a single note). `tuba` and
// `brass` share one voice, `glock` and `music_box` one bell.
std::vector<f32> render_voice(Instrument instrument, const VoiceRequest& request);

// The bell's modulation index at a pitch: no sidebands above about 18 kHz.
f32 bell_index(f32 freq, f32 cap);

// One note of a sung phrase, seconds from the voice's first sample.
struct HumSegment {
  f32 offset = 0;
  f32 duration = 0;
  f32 freq = 0;
  f32 velocity = 0;
};
// A sung phrase gliding from note to note; `vowel` is the hum's tag (0 mm,
// 1 oo, 2 ah). Empty for no segments.
std::vector<f32> hum_voice(std::span<const HumSegment> segments, u8 vowel, f32 formant_scale, u32 seed);

}  // namespace wq::audio
