#pragma once
// Small rules the navy's files share.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/prof.h"

namespace wq::sim {

// The Greek heritage, the Trireme Pens of its Ports, is in force: cultures on,
// the realm Greek, heritage not switched off and Heritage researched.
bool trireme_pens_active(const Match& match, u16 realm);
bool rocketry(const Match& match, u16 realm);
// The lowest `warship_price` over the realm's Ports that open on the sea, in
// unit order; without one, the plain price of its next warship.
f64 cheapest_warship_price(const Match& match, u16 realm);
// The share of a boat's troops that hits have cut, in per cent (none before a
// hit): a boat still afloat after a hit was hit once and kept
// HERITAGE_BOAT_HIT_KEEPS of them.
std::optional<u32> boat_cut_percent(const UnitData::Transport& boat);
// Both realms, different, allied (either order) or on one team.
bool allied_or_team(const Match& match, u16 a, u16 b);
// Both realms and an unfinished attack sets them against each other.
bool attack_joins(const Match& match, u16 a, u16 b);

// A new generation of the sea router's per-tile records, sized for the map,
// for a walk over water that keeps its distances there.
u32 fresh_search_generation(Match& match);

inline std::pair<f64, f64> tile_centre(const TileMap& map, u32 tile) {
  return {f64(map.x_of(tile)) + 0.5, f64(map.y_of(tile)) + 0.5};
}

// The naval phase's sub-stage timer around one piece of work.
template <class Work>
void timed(TickStage stage, Work&& work) {
  ProfScope scope = prof_scope(stage);
  work();
  prof_scope_end(scope);
}

}  // namespace wq::sim
