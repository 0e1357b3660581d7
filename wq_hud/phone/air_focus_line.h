#pragma once
// The phone layout's reminder of a running air focus: one line under the strip
// that names the target and what the focus has to work with, and that a tap
// turns off.

#include <optional>
#include <utility>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/air_focus_record.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

// The phone HUD's strip position: its left edge (the line's x), its right edge,
// the anchor's y (the line sits 6 x scale below it) and the scale.
struct AirFocusStrip {
  f32 left = 0, right = 0, anchor_y = 0, scale = 1;
};
// The line while the local realm's focus runs and no phone sheet or side
// panel is open: "Air focus: {target} · …" in the line's colour, at most as
// wide as the strip; a tap releases the focus.
void phone_air_focus_order(ui::Context& ctx, Hud& hud, const sim::Match& match, u16 local, const AirFocusStrip& strip,
                           HudActions& actions);

}  // namespace wq::hud
