#pragma once
// The phone HUD's shared look: its colours and the button every bar uses.

#include <memory>
#include <string>
#include <string_view>

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {
class Painter;
class Ui;
struct Galley;
}

namespace wq::hud::phone {

inline constexpr ui::Color32 BAR_FILL = ui::Color32::from_rgba_premultiplied(16, 20, 34, 248);
inline constexpr ui::Color32 SLATE = ui::Color32::from_rgb(58, 68, 92);
inline constexpr ui::Color32 GOLD = ui::Color32::from_rgb(255, 205, 82);
inline constexpr ui::Color32 RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 GREEN = ui::Color32::from_rgb(94, 227, 111);
inline constexpr ui::Color32 ORANGE = ui::Color32::from_rgb(235, 150, 60);
inline constexpr ui::Color32 LIGHT_BLUE = ui::Color32::from_rgb(120, 200, 255);
inline constexpr ui::Color32 BUTTON_FILL = ui::Color32::from_rgb(30, 37, 54);
inline constexpr ui::Color32 BUTTON_HOVERED = ui::Color32::from_rgb(46, 56, 80);
inline constexpr ui::Color32 TEXT = ui::Color32::from_rgb(242, 244, 248);
inline constexpr ui::Color32 DIM_TEXT = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 HOVER_OUTLINE = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 SEPARATOR = ui::Color32::from_rgba_premultiplied(45, 53, 72, 200);
inline constexpr ui::Color32 TRACK = ui::Color32::from_rgb(8, 10, 18);
inline constexpr ui::Color32 DRAWER_FILL = ui::Color32::from_rgb(16, 20, 32);

// The phone's own button: a rounded rectangle in one of five styles (0 plain,
// 1 blue, 2 red, 3 amber, 4 disabled), an optional icon (255 none) and a
// label, centred; registered under `id` for taps. With `optical_centre` the
// label's capitals, not its box, sit on the centre line.
ui::Response phone_button(ui::Ui& ui, ui::Rect rect, ui::Id id, u8 icon, std::string_view label, u8 style,
                          ui::FontId font, bool optical_centre, f32 s);
// The width a phone button needs: its side margins, the icon part and the
// label unwrapped, at least the touch minimum of 44 points, all times `s`.
f32 phone_button_width(const ui::Painter& painter, bool has_icon, std::string_view label, ui::FontId font, f32 s);
// The same for a label already measured (`label_width` 0: no label).
f32 phone_button_width(bool has_icon, f32 label_width, f32 s);
// One row of `text` cut at `width` (at least 1 point), broken anywhere, with
// "…" where it is cut.
std::shared_ptr<const ui::Galley> layout_row_ellipsized(const ui::Painter& painter, std::string_view text,
                                                        ui::FontId font, ui::Color32 colour, f32 width);
// The bar's panel: the bar fill, a 1.5-point rim in `rim` (slate by default),
// corners of 10 s; with `sheen` the amber strip along its top edge.
void bar_panel(ui::Ui& ui, ui::Rect rect, f32 s, ui::Color32 rim = SLATE, bool sheen = false);

// A phone control is tapped on a click, or on a release of the primary button
// over it while it is hovered.
bool phone_tapped(const ui::Ui& ui, const ui::Response& response, ui::Rect rect);

// The bars' button, lit by the finger or pointer over it: fill (30, 37, 54),
// (46, 56, 80) while hovered, corners round(min(8 s, half its height)), and by
// `state` 0 plain (a 1-point rim in (196, 204, 222) only while hovered), 1 blue,
// 2 red, 3 gold (selected), 4 disabled; the icon (255 none; drawn only with
// `with_icon`) and the label centred together.
ui::Response phone_bar_button(ui::Ui& ui, ui::Rect rect, ui::Id id, u8 icon, std::string_view label, u8 state,
                              ui::FontId font, bool with_icon, f32 s);

struct ButtonTap {
  bool tapped = false;
  bool hovered = false;
  bool held = false;  // pressed and still down
  ui::Response response;
};
// A bar button whose caller paints its content: its face in state 3 while
// highlighted, else 0; reported to the widget log under `label`.
ButtonTap bar_button(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label, bool highlighted, f32 s);
// A control whose face its caller paints whole: the tap area alone, reported
// to the widget log under `label`.
ButtonTap tap_area(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label);
// The same for a face painted by `phone_button` (the pressed look) in `style`.
ButtonTap pressed_look_button(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label, u8 style, f32 s);

// The glyph colour of a button: gold while highlighted.
ui::Color32 glyph_colour(bool highlighted);

}  // namespace wq::hud::phone
