#pragma once
// The strip of mode banners on the set-up page: one tile per mode with its
// picture and name (the disasters banner greyed with "Coming soon" until it
// is live), a hover text each, and a tap that asks the set-up to take the mode
// and plays the interface click panned toward the tile when it does.

#include <span>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct StripGeometry {
  f32 gap = 6;
  f32 tile_width = 0;
  f32 padding = 4;
  usize count = 1;
};
// The strip's tiles over `width` points for `entries` banners at scale s.
StripGeometry strip_geometry(f32 width, usize entries, f32 scale);
// The click's pan toward a tile centre: clamp((x / screen width − 0.5) × 0.8, −0.4, 0.4).
f32 strip_sound_pan(f32 tile_centre_x, f32 screen_width);

// Draws the strip of all seven banners for this frame and applies a tap.
// `players_check` and `players` are handed to the set-up's mode choice.
void segment_strip(ui::Ui& ui, ui::Rect strip, Hud& hud, bool players_check, u32 players, f32 scale,
                   HudActions& actions);

}  // namespace wq::hud
