#pragma once
// The backdrop handed to the world renderer once a drawn frame: the map kept
// in step with the world (one full upload, then the changed rectangle), the
// render scale capped on weak machines, the scene camera placed, the stage's
// instances and lines rebuilt, and the frame the renderer draws with.

#include <optional>
#include <vector>

#include "wq_render/camera.h"
#include "wq_render/instances.h"
#include "wq_view/backdrop/driver.h"

namespace wq::render {
struct Renderer;
}

namespace wq::view::backdrop {

struct BackdropFrame {
  render::Camera camera;
  f32 seconds = 0;
  u32 tick = 0;
  render::Vec3 sun_dir{-0.62f, 0.48f, -0.55f};
};

// What the stage builders are given: a model's size, the least ring width, Quality::High.
struct StageParams {
  f32 size = 1.5f;
  f32 pixel = 0;
  bool high = false;
};

// The layout's stage parameters (base distance, model and pixel factors) for a class.
StageParams stage_params(u8 layout_class, f32 units_per_pixel, bool high);

// The frame of a ready scene, or none (no scene: the menus draw their own ground).
std::optional<BackdropFrame> backdrop_render_frame(Backdrop& b, render::Renderer& renderer, bool force_upload);

// The launch shot over the backdrop: for kind 1 the incoming shot's rocket, its
// trail and the camera's shake at `seconds` into the shot; any other kind leaves
// the camera as it is and adds nothing.
render::Camera launch_shot(u32 kind, f32 seconds, f32 scale, const render::Camera& camera,
                           std::vector<render::Instance>& instances);

// The shaders' tick of a frame: the later of the clock's and the world's.
u32 backdrop_frame_tick(f32 world_time, u32 world_tick);

}  // namespace wq::view::backdrop
