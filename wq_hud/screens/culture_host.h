#pragma once
// The HUD's host of the culture choice screen: while the HUD holds the
// screen's state it draws the screen and turns what the screen reports into
// HUD actions and HUD changes (interface sounds, the pick remembered, the
// match started, the seat's culture settled on a timed screen).

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;

// A seed from the wall clock: nanoseconds since the Unix epoch, 1 before it.
u64 culture_clock_seed();
// A culture 1 to 6 drawn from a clock seed (one step of the deal's generator).
u8 culture_clock_draw(u64 seed);
// The pan of card i of n cards: -0.4 at the left end, +0.4 at the right.
f32 culture_card_pan(usize index, usize cards);

// The pager's scale: the touch scale (1 when unset), 1.2 times for a wide touch screen.
f32 culture_pager_scale(const Hud& hud);

// Draws the open screen over the whole window (the touch layouts 1 and 2 get
// the swiping pager, the others the desktop fan) and acts on its result; the
// seed settles a timed seat's culture (the wall clock's in play, fixed in tests).
void culture_screen_host(ui::Context& ctx, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                         u64 seed);
// The same inside a region of the caller's (the start gate's picker area).
void culture_screen_host_in(ui::Ui& ui, Hud& hud, std::optional<std::string> extra_line, HudActions& actions,
                            u64 seed);

// The front end's call while the HUD holds an open screen: draws it with the
// wall clock's seed and answers true (the pages are not drawn under it).
bool culture_screen_driver(ui::Context& ctx, Hud& hud, HudActions& actions);

}  // namespace wq::hud
