#pragma once
// The chip beside the pointer that tells what a click would do there.

#include <array>
#include <string_view>

#include "wq_base/types.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

// Draws the chip at the GUI's pointer (nothing without one). In the touch
// layout it draws nothing: the touch wording of the text becomes the HUD's
// cursor chip text (no detail, the chip's colour, kind 2) for the touch bar.
// In the build aim (aim mode 1) the HUD's undiscounted price follows the
// words, dim and struck through.
void cursor_chip(ui::Context& ctx, Hud& hud, std::string_view text, std::array<u8, 4> colour);

}  // namespace wq::hud
