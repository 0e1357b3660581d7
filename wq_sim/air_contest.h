#pragma once
// Airports under enemy planes: an airport is contested while a hostile Fighter
// Wing flies within 35 tiles of it. A contested airport sends no cargo planes
// and no bombers.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The tile holds a live Airport in service with an air-hostile Fighter Wing of
// at least one plane within 35 tiles of its centre. Never while the match's
// contested airports are switched off.
bool is_contested(const Match& match, u32 tile);

// A wing that can contest an airport: live, with at least one plane.
struct ContestWing {
  f64 x = 0.0;
  f64 y = 0.0;
  u16 owner = 0;
};
// The unit as a wing that can contest an airport, when it is one.
std::optional<ContestWing> contest_wing(const Unit& u);
// The wings that can contest an airport now, in unit order.
std::vector<ContestWing> contest_wings(const Match& match);
// `is_contested` asked of wings gathered by `contest_wings`, for a caller that
// asks of many airports while no wing moves, lands, falls or changes sides and
// no hostility between realms changes.
bool is_contested(const Match& match, u32 tile, std::span<const ContestWing> wings);

}  // namespace wq::sim
