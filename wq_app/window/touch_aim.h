#pragma once
// The touch aim: a point held on the ground that a later button acts on as a
// click, with a share of the troops chosen by the button.

#include <optional>

#include "wq_app/window/app.h"

namespace wq::app {

// Where the held touch aim lies on the screen (interface points); none without
// a match or a held aim, or when the point lies behind the camera.
std::optional<ui::Pos2> aim_point_on_screen(const WindowState& w);
// Whether the match still takes the starts: it waits at its start gate or is
// in its start phase. A touch aim held then marks where the start goes.
bool start_open(const sim::Match& match);
// Holds the touch aim at the ground under the screen point (interface points);
// nothing without a match or off the ground. While a tap's mark stands, the
// point is also kept as the aim's press point.
void touch_aim_start(WindowState& w, ui::Pos2 at);
// Whether the session's selection is a live unit or structure of the seated
// local realm (false without a match).
bool own_unit_selected(const WindowState& w);
// A click at the held aim's point on the screen: Alt (1 %) for button 0, the
// share as it stands for button 1, Ctrl (all troops) for any other. Nothing
// without a match, a held aim, or when the point lies off the screen.
void touch_send_at_aim(WindowState& w, u8 button);
// The touch aim let go, with its press point and the pointer the touch
// layout's HUD reads.
void release_touch_aim(WindowState& w);

}  // namespace wq::app
