#pragma once
// The tour's leading side and the jersey it wears: the side with the most stage
// wins, a tie going to the side that won the latest of the tied stages.

#include <optional>

#include "wq_base/color.h"
#include "wq_base/types.h"
#include "wq_sim/sides.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// The side that leads the tour; none before any stage has a winner.
std::optional<sim::Side> side_result(const sim::Match& match);
// A shirt of height `size` centred at (x, y): two sleeves and the body, filled and
// outlined (no outline when its colour is all zero), the number on it when shown.
void jersey_badge(ui::Painter& painter, f32 x, f32 y, f32 size, Color32 fill, Color32 outline, bool show_number,
                  u32 number);

}  // namespace wq::hud
