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

// The chip drawn in its own area (red rim and crosshair while the counter
// card waits for its second tap), and whether it was tapped or held this frame.
struct ShareChipPress {
  bool tapped = false;
  bool held = false;
};
ShareChipPress share_chip_button(ui::Context& ctx, Hud& hud, ui::Rect chip, bool counter_ready, f32 s);

// A press at `at` closes the open share panel: it is outside the panel and the
// chip and, while the attack row is open, outside the row's share cell (edges
// count as inside).
bool share_panel_closes(ui::Pos2 at, ui::Rect panel, ui::Rect chip, const TargetState& state);

// Draws the chip at the HUD's chip anchor (nothing without one), and its panel
// while open; `now` is the UI clock.
void draw_share_chip(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions, f64 now);

}  // namespace wq::hud
