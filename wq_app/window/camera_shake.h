#pragma once
// How far the recent blasts and Wanderburg shots shake the camera: a sharp
// jolt for a shot (a quarter second), a fading sway for a blast (0.8 s), each
// weaker the farther it lies from the camera's target, the sum kept in -2..2.

#include <span>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_view/view.h"

namespace wq::app {

// The shake of the view's impulses for a camera target at a time on the view clock.
f32 camera_shake_at(std::span<const view::CameraImpulse> impulses, render::Vec3 target, f32 seconds);

}  // namespace wq::app
