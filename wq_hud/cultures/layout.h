#pragma once
// Where the culture choice screen puts things: the fan of card slots on a
// shallow arc, the rules panel, the footer band and the header; the hit test of
// the pointer against the turned cards; and the content fit that chooses how
// large the text on the cards may be. Lengths in GUI points, y down.

#include <array>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct CultureScreenState;
using CultureChoiceState = CultureScreenState;

struct CardSlot {
  ui::Rect rect;  // before any turn
  f32 angle = 0;  // radians, negative left of the centre
};

struct CultureScreenLayout {
  std::vector<CardSlot> slots;  // at least one
  ui::Rect rules_panel;
  ui::Rect footer;
  f32 header = 0;
};

CultureScreenLayout culture_screen_layout(ui::Rect screen, usize cards);
// The card under the point: the held card wins inside its raised, upright
// outline; otherwise the highest index whose turned rectangle holds it.
std::optional<usize> card_at_point(const std::vector<CardSlot>& slots, ui::Pos2 p, std::optional<usize> held);

// A size rounded per component and saturated to the 32-bit range (NaN as 0).
std::array<i32, 2> rounded_card_size(ui::Vec2 size);
// Finds the content scale, the name factor and the slack for the slot size and
// the deal, and stores them with the rounded size.
void fit_card_contents(ui::Context& ctx, CultureChoiceState& state, ui::Vec2 slot_size);
// The widest of the deal's titles at the name factor fits the inner width;
// the factor found for a title size (12.5 and below: 1).
f32 fit_name_factor(ui::Context& ctx, const std::vector<u8>& deal, f32 title_size, f32 inner_width);

}  // namespace wq::hud
