#pragma once
// The message bar's per-frame entry: places the bar, builds the research chip,
// ages the queue, draws the lines and the chip in the area "msgbar", records
// their rectangles and turns clicks into camera moves and the research sheet.

#include "wq_hud/action.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// Below this window height the bar shows one line, else two.
inline constexpr f32 TWO_LINE_HEIGHT = 800;

void msgbar_frame(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
