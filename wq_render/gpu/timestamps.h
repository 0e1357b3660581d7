#pragma once
// Two timestamps of the GPU, written between submissions on the thread whose
// context is current, and read back only once the GPU has written them: reading
// never waits. The timestamps count nanoseconds.

#include <array>
#include <optional>
#include <utility>

#include "wq_base/types.h"

namespace wq::render::gpu {

class TimestampPair {
 public:
  // None when the current context's timestamp counter has no bits.
  static std::optional<TimestampPair> create();
  TimestampPair(TimestampPair&& other) noexcept : names_(std::exchange(other.names_, {})) {}
  TimestampPair& operator=(TimestampPair&& other) noexcept;
  TimestampPair(const TimestampPair&) = delete;
  TimestampPair& operator=(const TimestampPair&) = delete;
  ~TimestampPair();

  // Timestamp `index` (0 or 1), taken once the commands submitted so far have run.
  void write(u32 index);
  // Both timestamps once the GPU has written the second; none while pending.
  std::optional<std::pair<u64, u64>> poll() const;

 private:
  TimestampPair() = default;
  std::array<u32, 2> names_{};
};

}  // namespace wq::render::gpu
