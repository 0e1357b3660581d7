#pragma once
// Where a realm's Wanderburg should head: toward its running front when it is
// healthy, back to a refuge when it is hurt, or to a post facing a nation's
// chosen enemy. A Wanderburg that follows its realm's fight and the nations'
// own Wanderburgs steer by these; the home order goes to the refuge.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct WanderburgGoal {
  bool moved = false;  // the goal lies more than 10 tiles from where it heads
  u32 goal = 0;
  friend bool operator==(const WanderburgGoal&, const WanderburgGoal&) = default;
};
WanderburgGoal wanderburg_goal(const Match& match, u16 realm);
// The realm's safest own place in the region of tile F: its nearest City out of
// danger, else the nearest safe point of rings around F, else the place
// farthest from danger.
std::optional<u32> wanderburg_refuge(const Match& match, u16 realm, u32 from);
// A nation's post facing the enemy its war council rates highest.
std::optional<u32> wanderburg_post(const Match& match, u16 realm, u32 region, u32 unit, u32 from);
// The goal of `wanderburg_goal` when it is a move.
std::optional<u32> wanderburg_follow_target(const Match& match, u16 realm);

// The threat a Wanderburg of the realm would meet on the tile: the total lean
// of the realms around it.
f64 wanderburg_threat_at(const Match& match, u16 realm, u32 tile);
// An enemy Wanderburg that can fire stands within 60 tiles of the tile.
bool enemy_wanderburg_in_range(const Match& match, u16 realm, u32 tile);
// The first Wanderburg (other than `exclude`) closer than 24 tiles to the tile.
std::optional<u32> other_wanderburg_within(const Match& match, std::optional<u32> exclude, u32 tile);

}  // namespace wq::sim
