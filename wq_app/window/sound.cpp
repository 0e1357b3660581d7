#include "wq_app/window/sound.h"

#include "wq_app/settings/settings.h"
#include "wq_audio/buses.h"

namespace wq::app {

WindowAudio start_audio(bool mute) {
  WindowAudio a;
  a.service = audio::sdl_output_service();
  a.engine = audio::start_audio(*a.service, mute);
  return a;
}

void stop_match_voices(WindowAudio& audio) { audio::stop_keyed_voices(audio.engine); }

bool audio_device_upkeep(WindowAudio& audio) { return audio::check_output_device(audio.engine); }

void write_sound_levels(WindowAudio& audio, const SoundSettings& sound) {
  audio::SoundSettings s;
  s.volume = sound.volume;
  s.alarm = sound.alarm;
  s.weapons = sound.weapons;
  s.ambience = sound.ambience;
  s.interface = sound.interface_level;
  s.music = sound.music;
  s.muted = sound.muted;
  audio::write_bus_levels(*audio.engine.buses, s);
}

void write_sound_pace(WindowAudio& audio, bool held, f32 time_scale) {
  // The window's pace follows the match as it is played (the game speed times
  // the measured pace), held or not.
  audio::BusRecord& buses = *audio.engine.buses;
  buses.hush.store(held ? 1 : 0, audio::RELAXED);
  buses.time_scale.store(time_scale, audio::RELAXED);
}

Result<void> write_audio_trace_header(WindowAudio& audio, const std::filesystem::path& path) {
  return audio::write_audio_trace_header(audio.engine, path);
}

void play_interface_cues(WindowAudio& audio, std::vector<QueuedCue> cues) {
  // Only the newest cues are kept.
  constexpr usize KEPT = 256;
  audio.interface_cues.insert(audio.interface_cues.end(), cues.begin(), cues.end());
  if (audio.interface_cues.size() > KEPT)
    audio.interface_cues.erase(audio.interface_cues.begin(),
                               audio.interface_cues.end() - static_cast<std::ptrdiff_t>(KEPT));
}

void play_farewell_steps(WindowAudio& audio, std::span<const u8> steps) {
  audio.farewell_steps.insert(audio.farewell_steps.end(), steps.begin(), steps.end());
}

void apply_sound_commands(WindowAudio& audio, const std::vector<audio::SoundCommand>& commands) {
  audio::apply_sound_commands(audio.engine, commands);
}

}  // namespace wq::app
