#pragma once
// The voices: the sounds that are playing, each a source of interleaved stereo
// samples that the audio thread pulls one at a time. A take of a clip (`Voice`),
// the live charge of a gun (`ChargeVoice`), a rendered piece (`MusicVoice`) and
// a decoded music file (`StreamVoice`). Each is steered only through its shared
// records, re-read every 32 frames, and never allocates, locks or waits while it
// plays; gains and pans glide so that no change clicks.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wq_audio/buses.h"
#include "wq_audio/clip.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

// A source of interleaved samples.
class Source {
 public:
  virtual ~Source() = default;
  // The next sample (left, then right); false once the source has ended.
  virtual bool next(f32& sample) = 0;
  virtual u16 channels() const { return 2; }
  virtual u32 rate() const { return SAMPLE_RATE; }
};

// How a clip plays: its bus, attack in seconds, release in samples, whether it
// keeps sounding through a hush (the interface clips) and whether it loops.
struct ClipVoiceSettings {
  Bus bus = Bus::Weapons;
  f32 attack = 0;
  u32 release = 1323;
  bool interface = false;
  bool loops = false;
};
ClipVoiceSettings clip_voice_settings(SoundClip clip);

using SharedBuses = std::shared_ptr<const BusRecord>;
using SharedControl = std::shared_ptr<VoiceControl>;
using SharedCursor = std::shared_ptr<MusicCursor>;

// A voice's output, one sample a call: the right sample of a frame waits for
// the call after its left one.
struct StereoOut {
  bool pending = false;
  f32 pending_right = 0;
  // The waiting right sample, when there is one.
  bool take(f32& sample) {
    if (!pending) return false;
    pending = false;
    sample = pending_right;
    return true;
  }
  void put(f32 left, f32 right, f32& sample) {
    pending_right = right;
    pending = true;
    sample = left;
  }
};

// What a take's or a charge's voice reads of its shared records: re-read every
// 32 frames; gain and pan glide towards what the control wants.
struct Steering {
  SharedBuses buses;
  SharedControl control;
  f32 gain_now, gain_to, pan_now, pan_to;
  u32 frames = 0;
  bool stopping = false, muffled, hushed, muted;
  Steering(SharedBuses b, SharedControl c);
  // The frame's refresh, then the frame count.
  void refresh();
  void glide();
};

// What a music voice reads of its slot's cursor and the buses.
struct MusicSteering {
  SharedCursor cursor;
  SharedBuses buses;
  u32 generation;
  f32 fade_in, fade_in_step, fade_out = 1, fade_out_step = 0;
  f32 volume_now, volume_to;
  u32 frames = 0;
  MusicSteering(SharedCursor c, SharedBuses b, u32 fade_in_frames);
  // The frame's refresh (publishing `position`) and fade-out; false once the
  // voice is to end.
  bool refresh(u64 position);
  // The frame's amplitude, the fade-in taking its step after.
  f32 amplitude();
};

class Voice final : public Source {
 public:
  // `position` in samples of the take, `step` its advance per frame.
  Voice(Take take, SoundClip clip, SharedBuses buses, SharedControl control, f64 position, f64 step);
  bool next(f32& sample) override;

 private:
  StereoOut out_;
  Steering steer_;
  f32 fade_in_, fade_in_step_, fade_out_ = 1, fade_out_step_;
  f32 lowpass_ = 0;
  bool interface_mark_;
  Bus bus_;
  Take clip_samples_;
  f64 position_, step_;
  bool looping_;
};

class ChargeVoice final : public Source {
 public:
  // `from`: seconds already charged (clamped to 0..3).
  ChargeVoice(SharedBuses buses, SharedControl control, f32 from);
  bool next(f32& sample) override;

 private:
  u32 fired_ = 0;
  f32 fire_freq_ = 0, fire_amp_ = 0, fire_time_ = 0;
  StereoOut out_;
  Steering steer_;
  f32 fade_out_ = 1, fade_out_step_ = 1.0f / 1323;
  f32 charge_;
  f32 phase_ = 0, wobble_ = 0;
};

// A rendered piece: 16-bit stereo at 44,100 Hz.
using SharedPcm = std::shared_ptr<const std::vector<i16>>;

class MusicVoice final : public Source {
 public:
  // Takes the cursor's generation as its own; fades in over `fade_in_frames` (0: at once).
  MusicVoice(SharedPcm pcm, SharedCursor cursor, SharedBuses buses, u64 position, u32 fade_in_frames);
  bool next(f32& sample) override;

 private:
  StereoOut out_;
  SharedPcm pcm_;
  MusicSteering steer_;
  u64 position_;
};

// Reads a music file's samples one at a time while it plays.
class SampleDecoder {
 public:
  virtual ~SampleDecoder() = default;
  virtual bool read(f32& sample) = 0;
  virtual u32 rate() const = 0;
  virtual u16 channels() const = 0;
};

class StreamVoice final : public Source {
 public:
  // `played`: the file's frames already behind the decoder (a voice started
  // again part-way through).
  StreamVoice(std::unique_ptr<SampleDecoder> decoder, SharedCursor cursor, SharedBuses buses, u32 fade_in_frames,
              u64 played = 0);
  bool next(f32& sample) override;
  u32 rate() const override { return source_rate_; }

 private:
  StereoOut out_;
  std::unique_ptr<SampleDecoder> decoder_;
  MusicSteering steer_;
  u64 played_ = 0;
  u32 source_rate_;
  u16 channels_;
};

// A take played without a device, as the engine's voice plays it: a private
// bus record (time scale 1, the given master and levels) and control.
struct OfflineVoiceSettings {
  f32 master = 1;
  std::array<f32, BUS_COUNT> levels{1, 1, 1, 1, 1};
  f32 gain = 1, pan = 0, rate = 1;
  std::optional<usize> frames;  // at most twice as many samples
};
std::vector<f32> render_voice_offline(Take samples, SoundClip clip, const OfflineVoiceSettings& settings);

// The start of a take's voice for a `from` in seconds: samples into the take,
// at most its last sample.
f64 start_position(f32 from, usize take_length);
// A play's rate: the given one when finite and above 0, else 1.
f64 play_rate(f32 rate);

}  // namespace wq::audio
