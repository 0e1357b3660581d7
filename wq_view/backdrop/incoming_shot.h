#pragma once
// The menu backdrop's beat in which a shot comes in at the viewer: it shows up
// far out just right of and above the view's centre, rushes at the camera along
// a slight curve with a trail of puffs, bursts in a flash before the lens and
// shakes the camera. Pure arithmetic on the camera.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/instances.h"

namespace wq::view {

// Appends the beat's instances for the beat clock `t` (seconds since the beat
// began; none while no shot runs) at the size scale `s`, and returns the
// camera to draw with (shaken just after the burst).
render::Camera backdrop_incoming_shot(const render::Camera& camera, std::optional<f32> t, f32 s,
                                      std::vector<render::Instance>& instances);

}  // namespace wq::view
