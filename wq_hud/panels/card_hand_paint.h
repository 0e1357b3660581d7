#pragma once
// The drawing of the hand of culture cards: one card at a pose (face or back,
// lifted, faded, turned, seen through the card's lean), the values of its
// animations (a new card flying in, a card flying back, a played card flying
// to its target with its rings and rising figure), the dashed outline of an
// empty slot, and the text of a played item's figure. Keeps no state.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/cultures/digest.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

struct HandLayout;

// The pose of one card of the hand.
struct CardPlacement {
  ui::Pos2 centre;
  f32 rotation = 0;  // radians, in the screen plane
  f32 scale = 1;     // of the hand's card size
  f32 flip = 0;      // radians: the back shows while cos(flip) < 0
  f32 opacity = 1;
  f32 highlight = 0;  // 0 to 1: halo, thicker border, veil on the art
  bool key_hint = false;
  friend bool operator==(const CardPlacement&, const CardPlacement&) = default;
};

// The card's colour and its tint, by culture id (0: none).
ui::Color32 hand_culture_colour(u8 culture);
ui::Color32 hand_culture_tint(u8 culture);

// The card's shapes in its own flat frame, before the lean: the back or the
// face by the flip. `compact` for the docked or touch layout.
std::vector<ui::Shape> hand_card_flat_shapes(ui::Painter& painter, const HandLayout& layout, u8 culture,
                                             const CardPlacement& place, bool compact);
// Appends the card, seen through its lean, to the painter.
void paint_hand_card(ui::Painter& painter, const HandLayout& layout, u8 culture, const CardPlacement& place);

// Dashes of length `dash` with gaps as long along the polyline, the pattern
// running on across corners; fewer than two points draw nothing.
void dashed_polyline(std::vector<ui::Shape>& out, std::span<const ui::Pos2> points, f32 dash, ui::Stroke stroke);

// A new card flying in, `tau` seconds after it started: how far it has come
// (eased) and its flip angle; none outside 0 ≤ tau < 0.64.
struct FlyInValues {
  f32 travel = 0;
  f32 flip = 0;
};
std::optional<FlyInValues> fly_in_values(f32 tau);
// A card flying back into the hand: how far it has come (eased); none outside 0 ≤ tau < 0.3.
std::optional<f32> return_ease(f32 tau);

// Where a played card's burst goes: the burst's own target, else the local
// realm's name label on screen, else the screen's centre.
ui::Pos2 burst_target_point(std::optional<ui::Pos2> target, std::optional<ui::Pos2> realm_label, ui::Rect screen);
// The played card in flight from `from` to `to`, `tau` seconds after the play;
// none from 0.38 s on.
std::optional<CardPlacement> burst_flight(ui::Pos2 from, ui::Pos2 to, f32 tau);
// The figure over the burst, `since` seconds after its text came: its centre
// and its fade; none outside 0 ≤ since < 1.9.
struct BurstLabelPlace {
  ui::Pos2 centre;
  f32 fade = 1;
};
std::optional<BurstLabelPlace> burst_label_place(ui::Pos2 target, f32 scale, f32 since);
// The burst's rings and sparks about the target, `tau` seconds after the play.
void burst_ring_shapes(std::vector<ui::Shape>& out, ui::Pos2 target, f32 scale, ui::Color32 tint, f32 tau);

}  // namespace wq::hud
