#pragma once
// The air focus states of `--picks-demo` (every name begins with "air-"): the
// seat's Airport built within reach of its nearest rival, the match quieted,
// the fighters pointed at the rival and checked, then one view of it (the
// chip, the card row, the Realms sheet's tags, a Sweep, a contested Airport, a
// focused raid, the warned target, a City beside the focus). A staging that
// cannot reach its situation ends the run through a fixture check.

#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_airfocus(std::string_view state, f32 px, f32 pz, Rig &rig,
                             u16 me);

// The realms seated and alive, in record order.
std::vector<u16> seated_realms(const sim::Match &match);
// The slots of the realm's live Airports, in unit order.
std::vector<u32> own_airports(const sim::Match &match, u16 realm);

} // namespace wq::app
