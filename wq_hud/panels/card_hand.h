#pragma once
// Where the hand of culture cards lies in the bottom-right corner, and where
// one card of it sits and how far it is turned.

#include <utility>

#include "wq_hud/cultures/hand_state.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

struct Hud;

struct HandLayout {
  f32 scale = 1;
  ui::Vec2 card_size;
  ui::Rect hand;
  ui::Rect screen;
  bool docked = false;  // the phone dock gives the hand its slot: every card at its centre, unturned
};

// The fan in the screen's bottom-right corner, sized for `cards` (the most the
// realm may hold, so it keeps its size as charges come and go).
HandLayout card_hand_layout(ui::Rect screen, u8 cards);
// The hand's layout for the HUD: on the phone, in the dock's hand slot when it
// has one (laid out here when the dock is not yet), else the fan.
HandLayout hand_layout(const Hud& hud, ui::Rect screen, u8 cards);
// The phone dock at scale `b`: with the hand shown, its slot 64b x 88b, the
// bottom-right corner 24b left of and 8b above the screen's.
PhoneDockLayout phone_dock_layout(ui::Rect screen, f32 b, bool hand);
// The card's centre and its turn in radians; an index past the hand is the last card.
std::pair<ui::Pos2, f32> card_hand_slot(const HandLayout& layout, u64 index, u64 cards);

struct HandCardPose {
  ui::Pos2 centre;
  f32 rotation = 0;  // radians
  f32 scale = 1;
  friend bool operator==(const HandCardPose&, const HandCardPose&) = default;
};

// Card `index` of `cards` shown; a lifted (hovered) card rises, grows and stands upright.
HandCardPose fan_pose(const HandLayout& layout, u64 cards, u64 index, bool lifted);
// Whether the point lies inside the posed card (points on an edge are inside).
bool hand_card_hit(const HandLayout& layout, u64 cards, u64 index, bool lifted, ui::Pos2 point);

}  // namespace wq::hud
