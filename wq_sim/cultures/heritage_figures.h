#pragma once
// The figures of the six cultures' Heritage projects: what each project does
// to its kind of building, read by the rules that apply it and by the texts
// that tell it.

#include "wq_base/types.h"

namespace wq::sim {

// Pharaoh's Works: every city level adds this share more population capacity.
inline constexpr u32 PHARAOH_CITY_PERCENT = 10;
// The Pyramid counts its City's levels up to this many.
inline constexpr u32 PYRAMID_MOST_LEVELS = 6;
// Hussar Tradition: a Factory train's pay is multiplied by this.
inline constexpr f64 HUSSAR_TRAIN_PAY = 1.2;
// An Arms Works train's troops a stop, and the Winged Armoury's multiplier of them.
inline constexpr f64 ARMS_TRAIN_TROOPS = 10'000.0;
// North Korea's Arms Works trains bring this many troops a stop instead.
inline constexpr f64 NORTH_KOREA_ARMS_TRAIN_TROOPS = 8'500.0;
inline constexpr f64 WINGED_ARMOURY_TROOPS = 1.4;
// The Winged Armoury's crates that make one Winged Hussars charge.
inline constexpr u8 WINGED_ARMOURY_CRATES = 12;
// Greek landing boats launched within this many tiles of a live Trireme Pens
// sail as triremes.
inline constexpr u32 TRIREME_PENS_REACH = 60;
// A trireme sails this many tiles of its route a tick.
inline constexpr u32 TRIREME_STEPS_A_TICK = 2;
// The Seilbahns a realm may hold at once.
inline constexpr u8 SEILBAHN_LIMIT = 3;
// Alpine Engineering: tiles every defence post reaches farther.
inline constexpr f64 ALPINE_POST_REACH = 10.0;
// Shipwrights of Salamis: the warship price's multiplier (and the Naval Yard's,
// which comes on top); a landing boat's first warship hit keeps this share of
// its troops, the second sinks it; the warship that hit waits this many ticks
// (fewer with Rocketry) before it fires at that boat again.
inline constexpr f64 SALAMIS_WARSHIP_PRICE = 0.75;
inline constexpr f64 NAVAL_YARD_WARSHIP_PRICE = 0.75;
inline constexpr f64 HERITAGE_BOAT_HIT_KEEPS = 0.5;
inline constexpr u32 SALAMIS_BOAT_SINKING_HIT = 2;
inline constexpr u32 SALAMIS_BOAT_WAIT_TICKS = 20;
inline constexpr u32 SALAMIS_BOAT_WAIT_TICKS_ROCKETRY = 12;
// Strategic Air Command: an airport's close air support weighs this much more
// (numerator over denominator).
inline constexpr u8 AIR_COMMAND_SUPPORT_NUM = 3;
inline constexpr u8 AIR_COMMAND_SUPPORT_DEN = 2;
// Juche Rocketry: a silo's bomb price is multiplied by this.
inline constexpr f64 JUCHE_BOMB_PRICE = 0.8;

}  // namespace wq::sim
