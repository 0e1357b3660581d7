#pragma once
// The Quit farewell over the whole screen: a target mark that grows from the
// centre, a white flash, then a fade to black, after which the window closes.

#include <optional>

#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// What the farewell shows `t` seconds in: the mark's growth (while it shows),
// the white fill's and the black fill's alpha bytes.
struct FarewellLook {
  std::optional<f32> mark_growth;
  u8 white = 0;
  u8 black = 0;
  friend bool operator==(const FarewellLook&, const FarewellLook&) = default;
};
FarewellLook farewell_look(f32 t);

// The mark's outer radius R for the growth e and the screen height H.
f32 farewell_mark_radius(f32 growth, f32 screen_height);

// Paints the farewell on its own top layer ("farewell"); asks for the next
// frame while the farewell runs.
void draw_farewell(ui::Context& ctx, const Hud& hud, f32 t, ui::Pos2 centre);

}  // namespace wq::hud
