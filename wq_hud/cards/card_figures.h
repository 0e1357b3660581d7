#pragma once
// Figures of a level that the cards, the research texts and the path texts all
// show: the planes of an airport, the plating of a Wanderburg, the warheads of
// a silo and a SAM launcher's chances against a fighter; and a research plan
// reordered for a culture's heritage. The blast's share of a Wanderburg's
// plating is the simulation's own (`sim::blast_falloff`).

#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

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

// The list without any Heritage entry, the rest in its order.
std::vector<sim::TechId> without_heritage(const std::vector<sim::TechId>& plan);
// A research plan rearranged so that the culture's heritage building comes
// early: the project that opens the paths of the heritage building's kind moves
// to third place unless it already stands among the first four, and Heritage
// follows it (never before third place). Without a culture the plan is kept.
// The AI realms' plans go through the same rearrangement (`sim::adapt_plan`),
// which this is.
std::vector<sim::TechId> heritage_research_order(const std::vector<sim::TechId>& plan, sim::Culture culture);

}  // namespace wq::hud
