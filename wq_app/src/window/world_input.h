#pragma once
// The world's share of the window's input: what a key, a click, a drag or the
// wheel does to a match. Each acts only while a match runs in the window; the
// window's event handling calls them at their places. Drags pan the camera and
// the wheel zooms; the orders of keys and clicks come with the player's input.

#include "wq_app/window/app.h"
#include "wq_app/window/map_orders.h"

namespace wq::app {

// A game key that the interface did not take; whether the loop must end.
bool handle_game_key(WindowState& w, u32 scancode);
// The end of an anchored left drag (a warship move, a drag aim, a box selection).
void anchored_drag_end(WindowState& w, ui::Pos2 from, ui::Pos2 to);
// The right click on the world.
void right_click(WindowState& w, ui::Pos2 at);
// The camera follows the pointer from one point to another (a pan): the ground
// under the first point comes under the second.
void pan_camera(WindowState& w, ui::Pos2 from, ui::Pos2 to);
// The wheel's zoom by a number of lines: the zoom target becomes 0.85^lines
// times the current target (or distance), within 8..3000.
void wheel_zoom(WindowState& w, f32 lines);
// The camera on the local realm: with `face_north` only turned to face north;
// else onto the realm's name label, or its start tile, flying to distance 300;
// without either (or a local realm) fitted to the whole map.
void centre_on_realm(WindowState& w, bool face_north);
// Whether a left drag aims instead of panning: the local realm can act, or its
// warship is selected.
bool left_drag_is_anchored(const WindowState& w);

}  // namespace wq::app
