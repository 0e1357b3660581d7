#pragma once
// The HUD's entry for one frame of a loaded match: the GUI prepared for the HUD
// (zoom, touch wording, metrics), the HUD frame, then the one-shot requests of
// the `Hud` turned into actions that no panel pushes itself.

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The metrics of the frame: the touch metrics at the touch scale clamped to
// 0.5..3 while the touch layout is on in layout class 1 or 2, else the desktop's.
ui::UiMetrics hud_ui_metrics(const Hud& hud);

// The frame's actions: the HUD body's, then `FlushOrders` (a slider moved and a
// pointer button was released), `SetFullScreen` (a pending request) and `Quit`
// (the update banner's close request), in that order.
HudActions run_hud(ui::Context& ctx, Hud& hud, const HudInput& input);

// The touch layout's upkeep of the floating areas, once a frame: none reaches
// into the bottom strip of 28 points a unit of touch scale. Nothing while the
// touch layout is off.
inline constexpr f32 TOUCH_BOTTOM_STRIP = 28;
void touch_float_upkeep(ui::Context& ctx, const Hud& hud);

}  // namespace wq::hud
