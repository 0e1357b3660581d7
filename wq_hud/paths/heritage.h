#pragma once
// The culture's line of the path choice: what the realm's culture adds to the
// kind being chosen, shown under the overlay's title.

#include <optional>

#include "wq_base/types.h"
#include "wq_hud/paths/header.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::paths {

// The realm's culture line for the building kind; none where its culture adds nothing.
std::optional<CultureLine> pick_culture_line(const sim::Match& match, u16 realm, u8 kind);
// The line shown when the culture adds nothing; none for now.
std::optional<CultureLine> pick_culture_line_fallback(const sim::Match& match, u16 realm, u8 kind, bool phone);

}  // namespace wq::hud::paths
