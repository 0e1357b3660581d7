#pragma once
// The phone layout's sheet window: the box in which a panel (a card, the realm
// card, the realms list, the war board, the help, the settings, the pause menu)
// opens at the bottom of the screen. It stands on the bottom edge of the room it
// is given, as tall as its content needed last frame, with a grip row that a
// swipe to the right or downward closes, and, when titled, a title row with a
// close button. It never closes anything itself: it raises the panel close flag,
// which the HUD frame takes once a frame.

#include <functional>
#include <optional>
#include <string_view>

#include "wq_ui/gui/id.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {
class Context;
class Ui;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

struct PanelWindowOutput {
  std::optional<ui::Rect> close_rect;  // present exactly when the title row was drawn
  ui::Rect frame_rect;                 // the box as laid out this frame
};

// One frame of the window `id` in `rect` at the layout scale `scale`. A scrolled
// body is drawn in a vertical scroll area; an unscrolled one may report its own
// height with `record_body_need`. `compact_rows` lowers the body's smallest
// widget height to 26 x scale. The body is called exactly once.
PanelWindowOutput hud_panel_window(ui::Context& ctx, std::string_view id, ui::Rect rect, std::optional<std::string_view> title,
                                   f32 scale, bool scroll, bool compact_rows, const std::function<void(ui::Ui&)>& body);

// A vertical scroll area in `region` under the id `id`: `height` tall at most (and
// exactly, while it scrolls) and `width` wide, `bar_room` of it kept for the bar.
// Returns the content's height.
f32 scrolled_body(ui::Ui& region, ui::Id id, f32 height, f32 width, f32 bar_room,
                  const std::function<void(ui::Ui&)>& body);

// The height left below the cursor of an unscrolled body of a window that was
// given `given`, were the window to fill it: the room such a body may grow into.
f32 panel_body_room(const ui::Ui& body, ui::Rect given);

// What an unscrolled body of the window `id` measured for itself this frame.
void record_body_need(ui::Context& ctx, std::string_view id, f32 height);
// The same, as a body drawn with the window's scrolling off reports its height.
inline void report_body_need(ui::Context& ctx, std::string_view id, f32 height) { record_body_need(ctx, id, height); }
// Takes the panel close flag: whether a panel window asked to close its sheet
// since the flag was last taken.
bool take_panel_close(ui::Context& ctx);

// The title row of a panel window or sheet: the title in the display font cut to
// one line, and, with `show_close`, a round close button at the row's right end
// ("Close", hover "Close (Esc)"). Sizes follow `scale` when `scaled`. Returns the
// close button's response when it is drawn.
std::optional<ui::Response> panel_window_frame(ui::Ui& region, ui::Rect rect, ui::Id id, std::string_view title,
                                               bool show_close, bool scaled, f32 scale);

// The title row of a sheet across the ui's available width: the title in the
// display font at 20 (20 x `scale` with `touch`), near-white, on one row cut
// with "…" before the close button. With `close` the row is at least 32 tall
// (44 x `scale` with `touch`) and ends in the round close button of that side
// ("Close", hover "Close (Esc)"), whose id comes from the ui's id, "sheet_close"
// and the title; without, the row is only as tall as the title. The close
// button's response, or none without one; the caller closes its sheet.
std::optional<ui::Response> sheet_title_bar(ui::Ui& ui, std::string_view title, bool close, bool touch, f32 scale);

// The round close button's face in its square: a disc, lighter when highlighted,
// a thin ring and a white cross.
void paint_close_disc(ui::Painter& painter, ui::Rect square, bool highlighted);

// The vertical offset that every scrolled window body takes while it is above 0
// (a capture aid; 0 leaves the bodies to the player's scrolling).
void set_panel_page_scroll(f32 points);
f32 panel_page_scroll();

// The width a scrolled window body is drawn at: the scroll area's available
// width, narrowed to the window's body width (a body width that is not a number
// leaves the available width).
f32 scroll_body_width(f32 available, f32 body_width);
// The scroll area's closure of a window body: draws `body` at
// `scroll_body_width` of the area's available width and `*body_width`, read
// when the closure runs.
std::function<void(ui::Ui&)> scroll_body_closure(const f32* body_width, std::function<void(ui::Ui&)> body);
// The pause menu window's body width: 260 x the UI scale in the phone layout,
// else 460 while it shows how the mode works and 300 otherwise.
f32 pause_menu_body_width(bool phone, f32 ui_scale, bool how_mode_works);

}  // namespace wq::hud
