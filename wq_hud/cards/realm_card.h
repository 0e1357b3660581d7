#pragma once
// The local realm's card in the HUD's bottom layer.
#include "wq_hud/action.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

void realm_card_window(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions);

}  // namespace wq::hud
