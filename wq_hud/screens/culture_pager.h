#pragma once
// The touch layouts' culture choice: the dealt cards as a row that the player
// swipes, flings and taps through, one card in front and its neighbours smaller
// on either side; a side panel with the selected card's rules and a bottom bar
// with Back (Skip, Chosen), a status line and Choose. It works on the same
// record as the desktop screen and returns the same outcome, once a frame.
// Lengths in GUI points, multiples of the scale s; y down.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Ui;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

// Cards this far from the row's position or farther are neither drawn nor tapped.
inline constexpr f32 PAGER_BAND = 2.2F;

struct PagerLayout {
  ui::Rect offered;
  ui::Rect inner;
  ui::Rect bottom_bar;
  ui::Rect column;
  ui::Rect side_panel;
  f32 card_width = 0;
  f32 card_height = 0;
  f32 spacing = 0;  // from the front card's centre to a neighbour's
  ui::Pos2 centre;
};
PagerLayout pager_layout(ui::Rect offered, f32 s);

// Where card i sits at signed distance d = i - scroll: its centre's offset from
// the column's centre (on the side of d's sign) and its scale (1 in front, 0.8
// one card away, 0.68 two or more away).
struct PagerPlacement {
  f32 offset = 0;
  f32 scale = 1;
};
PagerPlacement pager_card_placement(f32 d, f32 spacing);

// The cards within the band, in increasing index order.
std::vector<usize> visible_card_indices(usize count, f32 scroll);
// The visible cards to paint, farthest first (equal distances in index order).
std::vector<usize> pager_paint_order(usize count, f32 scroll);
// Every card, nearest first (equal distances in index order): a tap goes to the
// first visible one whose rectangle holds it.
std::vector<usize> pager_tap_order(usize count, f32 scroll);
// The card in front: the position rounded, within 0 .. count - 1.
usize pager_front_card(f32 scroll, usize count);

// Puts the row at rest on card n (the last card when n is past it).
void pager_jump_to_card(CultureChoiceState& state, usize n);

// The steps of the row's motion, run by the page in this order.
void pager_drag_started(CultureChoiceState& state);
// `movement`: the pointer's horizontal movement of this frame in points.
void pager_dragged(CultureChoiceState& state, f32 movement, f32 spacing, f32 dt);
void pager_drag_stopped(CultureChoiceState& state);
// The card under the point, tested nearest first; none when no card holds it.
std::optional<usize> pager_card_at(const CultureChoiceState& state, const PagerLayout& layout, ui::Pos2 point);
void pager_select(CultureChoiceState& state, usize card, CulturePagerOutcome& out);
// The front card after a move, reported while the row is dragged or moving.
void pager_update_front(CultureChoiceState& state, CulturePagerOutcome& out);
// The spring toward the target over dt (at most 0.1 s, sub-steps of 1/240 s).
void pager_spring(CultureChoiceState& state, f32 dt, CulturePagerOutcome& out);

// One frame of the page in the ui's rectangle; `note` is the caller's line
// under the status text.
CulturePagerOutcome phone_culture_pager(ui::Ui& ui, CultureChoiceState& state, std::optional<std::string_view> note,
                                        f32 scale);

// ---- the drawing (pager_cards.cpp, pager_panel.cpp)

// A colour moved 70% of the way toward the blue grey rgb(132, 142, 166), rounded.
ui::Color32 pager_grey_tint(ui::Color32 c);
// A rounded corner radius from points.
ui::CornerRadius pager_radius(f32 r);
// A space rounded to a 32nd of a point.
f32 pager_space(f32 v);

// The tint behind the row, then the visible cards farthest first, cut at the column's sides.
void paint_pager_backdrop(ui::Painter& painter, const CultureChoiceState& state, const PagerLayout& layout);
void paint_pager_cards(ui::Painter& painter, const CultureChoiceState& state, const PagerLayout& layout, f64 now,
                       f32 scale);

// The side panel: the introduction, or the selected card's title and rules.
void pager_side_panel(ui::Ui& ui, const CultureChoiceState& state, const PagerLayout& layout, f32 scale);
// The bottom bar: the left button (sets `leave`), Choose (sets `choose`) and the status line.
void pager_bottom_bar(ui::Ui& ui, const CultureChoiceState& state, const PagerLayout& layout,
                      std::optional<std::string_view> note, f32 scale, bool& leave, bool& choose);
// The status line's text for the state.
std::string pager_status_text(const CultureChoiceState& state);
// "Choose {}" with the selected culture's name while a card is selected and none taken, else "Choose".
std::string pager_choose_label(const CultureChoiceState& state);

}  // namespace wq::hud
