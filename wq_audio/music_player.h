#pragma once
// The score player: a whole piece rendered to interleaved stereo 32-bit samples
// at 44,100 frames a second. The same score always gives the same samples:
// every random choice is a hash of the part, the event and the voice.

#include <vector>

#include "wq_audio/music_score.h"

namespace wq::audio {

// Never fails: a score that fails its check logs one warning and gives silence
// of its whole length.
std::vector<f32> play_score(const Score& score);

// The frames of a piece's render.
usize score_frames(const Score& score);

}  // namespace wq::audio
