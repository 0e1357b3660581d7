#pragma once
// Where world points lie on the screen and what ground lies under a screen
// point, through the view's renderer (which holds the terrain's heights). The
// window, its sound stage and the staged scenes ask these instead of the view.

#include <array>
#include <optional>
#include <vector>

#include "wq_render/camera.h"
#include "wq_view/view.h"

namespace wq::app {

// A camera's view-projection and the viewport it was made for, in pixels.
struct CameraView {
  std::array<f32, 16> view_proj{};
  u32 width = 0;
  u32 height = 0;
};
CameraView camera_view(const render::Camera& camera, u32 width, u32 height);

// The pixel of a world point, or none when it lies behind the camera.
std::optional<render::ScreenPoint> world_to_screen(const CameraView& camera, render::Vec3 point);
// (x, the ground height at (x, z), z).
render::Vec3 ground_point(const view::View& view, f32 x, f32 z);
// The pixel of the ground point at (x, z), or none when it lies behind the camera.
std::optional<render::ScreenPoint> ground_to_screen(const view::View& view, const CameraView& camera, f32 x, f32 z);
std::optional<render::ScreenPoint> ground_point_to_screen(const view::View& view, const render::Camera& camera,
                                                          u32 width, u32 height, f32 x, f32 z);
// The pixel of a tile's centre on the ground.
std::optional<render::ScreenPoint> tile_to_screen(const view::View& view, const render::Camera& camera, u32 width,
                                                  u32 height, u32 tile);

// Where a unit shows on the screen: at its drawn position when the view drew it
// between tiles, at its own coordinates when it flies (satellites, fighter
// wings, trade planes, warheads, shells), else at its tile's centre; none
// behind the camera.
std::optional<render::ScreenPoint> unit_screen_point(const view::View& view, const sim::Match& match,
                                                     const render::Camera& camera, u32 width, u32 height,
                                                     const sim::Unit& unit, u32 id);
// The unit drawn under a screen point (in pixels): the nearest live unit of a
// realm (never Nobody's) whose screen point lies within `reach` pixels, the
// lower id of equals. Returns the unit id.
std::optional<u32> unit_at_screen_point(const view::View& view, const sim::Match& match,
                                        const render::Camera& camera, u32 width, u32 height, f32 px, f32 py,
                                        f32 reach);

// The ground under the pointer (given in interface points, `scale` pixels a point).
std::optional<render::GroundPoint> ground_under_pointer(const view::View& view, const render::Camera& camera, u32 width,
                                                        u32 height, f32 scale, f32 pointer_x, f32 pointer_y);

}  // namespace wq::app
