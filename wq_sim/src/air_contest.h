#pragma once
// Airports under enemy planes: an airport is contested while a hostile Fighter
// Wing flies within 35 tiles of it. A contested airport sends no cargo planes
// and no bombers.

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The tile holds a live Airport in service with an air-hostile Fighter Wing of
// at least one plane within 35 tiles of its centre. Never while the match's
// contested airports are switched off.
bool is_contested(const Match& match, u32 tile);

}  // namespace wq::sim
