#pragma once
// The research sheet's bodies in the HUD's sheet step: the desktop window (the
// research screen) and the touch page, which waits for the phone research screen.

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

inline constexpr u8 RESEARCH_SHEET = 2;  // the open sheet byte of the research screen

// The desktop layouts' research sheet; true when it asks to be closed.
bool research_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out);
// The touch layouts' research page: the phone research screen is not built
// yet, so it draws nothing and never asks to close.
bool research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out);

}  // namespace wq::hud
