#pragma once
// The building paths over the map: a badge with the path's emblem on every
// building that carries one while the camera is far enough out, the trenches
// and cables between marked posts, the red "BLOWS IN" bubble over every post
// whose fuse burns, and the chips that say what a path just did.

#include <string>
#include <string_view>

#include "wq_base/color.h"
#include "wq_hud/input.h"
#include "wq_sim/kinds.h"

namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

// The path's name wherever the HUD shows it.
std::string_view pick_name(sim::PickKind pick);
// The colour of the path's family: red, steel or gold.
Color32 pick_family_colour(sim::PickKind pick);
// The markers' opacity at a camera distance: none to 550, full from 600.
f32 pick_marker_alpha(f32 camera_distance);
// "SHELTERED · 1.2K saved", or "SHELTERED" for an amount below 1.
std::string sheltered_chip_text(f64 amount);
// A floater's text by its kind.
std::string pick_floater_text(const PickFloater& floater);
// A floater's opacity at its age: full to 1.2 s, gone at 1.6 s ("Defused": full for 1 s, gone at 2 s).
f32 pick_floater_fade(const PickFloater& floater);

// One floater chip, shifted by (dx, dy).
void draw_pick_floater(ui::Painter& painter, const PickFloater& floater, std::string text, f32 s, f32 dx, f32 dy);
// The whole overlay of this frame.
void draw_pick_overlay(ui::Context& ctx, const HudInput& in, bool phone);

}  // namespace wq::hud
