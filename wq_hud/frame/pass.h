#pragma once
// The HUD's interface pass: what the window gives it each frame, and the pass
// that draws the match bar, the hint and the feed over a match, or the front
// page without one.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "wq_hud/hud.h"
#include "wq_render/camera.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// What the match bar shows of the window.
struct MatchBarState {
  u32 tick = 0;  // the step number of the last tick
  f32 speed = 1.0f;
  bool paused = false;
  f32 fps = 0;
  std::optional<u16> local_realm;
};

// What one interface pass is given by the window.
struct HudPassEnv {
  const sim::Match* match = nullptr;  // none: the front end
  MatchBarState bar;
  render::Camera camera;
  u32 surface_width = 1;
  u32 surface_height = 1;
  f32 seconds = 0;  // since the window opened
  HudActions* actions = nullptr;  // replaced by this pass's list
  Hud* hud = nullptr;
  std::span<const PendingMark> pending_marks;
  std::span<const TourStageMarker> tour_markers;
};

// The stand-in front page's texts.
inline constexpr std::string_view FRONT_PAGE_TITLE = "Velmora";
inline constexpr std::string_view FRONT_PAGE_LINE = "A quick match against the bots";
inline constexpr std::string_view FRONT_PAGE_START = "Start match";
inline constexpr std::string_view FRONT_PAGE_QUIT = "Quit";

// The match bar's buttons' labels (its height is the HUD's, MATCH_BAR_HEIGHT).
namespace bar_button {
inline constexpr std::string_view PAUSE = "Pause";
inline constexpr std::string_view RESUME = "Resume";
inline constexpr std::array<std::string_view, 5> SPEED_LABELS = {"\u00bd\u00d7", "1\u00d7", "2\u00d7", "4\u00d7", "8\u00d7"};
inline constexpr std::array<f32, 5> SPEEDS = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
inline constexpr std::string_view FIT = "Fit";
inline constexpr std::string_view CENTRE = "Centre";
inline constexpr std::string_view FULL_SCREEN = "Full screen";
inline constexpr std::string_view WINDOWED = "Window";
inline constexpr std::string_view LEAVE = "Leave";
inline constexpr std::string_view QUIT = "Quit";
}  // namespace bar_button

// The interface pass: the match bar, the hint and the feed over a match, or the
// front page without one (or while the front end is shown). Every button reports
// itself to the GUI's widget log under its label.
void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env);

}  // namespace wq::hud
