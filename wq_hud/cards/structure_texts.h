#pragma once
// The one-paragraph description of each structure kind that the build choices
// show beside their price, with the figures a realm sees for its own.

#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The fixed description of a buildable structure kind; empty for any other kind.
std::string_view building_description(sim::UnitKind kind);

// The description as the realm sees it: a City's population figure and a
// Defense Post's reach are the realm's own; every other kind reads as
// `building_description`.
std::string structure_blurb(sim::UnitKind kind, const sim::Match& match, u16 realm);

}  // namespace wq::hud
