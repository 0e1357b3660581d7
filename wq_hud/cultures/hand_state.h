#pragma once
// What the hand of culture cards keeps from frame to frame: the lifted card,
// the press and drag of a card, the played card's flight and label, the cards
// flying in and back.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

enum class HandDragKind : u8 { Idle, Pressed, Dragging };

struct HandDrag {
  HandDragKind kind = HandDragKind::Idle;
  ui::Pos2 press;  // while Pressed
  u64 card = 0;
};

enum class BurstLabel : u8 { None, Pending, Text };

// The culture aim's target under the pointer, kept by the window's aiming of
// the item on the map: whether the aim has a target to snap to, its screen
// point (GUI points) and whether a play there would stand.
struct HandTargetPreview {
  bool has_target = false;
  ui::Pos2 point;
  bool legal = false;
  friend bool operator==(const HandTargetPreview&, const HandTargetPreview&) = default;
};

// The phone layout's dock as the hand sees it: whether it keeps the hand a
// slot, and the slot.
struct PhoneDockLayout {
  bool hand = false;
  ui::Rect hand_slot = ui::Rect::nothing();
  friend bool operator==(const PhoneDockLayout&, const PhoneDockLayout&) = default;
};
// Where the HUD's phone dock stands: no hand slot, laid out with one, or not
// laid out yet this match.
enum class PhoneDockTag : u8 { NoHandSlot = 0, HandSlot = 1, NotYet = 2 };

struct HandState {
  std::optional<u64> hover;  // the lifted card
  BurstLabel burst_label = BurstLabel::None;
  std::string burst_text;  // while the label is a text
  f32 burst_label_time = 0;
  std::optional<ui::Pos2> burst_target;
  std::optional<ui::Pos2> burst_source;  // where the played card flies from; none: its slot in the hand
  f32 burst_start = 0;
  bool burst_card_out = false;  // the played card is kept out of the fan
  u8 burst_item = 0;
  u8 burst_culture = 0;
  std::optional<ui::Pos2> return_from;  // a card flying back into the hand
  f32 return_start = 0;
  std::optional<f32> fly_in_start;  // a new card flying in
  HandDrag drag;
  std::optional<HandTargetPreview> target_preview;  // filled by the window's aim
  std::optional<ui::Pos2> last_pointer;
  bool seen = false;
  u8 last_charges = 0;
};

}  // namespace wq::hud
