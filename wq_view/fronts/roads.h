#pragma once
// The roads of the fronts: from a front to the realm's nearest city over its own
// land, straightened, with their cumulative lengths.

#include <optional>
#include <vector>

#include "wq_view/fronts/layer.h"

namespace wq::view {

// The first tile of the realm's own land on the borders of the squares of
// half-width 0..n round (floor(x), floor(z)).
std::optional<u32> find_own_tile_near(const sim::Match& m, u16 realm, Vec2 p, i32 n);
// The tiles a road may end at: the realm's live cities on its land, else its
// start tile when that is its land; sorted.
std::vector<u32> road_targets(const sim::Match& m, u16 realm);
// The road (tile centres) from `start` to the nearest target through the realm's
// land, by A* on the tile grid (at most 12000 expansions); none without one.
std::optional<std::vector<Vec2>> find_city_road(const sim::Match& m, u16 realm, u32 start);
// The road with fewer points, its straight lines staying on the realm's land.
std::vector<Vec2> straighten_road(const sim::Match& m, u16 realm, const std::vector<Vec2>& road);
// Cumulative lengths, the first 0.
std::vector<f32> road_lengths(const std::vector<Vec2>& road);

}  // namespace wq::view
