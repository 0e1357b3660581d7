#pragma once
// The realm's warships marked on the navy map: a white triangle with a rim in
// the realm's colour over each ship's place, larger for a picked ship.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud {

// `map` is the map picture's rectangle; the markers stay 6 inside it.
void fleet_markers(const ui::Painter& painter, const sim::Match& match, std::optional<u16> realm, ui::Rect map,
                   bool selecting, u32 selected, std::span<const u32> picked);

}  // namespace wq::hud
