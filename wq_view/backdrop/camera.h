#pragma once
// The backdrop's camera operator. `camera_director` runs with world time
// whenever the world advances: it picks what to look at (the shot's framing,
// the beat's focus, the liveliest front, or a slow drift over the scene's point
// of interest), moves the look point there with a damped spring and eases the
// framing between shots. `camera_upkeep` runs once a frame: it places the look
// point on the screen, builds the frame's camera, and refreshes what the
// overlay reads (the beat kind, the leader's share, two realm markers, the
// card anchors). `backdrop_camera` is the scene camera that keeps the view
// inside the crop.

#include <optional>

#include "wq_render/camera.h"
#include "wq_view/backdrop/driver.h"

namespace wq::view::backdrop {

void camera_director(CameraState& camera, const BackdropWorld& world, f32 t, f32 dt, bool calm);
void camera_upkeep(Backdrop& b, f32 dt);

// The situation of the moment: 0 a bomb incoming, 1 intercepted, 2 a landing,
// 3 a front advancing in view, 4 holding.
u8 beat_kind(const BackdropStage& stage, const BackdropWorld& world, f32 t);

// Where the look point should appear on the screen of a w × h viewport.
struct CameraFraming {
  f32 width = 0, height = 0, x = 0, y = 0;
};

// The scene camera: a slow sway, the shot's distance, yaw and pitch, the look
// point shifted so that it appears at the framing point, and the view kept
// inside the crop.
render::Camera backdrop_camera(const CameraState& camera, const BackdropWorld& world, f32 seconds, f32 base_distance,
                               const std::optional<CameraFraming>& framing);

// The base distance of a layout class: 72, 60, 66 for classes 0, 1, 2.
f32 layout_distance(u8 layout_class);

}  // namespace wq::view::backdrop
