#pragma once
// The rules that shrink the feed's keyed maps: throttles age out, flashes run
// out, and marks and warnings go with the Wanderburgs they were kept for.
// Each walks its map once in key order and removes what its rule condemns.

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"
#include "wq_sim/fortress/fortress_marks.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

// A ship-hit line for a (ship, attacker) pair is told again after this long,
// a blockade line for a port after this long.
inline constexpr f32 SHIP_HIT_SECONDS = 30.0f;
inline constexpr f32 BLOCKADE_LINE_SECONDS = 60.0f;

// Entries 30 s old or older (or whose age is not a number) leave.
void prune_ship_hit_times(std::map<std::pair<u32, u16>, f32>& times, f32 now);
// Entries 60 s old or older (or whose age is not a number) leave.
void prune_blockade_times(std::map<u32, f32>& times, f32 now);
// A flash leaves once its until-time is not later than now.
void prune_wanderburg_flashes(std::map<u32, FortressHitFlash>& flashes, f32 now);
// Marks of Wanderburgs outside the set leave (the rule the sound effects'
// plating alarms keep too).
using sim::prune_wanderburg_marks;
// Warned realms leave once they are friends of the local realm or own no Wanderburg.
void prune_wanderburg_warned(Hud& hud, const sim::Match& match, u16 local);

}  // namespace wq::hud
