#pragma once
// The clock panel in the top-right corner: the match clock with the pause and
// speed buttons (or the online marker), then the clock buttons, the minimap and
// the standings.

#include <optional>
#include <string>

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct ClockInputs {
  const sim::Match& match;
  bool mouse = true;  // the mouse layout: touch layout off and not the phone layout
  Hud& hud;
  HudActions& actions;
  bool offline = true;  // no online status
  std::optional<ui::Rect>* clock_rect_out = nullptr;
  const HudInput& input;
  f32 width = 212;
};

// The clock's speeds, in the order of their buttons.
inline constexpr std::array<f32, 3> CLOCK_SPEEDS = {1.0f, 2.0f, 4.0f};
inline constexpr std::string_view PAUSE_LABEL = "II";
inline constexpr std::string_view PAUSE_HOVER = "Pause (Space)";
inline constexpr std::string_view SPEED_HOVER = "Speed (+ / -)";

// "mm:ss" of the match's ticks (a tenth of a second each).
std::string clock_text(u32 tick);
// The online marker: "online · {} ms" with the first measured peer's time,
// else the session's own, else "online".
std::string online_text(const OnlineStatus& status);
// A speed button's label ("1", "2", "4").
std::string speed_label(f32 speed);

void clock_panel_body(const ClockInputs& in, ui::Ui& ui);
void clock_row(const ClockInputs& in, ui::Ui& ui);

}  // namespace wq::hud
