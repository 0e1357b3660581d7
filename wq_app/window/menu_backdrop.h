#pragma once
// The menu backdrop in the window's frame: the driver's update with this
// frame's layout and inputs, the overlay handed to the menu as its backdrop
// record, the scene drawn with the renderer parked in its slot, and the
// developer's stats line.

#include "wq_base/types.h"

namespace wq::render::gpu {
class CommandEncoder;
class Texture;
}  // namespace wq::render::gpu

namespace wq::app {

struct WindowState;

// Once a frame without a match: updates the backdrop and fills the menu's record.
void menu_backdrop_step(WindowState& w, f32 dt);
// Draws the scene into the frame's texture when one is ready; whether it drew
// (the interface pass then keeps the picture under it) and whether it went into
// the reduced scene target (the interface pass then draws it up first).
struct MenuSceneDraw {
  bool drawn = false;
  bool scaled = false;
};
MenuSceneDraw draw_menu_backdrop(WindowState& w, render::gpu::CommandEncoder& encoder, const render::gpu::Texture& texture);

}  // namespace wq::app
