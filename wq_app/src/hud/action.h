#pragma once
// What the HUD asks of the window: the interface never changes the match, the
// window or the camera itself; it appends `HudAction`s to the frame's list, and
// the window applies them in order after the interface pass.
//
// Kinds arrive with the screens that push them; today the front page pushes Quit.

#include <variant>
#include <vector>

namespace wq::app {

namespace hud_action {
// Ends the event loop: the window closes.
struct Quit {};
}  // namespace hud_action

using HudAction = std::variant<hud_action::Quit>;
using HudActions = std::vector<HudAction>;

}  // namespace wq::app
