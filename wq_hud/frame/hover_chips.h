#pragma once
// The chip beside the pointer over the map: over a realm's land its name, its
// strength against yours, how it stands to you and how to open its card; over a
// trench link where no realm is hovered, the link's caption.

#include <optional>
#include <string>

#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The caption of the trench under the pointer (a cable has none), worded as
// the trench paths word it: "Trench: links your Bastion and Zug's post (+1 each)".
std::optional<std::string> link_caption(const sim::Match& match, std::optional<u16> viewer, std::optional<u32> tile);
// The chip's box for content of that size: beside the pointer, pushed back
// inside the right and bottom edges.
ui::Rect hover_chip_box(ui::Vec2 content, ui::Pos2 pointer, f32 zoom, ui::Rect screen);
// The chip's box for content of that size when the attack preview's box stands
// beside the pointer: 6 under that box, left-aligned with it, or 6 above it
// where it would come within 4 of the screen's bottom.
ui::Rect hover_chip_box_by(ui::Vec2 content, ui::Rect preview, ui::Rect screen);

// With `preview`, the attack preview's box this frame, the chip keeps clear of it.
void show_realm_chip(ui::Context& ctx, const Hud& hud, const HudInput& in,
                     std::optional<ui::Rect> preview = std::nullopt);
void show_trench_chip(ui::Context& ctx, const Hud& hud, const HudInput& in);
// The top-left corner of the mountains chip of that size beside the pointer
// (pointer × zoom + (18, 14)), moved left and up to stay 4 inside the screen.
ui::Pos2 mountains_chip_corner(ui::Pos2 pointer, f32 zoom, ui::Vec2 size, ui::Rect screen);
// Whether the HUD lets the mountains chip show: no attack preview in hand, no
// armed build-bar item, no open sheet, and a tile under the pointer.
bool mountains_chip_allowed(const Hud& hud);
// "MOUNTAINS" and the rule of the closed range while the pointer rests on one
// of its tiles and nothing is aimed, armed or open.
void draw_mountains_chip(ui::Context& ctx, const Hud& hud, const sim::Match& match);

}  // namespace wq::hud
