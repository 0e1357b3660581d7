#pragma once
// The start-choice strip while the realms choose where they begin: the title,
// the line that says what to do, the bar that empties as the choosing time
// runs out, the seconds left and "Start now".

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct TouchZone;  // wq_hud/hud.h

// "Your start: {}" with the local realm's dealt start, else "CHOOSE WHERE TO BEGIN".
std::string start_choice_title(const sim::Match& match, std::optional<u16> local);
// The line under the title, in touch wording in the touch layout.
std::string start_choice_message(const sim::Match& match, std::optional<u16> local, bool marked, bool touch);
// The bar's filled share: remaining ÷ total, at most 1; none when it is not a
// finite number above 0.
std::optional<f32> start_bar_fraction(f32 remaining, f32 total);
// The seconds left of `remaining` ticks, "{} s" in whole seconds.
std::string start_seconds_text(f32 remaining);

struct StartChoice {
  const sim::Match& match;
  std::optional<u16> local;
  bool marked = false;  // the local realm's start is marked on the map
  f32 remaining = 0;    // ticks
  f32 total = 0;        // ticks
  bool show_button = true;
  bool button_enabled = true;
  std::optional<u32>* pressed_at = nullptr;  // the tick "Start now" was pressed at
  bool touch = false;
  std::optional<f32> phone_scale;
  HudActions& actions;
  // The HUD's touch targets: with the phone sizing "Start now" enters them as
  // target 18.
  std::vector<TouchZone>* touch_zones = nullptr;
  std::optional<f32> width = std::nullopt;  // a narrower text column than the strip's own 380 (a narrow window)
};
// "Start now" is offered to a lone player: the local realm is the match's only
// player realm and no replay plays.
bool start_now_offered(const sim::Match& match, std::optional<u16> local, bool replay_playing);
// It may be pressed (its button enabled, Enter heard): offered, the local
// realm's start placed, not pressed in this tick yet and the pause menu closed.
bool start_now_allowed(const sim::Match& match, std::optional<u16> local, std::optional<u32> pressed_at, bool pause_open,
                       bool replay_playing);

// The narrowest text column the strip takes: its title on one line at its
// size, 20 (the start-now row is narrower).
f32 start_choice_narrowest(ui::Context& ctx, const sim::Match& match, std::optional<u16> local);
// The strip's contents; "Start now" (Enter) pushes `StartNow` and records the tick.
void start_choice_panel(ui::Ui& ui, const StartChoice& in);

// The start-now row's content width in a strip `outer_width` wide at `scale`:
// the outer width less 28 x scale and 3.
f32 start_now_content_width(f32 outer_width, f32 scale);
// "Start now" with its hover text; a click pushes `StartNow` and records the tick.
void start_now_button(ui::Ui& ui, const StartChoice& in);
// The start-now row: `start_now_content_width` wide, as high as an interactive
// widget, the button centred across it.
void start_now_strip(ui::Ui& ui, f32 outer_width, f32 scale, const StartChoice& in);

}  // namespace wq::hud
