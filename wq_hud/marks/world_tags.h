#pragma once
// The boxed tags over things in flight or in trouble: an airlift plane's
// landing, a Supply Hub, troops on their way with their landing and their cut,
// texts that float up and red alerts. The tags are ordered by kind, kept off
// each other and off the HUD's areas, coloured by who looks, and painted.

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wq_hud/input.h"
#include "wq_view/view.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// "LANDS 0:12 · 3.4K"
std::string landing_tag_text(u32 ticks_left, f64 troops);
// "3.4K · lands 0:12"
std::string troops_lands_text(f64 troops, u32 ticks_left);
// The tag of one of the view's supply-hub labels, anchored at its screen
// point over a marker of `radius`: a hub taken or lost stands as a red alert
// while the label lasts; "REINFORCED +4K" and "LINKED UP" rise and fade over
// its two seconds, green for the hub's owner and red for the land's.
WorldTag hub_label_tag(const view::HubLabel& label, f32 x, f32 y, f32 radius);

// The tags by kind, Hubs, landings, troops, floating texts, then alerts; equal
// kinds keep their order.
std::vector<const WorldTag*> sort_world_tags(std::span<const WorldTag> tags);
void draw_world_tags(ui::Painter& p, std::optional<u16> viewer, std::span<const WorldTag> tags, bool large_labels,
                     std::span<const ui::NamedRect> covered);

}  // namespace wq::hud
