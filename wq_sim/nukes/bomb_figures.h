#pragma once
// The figures of the hydrogen bomb and the MIRV that Thermonuclear and the MIRV
// project open: read by the rules that apply them and by the texts that tell
// them.

#include "wq_base/types.h"

namespace wq::sim {

// The hydrogen bomb clears its inner ring and, with falloff, its outer one; it
// costs this much gold (outside a Doomsday match) and this many warheads.
inline constexpr i32 HYDROGEN_INNER = 80;
inline constexpr i32 HYDROGEN_OUTER = 100;
inline constexpr f64 HYDROGEN_PRICE = 3'000'000.0;
inline constexpr u32 HYDROGEN_WARHEADS = 3;
// A silo level stores this many warheads with the Deep Magazine.
inline constexpr u32 DEEP_MAGAZINE_WARHEADS = 8;
// The MIRV splits this far short of its aim into this many warheads over land
// within this many tiles (in each direction) of the aim; it costs this much
// gold and this many warheads, and this share more for every MIRV launched.
inline constexpr f64 MIRV_SPLIT_TILES = 300.0;
inline constexpr usize MIRV_WARHEAD_COUNT = 150;
inline constexpr i64 MIRV_SPREAD = 300;
inline constexpr f64 MIRV_PRICE = 10'800'000.0;
inline constexpr u32 MIRV_WARHEADS = 8;
inline constexpr f64 MIRV_PRICE_RISE = 0.6;
// A Shelter shelters its realm's tiles within this many tiles of it.
inline constexpr u64 SHELTER_REACH = 20;
// A Shelter's city, a Hardened Silo or a Hardened Hangars airport cracked by a
// bomb mends this many ticks after the hit.
inline constexpr u64 CRACK_MEND_TICKS = 1800;

}  // namespace wq::sim
