#pragma once
// The small gatherings of the HUD pass: the lists of rectangles that later
// labels keep clear of, and the short lists the pass draws from.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Context;
}

namespace wq::hud {

// The realm's live satellites in unit order.
std::vector<const sim::Unit*> realm_satellites(std::span<const sim::Unit> units, u16 realm);

}  // namespace wq::hud
