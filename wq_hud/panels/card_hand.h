#pragma once
// Where the hand of culture cards lies in the bottom-right corner, and where
// one card of it sits and how far it is turned.

#include <utility>

#include "wq_ui/gui/geometry.h"

namespace wq::hud {

struct HandLayout {
  f32 scale = 1;
  ui::Vec2 card_size;
  ui::Rect hand;
  ui::Rect screen;
  bool gathered = false;  // every card at the hand's centre, unturned
};

HandLayout card_hand_layout(ui::Rect screen, u8 cards);
// The card's centre and its turn in radians; an index past the hand is the last card.
std::pair<ui::Pos2, f32> card_hand_slot(const HandLayout& layout, u64 index, u64 cards);

}  // namespace wq::hud
