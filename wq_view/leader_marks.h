#pragma once
// The marks of the match's Supreme Leaders in the world, from their realms'
// leader entries and timers: the protection round a Leader out of his Bunker,
// and, while his realm mourns him, the place where his Sister takes over.

#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/draw/marks.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

// For every leader entry of a seated realm still alive, in list order:
// - while the entry's protection runs and the Leader stands out of his Bunker:
//   a faint disc under him in the realm's colour and a ring round it pulsing
//   at the clock `now`;
// - while the realm mourns: at the realm's best City (else its Bunker), where
//   the Sister will rise, a dark disc and a ring in the realm's colour that
//   closes from 6 tiles to 2 as the mourning runs out.
// Ring widths follow the stroke; heights the ground (never below 0).
void draw_leader_marks(const sim::Match& match, f32 now, f32 stroke, const GroundHeight& ground,
                       std::vector<render::Instance>& instances);

}  // namespace wq::view
