#pragma once
// The sound commands: what the game wants heard in a frame, as a list that
// `apply_sound_commands` first writes to the audio trace (when one is open) and
// then carries out in order on the engine's mixer: it starts voices, retunes or
// stops the voices that run under a key, and hears nothing of a drop. The
// engine record holds what the commands use.

#include <compare>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_audio/buses.h"
#include "wq_audio/engine.h"
#include "wq_audio/voices.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

namespace sound {
struct Play {
  u8 take = 0;
  SoundClip clip = SoundClip::Tap;
  bool muffled = false;
  f32 gain = 1, pan = 0, from = 0, rate = 1;
  std::optional<VoiceKey> key;
};
struct Gain {
  bool muffled = false;
  f32 gain = 1, pan = 0;
  VoiceKey key;
};
struct Stop {
  u8 style = 0;  // 0 stop, 1 power-down
  VoiceKey key;
};
struct Drop {
  SoundClip clip = SoundClip::Tap;
  f32 gain = 0;
  std::string reason;
};
}  // namespace sound

struct SoundCommand {
  std::string note;
  std::variant<sound::Play, sound::Gain, sound::Stop, sound::Drop> verb;
  u32 tick = 0;
};

void apply_sound_commands(AudioEngine& engine, const std::vector<SoundCommand>& commands);
// Creates (or truncates) the trace file with its header and makes it the
// engine's trace; an open trace is written out and closed first.
Result<void> write_audio_trace_header(AudioEngine& engine, const std::filesystem::path& path);
// Writes the rest of the trace out and closes it; the first write that failed
// while the run played, as "writing the sound log PATH". Nothing without a trace.
Result<void> finish_audio_trace(AudioEngine& engine);
// A command's trace line, without its line feed.
std::string sound_command_line(const SoundCommand& command);
// The detune of a hull's tracks, in [-0.03, 0.03).
f32 hull_detune(u32 hull);

}  // namespace wq::audio
