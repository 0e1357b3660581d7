#pragma once
// Small pieces the frame drivers call directly: the area the research screen
// is drawn in over the match, the online catch-up window, the capture frame's
// passes, and the one-shot back request that closes the open menu or phone sheet.

#include <optional>
#include <string>
#include <utility>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/research_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Cutscene;
struct Hud;
struct HudInput;

// The research screen over the match in its own area (middle order, fixed at
// the layout's origin), laid out for the screen and the local realm's culture.
// True when the screen asks to close, and always without a local realm (then
// nothing is drawn).
bool research_screen_area(ui::Context& ctx, const sim::Match& match, std::optional<u16> local,
                          HoverSoundMemory& sounds, HudActions& out, research::ResearchScreenState& state);

// The desktop's research sheet: the research screen's area over the match, in
// the compact text ladder, for the HUD's local realm and screen state; true
// when it asks to close (always without a match or a local realm).
bool research_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out);

// The touch layouts' research page: closes at once without a local realm; else
// drops a Heritage focus the realm cannot have and a stale stop confirmation,
// runs the phone research screen in "phone_research_page" over the screen and
// returns true when the page asks to close (its focus and confirmation go).
bool phone_research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out);

// The catch-up figures the window shows: the time still to run and the share done.
struct CatchUpFigures {
  f32 seconds_left = 0;
  f32 fraction = 0;
};
// The catch-up sheet: the "catching_up" window with the figures (empty and 0
// when none were captured), at `position` when given, else in the screen's
// centre. The window's frame during an online catch-up and the capture of the
// phone's catch-up sheet draw it.
void catching_up_window(const std::optional<CatchUpFigures>& figures, std::optional<ui::Pos2> position, ui::Context& ctx);
// The catch-up window when there is a catch-up record, nothing otherwise.
void catch_up_window(const std::optional<CatchUpFigures>& record, ui::Context& ctx);
// The window's frame during an online catch-up: the catch-up window of the
// captured figures, 0 and 0 without them.
void catch_up_window_closure(const std::optional<CatchUpFigures>& figures, ui::Context& ctx);
// The capture frame's catch-up pass: the catch-up window of the captured
// figures, 0 and 0 without them.
void capture_catch_up_closure(const std::optional<CatchUpFigures>& figures, ui::Context& ctx);
// The capture frame's cutscene pass: the film as it stands, not run on (no time
// passes), in the phone layout when `phone` is set.
void capture_cutscene_closure(Cutscene& scene, bool phone, ui::Context& ctx);

// Stores a back request for this frame (a later one replaces it).
void store_back_request(ui::Context& ctx, bool back);
// Takes the stored back request: none when there is none, else the stored value,
// which is removed (a second take in the same frame finds none).
std::optional<bool> take_back_request(ui::Context& ctx);

}  // namespace wq::hud
