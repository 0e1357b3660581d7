#pragma once
// The main menu on touch screens: the page frame that the Settings,
// Singleplayer and Multiplayer pages share (a heading band, the body, a footer
// band with Back), and the home page placed by the touch menu layout.

#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_hud/menus/multiplayer.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view PHONE_SETTINGS_HEADING = "Settings";
inline constexpr std::string_view PHONE_SINGLE_HEADING = "Singleplayer";
inline constexpr std::string_view PHONE_MULTIPLAYER_HEADING = "Multiplayer";

// The frame's rectangles for the UI rectangle at the scale p: the heading band
// (44 p high, 32 p with `low`), the body, the footer band across the full
// width and the area of the footer's controls.
struct PhoneFrame {
  ui::Rect column;
  ui::Rect heading;
  ui::Rect body;
  ui::Rect footer;
  ui::Rect controls;
};
PhoneFrame phone_frame(ui::Rect screen, f32 p, bool low);
// The Singleplayer page's heading band is 32 p high on a UI lower than 400 p.
bool phone_single_low(f32 ui_height, f32 p);

void phone_settings_page(ui::Ui& ui, Hud& hud, f32 p);
void phone_single_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions);
void phone_multiplayer_page(ui::Ui& ui, Hud& hud, f32 p, MultiplayerFlags& flags);
void phone_home_page(ui::Ui& ui, Hud& hud, f32 p);

}  // namespace wq::hud
