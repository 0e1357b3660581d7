#pragma once
// The audio engine: the one record of a run through which everything the player
// hears passes. It opens the system's default output device through an output
// service (SDL2's in the game, a test output in the tests), keeps its own mixer
// behind the limiter and the meter, makes the clips' takes when a device is
// open, reports the device's health, reopens it after a failure and lets it go
// while the game is in the background. Main thread only; the device's own
// thread pulls the mixer.

#include <atomic>
#include <chrono>
#include <compare>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "wq_audio/audio.h"
#include "wq_audio/buses.h"
#include "wq_audio/mixer.h"
#include "wq_audio/voices.h"
#include "wq_base/borrow.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

using Instant = std::chrono::steady_clock::time_point;

// What a device granted.
struct OutputGrant {
  u32 rate = SAMPLE_RATE;
  u16 channels = 2;
  std::string format;  // in the output service's words ("f32", "s16")
  std::string buffer;  // its buffer setting ("1024 frames")
};

// An open stream; dropping it closes the device (its thread has stopped when
// the destructor returns).
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual const OutputGrant& grant() const = 0;
  // Starts pulling `pull` on the device's thread (the mixer's interleaved frames
  // in float, which the stream turns into its own format).
  virtual void start(std::function<void(std::span<f32>)> pull) = 0;
  // The device's number in the output service (SDL's device id), and whether the
  // stream was opened the default way, with the error callback's flag.
  virtual u32 device_id() const { return 0; }
  virtual bool wired() const { return false; }
};

// The error callback of a stream opened the default way: the warning, then the flag.
void output_failed(std::atomic<u8>& failed, std::string_view error);

// The system's audio output as the engine needs it.
class OutputService {
 public:
  virtual ~OutputService() = default;
  // The default device with its own default configuration; `failed` is the
  // error callback's flag (set, with the warning logged, on a stream error).
  virtual Result<std::unique_ptr<OutputStream>> open_default(std::shared_ptr<std::atomic<u8>> failed) = 0;
  // The service's own way to open a default stream; no error callback.
  virtual Result<std::unique_ptr<OutputStream>> open_fallback() = 0;
};
// The output service of SDL2's audio subsystem (started on first use).
std::unique_ptr<OutputService> sdl_output_service();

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

class RenderSlot;  // music_render.h
struct MusicSlot;  // music_slot.h

// The audio trace: a text file of one line per command, behind an 8 KiB buffer.

class AudioTrace {
 public:
  AudioTrace(std::FILE* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {}
  ~AudioTrace();
  AudioTrace(const AudioTrace&) = delete;
  AudioTrace& operator=(const AudioTrace&) = delete;
  // Adds a line (a line feed after it); the buffer goes out when it fills.
  void line(std::string_view text);
  // Writes the buffer out. A write that fails is remembered, and later lines
  // are dropped: `finish` reports it.
  void flush();
  // Writes the rest out and closes the file: the first failure, as "writing
  // the sound log PATH" with the system's reason.
  Result<void> finish();

 private:
  std::FILE* file_;
  std::filesystem::path path_;
  std::string buffer_;
  int error_ = 0;
};

struct AudioEngine {
  OutputService* service = nullptr;
  std::unique_ptr<Mixer> mixer;  // present exactly while `output` is
  std::unique_ptr<OutputStream> output;
  ClipCatalogue clip_banks;
  std::optional<Instant> last_open_attempt;
  std::optional<Instant> report_since;
  std::shared_ptr<std::atomic<u8>> device_failed = std::make_shared<std::atomic<u8>>(0);
  std::shared_ptr<BusRecord> buses = std::make_shared<BusRecord>();
  std::shared_ptr<MeterShared> meter = std::make_shared<MeterShared>();
  // Main-thread maps, lent out in scopes (an overlapping borrow ends the run).
  Guarded<std::map<u32, Take>> tracks_cache{"the tracks cache"};
  Guarded<std::map<VoiceKey, SharedControl>> keyed_voices{"the keyed voices"};
  std::unique_ptr<AudioTrace> trace;
  // Each piece asked for, from its request on: an empty slot while it renders.
  Guarded<std::map<std::string, std::shared_ptr<RenderSlot>, std::less<>>> music_renders{"the music renders"};
  // The music meant to be playing; none when no music is wanted.
  std::shared_ptr<MusicSlot> music;
  u32 reports = 0;
  u32 plays_started = 0;
  bool open_failed = false;
  bool hard_muted = false;
  bool let_go = false;

  AudioEngine() = default;
  AudioEngine(AudioEngine&&) = default;
  AudioEngine& operator=(AudioEngine&&) = default;
  // The stream stops pulling before the mixer it pulls goes.
  ~AudioEngine();
};

// Starts the engine: the device opened unless `hard_muted`, the mixer chain on
// it, the takes made when a device is open, the bus record at its start values.
// The service must outlive the engine. `now` is the start's instant.
AudioEngine start_audio(OutputService& service, bool hard_muted, Instant now = std::chrono::steady_clock::now());
// The default device, else the fallback; none with the warning (or, when
// `quiet`, a debug line) when neither opens.
std::unique_ptr<OutputStream> open_output_device(OutputService& service, std::shared_ptr<std::atomic<u8>> failed,
                                                 bool quiet);
// The engine's mixer at the device's rate and channels, started on the stream.
std::unique_ptr<Mixer> build_mixer_chain(OutputStream& output, std::shared_ptr<MeterShared> meter);
// The catalogue, made only for an open device, with its timing line.
ClipCatalogue build_interface_takes(bool device_open);
// The window's word that a device went away (SDL_AUDIODEVICEREMOVED): the
// engine's own stream, when opened the default way, counts as failed.
void device_removed(AudioEngine& engine, u32 device_id);
// Once a frame: reopens a failed device (at most once a second), keeps the
// health report's windows; whether a stream is open afterwards.
bool check_output_device(AudioEngine& engine, Instant now = std::chrono::steady_clock::now());
// Stops every keyed voice (each fades out with its own release).
void stop_keyed_voices(AudioEngine& engine);
// Closes the device and opens it again; makes the takes at the first good
// reopen of an engine that had none.
void reopen_output_device(AudioEngine& engine, Instant now = std::chrono::steady_clock::now());
// Lets the device go while the game is in the background.
void release_device(AudioEngine& engine);
// The window's resume: a released device is opened again.
void resume_audio(AudioEngine& engine, Instant now = std::chrono::steady_clock::now());

}  // namespace wq::audio
