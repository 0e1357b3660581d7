#pragma once
// The front end's frame while no match is loaded: the UI metrics of the frame,
// then the main menu over the backdrop (or over the menu's navy without one)
// inside one full-screen panel.

#include "wq_hud/action.h"
#include "wq_hud/front/home/veil.h"
#include "wq_hud/hud.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The menu's fill without a backdrop behind it.
inline constexpr ui::Color32 MENU_NAVY = ui::Color32::from_rgb(10, 13, 22);

// The frame's metrics: the touch preset (its scale held to 0.5..3) while the
// touch layout is on and the screen is of a touch class that draws the phone
// forms (1 or 2), else the desktop preset.
ui::UiMetrics menu_ui_metrics(std::optional<f32> touch_scale, u8 layout_class);

// Where the veil is heaviest: no anchor for the wide desktop menu, the point at
// the centre, 0.47 of the height down, for the narrow one, and the touch
// home page's cards and title halo for the touch forms.
VeilAnchor menu_veil_anchor(ui::Rect screen, const Hud& hud);


}  // namespace wq::hud
