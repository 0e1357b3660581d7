#pragma once
// The research sheet's touch page in the HUD's sheet step, which waits for the
// phone research screen (the desktop's screen has an area of its own).

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

inline constexpr u8 RESEARCH_SHEET = 2;  // the open sheet byte of the research screen

// The touch layouts' research page: the phone research screen is not built
// yet, so it draws nothing and never asks to close.
bool research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out);

}  // namespace wq::hud
