#pragma once
// The price tags of the research cards: what the warhead a project opens costs
// the realm now (atom bomb, hydrogen bomb, MIRV), and the research fee; and the
// named rectangles of a card's pieces, so that they can be found by name.

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Painter;
}

namespace wq::hud::research {

inline constexpr u8 NO_WARHEAD = 255;

struct LaunchPrice {
  f64 price = 0;
  ui::Color32 colour;
  u8 kind = NO_WARHEAD;  // a `NukeKind`, or NO_WARHEAD when the project opens none
  friend bool operator==(const LaunchPrice&, const LaunchPrice&) = default;
};
struct FeeTag {
  f64 price = 0;
  ui::Color32 colour;
};

// Enrichment the atom bomb, Thermonuclear the hydrogen bomb, MIRV the MIRV, at
// the realm's live price; gold, or the culture's colour lightened when the
// realm pays less than the full price.
LaunchPrice launch_price_for(const sim::Match& match, u16 realm, u8 project);
// The warhead's icon with its left edge at x, the price after it, both centred
// on y; returns the rectangle of both.
ui::Rect paint_launch_price(ui::Painter& painter, const LaunchPrice& price, f32 x, f32 y, f32 s, bool compact);
// The width `paint_launch_price` would give the tag, from the icon's left edge
// to the price's end.
f32 launch_price_width(ui::Painter& painter, const LaunchPrice& price, f32 s, bool compact);
// The fee ending at `right`, the laboratory icon before it; compact tags stay
// half an s below `top`.
ui::Rect paint_research_fee(ui::Painter& painter, const FeeTag& fee, f32 right, f32 y, f32 s, bool compact, f32 top);
// "launch_price_Mirv", "launch_opens_Mirv", "launch_state_Mirv".
void register_launch_rects(ui::Context& ctx, u8 project, ui::Rect price, ui::Rect opens, ui::Rect state);
// "research_fee_JetAge", "research_name_JetAge".
void register_fee_rects(ui::Context& ctx, u8 project, ui::Rect fee, ui::Rect name);

}  // namespace wq::hud::research
