#pragma once
// The records the main thread shares with the voices on the audio thread: the
// bus record (overall volume, five bus levels, hush and mute), a voice's
// control and a music slot's cursor. Each field is one 32-bit or 8-bit value,
// stored and loaded whole (relaxed atomics): a voice sees either the old or the
// new value, and re-reads them every 32 frames.

#include <array>
#include <atomic>

#include "wq_base/types.h"

namespace wq::audio {

// The order of every load and store of the shared records.
inline constexpr std::memory_order RELAXED = std::memory_order_relaxed;

// Buses in index order.
enum class Bus : u8 { Ambience, Weapons, Alarm, Interface, Music };
inline constexpr usize BUS_COUNT = 5;

struct BusRecord {
  std::atomic<f32> time_scale{1.0f};
  std::atomic<f32> master{0.36f};
  std::array<std::atomic<f32>, BUS_COUNT> levels{};
  std::atomic<u8> hush{0};
  std::atomic<u8> mute{0};
  explicit BusRecord(bool muted = false) {
    for (auto& l : levels) l.store(1.0f, std::memory_order_relaxed);
    mute.store(muted ? 1 : 0, std::memory_order_relaxed);
  }
  f32 level(Bus bus) const { return levels[static_cast<usize>(bus)].load(std::memory_order_relaxed); }
};

// The sound settings the player keeps.
struct SoundSettings {
  f32 volume = 0.6f;
  f32 alarm = 1.0f, weapons = 1.0f, ambience = 1.0f, interface = 1.0f, music = 0.8f;
  bool muted = false;
  bool button_clicks = true;
  bool sam_sounds = false;
  friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

// The frame's copy of the settings into the bus record: the square of the
// volume, each level clamped to 0..1 (1 when not a finite number), the mute.
void write_bus_levels(BusRecord& buses, const SoundSettings& settings);
// The frame's pace: the hush while the match is held, and the game-speed factor
// (0.1..16, 1 when not a finite number) as the charge's time scale.
void write_bus_pace(BusRecord& buses, bool held, f32 factor);

// How one playing voice is steered.
struct VoiceControl {
  std::atomic<f32> gain{0.0f};
  std::atomic<f32> pan{0.0f};
  std::atomic<u8> stop{0};
  std::atomic<u8> power_down{0};
  std::atomic<u8> muffled{0};
};

// Where a music slot's piece stands, shared with the voice that plays it.
struct MusicCursor {
  std::atomic<u64> position{0};
  std::atomic<u32> generation{0};
  std::atomic<u32> fade_out_frames{0};
  std::atomic<u8> finished{0};
};

// What the meter counted since it was last read: output samples (all channels)
// in blocks of 512, and the bit pattern of the largest magnitude.
struct MeterShared {
  std::atomic<u64> samples{0};
  std::atomic<u32> peak{0};
};

}  // namespace wq::audio
