#include "wq_hud/cards/wanderburg_card.h"

namespace wq::hud {

// The body comes with the Wanderburg's card.
void wanderburg_card(ui::Ui& /*ui*/, Hud& /*hud*/, const HudInput& /*in*/, u32 /*unit*/, HudActions& /*actions*/) {}

}  // namespace wq::hud
