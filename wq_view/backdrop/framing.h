#pragma once
// Where on the screen the backdrop's look point is drawn so that the current
// shot's subjects fall in the part of the screen the menus leave free, clear
// of the menu panels.

#include <array>
#include <optional>
#include <vector>

#include "wq_render/camera.h"
#include "wq_view/backdrop/driver.h"

namespace wq::view::backdrop {

// The framing point of the frame, or none (no scene, no camera yet, no free rectangle).
std::optional<std::array<f32, 2>> shot_framing_point(const Backdrop& b);
// The shot's focus points (at most 8, within 16 tiles of the first).
std::vector<Point> shot_focus_points(const Shot& shot, const BackdropWorld& world, f32 clock);
// The focus points on the screen, those that project, in order.
std::vector<std::array<f32, 2>> project_focus_points(const std::vector<Point>& points, const render::Camera& camera,
                                                     u32 width, u32 height, const render::Heightfield& terrain);
// The screen point for the look point at which the shot box lies in the free
// rectangle clear of the panels (grown by 16): the start point when it fits,
// else the centre, else the nearest grid point that fits, else the least costly.
std::array<f32, 2> place_shot_box(const ScreenRect& free, const std::vector<ScreenRect>& panels, const ScreenRect& box,
                                  std::array<f32, 2> start);

}  // namespace wq::view::backdrop
