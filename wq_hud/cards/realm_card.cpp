#include "wq_hud/cards/realm_card.h"

namespace wq::hud {

// The body comes with the realm card.
void realm_card_window(ui::Context& /*ctx*/, Hud& /*hud*/, const HudInput& /*in*/, HudActions& /*actions*/) {}

}  // namespace wq::hud
