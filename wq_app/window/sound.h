#pragma once
// The window's sound: the audio engine on the system's default output device
// (SDL2's), with what the window hands it every frame: the interface's cues,
// paced into clip plays, and the match's sounds. The Quit farewell's steps are
// kept as they come; no clip sounds them.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wq_audio/commands.h"
#include "wq_audio/engine.h"
#include "wq_audio/music_slot.h"
#include "wq_audio/uisound.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::hud::story {
struct StoryState;
}  // namespace wq::hud::story

namespace wq::app {

struct SoundSettings;

// An interface cue queued for the interface synthesiser: its pan (-0.4 left to
// 0.4 right), its kind and argument, and its origin (0 the HUD's own, 1 the
// interface state's, 2 the pointer's).
struct QueuedCue {
  f32 pan = 0;
  u8 kind = 0;
  u8 argument = 0;
  u8 origin = 0;
  friend bool operator==(const QueuedCue&, const QueuedCue&) = default;
};
inline constexpr u8 CUE_CONFIRM = 7;

// A piece or the player's own file that the window is asked to play, with its
// fade-in; when it was asked for once it waits.
struct MusicWish {
  audio::MusicRequest what;
  f32 fade_in = 0;
};
struct PendingMusic {
  MusicWish wish;
  std::chrono::steady_clock::time_point asked_at;
};
// How long a music request waits for its piece or file before it is let go.
inline constexpr std::chrono::seconds MUSIC_PATIENCE{4};
// The fade-out of the music when the window leaves a match.
inline constexpr f32 LEAVE_MATCH_FADE = 2.0f;

struct WindowAudio {
  std::unique_ptr<audio::OutputService> service;
  audio::AudioEngine engine;
  // The pacing of the interface's sounds, for the window's life; seeded from the clock.
  audio::UiSoundState interface_pacing;
  // The newest interface commands that went to the engine, oldest first.
  std::vector<audio::SoundCommand> interface_heard;
  // The steps of the Quit farewell handed over, in order (0 to 3).
  std::vector<u8> farewell_steps;
  // The music asked for this frame, oldest first (the newest wins), and the
  // request still waiting to play.
  std::vector<MusicWish> music_asked;
  std::optional<PendingMusic> music_pending;
  // The player's own song for the campaign's closing film, when one was found.
  std::optional<std::filesystem::path> finale_own_music;
  bool has_device() const { return engine.output != nullptr; }
};

// The engine on SDL2's default output device; none opened with `mute`.
WindowAudio start_audio(bool mute);
// Stops every keyed voice of the match.
void stop_match_voices(WindowAudio& audio);
// The frame's device upkeep; whether a device is open.
bool audio_device_upkeep(WindowAudio& audio);
// The sound settings into the bus record: the square of the volume, the five
// levels in bus order, the mute.
void write_sound_levels(WindowAudio& audio, const SoundSettings& sound);
// Whether the match is held (the voices other than the interface's stand still)
// and the time scale of a gun's charge.
void write_sound_pace(WindowAudio& audio, bool held, f32 time_scale);
// The audio trace of `--sound-log`: created with its header; the system's
// error when it cannot be.
Result<void> write_audio_trace_header(WindowAudio& audio, const std::filesystem::path& path);
// Closes the sound log at the run's end: the first write that failed, if any.
Result<void> finish_audio_trace(WindowAudio& audio);

// The frame's cues as interface sound requests (a cue of no known kind, or with
// an argument out of its range, is dropped; the touch layout halves the pan and
// hears no hover), paced into commands at `now`, seconds on the window's clock.
std::vector<audio::SoundCommand> interface_sound_commands(audio::UiSoundState& pacing, std::span<const QueuedCue> cues,
                                                          f64 now, bool touch, bool button_clicks);
// The same, played.
void play_interface_sounds(WindowAudio& audio, std::vector<QueuedCue> cues, f64 now, bool touch, bool button_clicks);
// Hands the Quit farewell's steps over (kept; no clip is named for them).
// The Quit farewell's cues as sound commands, one per cue, in order, each noted
// "farewell": 0 the whoosh at 0.8, 1 the whine at 0.6 looping under `whine`,
// 2 the stop of that loop, 3 the thump at full gain.
std::vector<audio::SoundCommand> farewell_sound_commands(std::span<const u8> cues, audio::VoiceKey whine);
// The loop the farewell's whine runs under.
inline const audio::VoiceKey FAREWELL_WHINE = audio::VoiceKey::of_clip(audio::SoundClip::NukeWhine, 0);
void play_farewell_steps(WindowAudio& audio, std::span<const u8> steps);
// The story's music cues of the frame: the front entry's cue joins the story's
// cues, and only the last of them is asked for as music.
void story_cue_upkeep(WindowAudio& audio, hud::story::StoryState& story);
// The frame's last step: the newest music asked for replaces the one waiting;
// the one waiting is tried, and let go when it has not started within 4 s.
void music_request_upkeep(WindowAudio& audio, std::chrono::steady_clock::time_point now);
// The window leaves its match: the music fades out over 2 s.
void leave_match_music(WindowAudio& audio);
// Plays the commands.
void apply_sound_commands(WindowAudio& audio, const std::vector<audio::SoundCommand>& commands);

}  // namespace wq::app
