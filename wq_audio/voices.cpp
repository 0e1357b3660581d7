#include "wq_audio/voices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace wq::audio {

namespace {

constexpr f32 VOICE_TAU = 2 * std::numbers::pi_v<f32>;
constexpr f32 QUARTER_TURN_PER_UNIT = 0.7853982f;

// Equal-power panning of `s` at the bus's level, or silence when muted.
void pan_out(f32 s, f32 pan, bool muted, const BusRecord& buses, Bus bus, f32& left, f32& right) {
  if (muted) {
    left = right = 0;
    return;
  }
  const f32 p = std::clamp(pan, -1.0f, 1.0f);
  const f32 angle = (p + 1) * QUARTER_TURN_PER_UNIT;
  const f32 m = buses.master.load(RELAXED) * buses.level(bus);
  left = std::cos(angle) * s * m;
  right = std::sin(angle) * s * m;
}

f32 charge_tone(f32 phase) {
  return 0.75f * std::sin(phase) + 0.2f * std::sin(2 * phase) + 0.05f * std::sin(3 * phase);
}

}  // namespace

ClipVoiceSettings clip_voice_settings(SoundClip clip) {
  using C = SoundClip;
  switch (clip) {
    case C::Tracks: return {Bus::Ambience, 1.0f, 35'280, false, true};
    case C::CardPlay:
    case C::ResearchStart:
    case C::ResearchDone:
    case C::Built:
    case C::Coins: return {Bus::Ambience, 0, 1'323, false, false};
    case C::NukeWhine: return {Bus::Weapons, 0.4f, 13'230, false, true};
    case C::ExcuseMe:
    case C::KlaxonTaken:
    case C::KlaxonLost:
    case C::Alarm75:
    case C::Alarm50:
    case C::Alarm25:
    case C::NukeKlaxon: return {Bus::Alarm, 0, 1'323, false, false};
    case C::Slide:
    case C::Tick:
    case C::Tap:
    case C::ToggleOn:
    case C::ToggleOff:
    case C::Select:
    case C::Confirm:
    case C::Refuse:
    case C::Deal:
    case C::SheetOpen:
    case C::SheetClose:
    case C::HoldRamp:
    case C::Stamp: return {Bus::Interface, 0, 1'323, true, false};
    default: return {Bus::Weapons, 0, 1'323, false, false};
  }
}

f64 start_position(f32 from, usize take_length) {
  const f32 raw = from * 44100.0f;
  f64 at = 0;
  if (!(raw > 0)) at = 0;
  else if (raw >= static_cast<f32>(std::numeric_limits<u64>::max())) at = static_cast<f64>(std::numeric_limits<u64>::max());
  else at = static_cast<f64>(static_cast<u64>(raw));
  const f64 last = take_length == 0 ? 0.0 : static_cast<f64>(take_length - 1);
  return std::min(at, last);
}

f64 play_rate(f32 rate) { return std::isfinite(rate) && rate > 0 ? rate : 1.0; }

// ---------------------------------------------------------------- steering

Steering::Steering(SharedBuses b, SharedControl c) : buses(std::move(b)), control(std::move(c)) {
  gain_now = gain_to = control->gain.load(RELAXED);
  pan_now = pan_to = control->pan.load(RELAXED);
  muffled = control->muffled.load(RELAXED) != 0;
  hushed = buses->hush.load(RELAXED) != 0;
  muted = buses->mute.load(RELAXED) != 0;
}

void Steering::refresh() {
  if (frames % 32 == 0) {
    hushed = buses->hush.load(RELAXED) != 0;
    muted = buses->mute.load(RELAXED) != 0;
    gain_to = control->gain.load(RELAXED);
    pan_to = control->pan.load(RELAXED);
    muffled = control->muffled.load(RELAXED) != 0;
    if (control->stop.load(RELAXED) != 0) stopping = true;
  }
  ++frames;
}

void Steering::glide() {
  gain_now += (gain_to - gain_now) * 0.004f;
  pan_now += (pan_to - pan_now) * 0.01f;
}

namespace {

// The music bus's level, or silence when muted.
f32 music_volume(const BusRecord& buses) {
  return buses.mute.load(RELAXED) != 0 ? 0.0f : buses.master.load(RELAXED) * buses.level(Bus::Music);
}

}  // namespace

MusicSteering::MusicSteering(SharedCursor c, SharedBuses b, u32 fade_in_frames)
    : cursor(std::move(c)), buses(std::move(b)) {
  generation = cursor->generation.load(RELAXED);
  fade_in = fade_in_frames > 0 ? 0.0f : 1.0f;
  fade_in_step = fade_in_frames > 0 ? 1.0f / static_cast<f32>(fade_in_frames) : 1.0f;
  volume_now = volume_to = music_volume(*buses);
}

bool MusicSteering::refresh(u64 position) {
  if (frames % 32 == 0) {
    if (cursor->generation.load(RELAXED) != generation) return false;
    const u32 fade = cursor->fade_out_frames.load(RELAXED);
    if (fade != 0 && fade_out_step == 0) fade_out_step = 1.0f / static_cast<f32>(fade);
    volume_to = music_volume(*buses);
    cursor->position.store(position, RELAXED);
  }
  ++frames;
  if (fade_out_step > 0) {
    fade_out -= fade_out_step;
    if (fade_out <= 0) return false;
  }
  return true;
}

f32 MusicSteering::amplitude() {
  volume_now += (volume_to - volume_now) * 0.002f;
  const f32 a = volume_now * fade_in * fade_out;
  if (fade_in < 1) fade_in = std::min(fade_in + fade_in_step, 1.0f);
  return a;
}

// ---------------------------------------------------------------- Voice

Voice::Voice(Take take, SoundClip clip, SharedBuses buses, SharedControl control, f64 position, f64 step)
    : steer_(std::move(buses), std::move(control)), clip_samples_(std::move(take)), position_(position), step_(step) {
  const ClipVoiceSettings s = clip_voice_settings(clip);
  fade_in_ = s.attack > 0 ? 0.0f : 1.0f;
  fade_in_step_ = 1.0f / std::max(s.attack * 44100.0f, 1.0f);
  fade_out_step_ = 1.0f / static_cast<f32>(s.release);
  interface_mark_ = s.interface;
  bus_ = s.bus;
  looping_ = s.loops;
}

bool Voice::next(f32& sample) {
  if (out_.take(sample)) return true;
  steer_.refresh();
  f32 s = 0;
  if (steer_.hushed && !interface_mark_) {
    if (steer_.stopping) return false;
  } else {
    if (steer_.stopping) {
      fade_out_ -= fade_out_step_;
      if (fade_out_ <= 0) return false;
    }
    const std::vector<f32>* clip = clip_samples_.get();
    const usize n = clip == nullptr ? 0 : clip->size();
    if (n == 0) return false;
    const usize i = position_ >= 1.8e19 ? std::numeric_limits<usize>::max() : static_cast<usize>(position_);
    f32 a, b;
    if (looping_) {
      a = (*clip)[i % n];
      b = (*clip)[(i + 1) % n];
    } else {
      if (position_ >= static_cast<f64>(n)) return false;
      a = (*clip)[i];
      b = i + 1 < n ? (*clip)[i + 1] : 0.0f;
    }
    const f64 fraction = position_ - static_cast<f64>(i);
    position_ += step_;
    s = fraction == 0 ? a : a + (b - a) * static_cast<f32>(fraction);
    if (steer_.muffled) {
      lowpass_ += (s - lowpass_) * 0.08193356f;
      s = lowpass_;
    }
    steer_.glide();
    const f32 amplitude = steer_.gain_now * fade_in_ * (steer_.stopping ? fade_out_ : 1.0f);
    if (fade_in_ < 1) fade_in_ = std::min(fade_in_ + fade_in_step_, 1.0f);
    s *= amplitude;
  }
  f32 left, right;
  pan_out(s, steer_.pan_now, steer_.muted, *steer_.buses, bus_, left, right);
  out_.put(left, right, sample);
  return true;
}

// ---------------------------------------------------------------- ChargeVoice

ChargeVoice::ChargeVoice(SharedBuses buses, SharedControl control, f32 from)
    : steer_(std::move(buses), std::move(control)) {
  steer_.stopping = steer_.control->stop.load(RELAXED) != 0;
  charge_ = std::isnan(from) ? 0.0f : std::clamp(from, 0.0f, 3.0f);
}

bool ChargeVoice::next(f32& sample) {
  if (out_.take(sample)) return true;
  steer_.refresh();
  f32 s = 0;
  if (steer_.hushed) {
    if (steer_.stopping) return false;
  } else {
    if (fired_ == 0 && steer_.control->power_down.load(RELAXED) != 0) {
      const f32 c = std::clamp(charge_ / 3, 0.0f, 1.0f);
      fire_freq_ = 200 * std::pow(4.5f, c);
      fire_amp_ = 0.35f + 0.65f * std::pow(c, 1.5f);
      fire_time_ = 0;
      fired_ = 1;
      steer_.stopping = true;
      fade_out_ = 1;
      fade_out_step_ = 1.0f / 44100;
    }
    if (steer_.stopping) {
      fade_out_ -= fade_out_step_;
      if (fade_out_ <= 0) return false;
    }
    steer_.glide();
    const f32 k = steer_.buses->time_scale.load(RELAXED);
    const f32 gain = steer_.gain_now;
    if (fired_ != 0) {
      fire_time_ += 1.0f / 44100;
      const f32 f = std::min(4 * fire_time_, 1.0f);
      phase_ = std::fmod(phase_ + (1 - 0.6666667f * f) * fire_freq_ * VOICE_TAU / 44100, VOICE_TAU);
      const f32 depth = 0.3f - 0.15f * f;
      wobble_ = std::fmod(wobble_ + 0.00056990347f, VOICE_TAU);
      s = gain * (1 - (0.5f * std::sin(wobble_) + 0.5f) * depth) * charge_tone(phase_) * fire_amp_ * 0.2f * fade_out_;
    } else {
      if (charge_ >= 3.0f) return false;
      charge_ += k / 44100;
      const f32 c = std::min(charge_ / 3, 1.0f);
      const f32 attack = std::min(charge_ / 0.02f, 1.0f);
      const f32 tail = std::max((3 - charge_) / 0.03f, 0.0f);
      const f32 envelope = std::min(attack, tail);
      phase_ = std::fmod(phase_ + 200 * std::pow(4.5f, c) * VOICE_TAU * k / 44100, VOICE_TAU);
      wobble_ = std::fmod(wobble_ + (6 * c + 2) * VOICE_TAU * k / 44100, VOICE_TAU);
      s = gain * (steer_.stopping ? fade_out_ : 1.0f) * envelope * 0.2f *
          (1 - 0.3f * (0.5f * std::sin(wobble_) + 0.5f)) * charge_tone(phase_) * (0.35f + 0.65f * std::pow(c, 1.5f));
    }
  }
  f32 left, right;
  pan_out(s, steer_.pan_now, steer_.muted, *steer_.buses, Bus::Weapons, left, right);
  out_.put(left, right, sample);
  return true;
}

// ---------------------------------------------------------------- music

MusicVoice::MusicVoice(SharedPcm pcm, SharedCursor cursor, SharedBuses buses, u64 position, u32 fade_in_frames)
    : pcm_(std::move(pcm)), steer_(std::move(cursor), std::move(buses), fade_in_frames), position_(position) {}

bool MusicVoice::next(f32& sample) {
  if (out_.take(sample)) return true;
  if (!steer_.refresh(position_)) return false;
  if (2 * position_ + 1 >= pcm_->size()) {
    steer_.cursor->position.store(position_, RELAXED);
    steer_.cursor->finished.store(1, RELAXED);
    return false;
  }
  const f32 amplitude = steer_.amplitude() / 32767;
  const f32 left = static_cast<f32>((*pcm_)[2 * position_]) * amplitude;
  const f32 right = static_cast<f32>((*pcm_)[2 * position_ + 1]) * amplitude;
  ++position_;
  out_.put(left, right, sample);
  return true;
}

StreamVoice::StreamVoice(std::unique_ptr<SampleDecoder> decoder, SharedCursor cursor, SharedBuses buses,
                         u32 fade_in_frames, u64 played)
    : decoder_(std::move(decoder)), steer_(std::move(cursor), std::move(buses), fade_in_frames), played_(played) {
  source_rate_ = std::max<u32>(decoder_->rate(), 1);
  channels_ = decoder_->channels() >= 2 ? 2 : 1;
}

bool StreamVoice::next(f32& sample) {
  if (out_.take(sample)) return true;
  const u64 published = played_ * SAMPLE_RATE / source_rate_;
  if (!steer_.refresh(published)) return false;
  f32 left = 0, right = 0;
  if (!decoder_->read(left)) {
    steer_.cursor->position.store(published, RELAXED);
    steer_.cursor->finished.store(1, RELAXED);
    return false;
  }
  right = left;
  if (channels_ == 2 && !decoder_->read(right)) right = left;
  const f32 amplitude = steer_.amplitude();
  ++played_;
  out_.put(left * amplitude, right * amplitude, sample);
  return true;
}

// ---------------------------------------------------------------- offline

std::vector<f32> render_voice_offline(Take samples, SoundClip clip, const OfflineVoiceSettings& settings) {
  auto buses = std::make_shared<BusRecord>(false);
  buses->master.store(settings.master, RELAXED);
  for (usize i = 0; i < BUS_COUNT; ++i) buses->levels[i].store(settings.levels[i], RELAXED);
  auto control = std::make_shared<VoiceControl>();
  control->gain.store(settings.gain, RELAXED);
  control->pan.store(settings.pan, RELAXED);
  Voice voice(std::move(samples), clip, buses, control, 0.0, settings.rate);
  std::vector<f32> out;
  f32 s;
  while ((!settings.frames || out.size() < 2 * *settings.frames) && voice.next(s)) out.push_back(s);
  return out;
}

}  // namespace wq::audio
