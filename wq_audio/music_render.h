#pragma once
// The game's own pieces rendered ahead of their moment: each on a detached
// thread named "music", into a write-once slot that the engine's main thread
// checks without waiting.

#include <atomic>
#include <span>
#include <string_view>

#include "wq_audio/music_score.h"
#include "wq_audio/voices.h"

namespace wq::audio {

struct AudioEngine;

// Filled at most once, by the render thread; a reader that sees it filled sees
// the whole piece.
class RenderSlot {
 public:
  // Whether this call filled it (a second fill is dropped).
  bool fill(SharedPcm pcm);
  // The piece, or none while it renders.
  SharedPcm get() const;

 private:
  SharedPcm pcm_;
  std::atomic<bool> claimed_{false};
  std::atomic<bool> filled_{false};
};

// Float samples as 16-bit: clamped to -1..1, times 32767, rounded half away
// from zero.
SharedPcm samples_to_pcm16(std::span<const f32> samples);

// Asks for a piece by name: false (with a warning) for no such piece; a known
// piece starts its render once per engine, and never on a hard-muted engine.
bool start_music_render(AudioEngine& engine, std::string_view name);

// The render thread's body: the score played, turned into 16-bit samples, the
// time it took logged, the slot filled.
void music_render_thread(Score score, std::shared_ptr<RenderSlot> slot);

}  // namespace wq::audio
