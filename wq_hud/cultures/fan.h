#pragma once
// The fanned cards of the culture choice screen, back to front: the glow behind
// the selected card, the title and subtitle, and the cards with their deal-in,
// lift, lean, light sweep, darkening, borders and badge. Runs once a frame
// after the screen has handled its input; reports whether anything moves.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

struct CultureScreenState;
using CultureChoiceState = CultureScreenState;
struct CultureScreenLayout;

struct FanFrame {
  f64 now = 0;
  f32 dt = 0;
  std::optional<usize> selected;  // with `active` the selection is shown
  bool active = false;
  std::optional<ui::Pos2> pointer;
  bool focus_ring = false;  // keyboard mode, nothing hovered, chosen or holding the focus
};

// The eased factors of a frame time (clamped to 0 ... 0.5 s).
struct FanEasing {
  f32 fast = 0;    // 0.05 s
  f32 medium = 0;  // 0.12 s
  f32 slow = 0;    // 0.45 s
  f32 sweep = 0;   // the sweep's step, 0.55 s for a whole sweep
};
FanEasing fan_easing(f32 dt);
// How far card i of n has dealt in, 0 to 1, at `since` seconds after opening.
f32 deal_in(f64 since, usize i);
// The paint order: indices by lift, lowest first, ties in index order.
std::vector<usize> fan_paint_order(const std::vector<f32>& lift);

// Eases the per-card values and the glow; true while anything still moves.
bool update_fan(CultureChoiceState& s, const CultureScreenLayout& l, const FanFrame& f);
void paint_fan(ui::Painter& painter, const CultureChoiceState& s, const CultureScreenLayout& l, const FanFrame& f,
               ui::Rect screen);

}  // namespace wq::hud
