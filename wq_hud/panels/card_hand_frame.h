#pragma once
// The hand of culture cards for one frame: the local realm's charges as a fan
// at the bottom right, a hovered card lifted with its hover card, a card
// dragged onto the map (the window aims it at the drop point) or clicked to arm
// the item. Reads the match; its effects are the hand's state and the pushed
// actions.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct HandState;

// Interface sounds of the hand (the kind byte of the sound action).
inline constexpr u8 HAND_SOUND_HOVER = 0;
inline constexpr u8 HAND_SOUND_DEAL = 11;
inline constexpr u8 HAND_SOUND_LIFT = 12;
inline constexpr u8 HAND_SOUND_PUT_BACK = 13;

// A card pressed and moved farther than this (points) is dragged.
inline constexpr f32 HAND_DRAG_THRESHOLD = 6;
// A played card stays out of the fan this long (seconds) while the tick has not
// taken its charge yet; its burst ends after the longer time.
inline constexpr f32 HAND_CARD_OUT_SECONDS = 4.0f;
inline constexpr f32 HAND_BURST_SECONDS = 5.9f;
inline constexpr f32 HAND_FLY_IN_SECONDS = 0.64f;
inline constexpr f32 HAND_RETURN_SECONDS = 0.3f;

struct HandPointer {
  std::optional<ui::Pos2> pos;
  bool pressed = false;  // the primary button went down this frame
  bool released = false;
  bool secondary_pressed = false;
  bool over_layer = false;  // a GUI layer other than the background lies under the pointer
};

struct HandStep {
  bool shown = false;  // false: no item, the hand is absent
  u64 visible = 0;     // cards in the fan
  std::optional<u64> hover;
  bool hover_from_pointer = false;
};

// The hand's state and orders of one frame; `interface` are the HUD's panel
// rectangles of the last frame (a release over one puts a dragged card back).
HandStep hand_frame_step(Hud& hud, const sim::Match& match, u16 realm, const HandPointer& pointer, bool replay,
                         f32 now, ui::Rect screen, std::span<const ui::Rect> interface, HudActions& actions);

// The burst of a played card: from the source point (none: its slot in the
// hand; a card dropped on the map flies from where it was let go) to the target
// point (none: the realm's label, else the screen's centre), with its label
// pending until the item's event arrives. Any drag of the hand ends.
void start_hand_burst(HandState& hand, std::optional<ui::Pos2> target, std::optional<ui::Pos2> source, f32 now,
                      u8 item_kind, u8 culture);
// The same start as the view's tween of a played card: from `from` to `to`.
void start_view_tween(HandState& hand, std::optional<ui::Pos2> from, std::optional<ui::Pos2> to, f32 start,
                      u8 item_kind, u8 culture);
// A refused drop: the card flies back from the point, the aim is put away.
void return_hand_card(Hud& hud, std::optional<ui::Pos2> from, f32 now);

// The whole hand: the step, the fan painted, its area taking the pointer, the hover card.
void paint_hand(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
