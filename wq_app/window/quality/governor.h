#pragma once
// The graphics quality governor. On a mobile or budget machine the window holds a
// heat governor that walks its ladder of render scales and frame caps both ways
// (its steps are the run's; the settings keep the player's choice). Otherwise,
// the governor of a desktop machine: when the frame rate stays
// below 40 frames a second for more than 3 s of a match (after its first 120
// frames), one graphics option is lowered, in a fixed order, and as the last
// resort the frame rate is capped at 30. It never raises anything, and what it
// lowers lasts for the run only: the settings file keeps the player's choice.
// A run whose command line fixes the quality (`--quality high` or `low`) keeps
// its graphics as they are.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "wq_app/window/quality/thermal_governor.h"
#include "wq_app/window/start.h"

namespace wq::app {

struct WindowState;

// The least time between frames of a frame cap; none for 0 (uncapped).
std::optional<std::chrono::nanoseconds> frame_interval_for_cap(u32 cap);

// The settings panel's note of the heat governor's step in force: "{}: the map
// is drawn at {:.0}% and the frame cap is {}. This goes back by itself once the
// phone has been calm and cool for a while.", "Cooling down" after a step taken
// for heat, else "Keeping up".
std::string governor_notice(const LadderStep& step, bool hot);

// One lowering: the graphics with one option lowered, and the option's name
// ("map resolution", "anti-aliasing", "trails and smoke", "shadows",
// "front-line crowds", "detailed models").
struct Lowering {
  game::GraphicsChoices graphics;
  std::string_view option;
};
// The first option that can still be lowered: a render scale strictly between
// 0.401 and 1.0 loses 0.15 (to no less than 0.4), then the switches in order;
// none when everything is already off.
std::optional<Lowering> next_lowering(const game::GraphicsChoices& g);

// The desktop governor's own state: the start of the current run of slow samples.
struct DesktopGovernor {
  std::optional<std::chrono::steady_clock::time_point> slow_since;
};

// Runs after presentation whenever the window closes a frame-rate window (every
// 0.5 s or more): with the frame rate just measured, at `now`.
void govern_quality(WindowState& w, std::chrono::steady_clock::time_point now);

}  // namespace wq::app
