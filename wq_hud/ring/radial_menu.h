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

}  // namespace wq::hud
