#pragma once
// Figures of a level that the cards, the research texts and the path texts all
// show: the planes of an airport, the plating of a Wanderburg, the warheads of
// a silo and a SAM launcher's chances against a fighter. The blast's share of
// a Wanderburg's plating is the simulation's own (`sim::blast_falloff`).

#include "wq_base/types.h"

namespace wq::hud {

// 15 per level, at least one level's and at most ten levels'.
u32 airport_fighters(u32 level);
// 40,000, and 15,000 more for each refit level above 1, at most two.
f64 wanderburg_plating(u32 level);
// 4 per level, level 0 counting as 1.
u32 silo_warhead_capacity(u32 level);
// A plain SAM launcher's chance to hit a fighter: 0.35 and 0.1 a level above 1, at most 0.85.
f64 sam_hit_chance(u32 level);
// With the Flak Nest path: 0.55 and 0.1 a level above 1, at most 0.95.
f64 flak_hit_chance(u32 level);

}  // namespace wq::hud
