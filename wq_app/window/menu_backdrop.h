#pragma once
// The menu backdrop in the window's frame: the driver's update with this
// frame's layout and inputs, the overlay handed to the menu as its backdrop
// record, the scene drawn with the renderer parked in its slot, and the
// developer's stats line.

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_ui/gui/geometry.h"

namespace wq::render::gpu {
class CommandEncoder;
class Texture;
}  // namespace wq::render::gpu

namespace wq::hud {
struct MenuBackdrop;
}  // namespace wq::hud

namespace wq::view::backdrop {
struct Backdrop;
struct BackdropOverlay;
struct BackdropPacing;
}  // namespace wq::view::backdrop

namespace wq::app {

struct WindowState;

// The backdrop's machine class of a machine tier: pc 0, laptop 1, mobile 2, budget 3.
u8 backdrop_machine_class(game::GpuTier tier);
// The layout the menu leaves to the scene, in points from the screen's
// top-left corner (`origin`, in the interface's points): the viewport (at
// least 1 x 1), the free rectangle and the panels to keep clear.
void set_backdrop_layout(view::backdrop::Backdrop& b, std::array<f32, 2> viewport, ui::Pos2 origin,
                         const std::optional<ui::Rect>& free,
                         const std::optional<std::vector<ui::Rect>>& panels);
// The overlay as the menu's record; none for the menus' own ground.
std::shared_ptr<const hud::MenuBackdrop> menu_backdrop_record(const view::backdrop::BackdropOverlay& overlay);

// The picture of the scene that the renderer still holds: the last draw went
// into its reduced scene target, at this size, with this renderer.
struct HeldScene {
  bool kept = false;
  u32 width = 0, height = 0;
  const void* renderer = nullptr;
  bool shows(u32 w, u32 h, const void* r) const { return kept && width == w && height == h && renderer == r; }
};

// Whether this frame hands the scene to the renderer: the pacing redraws it
// (every frame, or once 1/fps has passed since the last draw), or nothing was
// drawn yet, or there is no held picture to show instead, or the Quit farewell
// fades the scene out.
bool menu_scene_due(const view::backdrop::Backdrop& b, bool held_picture);

// The longest wait between menu frames: the window's own interval (its frame
// cap), or the pacing's wake or repaint interval when shorter; none when the
// window does not wait between frames.
std::optional<std::chrono::nanoseconds> backdrop_frame_interval(std::optional<std::chrono::nanoseconds> own,
                                                                const view::backdrop::BackdropPacing& pacing);

// The cost sums of a menu frame on a phone or budget machine: its CPU time when
// it drew the scene, and the scene's mean GPU time read back since the last.
void menu_backdrop_costs(WindowState& w, f64 frame_cpu_ms, bool scene_drawn);

// Once a frame: with the menus up and no match, updates the backdrop and fills
// the menu's record; otherwise drops that record.
void menu_backdrop_step(WindowState& w, f32 dt);
// Draws the scene into the frame's texture when one is ready and due, else
// shows the held picture; whether the frame has the scene (the interface pass
// then keeps the picture under it), whether it is in the reduced scene target
// (the interface pass then draws it up first), and whether it was drawn anew.
struct MenuSceneDraw {
  bool drawn = false;
  bool scaled = false;
  bool fresh = false;
};
MenuSceneDraw draw_menu_backdrop(WindowState& w, render::gpu::CommandEncoder& encoder, const render::gpu::Texture& texture);

}  // namespace wq::app
