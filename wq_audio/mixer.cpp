#include "wq_audio/mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace wq::audio {

namespace {

// The per-sample coefficient of a one-pole glide that covers 99 % of a step in `seconds`.
f32 glide_coefficient(f32 seconds, u32 rate) {
  const f32 samples = std::max(seconds * static_cast<f32>(rate), 1.0f);
  return 1.0f - std::exp(std::log(0.01f) / samples);
}

}  // namespace

// ---------------------------------------------------------------- limiter

Limiter::Limiter(u32 rate, u16 /*channels*/, f32 threshold_db, f32 knee_db, f32 attack, f32 release)
    : threshold_db_(threshold_db), knee_db_(knee_db),
      knee_start_(std::pow(10.0f, (threshold_db - knee_db / 2) / 20)), attack_coef_(glide_coefficient(attack, rate)),
      release_coef_(glide_coefficient(release, rate)) {}

void Limiter::process(std::span<f32> frame) {
  f32 peak = 0;
  for (f32 v : frame) peak = std::max(peak, std::abs(v));
  // The level the gain answers: the frame's peak at once, falling back at the
  // release's pace, so that a tone's troughs do not let the gain up.
  envelope_ = std::max(peak, envelope_ - envelope_ * release_coef_);
  // The gain reduction that level asks for, with the knee's soft bend; below the
  // knee nothing is taken off, and quiet frames take no logarithm or power.
  f32 reduction = 0;
  if (envelope_ > knee_start_) {
    const f32 over = 20 * std::log10(envelope_) - threshold_db_;
    const f32 half = knee_db_ / 2;
    if (over >= half) reduction = over;
    else if (over > -half) reduction = (over + half) * (over + half) / (2 * knee_db_);
  }
  const f32 target = reduction > 0 ? std::pow(10.0f, -reduction / 20) : 1.0f;
  // Down at the attack's pace, back up at the release's.
  gain_ += (target - gain_) * (target < gain_ ? attack_coef_ : release_coef_);
  for (f32& v : frame) v *= gain_;
}

// ---------------------------------------------------------------- meter

void raise_peak(std::atomic<u32>& peak, f32 value) {
  const u32 bits = std::bit_cast<u32>(std::abs(value));
  u32 seen = peak.load(std::memory_order_relaxed);
  while (bits > seen && !peak.compare_exchange_weak(seen, bits, std::memory_order_relaxed)) {
  }
}

void Meter::count(f32 sample) {
  ++count_;
  block_peak_ = std::max(block_peak_, std::abs(sample));
  if (count_ == 512) {
    shared_->samples.fetch_add(512, std::memory_order_relaxed);
    raise_peak(shared_->peak, block_peak_);
    count_ = 0;
    block_peak_ = 0;
  }
}

// ---------------------------------------------------------------- converter

Converter::Converter(std::unique_ptr<Source> source, u32 out_rate, u16 out_channels)
    : source_(std::move(source)), out_channels_(out_channels) {
  const u32 from = source_->rate(), to = std::max<u32>(out_rate, 1);
  const u32 g = std::gcd(from, to);
  from_ = from / g;
  to_ = to / g;
}

bool Converter::pull_frame(std::array<f32, 2>& into) {
  if (ended_) return false;
  if (!source_->next(into[0]) || !source_->next(into[1])) {
    ended_ = true;
    return false;
  }
  return true;
}

bool Converter::mix_into(std::span<f32> frame) {
  if (!primed_) {
    primed_ = true;
    if (!pull_frame(current_)) return false;
    previous_ = current_;
    if (from_ != to_ && !pull_frame(current_)) current_ = {0, 0};
  }
  std::array<f32, 2> out;
  if (from_ == to_) {
    // The same rate: frame for frame.
    if (acc_ > 0 && !pull_frame(previous_)) return false;
    acc_ = 1;
    out = previous_;
  } else {
    if (done_) return false;
    const f32 t = static_cast<f32>(acc_) / static_cast<f32>(to_);
    out = {previous_[0] + (current_[0] - previous_[0]) * t, previous_[1] + (current_[1] - previous_[1]) * t};
    acc_ += from_;
    while (acc_ >= to_) {
      acc_ -= to_;
      // After the source's last frame the output runs on towards silence for
      // one more input frame, then ends.
      if (ended_) {
        done_ = true;
        break;
      }
      previous_ = current_;
      if (!pull_frame(current_)) current_ = {0, 0};
    }
  }
  if (out_channels_ == 1) {
    frame[0] += (out[0] + out[1]) / 2;
  } else {
    frame[0] += out[0];
    frame[1] += out[1];
  }
  return true;
}

// ---------------------------------------------------------------- mixer

Mixer::Mixer(u32 rate, u16 channels, std::shared_ptr<MeterShared> meter)
    : rate_(rate), channels_(std::max<u16>(channels, 1)), frame_(channels_, 0.0f), limiter_(rate, channels_),
      meter_(std::move(meter)) {}

Mixer::~Mixer() {
  for (usize i = 0; i < active_count_; ++i) delete active_[i];
  while (Converter* c = incoming_.pop()) delete c;
  collect();
}

bool Mixer::add(std::unique_ptr<Source> voice) {
  auto converter = std::make_unique<Converter>(std::move(voice), rate_, channels_);
  if (!incoming_.push(converter.get())) return false;
  converter.release();
  return true;
}

void Mixer::collect() {
  while (Converter* c = ended_.pop()) delete c;
}

void Mixer::pull(std::span<f32> out) {
  while (active_count_ < CAPACITY) {
    Converter* c = incoming_.pop();
    if (c == nullptr) break;
    active_[active_count_++] = c;
  }
  const usize frames = out.size() / channels_;
  for (usize f = 0; f < frames; ++f) {
    std::fill(frame_.begin(), frame_.end(), 0.0f);
    for (usize i = 0; i < active_count_;) {
      // An ended voice goes back to the main thread to be freed; while that
      // ring is full it stays, silent, and goes at a later frame.
      if (active_[i]->mix_into(frame_) || !ended_.push(active_[i])) {
        ++i;
        continue;
      }
      active_[i] = active_[--active_count_];
    }
    limiter_.process(frame_);
    for (usize c = 0; c < channels_; ++c) {
      out[f * channels_ + c] = frame_[c];
      meter_.count(frame_[c]);
    }
  }
  playing_count_.store(active_count_, std::memory_order_relaxed);
}

}  // namespace wq::audio
