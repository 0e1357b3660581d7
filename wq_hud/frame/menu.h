#pragma once
// The front end's menu frame while no match is shown: a stand-in front page (the
// title, a line saying what comes next, Start match and Quit) and the key sheet.

#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

inline constexpr std::string_view FRONT_PAGE_TITLE = "Velmora";
inline constexpr std::string_view FRONT_PAGE_LINE = "A quick match against the bots";
inline constexpr std::string_view FRONT_PAGE_START = "Start match";
inline constexpr std::string_view FRONT_PAGE_QUIT = "Quit";

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions);

}  // namespace wq::hud
