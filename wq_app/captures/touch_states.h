#pragma once
// The touch interface's states that `--touch-state S,S` names for a capture
// (with `--touch`): a panel or drawer open, Select ships, the armed tool's
// lock, Quick attack, the attack tag's second-tap hint. Where the reticle goes (open, enemy, sea) is the
// capture pointer's; the other names are refused by the command line.

#include <string>
#include <vector>

#include "wq_app/captures/capture_world.h"

namespace wq::app {

// Sets the HUD (and for ships the HUD player) for the names, in a fixed
// order whatever their order in the list; a name given twice counts once.
void apply_touch_states(const std::vector<std::string>& names, CaptureWorld& world);

}  // namespace wq::app
