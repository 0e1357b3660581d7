#pragma once
// The audio engine as the window sees it, until the game makes sound: an engine
// with no output device, as `--mute` gives, whose shared control record the frame
// still writes every frame.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::app {

// What the frame hands the mixer every frame.
struct AudioControl {
  bool muted = true;
  bool idle = false;
  f32 speed = 1.0f;
  f32 master = 0.0f;  // the master level, squared
  std::array<f32, 5> buses{};
};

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

struct AudioEngine {
  AudioControl control;
  bool has_device = false;
  // The newest interface cues handed over, in order (no synthesiser plays them).
  std::vector<QueuedCue> interface_cues;
  // The steps of the Quit farewell handed over, in order (0 to 3).
  std::vector<u8> farewell_steps;
};

// The audio engine; none of its sounds reach a device.
AudioEngine start_audio(bool mute);
// Stops every running match voice.
void stop_match_voices(AudioEngine& audio);
// Whether the output device works (never, here).
bool audio_device_upkeep(AudioEngine& audio);
// The sound log of `--sound-log`: refused, as nothing would be written to it.
Result<void> write_audio_trace_header(AudioEngine& audio, const std::filesystem::path& path);

// One positioned sound that a match's ticks ask for.
struct SoundCommand {
  friend bool operator==(const SoundCommand&, const SoundCommand&) = default;
};
// The sound-effect stage's own state, one per match.
struct SoundEffectState {};

// Where a map point sounds: how far off the screen's centre it lies in
// half-screens, and its stereo pan (-1..1); none when it does not project.
struct SoundPlace {
  f32 off_centre = 0;
  f32 pan = 0;
};

// Hands the frame's interface cues over (they are recorded, not played).
void play_interface_cues(AudioEngine& audio, std::vector<QueuedCue> cues);

// Plays the Quit farewell's steps (recorded; nothing reaches a device yet).
void play_farewell_steps(AudioEngine& audio, std::span<const u8> steps);

// Plays the commands (nothing reaches a device yet).
void apply_sound_commands(AudioEngine& audio, std::vector<SoundCommand> commands);

}  // namespace wq::app
