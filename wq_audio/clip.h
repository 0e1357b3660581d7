#pragma once
// The 42 sound clips of the game, in their fixed order (the per-clip tables of
// the synthesiser and of the sound commands are indexed by it), and the take:
// one finished mono buffer of 32-bit float samples at 44,100 Hz, shared by the
// catalogue and by every voice that plays it.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::audio {

inline constexpr u32 SAMPLE_RATE = 44'100;

enum class SoundClip : u8 {
  ExcuseMe, Charge, Crack, KlaxonTaken, KlaxonLost, Tracks, Chime, Horn, Alarm75, Alarm50, Alarm25,
  Thud, Groan, Splash, NukeWhoosh, NukeWhine, NukeThump, NukeKlaxon, Slide, Tick, Tap, ToggleOn,
  ToggleOff, Select, Confirm, Refuse, Deal, CardPlay, SheetOpen, SheetClose, ResearchStart,
  ResearchDone, Built, Static, Boom, SamLaunch, SamBurst, Coins, PostShell, FuseBeep, HoldRamp, Stamp,
};
inline constexpr usize CLIP_COUNT = 42;

// The variant name the game prints for a clip ("KlaxonTaken"), and the stem of
// its file ("klaxon_taken"); empty for a value outside the 42.
std::string_view clip_name(SoundClip clip);
std::string_view clip_file_name(SoundClip clip);

// One step of the 32-bit xorshift (shifts 13, 17, 5) behind every seeded noise
// and random choice of the sounds.
constexpr u32 xorshift32(u32 x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// The log target of the sound engine and its clips.
inline constexpr std::string_view LOG_AUDIO = "wq_app::audio";

// An immutable block of samples; the reference count is atomic, so voices on
// the audio thread can share it with the catalogue.
using Take = std::shared_ptr<const std::vector<f32>>;

}  // namespace wq::audio
