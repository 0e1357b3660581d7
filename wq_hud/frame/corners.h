#pragma once
// The corner panels' arithmetic: the readout lines left of the clock, the
// dock's fit to the screen's width and the minimap picture's check.

#include <string>
#include <vector>

#include "wq_hud/input.h"
#include "wq_ui/gui/color.h"

namespace wq::hud {

struct ReadoutLine {
  std::string text;
  ui::Color32 colour;
  friend bool operator==(const ReadoutLine&, const ReadoutLine&) = default;
};
// The frame rate ("58 fps") while its line is on, then "catching up {}s" above
// half a second of lag (red above 2 s, else amber).
std::vector<ReadoutLine> readout_lines(const Hud& hud);

// The dock's next fit scale for a dock `width` wide in `room`: shrunk to the room
// when wider (0.55 at least), grown by 5% (at most 1) when below 0.92 of it.
f32 next_dock_fit(f32 fit, f32 width, f32 room);

// Whether a minimap picture can be uploaded: a size above 0 and exactly
// width x height x 4 bytes.
bool minimap_picture_fits(const MinimapPicture& picture);

}  // namespace wq::hud
