#pragma once
// Small painting helpers of the HUD: the ring gauge (a round dial with a centre
// text and a caption, used for the jam countdowns), the measurers of the reload
// and flow chips of the map, and the icon count label over the map.

#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Painter;
class Context;
}

namespace wq::hud {

// The points of an arc of n steps over the fraction f of a full turn, one for
// each step index from `first` to `last`: index 0 at twelve o'clock, running
// clockwise on the screen, index n at the fraction f.
std::vector<ui::Pos2> arc_points(u32 first, u32 last, f32 f, u32 n, ui::Pos2 centre, f32 r);

void ring_gauge(ui::Painter& painter, ui::Pos2 centre, f32 r, bool show_progress, f32 f, std::string_view centre_text,
                std::string_view caption, ui::Color32 colour);

// A reload chip's text: "x3 · 12s", or "12s" for fewer than two; seconds
// below 0 count as 0.
std::string reload_chip_text(u64 count, f32 seconds);
// The rectangle of a reload chip and of a flow chip ("1.2K ▶", "◀" when
// reversed), centred on the point.
ui::Rect reload_chip_rect(ui::Context& ctx, u64 count, f32 seconds, ui::Pos2 centre);
ui::Rect flow_chip_rect(ui::Context& ctx, f64 value, bool reverse, ui::Pos2 centre);

}  // namespace wq::hud
