#pragma once
// The capture's play-on loops: past its ticks, the match is played on a step
// at a time until the flag's stronghold has been under siege for six seconds,
// or until a Wanderburg fires (or starts charging), which is then framed. Each
// plays at most an hour of game time and prints its fixed line.

#include <functional>
#include <optional>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

struct CaptureWorld;
struct Options;

// The most steps a loop plays: an hour of game time.
inline constexpr u32 PLAY_ON_STEPS = 36'000;

// One step of a loop: a tick with its HUD feed and sound, the view's
// instances and the orbit layer after it.
using PlayOnStep = std::function<void()>;
using PlayOnSay = std::function<void(std::string_view)>;

// Steps until the flag's stronghold has been besieged for 60 ticks or the
// match is won (read before each step), then its line.
void play_until_siege(const sim::Match& match, const PlayOnStep& step, const PlayOnSay& say);

// What a Wanderburg's first shot (or charge) of the loop frames: the tile, the
// realm whose eyes the scene takes and the hull to select.
struct FirstShot {
  u32 tile = 0;
  u16 seat = 0;
  std::optional<u32> hull;
  friend bool operator==(const FirstShot&, const FirstShot&) = default;
};
// Steps until a Wanderburg's beam fresh this tick (with `from_charge`, a gun
// that began charging this tick) is found; none, with its line, when none is
// found in the loop's steps.
std::optional<FirstShot> play_until_first_shot(const sim::Match& match, bool from_charge, const PlayOnStep& step,
                                               const PlayOnSay& say);

// Row 10 of the staged scenes: `--until-siege`, then `--first-shot`.
void play_on_loops(CaptureWorld& world, const Options& options);

}  // namespace wq::app
