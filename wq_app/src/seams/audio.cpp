#include "wq_app/seams/audio.h"

namespace wq::app {

AudioEngine start_audio(bool /*mute*/) { return AudioEngine{}; }

void stop_match_voices(AudioEngine& /*audio*/) {}

bool audio_device_upkeep(AudioEngine& audio) { return audio.has_device; }

Result<void> write_audio_trace_header(AudioEngine& /*audio*/, const std::filesystem::path& /*path*/) {
  return fail("the sound log (--sound-log) is not available in this build yet");
}

void apply_sound_commands(AudioEngine& /*audio*/, std::vector<SoundCommand> /*commands*/) {}

}  // namespace wq::app
