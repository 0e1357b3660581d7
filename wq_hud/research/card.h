#pragma once
// One project's card on the desktop research tree: fill and border by state,
// the emblem disc (with the running ring), the name and description, the row of
// building paths it opens, and one state badge (Start, a shortfall, the queue
// number, the time left, the check with its NEW pill, or what is missing). Also
// the pill chip and the rounded outline that other research painters use.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
struct FontId;
struct Galley;
class Painter;
}  // namespace wq::ui

namespace wq::hud::research {

struct ProjectTile;

// The closed outline of a rounded rectangle: six points a corner, clockwise from
// the top right, then the first point again (25 points).
std::vector<ui::Pos2> rounded_outline(ui::Rect rect, f32 r);
// A pill ending at `right`, centred on y, with an optional icon (255 none); its rectangle.
ui::Rect state_chip(ui::Painter& painter, f32 right, f32 y, f32 s, u8 icon, std::string_view text, ui::Color32 text_colour,
                    ui::Color32 fill, ui::Color32 border);
// A fully rounded pill ending at `right`, centred on y, 17 x s high: the text
// in the display font at 12 x s, `padding` x s on either side of it, the fill,
// then an outline max(s, 1) wide; its rectangle.
ui::Rect paint_text_pill(ui::Painter& painter, f32 right, f32 y, f32 s, std::string_view text, ui::Color32 text_colour,
                         ui::Color32 fill, ui::Color32 outline, f32 padding);
// The lock icon in a square of `size` centred on the point.
void draw_icon27_centred(ui::Painter& painter, ui::Pos2 centre, f32 size, ui::Color32 colour);
// The card's pulse at `now`: 0.5 + 0.5 sin(pi now).
f32 card_pulse(f64 now);
// One laid-out line a text, in order: the whole text in the font and colour on
// one row of at most `width`, a longer text cut and ended with "…".
std::vector<std::shared_ptr<const ui::Galley>> caption_lines(ui::Context& ctx, std::vector<std::string> texts,
                                                             const ui::FontId& font, ui::Color32 colour, f32 width);

// The research cards' fills by state, their emblem disc, the dim icon ink and
// the red chip's fill, shared by the desktop card and the road tile.
inline constexpr ui::Color32 CARD_KNOWN = ui::Color32::from_rgb(24, 30, 46);
inline constexpr ui::Color32 CARD_LOCKED = ui::Color32::from_rgb(20, 24, 34);
inline constexpr ui::Color32 CARD_OTHER = ui::Color32::from_rgb(30, 37, 54);
inline constexpr ui::Color32 CARD_FOCUS = ui::Color32::from_rgb(46, 56, 80);
inline constexpr ui::Color32 CARD_DISC = ui::Color32::from_rgb(14, 18, 32);
inline constexpr ui::Color32 CARD_DIM_ICON = ui::Color32::from_rgb(86, 98, 126);
inline constexpr ui::Color32 CARD_CHIP_RED = ui::Color32::from_rgb(58, 26, 32);
// A corner radius of r rounded to whole points, within 0..255.
ui::CornerRadius card_round(f32 r);
// Icon number `icon` (none from 49 on) in a square of `side` centred on the point.
void card_icon(ui::Painter& painter, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour);
// An opacity a clamped to 0..255.
u8 card_alpha(f32 a);
void paint_research_card(ui::Painter& painter, ui::Rect rect, f32 s, const ProjectTile& tile, f64 now);

}  // namespace wq::hud::research
