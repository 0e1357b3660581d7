#include "wq_app/window/sound.h"

#include <optional>
#include <string>

#include "wq_app/settings/settings.h"
#include "wq_audio/buses.h"
#include "wq_base/log.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_hud/frame/lesson_step.h"

namespace wq::app {

WindowAudio start_audio(bool mute) {
  WindowAudio a;
  a.service = audio::sdl_output_service();
  a.interface_pacing = audio::UiSoundState(audio::clock_seed());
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
  audio::write_bus_pace(*audio.engine.buses, held, time_scale);
}

Result<void> write_audio_trace_header(WindowAudio& audio, const std::filesystem::path& path) {
  return audio::write_audio_trace_header(audio.engine, path);
}

Result<void> finish_audio_trace(WindowAudio& audio) {
  return audio::finish_audio_trace(audio.engine);
}

namespace {

constexpr std::string_view LOG_MUSIC_REQUESTS = "wq_app::music";

std::optional<audio::UiSoundRequest> request_of(const QueuedCue& cue, bool touch) {
  using audio::UiSound;
  if (cue.kind >= audio::UI_SOUND_KIND_COUNT || cue.origin > 2) return std::nullopt;
  const auto kind = static_cast<UiSound>(cue.kind);
  if (kind == UiSound::Hover && cue.argument > 4) return std::nullopt;
  if (kind == UiSound::Tap && cue.argument > 2) return std::nullopt;
  return audio::UiSoundRequest{.pan = touch ? cue.pan * 0.5f : cue.pan,
                               .kind = {kind, cue.argument},
                               .source = static_cast<audio::UiSoundSource>(cue.origin)};
}

}  // namespace

std::vector<audio::SoundCommand> interface_sound_commands(audio::UiSoundState& pacing, std::span<const QueuedCue> cues,
                                                          f64 now, bool touch, bool button_clicks) {
  pacing.no_hover = touch;
  pacing.button_clicks = button_clicks;
  std::vector<audio::UiSoundRequest> requests;
  requests.reserve(cues.size());
  for (const QueuedCue& cue : cues)
    if (const auto r = request_of(cue, touch)) requests.push_back(*r);
  return audio::ui_sound_frame(pacing, requests, now);
}

void play_interface_sounds(WindowAudio& audio, std::vector<QueuedCue> cues, f64 now, bool touch, bool button_clicks) {
  std::vector<audio::SoundCommand> commands = interface_sound_commands(audio.interface_pacing, cues, now, touch, button_clicks);
  if (commands.empty()) return;
  audio::apply_sound_commands(audio.engine, commands);
  constexpr usize KEPT = 64;
  audio.interface_heard.insert(audio.interface_heard.end(), std::make_move_iterator(commands.begin()),
                               std::make_move_iterator(commands.end()));
  if (audio.interface_heard.size() > KEPT)
    audio.interface_heard.erase(audio.interface_heard.begin(),
                                audio.interface_heard.end() - static_cast<std::ptrdiff_t>(KEPT));
}

std::vector<audio::SoundCommand> farewell_sound_commands(std::span<const u8> cues, audio::VoiceKey whine) {
  using audio::SoundClip;
  std::vector<audio::SoundCommand> out;
  out.reserve(cues.size());
  for (const u8 cue : cues) {
    audio::SoundCommand c{.note = "farewell"};
    switch (cue) {
      case 0: c.verb = audio::sound::Play{.clip = SoundClip::NukeWhoosh, .gain = 0.8f}; break;
      case 1: c.verb = audio::sound::Play{.clip = SoundClip::NukeWhine, .gain = 0.6f, .key = whine}; break;
      case 2: c.verb = audio::sound::Stop{.style = 0, .key = whine}; break;
      default: c.verb = audio::sound::Play{.clip = SoundClip::NukeThump, .gain = 1}; break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

void play_farewell_steps(WindowAudio& audio, std::span<const u8> steps) {
  audio.farewell_steps.insert(audio.farewell_steps.end(), steps.begin(), steps.end());
  audio::apply_sound_commands(audio.engine, farewell_sound_commands(steps, FAREWELL_WHINE));
}

void story_cue_upkeep(WindowAudio& audio, hud::story::StoryState& story) {
  std::optional<std::string> cue = hud::story::take_music_cue(story);
  if (!cue) return;
  log::info(LOG_MUSIC_REQUESTS, "story music cue {}", *cue);
  audio.music_asked.push_back({audio::MusicRequest::piece(*cue), 0});
}

void music_request_upkeep(WindowAudio& audio, std::chrono::steady_clock::time_point now) {
  if (!audio.music_asked.empty()) {
    audio.music_pending = PendingMusic{.wish = std::move(audio.music_asked.back()), .asked_at = now};
    audio.music_asked.clear();
  }
  if (!audio.music_pending) return;
  const PendingMusic& p = *audio.music_pending;
  if (audio::play_music(audio.engine, p.wish.what, p.wish.fade_in, now)) {
    audio.music_pending.reset();
  } else if (now - p.asked_at > MUSIC_PATIENCE) {
    log::info(LOG_MUSIC_REQUESTS, "music: {} was not ready in {} s; let go", p.wish.what.text, MUSIC_PATIENCE.count());
    audio.music_pending.reset();
  }
}

void leave_match_music(WindowAudio& audio) { audio::stop_music(audio.engine, LEAVE_MATCH_FADE); }

void apply_sound_commands(WindowAudio& audio, const std::vector<audio::SoundCommand>& commands) {
  audio::apply_sound_commands(audio.engine, commands);
}

}  // namespace wq::app
