#pragma once
// The floating caption of interceptions that the HUD frame draws over the
// world and the menu draws over its backdrop, and its fade.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_hud/status/status_lines.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {
class Context;
class Painter;
}

namespace wq::hud {

// The strength of an interception caption of that age: full to 1.2 s, gone at 1.6 s.
f32 caption_fade(f32 age);
// "INTERCEPTED" (or "INTERCEPTED ×{}" for several) rising above the point and
// fading out; the outline green (tone 0), red (1) or pale.
void fading_caption(ui::Painter& painter, f32 x, f32 y, u64 count, f32 age, u8 tone);

}  // namespace wq::hud
