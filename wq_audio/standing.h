#pragma once
// The sounds that follow a state of the match rather than an event, asked for
// by the mixer in every tick after the event sounds: the plating alarms of the
// player's pressed Wanderburgs and their re-arming, the beep of a lit fuse
// (higher over its last four seconds), the charge of a Wanderburg's gun, its
// readiness chime, the rumble of its tracks on the march and the whine of a
// nuke in flight; then the cap that keeps one tracks rumble. Also the few
// readings of the match those sounds take.

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_audio/sfx.h"
#include "wq_base/types.h"
#include "wq_sim/fortress/plating.h"

namespace wq::audio {

// The plating levels of the alarms, in the order of the armed flags.
inline constexpr std::array<u32, 3> PLATING_LEVELS = sim::PLATING_ALARM_LEVELS;
// A hostile Wanderburg farther than this (in tiles) from the player's land is no threat.
inline constexpr f64 THREAT_REACH = 62.0;

// The `left` values, in event order, of the tick's presses on the Wanderburg in
// `slot` that were assaults on a Wanderburg of the player's; empty without a player.
std::vector<u32> pressed_plating_levels(std::span<const sim::Event> events, u32 slot, std::optional<u16> player);

// Which plating alarm the reported levels call for: every one of 75, 50 and 25
// among them is disarmed; due when one of those was armed, with the lowest
// such level.
struct PlatingDue {
  bool due = false;
  u32 level = 75;
  friend bool operator==(const PlatingDue&, const PlatingDue&) = default;
};
PlatingDue consume_threshold_marks(std::array<bool, 3>& armed, std::span<const u32> levels);

// 0 on the realm's own ground; else the straight-line distance in tiles to the
// realm's nearest border tile, +inf when it has none.
f64 boat_route_probe(const sim::Match& match, u16 realm, u32 tile);

// Queues the plating alarm of a level (75, 50 or 25).
void queue_plating_alarm(SoundMixer& mixer, u32 tick, u32 level);
// A hit on the player's Wanderburg in `slot` that took its plating across a
// level sounds that level's alarm when it is armed (the lowest level crossed
// only); none when nothing is left.
void hit_plating_alarm(SoundMixer& mixer, const sim::Match& match, u32 slot, f64 damage, f64 left);

// The mixer's standing sounds of one tick, after the event sounds.
void standing_sounds(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                     const Listener& listener);
// Of the tick's tracks cues the playing one (else the loudest) stays; each
// other is dropped, written once for "ambience cap".
void ambience_cap(SoundMixer& mixer, u32 tick);

}  // namespace wq::audio
