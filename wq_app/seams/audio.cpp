#include "wq_app/seams/audio.h"

namespace wq::app {

AudioEngine start_audio(bool /*mute*/) { return AudioEngine{}; }

void stop_match_voices(AudioEngine& /*audio*/) {}

bool audio_device_upkeep(AudioEngine& audio) { return audio.has_device; }

Result<void> write_audio_trace_header(AudioEngine& /*audio*/, const std::filesystem::path& /*path*/) {
  return fail("the sound log (--sound-log) is not available in this build yet");
}

void play_interface_cues(AudioEngine& audio, std::vector<QueuedCue> cues) {
  // Only the newest cues are kept.
  constexpr usize KEPT = 256;
  audio.interface_cues.insert(audio.interface_cues.end(), cues.begin(), cues.end());
  if (audio.interface_cues.size() > KEPT)
    audio.interface_cues.erase(audio.interface_cues.begin(),
                               audio.interface_cues.end() - static_cast<std::ptrdiff_t>(KEPT));
}

void play_farewell_steps(AudioEngine& audio, std::span<const u8> steps) {
  audio.farewell_steps.insert(audio.farewell_steps.end(), steps.begin(), steps.end());
}

void apply_sound_commands(AudioEngine& /*audio*/, std::vector<SoundCommand> /*commands*/) {}

}  // namespace wq::app
