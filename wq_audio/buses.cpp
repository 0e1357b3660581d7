#include "wq_audio/buses.h"

#include <algorithm>
#include <cmath>

namespace wq::audio {

namespace {

f32 level_of(f32 v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

void write_bus_levels(BusRecord& buses, const SoundSettings& s) {
  constexpr auto R = std::memory_order_relaxed;
  const f32 volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 1.0f;
  buses.master.store(std::isfinite(s.volume) ? volume * volume : 1.0f, R);
  const f32 levels[BUS_COUNT] = {s.ambience, s.weapons, s.alarm, s.interface, s.music};
  for (usize i = 0; i < BUS_COUNT; ++i) buses.levels[i].store(level_of(levels[i]), R);
  buses.mute.store(s.muted ? 1 : 0, R);
}

void write_bus_pace(BusRecord& buses, bool held, f32 factor) {
  constexpr auto R = std::memory_order_relaxed;
  buses.hush.store(held ? 1 : 0, R);
  buses.time_scale.store(std::isfinite(factor) ? std::clamp(factor, 0.1f, 16.0f) : 1.0f, R);
}

}  // namespace wq::audio
