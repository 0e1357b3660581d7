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

#include "wq_audio/audio.h"
#include "wq_audio/buses.h"
#include "wq_audio/mixer.h"
#include "wq_audio/voices.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

// The name under which a long-running voice is found again.
struct VoiceKey {
  enum class Kind : u8 { Charge, Tracks, Clip, NukeWhine };
  Kind kind = Kind::Clip;
  SoundClip clip = SoundClip::ExcuseMe;  // for Clip only
  u32 id = 0;                            // the unit, the nuke, or the producer's number
  static VoiceKey charge(u32 hull) { return {Kind::Charge, SoundClip::ExcuseMe, hull}; }
  static VoiceKey tracks(u32 hull) { return {Kind::Tracks, SoundClip::ExcuseMe, hull}; }
  static VoiceKey of_clip(SoundClip clip, u32 n) { return {Kind::Clip, clip, n}; }
  static VoiceKey nuke_whine(u32 nuke) { return {Kind::NukeWhine, SoundClip::ExcuseMe, nuke}; }
  friend auto operator<=>(const VoiceKey&, const VoiceKey&) = default;
};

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

// The audio trace: a text file of one line per command, behind an 8 KiB buffer.
class AudioTrace {
 public:
  explicit AudioTrace(std::FILE* file) : file_(file) {}
  ~AudioTrace();
  AudioTrace(const AudioTrace&) = delete;
  AudioTrace& operator=(const AudioTrace&) = delete;
  // Adds a line (a line feed after it); the buffer goes out when it fills.
  void line(std::string_view text);
  // Writes the buffer out; failures are ignored (the lines are lost).
  void flush();

 private:
  std::FILE* file_;
  std::string buffer_;
};

// What the commands act on (the engine's part that the commands use).
struct AudioEngine {
  std::unique_ptr<Mixer> mixer;  // present exactly while an output is open
  ClipCatalogue clip_banks;
  std::shared_ptr<BusRecord> buses = std::make_shared<BusRecord>();
  std::shared_ptr<MeterShared> meter = std::make_shared<MeterShared>();
  std::map<u32, Take> tracks_cache;
  std::map<VoiceKey, SharedControl> keyed_voices;
  std::unique_ptr<AudioTrace> trace;
  u32 plays_started = 0;
};

void apply_sound_commands(AudioEngine& engine, const std::vector<SoundCommand>& commands);
// Creates (or truncates) the trace file with its header and makes it the
// engine's trace; an open trace is written out and closed first.
Result<void> write_audio_trace_header(AudioEngine& engine, const std::filesystem::path& path);
// A command's trace line, without its line feed.
std::string sound_command_text(const SoundCommand& command);
// The detune of a hull's tracks, in [-0.03, 0.03).
f32 hull_detune(u32 hull);

}  // namespace wq::audio
