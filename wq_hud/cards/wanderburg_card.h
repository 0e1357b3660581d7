#pragma once
// The Wanderburg's card body: its state, health, gun and orders.
#include "wq_hud/action.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

void wanderburg_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 unit, HudActions& actions);

}  // namespace wq::hud
