#pragma once
// What the player's laser would do over a fight before it is sent: about how
// many troops it burns and of whom, how many of their structures its run
// passes near, and when it fires. (The line after a beam has run is the feed's
// `beam_strike_line`.)

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {


// The troops the realm's laser would burn over the fight, and the realm that
// would lose them; none when the fight is no laser target.
struct LaserBurn {
  f64 troops = 0;
  u16 loser = 0;
  friend bool operator==(const LaserBurn&, const LaserBurn&) = default;
};
std::optional<LaserBurn> laser_burn_estimate(const sim::Match& match, u16 realm, u32 fight);

// The tiles the realm's laser beam would cross over the fight; empty when the
// fight is no laser target.
std::vector<u32> laser_run_tiles(const sim::Match& match, u16 realm, u32 fight);

// The structures of the losing realm (cities, ports, posts, silos, SAMs,
// factories, airports, reactors, labs and pads) within 3 tiles of the laser's
// run over the fight.
u32 structures_near_laser_run(const sim::Match& match, u16 realm, u32 fight, u16 loser);

// The hover text of the Laser button over the fight; `ticks`: until it fires
// (none reads 0:00).
std::string laser_over_fight_hint(const sim::Match& match, u16 realm, u32 fight, std::optional<u32> ticks);

}  // namespace wq::hud
