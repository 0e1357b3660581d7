#pragma once
// The HUD's side columns (step 18 of the frame): the left column holds the local
// realm's card at its top and the selected structure's card at its bottom, or
// beside it when there is room; the right column, under the clock box, holds the
// war board and the dispatches. The columns write the `Hud`'s placement record,
// which the cards, the war board and the dispatches read. In the phone layout
// (step 18b) the phone strip stands in their place and the record comes from the
// phone panel layout.

#include <optional>
#include <span>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
}

namespace wq::hud {

// One box of a column's share: whether it shows, and the height it wants (what
// it measured last frame).
struct ColumnBox {
  bool present = false;
  f32 wanted = 0;
};

inline constexpr f32 COLUMN_BOX_GAP = 8;
inline constexpr f32 COLUMN_SHARE_FLOOR = 48;
// A box whose height is not measured yet counts as this tall.
inline constexpr f32 UNMEASURED_BOX_HEIGHT = 200;

// The share rule: the total less a gap of 8 between present boxes is handed out
// to the present boxes from the smallest wish up; a box that wants no more than
// an equal share of what is left gets its wish, the first that wants more and
// every box after it an equal share of the rest, but at least 48. One height per
// box, in the order given; an absent box gets 0.
std::vector<f32> allocate_column_heights(std::span<const ColumnBox> boxes, f32 total);

// The box of a stored height: present or not, wanting the stored height, or 200
// while that is not above 0.
ColumnBox column_box(bool present, f32 stored_height);

// What the desktop and tablet columns read of this frame beside the `Hud`.
struct ColumnFrame {
  ui::Rect content;          // the HUD's content area
  f32 column_bottom = 0;     // the left column's bottom
  bool touch = false;        // the touch layout is on and the local realm alive
  std::optional<ui::Rect> dock;       // the dock, when it is shown this frame
  std::optional<f32> hand_limit;      // the culture hand's top limit, when the hand is shown
  std::optional<ui::Rect> realm_panel;  // this frame's "realm" rectangle
  std::optional<ui::Rect> orbit;        // the open Orbit card (its rectangle from the frame before)
  ColumnBox realm_card, structure_card, war_board;
};

// The left column's bottom: above the dock with a gap of 16 while the local realm
// lives (and, in the touch layout, at least 8 above the top of the frame's
// anchor of kind 4 when it has one), else 12 above the content area's bottom.
f32 column_bottom(ui::Rect content, f32 dock_height, bool alive, std::optional<f32> kind4_top = std::nullopt);
// The top of the first anchor of kind 4 (the share chip) in the HUD's anchor
// list, in the touch layout.
std::optional<f32> kind4_anchor_top(const Hud& hud);

// The placement record of the desktop and tablet layouts. Reads of the `Hud` the
// top-right stack, the realm panel's bottom, the layout and touch scale, whether
// the war board showed (its rectangle) and whether the cards stood side by side
// in the last frame.
ColumnPlacement place_columns(const Hud& hud, const ColumnFrame& frame);

// The phone layout's record, from the cards' top and bottom that the phone panel
// layout gives, and the top-right stack that goes with it.
struct PhoneColumns {
  ColumnPlacement columns;
  ui::Rect top_right_stack;
};
PhoneColumns phone_columns(const PhonePanelLayout& layout, ui::Rect content, std::optional<ui::Rect> sheet);

// The requests window's right limit: the right column's left edge; in the phone
// layout the open sheet's left edge, else 12 past the layout's right edge.
f32 requests_right_limit(const Hud& hud, ui::Rect content);

// Step 18 on desktop and tablet: the placement record, the stored box heights and
// the war board in its place. The frame then expires the messages and shows the
// dispatches. `hand_cards` is the culture hand's card count while the hand shows.
void hud_columns(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions, std::optional<u8> hand_cards);
// Step 18b: the phone strip, then the record from the phone panel layout.
void hud_phone_columns(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// The war board in the place that the columns give it (the phone layout's sheet
// while it is open there). Shows itself only when it has rows; when shown it
// records its rectangle in the `Hud`.
void war_board_window(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, HudActions& actions);
// The phone layout's HUD strip: the phone HUD's bars and drawers over the
// screen, then whatever they asked to put away.
void phone_strip(ui::Context& ctx, Hud& hud, const HudInput& input, bool alive, std::optional<u16> realm,
                 HudActions& actions);

}  // namespace wq::hud
