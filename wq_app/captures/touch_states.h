#pragma once
// The touch interface's states that `--touch-state S,S` names for a capture
// (with `--touch`): a panel, drawer or sheet open, Select ships, a warship in
// hand with its card folded or put away, the culture card held up, the armed
// tool's lock, Quick attack, the attack tag's second-tap hint, what the
// reticle points at with the attack row open, a send just gone or just
// refused, and a finger on the ring's first open wedge. Where the reticle goes
// (open, enemy, sea) is the capture pointer's; it is handed in here.

#include <optional>
#include <string>
#include <vector>

#include "wq_app/captures/capture_world.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/input.h"

namespace wq::app {

// Sets the HUD (and for ships, held, hidden and card the HUD player, the
// selection or the match) for the names, in a fixed order whatever their order
// in the list; a name given twice counts once, an unknown one does nothing. The
// reticle (a point of the `width` by `height` interface screen) is judged for
// the HUD player at the ground under it and printed; a finger on the ring goes
// into `input` as a move and a press.
void apply_touch_states(const std::vector<std::string>& names, CaptureWorld& world, const render::Camera& camera,
                        ui::RawInput& input, u32 width, u32 height, std::optional<ui::Pos2> reticle);

}  // namespace wq::app
