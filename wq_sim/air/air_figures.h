#pragma once
// The figures of the air war that Aviation, Jet Age and Airlift change: read by
// the rules that apply them and by the texts that tell them.

#include "wq_base/types.h"

namespace wq::sim {

// How far from its airport a fighter guards and supports, and an Air focus
// reaches, without Aviation (with it, the whole map).
inline constexpr f64 AIR_REACH_WITHOUT_AVIATION = 150.0;
// The ticks in which an airport makes a fighter per level, and with Aviation.
inline constexpr u32 FIGHTER_REBUILD_TICKS = 60;
inline constexpr u32 FIGHTER_REBUILD_TICKS_AVIATION = 30;
// A cargo plane's pay is multiplied by this with Aviation.
inline constexpr f64 AVIATION_CARGO_PAY = 1.5;
// A wing's speed in tiles a tick, and with Jet Age; with Jet Age its cover over
// a front counts this much more.
inline constexpr f64 WING_SPEED = 5.0;
inline constexpr f64 JET_WING_SPEED = 7.5;
inline constexpr f64 JET_COVER = 1.5;
// An airport's hangar holds this many fighters a level.
inline constexpr u32 AIRPORT_FIGHTERS_A_LEVEL = 15;
// A bomber's reach from its airport. A Bomber Wing airport flies bombers while
// it holds this many fighters; a bomber takes this share of the troops of the
// rival's attack it hits, a bomber shot down takes this many hangar planes with
// it, and the next sortie waits this many ticks.
inline constexpr f64 BOMBER_REACH = 150.0;
inline constexpr u32 BOMBER_WING_PLANES = 10;
inline constexpr f64 BOMBER_WING_TROOP_SHARE = 0.05;
inline constexpr u32 BOMBER_PLANES_LOST = 5;
inline constexpr u32 BOMBER_SORTIE_REST_TICKS = 600;
// How far from its airport an Airlift drops its troops.
inline constexpr f64 AIRLIFT_REACH = 200.0;

}  // namespace wq::sim
