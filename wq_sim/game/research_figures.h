#pragma once
// The figures of the rules that research projects open or change: read by the
// rules that apply them and by the texts that tell them.

#include "wq_base/types.h"

namespace wq::sim {

// A train's pay at its owner's own station; Logistics multiplies every stop's
// pay by this.
inline constexpr f64 TRAIN_PAY_OWN = 10'000.0;
inline constexpr f64 LOGISTICS_TRAIN_PAY = 1.5;
// The rail steps a train and a warhead convoy take in a tick, and with Logistics.
inline constexpr u32 TRAIN_STEPS = 2;
inline constexpr u32 LOGISTICS_TRAIN_STEPS = 4;
inline constexpr u32 CONVOY_STEPS = 1;
inline constexpr u32 LOGISTICS_CONVOY_STEPS = 2;
// A Defense Post's reach at level 1 and its gain a level; Fortification adds this.
inline constexpr f64 POST_REACH_LEVEL_1 = 30.0;
inline constexpr f64 POST_REACH_A_LEVEL = 8.0;
inline constexpr f64 FORTIFICATION_POST_REACH = 12.0;

// Rocketry. A warship's watch round its patrol centre (the ground it guards and
// how far it spots trade ships) and its guns' reach, in tiles, and the ticks
// from one shot to the next; each plain and with Rocketry.
inline constexpr f64 WARSHIP_WATCH = 150.0;
inline constexpr f64 WARSHIP_WATCH_ROCKETRY = 225.0;
inline constexpr f64 WARSHIP_GUN_REACH = 80.0;
inline constexpr f64 WARSHIP_GUN_REACH_ROCKETRY = 120.0;
inline constexpr u32 WARSHIP_RELOAD_TICKS = 20;
inline constexpr u32 WARSHIP_RELOAD_TICKS_ROCKETRY = 12;
// A chase keeps a warship within this many tiles of its patrol centre, plain
// and with Rocketry.
inline constexpr f64 WARSHIP_CHASE_LEASH = 100.0;
inline constexpr f64 WARSHIP_CHASE_LEASH_ROCKETRY = 150.0;
// The planes a SAM's salvo takes, and how many more with Rocketry.
inline constexpr u32 SAM_SALVO = 2;
inline constexpr u32 ROCKETRY_SAM_SALVO = 2;

// Warning Shots: how far a hunting warship fires one, and how long a hit holds
// the trade ship.
inline constexpr f64 WARNING_SHOT_REACH = 60.0;
inline constexpr u32 WARNING_SHOT_HOLD_TICKS = 60;

// Anti-Satellite: the SAM level that shoots down craft, and how far from the
// ground a craft is about to act on.
inline constexpr u32 ASAT_LEVEL = 2;
inline constexpr f64 ASAT_REACH = 90.0;

// The laser craft: the tiles its run burns at most, the share of an attack's
// troops it burns from high over a fight, and its reload. The propaganda craft:
// its reload, and the share of its troops a jammed realm fights with.
inline constexpr u32 LASER_RUN_TILES = 48;
inline constexpr f64 LASER_ATTACK_SHARE = 0.2;
inline constexpr u32 LASER_RELOAD_TICKS = 1200;
inline constexpr u32 JAMMER_RELOAD_TICKS = 1200;
inline constexpr f64 JAMMED_TROOP_SHARE = 0.4;

// The Wanderburg: the ring it shields like a defence post, its gun's reach, its
// top level, the ticks it stays cold after it changes hands, and its gait (the
// gait it gains a tick against the cost of a straight step).
inline constexpr f64 WANDERBURG_RING = 30.0;
inline constexpr f64 WANDERBURG_GUN_REACH = 60.0;
inline constexpr u32 WANDERBURG_TOP_LEVEL = 3;
inline constexpr u32 WANDERBURG_CAPTURE_COLD_TICKS = 200;
inline constexpr u32 WANDERBURG_GAIT_PER_TICK = 500;
inline constexpr u32 WANDERBURG_STRAIGHT_STEP = 1000;

// Engineering's Post paths. A Bastion's ground is this much harder and slower to
// take (harder still at Mark II), a plain post's that much, and trench links
// raise it up to the most; a Battery kills this many of an attack's
// troops in ten thousand a second (Mark II the second figure) and speeds your
// pushes from under it by the pace; Scorched Earth's fuse, and at Mark II.
inline constexpr f64 BASTION_HARDER = 7.0;
inline constexpr f64 BASTION_HARDER_MARK_TWO = 8.0;
inline constexpr f64 BASTION_SLOWER = 4.0;
inline constexpr f64 PLAIN_POST_HARDER = 5.0;
inline constexpr f64 PLAIN_POST_SLOWER = 3.0;
inline constexpr f64 POST_HARDER_MOST = 9.0;
inline constexpr f64 POST_HARDER_MOST_MARK_TWO = 10.0;
inline constexpr f64 BATTERY_FIRE = 55.0;
inline constexpr f64 BATTERY_FIRE_MARK_TWO = 75.0;
inline constexpr f64 BATTERY_PUSH_PACE = 1.1;
inline constexpr u32 SCORCHED_FUSE_TICKS = 100;
inline constexpr u32 SCORCHED_FUSE_TICKS_MARK_TWO = 60;
// Bastion Mark II's mine belt lies on the outer tiles of the post's reach; the
// first enemy attack into it loses this many troops in ten thousand, and it is
// laid again this many ticks after with no enemy in reach.
inline constexpr f64 MINE_BELT_TILES = 2.0;
inline constexpr f64 MINE_BELT_KILL = 500.0;
inline constexpr u64 MINE_BELT_RELAY_TICKS = 1200;

}  // namespace wq::sim
