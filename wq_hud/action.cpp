// The special members of the HUD's action (see action.h).
#include "wq_hud/action.h"

namespace wq::hud {

HudAction::HudAction(const HudAction&) = default;
HudAction::HudAction(HudAction&&) noexcept = default;
HudAction& HudAction::operator=(const HudAction&) = default;
HudAction& HudAction::operator=(HudAction&&) noexcept = default;
HudAction::~HudAction() = default;

}  // namespace wq::hud
