#pragma once
// A gauge bar that shows a share as a fill and a percentage and lets a held
// pointer or finger set the share by where it is across the bar: the phone
// HUD's TROOPS slider.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The finger that is down in the touch layout: whether one is held and where.
struct TouchHold {
  bool held = false;
  ui::Pos2 at;
};

// "{}%" of the share, whole.
std::string percent_text(f32 share);

// The share a touch at `x` sets on a bar from `left` to `right`: its place
// across, at least `minimum` (at most 1), at most 1.
f32 share_at(f32 x, f32 left, f32 right, f32 minimum);

// Draws the bar (`label` on it, the percentage, `marker` for the gold marker)
// with its hover text; with `pointer_check` the UI's pointer must be held on the
// bar too. True when a touch on the bar moved the share by more than 0.004; the
// share is then the new one.
bool percent_drag_bar(ui::Ui& ui, const TouchHold& touch, bool pointer_check, f32& share, f32 minimum,
                      ui::Color32 fill, std::string_view label, std::string_view hover, f32 width, f32 height,
                      bool marker);

}  // namespace wq::hud
