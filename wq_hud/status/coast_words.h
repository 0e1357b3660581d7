#pragma once
// Whose coast a tile lies off: for a sea message, " off " and the name of the
// realm that owns the tile, or for water the realm of the nearest owned shore.

#include <string>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// " off {}" with the realm's name, or empty: for unowned land, a tile off the
// grid, or water with no owned shore within 4000 tiles of search.
std::string coast_owner_suffix(const sim::Match& match, u32 tile);

}  // namespace wq::hud
