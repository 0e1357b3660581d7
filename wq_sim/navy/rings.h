#pragma once
// The circles that the world view draws round a warship: where it patrols and
// how far its guns reach. A pure function of the match; the window picks the
// colours.

#include <array>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/research_figures.h"

namespace wq::sim {

// One circle on the ground, in tiles. `width` is the caller's weight for the
// circle (the view draws it as the circle's opacity); `flag` 0 is the patrol
// circle, 1 the ring round the ship itself.
struct ShipRing {
  f32 x = 0, z = 0;
  f32 radius = 0;
  std::array<f32, 3> colour{};
  f32 width = 0;
  u8 flag = 0;
  friend bool operator==(const ShipRing&, const ShipRing&) = default;
};

// A colour and a width.
struct RingStyle {
  std::array<f32, 3> colour{};
  f32 width = 0;
};

// The radii of a realm's warships: with Rocketry half as large again.
struct ShipReach {
  f32 ship = static_cast<f32>(WARSHIP_GUN_REACH);  // round the ship
  f32 patrol = static_cast<f32>(WARSHIP_WATCH);    // round its patrol centre
  f64 limit = 100;   // farther from its centre the ship is away from its patrol
};
ShipReach ship_reach(const Match& match, u16 realm);

// A held warship: one ring round the ship in the lone style. Any other: its
// patrol circle (the width × 0.6 while it chases a target or strays beyond the
// limit), then the ring round the ship. Nothing for a unit that is no warship.
std::vector<ShipRing> warship_rings(const Match& match, u32 slot, RingStyle patrol, RingStyle ship, RingStyle lone);

}  // namespace wq::sim
