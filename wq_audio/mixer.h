#pragma once
// The engine's mixer: every playing voice behind its own converter to the
// output's rate and channels, summed, then a peak limiter and the meter. The
// main thread hands voices over through a fixed ring and takes the ended ones
// back through another to free them; the pulling thread never allocates, locks
// or waits.

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

#include "wq_audio/buses.h"
#include "wq_audio/voices.h"
#include "wq_base/types.h"

namespace wq::audio {

// A feed-forward peak limiter with a soft knee: threshold and knee width in dB,
// attack and release in seconds (the time the gain takes to cover 99 % of a step).
class Limiter {
 public:
  Limiter(u32 rate, u16 channels, f32 threshold_db = -3.0f, f32 knee_db = 6.0f, f32 attack = 0.005f,
          f32 release = 0.1f);
  // Limits one frame of `channels` samples in place.
  void process(std::span<f32> frame);

 private:
  f32 threshold_db_, knee_db_;
  f32 knee_start_;  // the level where the knee begins
  f32 attack_coef_, release_coef_;
  f32 gain_ = 1.0f;
  f32 envelope_ = 0.0f;
};

// Counts what leaves the limiter into the shared meter, per 512 samples.
class Meter {
 public:
  explicit Meter(std::shared_ptr<MeterShared> shared) : shared_(std::move(shared)) {}
  void count(f32 sample);

 private:
  std::shared_ptr<MeterShared> shared_;
  u64 count_ = 0;
  f32 block_peak_ = 0;
};
// Raises the meter's peak to `value` (compare-and-swap on the bits, keeping the larger).
void raise_peak(std::atomic<u32>& peak, f32 value);

// A voice's stereo frames at its own rate, brought to the output's rate
// (linear, at the ratio of the two rates reduced by their greatest common
// divisor) and channels (one: the mean of left and right; two: as they are; more:
// left and right on the first two, silence on the others).
class Converter {
 public:
  Converter(std::unique_ptr<Source> source, u32 out_rate, u16 out_channels);
  // Adds one output frame into `frame`; false once the source has ended.
  bool mix_into(std::span<f32> frame);

 private:
  bool pull_frame(std::array<f32, 2>& into);
  std::unique_ptr<Source> source_;
  u32 from_, to_;
  u16 out_channels_;
  std::array<f32, 2> previous_{}, current_{};
  u32 acc_ = 0;
  bool primed_ = false, ended_ = false, done_ = false;
};

// A single-producer, single-consumer ring of pointers.
template <usize N>
class PointerRing {
 public:
  bool push(Converter* item) {
    const usize head = head_.load(std::memory_order_relaxed);
    const usize next = (head + 1) % N;
    if (next == tail_.load(std::memory_order_acquire)) return false;
    items_[head] = item;
    head_.store(next, std::memory_order_release);
    return true;
  }
  Converter* pop() {
    const usize tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return nullptr;
    Converter* item = items_[tail];
    tail_.store((tail + 1) % N, std::memory_order_release);
    return item;
  }

 private:
  std::array<Converter*, N> items_{};
  std::atomic<usize> head_{0}, tail_{0};
};

class Mixer {
 public:
  static constexpr usize CAPACITY = 128;
  Mixer(u32 rate, u16 channels, std::shared_ptr<MeterShared> meter);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  u32 rate() const { return rate_; }

  // Main thread: adds a voice (behind its converter); false when the mixer is full.
  bool add(std::unique_ptr<Source> voice);
  // Main thread: frees the voices that have ended.
  void collect();
  // The pulling thread: `out` gets out.size() / channels frames, interleaved.
  void pull(std::span<f32> out);
  // Voices playing (as the pulling thread last counted them).
  usize playing() const { return playing_count_.load(std::memory_order_relaxed); }

 private:
  u32 rate_;
  u16 channels_;
  PointerRing<CAPACITY> incoming_, ended_;
  std::array<Converter*, CAPACITY> active_{};
  usize active_count_ = 0;
  std::atomic<usize> playing_count_{0};
  std::vector<f32> frame_;
  Limiter limiter_;
  Meter meter_;
};

}  // namespace wq::audio
