#pragma once
// Cargo planes: Airports launch planes towards the airports of realms they may
// trade with; a plane flies straight, 2 tiles a tick, and pays both realms on
// landing; hostile SAM Launchers in reach shoot at it, and rest 30 ticks after
// every shot.

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// What a landed plane pays each realm, before the realm's own share: by the
// route's length, half as much again with Aviation.
f64 cargo_plane_income(f64 route_len, bool aviation);

// The tick's cargo planes: launches, then the flights with their landings and
// the SAMs' shots.
void trade_plane_phase(Match& match);

}  // namespace wq::sim
