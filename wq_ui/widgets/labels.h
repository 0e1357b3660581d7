#pragma once
// Small text widgets of every panel: the dim caption, the outlined section
// heading, the body-ladder label, the round one-glyph button and the tag pill
// ("Coming soon"). Their sizes go through the font ladders.

#include <string_view>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

inline constexpr ui::Color32 DIM_TEXT = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 LIGHT_TEXT = ui::Color32::from_rgb(242, 244, 248);
inline constexpr ui::Color32 SOFT_OUTLINE = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 GOLD = ui::Color32::from_rgb(255, 205, 82);
inline constexpr ui::Color32 AMBER = ui::Color32::from_rgb(255, 179, 71);
inline constexpr ui::Color32 RIM = ui::Color32::from_rgb(58, 68, 92);
inline constexpr ui::Color32 DARK_FILL = ui::Color32::from_rgb(20, 24, 34);
inline constexpr ui::Color32 CONTROL_FILL = ui::Color32::from_rgb(30, 37, 54);
inline constexpr ui::Color32 ALERT_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 OK_GREEN = ui::Color32::from_rgb(94, 227, 111);
inline constexpr ui::Color32 SKY_BLUE = ui::Color32::from_rgb(92, 196, 255);
inline constexpr ui::Color32 PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
inline constexpr ui::Color32 INK_FILL = ui::Color32::from_rgb(18, 20, 28);
inline constexpr ui::Color32 HOVER_FILL = ui::Color32::from_rgb(46, 56, 80);
inline constexpr ui::Color32 CONTROL_HOVER_FILL = ui::Color32::from_rgb(46, 56, 80);
inline constexpr ui::Color32 BLUE_ACCENT = ui::Color32::from_rgb(92, 196, 255);
inline constexpr ui::Color32 DEEP_BLUE = ui::Color32::from_rgb(22, 48, 74);
inline constexpr ui::Color32 WARNING_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 BADGE_TEXT = ui::Color32::from_rgb(18, 20, 28);

// The caption's text job: body font of 12 x scale with `touch` (letters spaced
// by the scale), else 11 (spaced by 1), dim; no width limit.
ui::LayoutJob dim_caption_job(std::string_view text, bool touch, f32 scale);
ui::Response dim_caption_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale);
// The caption as the cards, the diplomacy panels and the lobby pages add it.
inline ui::Response dim_caption(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  return dim_caption_label(ui, text, touch, scale);
}

// The width of a text on one line in the display font of 11, plus 16.
f32 tag_width(ui::Context& ctx, std::string_view text);
// The colour a section heading draws a tone in: the four accents go dim.
ui::Color32 heading_tone(ui::Color32 tone);
// A one-line heading in an outline of its tone (display font of 11).
ui::Response section_heading(ui::Ui& ui, std::string_view text, ui::Color32 tone);

// A label in the body font of 13 (on the ladder) in a colour.
ui::Response ladder_label(ui::Ui& ui, std::string_view text, ui::Color32 colour);

// A round clickable button with one glyph; gold when active.
ui::Response round_glyph_button(ui::Ui& ui, std::string_view glyph, bool active, f32 size);

// The round close button: a cross on a disc `side` points across, its tap
// area raised to the touch minimum under touch sizing; "Close" in the widget
// log and in its hover text.
ui::Response close_button(ui::Ui& ui, f32 side);
// The close button's drawing in `rect`: the disc lit while hovered, its rim and the cross.
void paint_close_glyph(ui::Painter& painter, ui::Rect rect, bool hovered);
// Reports the close button to the widget log: a button "Close", enabled.
// A selectable label's description: its text and selected state, enabled as
// its ui is.
void describe_selectable(const ui::Response& response, bool selected, std::string_view text);
// The same for a selectable that shows a number: the value written in its
// shortest form ("2", "0.5") is the label.
void describe_selectable_value(const ui::Response& response, bool selected, f64 value);
void describe_close(const ui::Response& response);

// The pill of "Coming soon": its width and height.
ui::Vec2 coming_soon_pill_size(ui::Context& ctx, bool touch, f32 scale);
// The size of the tag pill of a text.
ui::Vec2 tag_pill_size(ui::Context& ctx, std::string_view text, bool touch, f32 scale);
// The text, or its pieces after a " · " from the first on, until its pill fits
// `room` ("Version 2 · Coming soon" gives "Coming soon" in a narrow door); the
// last piece when none fits.
std::string_view pill_text_within(ui::Context& ctx, std::string_view text, f32 room, bool touch, f32 scale);
// Paints a dim pill with a text, its left edge at `left`, centred on `centre_y`;
// returns its rectangle.
ui::Rect paint_tag_pill(ui::Painter& painter, f32 left, f32 centre_y, std::string_view text, bool touch, f32 scale);

}  // namespace wq::ui
