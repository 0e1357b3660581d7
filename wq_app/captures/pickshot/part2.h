#pragma once
// The building paths' tiers and effects of `--picks-demo`, written straight
// into the match rather than played out: every level of a City, Port, Airport
// or Missile Silo with each of its paths ("city-tiers", "port-tiers",
// "airport-tiers", "silo-tiers"), all eighteen paths from afar ("far"), fresh
// and raised buildings side by side ("spark", "spark-part2"), cracked
// hardened buildings ("cracked"), the Shelter's band and the Harbour Battery's
// ring ("shelter-band", "harbour-ring"), a Battery's shot ("battery-fire"),
// the three effect chips at once ("chips-part2"), and a drop of the Airlift
// on the apron, in flight with a SAM's cut, and about to land
// ("airlift-apron", "airlift-flight", "airlift-landing").

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states. Every call first arms the seat and its nearest rival (the seat
// when it has none); another name, or a state without room for its sites,
// answers kind 2 with only that arming done.
PickshotFrame part2_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The realm given Enrichment, Rocketry, Aviation, Thermonuclear, Jet Age,
// Fortification and Engineering (its other projects kept) and at least
// 100,000,000 gold.
void arm_realm(sim::Match& match, u16 realm);
// The free land tile (no unit on it) nearest the slot's point, given to the
// realm: slot k lies ((k mod 6) - 2.5) × 7.5 across and ((k div 6) - 1.5) ×
// 7.5 down from the point; the lower tile of equals; none without free land.
std::optional<u32> claim_site(sim::Match& match, u16 realm, f32 px, f32 py, u32 slot);
// A finished structure of the kind and level on the tile, the tile given to
// the owner; with a path (not `sim::NO_BYTE`) in force at once, cracked with
// 3600 ticks to mend when asked. The structure's slot.
u32 place_structure(sim::Match& match, u16 owner, sim::UnitKind kind, u32 level, u32 tile, u8 pick, bool cracked);
// The mean of the tiles' centres, lowered by 0.15 r, r the farthest centre
// from it; the distance 2.25 r + 35, at least the minimum.
SceneFocus frame_part2_tiles(const sim::Match& match, std::span<const u32> tiles, f32 minimum);
// The camera distance of the states (closer on a phone but for "far" and
// "harbour-ring"); none for any other name.
std::optional<f32> part2_distance(std::string_view state, f32 distance, bool phone);

}  // namespace wq::app
