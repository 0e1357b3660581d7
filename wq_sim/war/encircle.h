#pragma once
// Encirclement: land that a realm can no longer reach is lost. The tick's
// "encirclement" stage looks at each realm's border piece by piece: a detached
// pocket that enemy land closes in on all sides passes to the encircler, a realm
// whose main land is walled in by one single enemy is conquered by it, and a
// Supply Hub is dissolved once the realm's main land has grown up to it. Realms
// go in ascending order and the stage draws nothing, so a change made for one
// realm is seen by the realms after it in the same tick.
//
// A realm of 100 tiles or more is looked at only in ticks where
// (realm + tick) mod 20 = 0; a smaller one every tick. The chains a look
// traces are kept beside the realm's border (border.h) and serve the next
// looks while the border does not move; a realm with no other realm beside its
// border and no Supply Hub on its land is not traced at all, as no step can
// act for it.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct Airhead;  // game/air_record.h

// The stage body.
void run_encirclement_stage(Match& match);

// Decides and carries out the loss of one border chain (a piece of the realm's
// outline, from `border_chains` in the match's scratch) of the realm.
void encircle_piece(Match& match, usize piece, u16 realm, bool main_piece);

// The first Supply Hub record with that owner and tile; none for a hub that
// its link to the main land has already dissolved.
const Airhead* supply_hub_at(const Match& match, u16 owner, u32 tile);

}  // namespace wq::sim
