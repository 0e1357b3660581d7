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
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_heritage(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The owner's land grown from its start twice, the capturer's grown toward it
// until they touch (at most 8 times); the owner's building of the kind built
// on the first tile of its border with the capturer (fixture check `no_site`)
// with the pick fitted, and the capturer's attack given up to 1500 ticks to
// take it (fixture check `not_taken`). The building's tile, none after a
// failed check.
std::optional<u32> capture_at_border(Rig& rig, u16 capturer, u16 owner, sim::UnitKind kind, sim::PickKind pick,
                                     std::string_view no_site, std::string_view not_taken);

}  // namespace wq::app
