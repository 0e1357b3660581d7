#pragma once
// The touch layout's ATTACK chip: it shows the attack share and is the attack
// button. A tap opens the attack row while a counter card waits for its second
// tap, else opens or closes the share panel (presets, a slider and steps of
// ten); a hold opens the attack row at the reticle or says "Tap a target
// first". A new share becomes a `SetAttackRatio` order.

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::hud {

// The chip's rectangle at its anchor (its bottom-left 8 points above it).
ui::Rect share_chip_rect(ui::Context& ctx, ui::Pos2 anchor, f32 s);
// A share from the panel: rounded to a hundredth and clamped to 0.01..1; none
// when it is within 0.004 of the share already set.
std::optional<f32> share_change(f32 share, f32 picked);

// Draws the chip at the HUD's chip anchor (nothing without one), and its panel
// while open; `now` is the UI clock.
void draw_share_chip(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions, f64 now);

}  // namespace wq::hud
