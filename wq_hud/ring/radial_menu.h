#pragma once
// The right-click ring over the map: one wedge per choice the ring's target
// offers, the hovered wedge lit, a card beside the ring that explains it. A
// click on an enabled wedge gives its orders (and lights its realm or selects
// its unit) and closes the ring; a click anywhere else closes it.

#include <optional>
#include <string>
#include <utility>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct RingWedge;

inline constexpr f32 RING_INNER = 36;
inline constexpr f32 RING_OUTER = 124;

// The wedge under a point (both relative to the ring's centre), of `count`
// wedges, the first starting at the top and the ring running clockwise; none
// in the hub or outside the ring (both radii count as inside).
std::optional<usize> ring_wedge_at(ui::Vec2 offset, usize count, f32 inner = RING_INNER, f32 outer = RING_OUTER);

// The ring's size for the centre's clamp: its radii, the touch scale and
// whether the touch layouts' label room beside the ring counts.
struct RingGeometry {
  f32 inner = RING_INNER;
  f32 outer = RING_OUTER;
  f32 scale = 1;
  bool touch = false;
};

// The ring's size in a layout: the touch layouts' radii and label room scale
// with the touch scale, the desktop's are fixed.
RingGeometry ring_geometry(std::optional<f32> touch_scale);

// Where the touch layouts' ring may stand: the band it keeps off (the wide
// touch layout's top-right stack grown by 4 s), its scale and radii, the
// screen's width between the top and bottom limits (the phone's room under
// the strip and over its bottom pieces, the ring shrunk to fit it but never
// under half), and which layout gave them.
struct TouchRingBounds {
  bool has_band = false;
  ui::Rect band = ui::Rect::nothing();  // meaningful only with has_band
  f32 scale = 1;
  f32 inner = RING_INNER;
  f32 outer = RING_OUTER;
  ui::Rect usable;
  bool phone = false;       // the touch layout is on
  bool limits_set = false;  // the limits are the layout's own
  bool phone_mode = false;  // the wide touch layout or the phone
  friend bool operator==(const TouchRingBounds&, const TouchRingBounds&) = default;
};
TouchRingBounds touch_ring_bounds(const Hud& hud, ui::Rect screen);

// The ring's centre for a touch point: kept so that the ring and its labels
// stay on the usable rectangle, between its limits, and off the band.
ui::Pos2 radial_ring_centre(const TouchRingBounds& bounds, ui::Pos2 touch);

// Where the open ring stands on the HUD's zoomed screen, for its target's point
// times the zoom: in the touch layouts the radii and centre that
// `touch_ring_bounds` and `radial_ring_centre` give (the ring shrunk into the
// phone's room, kept off the wide layout's top-right stack), on the desktop the
// fixed ring kept on the whole screen. The ring, its shade and the scripted
// taps on its wedges all stand where this puts them.
struct RingPlace {
  RingGeometry ring;
  ui::Pos2 centre;
};
RingPlace ring_place(const Hud& hud, ui::Rect zoomed_screen, ui::Pos2 zoomed_point);

// The ring's centre moved so that the ring and its labels (outer + 5 on desktop,
// outer + 127 s sideways in the touch layouts) stay inside the screen and off
// the excluded rectangle (an empty one excludes nothing); a screen too small
// for the ring centres it.
ui::Pos2 radial_centre_clamp(const RingGeometry& ring, ui::Rect screen, ui::Rect excluded, ui::Pos2 centre);

// Where the ring card of a given height stands beside a ring centred at `centre`
// (desktop): right of the ring when the centre is left of the screen's middle,
// else mirrored to its left; kept 4 inside the screen's sides, its top between
// 4 below the screen's top and 120 above its bottom.
ui::Rect ring_card_rect(ui::Pos2 centre, f32 height, ui::Rect screen);
// The same for a ring of any layout: the card is 200 s wide at most, its near
// edge 14 beyond the outer radius (7 s + 120 s + 14 s in the touch layouts,
// beyond the labels), its top at most 120 s above the screen's bottom.
ui::Rect ring_card_rect(const RingGeometry& ring, ui::Pos2 centre, f32 height, ui::Rect screen);

// The card's rows for a wedge inside `card` (its name in the wedge's colour,
// what it does or why not, its key); gives the height the rows take. With
// `measure_only` nothing is painted. The box around them is the "ring_card"
// area's.
f32 ring_card_body(ui::Painter& painter, ui::Rect card, const RingWedge& wedge, f32 scale, bool measure_only);

// A wedge's fill: its colour blended from a dark base, premultiplied.
ui::Color32 ring_wedge_fill(const RingWedge& wedge, bool hovered);

// A short label as the desktop ring writes it: up to 14 characters on one line,
// a longer one broken at the last space of its first 15 characters (the second
// line trimmed and cut to 14), or cut to 14 without such a space.
std::pair<std::string, std::string> ring_label_lines(std::string_view label);

// The ring for this frame while the HUD's right-click menu is open.
void radial_menu(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                 HudActions& actions);

// The actions of choosing a wedge: its orders, its realm lit, its unit selected.
void ring_choice_actions(const RingWedge& wedge, HudActions& actions);
// The ring card's border colour: that of the realm the wedge names (opaque),
// none when it names no realm of the match.
std::optional<ui::Color32> ring_card_realm_colour(const sim::Match& match, const RingWedge& wedge);

}  // namespace wq::hud
