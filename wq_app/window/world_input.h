#pragma once
// The world's share of the window's input: what a key, a click, a drag or the
// wheel does to a match. Each acts only while a match runs in the window; the
// window's event handling calls them at their places. Drags pan the camera and
// the wheel zooms; the orders of keys and clicks come with the player's input.

#include "wq_app/window/app.h"
#include "wq_app/window/map_orders.h"

namespace wq::app {

inline constexpr std::string_view NO_WARSHIP_IN_BOX = "No warship of yours in that box";

// A game key that the interface did not take; whether the loop must end.
bool handle_game_key(WindowState& w, u32 scancode);
// The end of an anchored left drag: with one of the realm's warships selected
// (and no Shift) the fleet sails to the tile under the release point; else the
// box selects the realm's warships in it, or the hint says there were none.
void anchored_drag_end(WindowState& w, ui::Pos2 from, ui::Pos2 to);
// The right click on the world (`world_click`).
void right_click(WindowState& w, ui::Pos2 at);
// The camera follows the pointer from one point to another (a pan): the ground
// under the first point comes under the second.
void pan_camera(WindowState& w, ui::Pos2 from, ui::Pos2 to);
// The wheel's zoom by a number of lines: the zoom target becomes 0.85^lines
// times the current target (or distance), within 8..3000.
void wheel_zoom(WindowState& w, f32 lines);
// The camera on the local realm: with `face_north` only turned to face north;
// else the frame's focus request on the realm's name label, or its start
// tile (the camera flies there, to distance 300); without either (or a local
// realm) fitted to the whole map.
void centre_on_realm(WindowState& w, bool face_north);
// The HUD's selected unit is one of the local realm's live warships.
bool selected_own_warship(const WindowState& w);
// Whether a left drag aims instead of panning (besides Shift): one of the
// realm's warships is selected.
bool left_drag_is_anchored(const WindowState& w);
// The local realm still plays the match: the match has no winner yet, and the
// local realm is one of its realms, seated and not withdrawn.
bool local_realm_check(const sim::Match& match, std::optional<u16> local_realm);

}  // namespace wq::app
