#pragma once
// The heritage states of `--picks-demo`: the Research screen at the seat's
// Heritage project ("research-heritage-…", "research-noculture",
// "heritage-locked"), and the building the seat's culture's heritage path goes
// on, built near the focus and selected so that its card shows ("silo-nk",
// "city-egypt", "post-swiss", "port-greece", "airport-usa", "factory-poland",
// "special-locked", "special-limit" with a second city the Pyramid is refused,
// and "special-loot": a rival's Pyramid city taken at the border). The
// building follows the seat's own culture, whatever the name says.

#include <optional>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_heritage(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

}  // namespace wq::app
