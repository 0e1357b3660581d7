#pragma once
// Marks around the start of a match: the start marks (named points with their
// circles, in a major and a minor style) and, in the modes whose starts are
// dealt, the pins on the start points with the local marker and the two hints.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui
namespace wq::view {
struct StartView;
}

namespace wq::hud {

// The name of the start point the deal gives a player's realm, while the
// start phase of a match that deals its starts runs.
std::optional<std::string> assigned_start_name(const sim::Match& match, u16 realm);

// A named point on the screen; an outline of exactly 64 points is a circle drawn around it.
struct StartMark {
  std::string label;
  std::vector<ui::Pos2> outline;
  ui::Pos2 anchor;
  bool major = false;
  bool highlight = false;
};
inline constexpr usize START_MARK_CIRCLE = 64;

// The point the label stands on: the outline's highest point (the first of equal
// ones), else the anchor.
ui::Pos2 start_mark_label_point(const StartMark& mark);
// Nothing without marks; else one background layer over the screen.
void paint_start_marks(ui::Context& ctx, std::span<const StartMark> marks, f32 scale, f32 opacity = 1);
// The start view's screen overlay: its circles in their sides' colours on a
// background HUD layer (`draw_start_zones`), faded with the view; nothing once
// the view has faded out.
void draw_start_view_overlay(ui::Context& ctx, const view::StartView& view, f32 scale);

struct StartPin {
  std::string label;
  std::optional<ui::Color32> colour;
  f32 x = 0, y = 0;
  bool highlighted = false;
};
struct StartPins {
  std::vector<StartPin> pins;
  usize second_count = 0;
  std::pair<f32, f32> marker{0, 0};
  std::optional<bool> marker_state;  // true: the marked point is acceptable
  f32 fade = 0;
};
// A pin whose tip is at (x, y) with a head of radius r; no outline when its colour is 0.
void draw_map_pin(ui::Painter& p, ui::Pos2 tip, f32 r, ui::Color32 fill, ui::Color32 outline, ui::Color32 dot);
void start_pins_overlay(ui::Context& ctx, const StartPins& pins, f32 t, f32 scale);
// The pin's head radius and its halo's at time t (highlighted pins pulse).
f32 pin_size(bool highlighted, f32 t, f32 scale);
f32 pin_halo_radius(f32 t, f32 scale);

// "Starts are dealt. Every realm begins on a pin." for a player's realm in a match that deals its starts.
std::optional<std::string> dealt_starts_hint(const sim::Match& match, std::optional<u16> local);
// "Your start: {}" with the name of the local realm's dealt start point
// (`assigned_start_name` of the goal gauges); none without a local realm or a
// name (a point without one has none).
std::optional<std::string> your_start_text(const sim::Match& match, std::optional<u16> local);

}  // namespace wq::hud
