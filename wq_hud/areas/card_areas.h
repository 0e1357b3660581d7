#pragma once
// The two card areas of the frame: "card", the highlighted realm's card in the
// left column, and "structure", the selected thing's card on the card baseline.
// Both scroll inside their box and size the next frame by what their contents
// took.

#include <array>
#include <functional>
#include <optional>

#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The realm card while a realm is highlighted.
void realm_card_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// The selected thing's card; a satellite of the player's own opens the orbit
// sheet instead, a selection past the unit list or on a dead slot shows none.
void structure_card(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The building card of a structure whose kind has no card family of its own,
// at the place the HUD gives the selected thing's card (`structure_card_host`);
// the height it took (0 docked in the phone sheet).
f32 generic_structure_card(ui::Context& ctx, Hud& hud, const HudInput& input, u32 slot, bool own, HudActions& actions);
// The phone's sheet while it shows the unit's card (the unit card on top of the
// phone's overlays), else none.
std::optional<ui::Rect> phone_unit_sheet(const Hud& hud, u32 slot);
// The phone sheet's "structure" window with the unit's card, while the sheet
// shows that unit; a swipe on its grip puts the sheet away.
void structure_card_window(ui::Context& ctx, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);

// Where the selected thing's card goes: docked in the phone sheet while the
// phone layout has its sheet open (the sheet's rectangle, the touch scale in the
// touch layout, else 1), otherwise floating with its bottom-left corner at
// (left, -drop) from the screen's bottom-left corner, where left is the HUD's
// card margin (else 12) and drop the screen's bottom less the card baseline; the
// floating body may take the card room less 24 (at least 24).
struct StructureCardPlace {
  bool docked = false;
  ui::Rect rect{};
  f32 scale = 1;
  f32 x = 12, y = 0;  // the floating card's offset: x to the right, y upward
  f32 room = 24;
};
StructureCardPlace structure_card_place(const ui::Context& ctx, const Hud& hud);

// Where the retaliate card goes: docked in the HUD's panel area (the phone
// sheet's rectangle) in the phone layout while that area is present, at the
// phone layout's scale; its text size (12), its bottom (the card baseline, the
// screen's bottom less 12 before the columns are placed, also when docked) and
// its width, the card room less 24 but at least 24.
struct RetaliateCardPlacement {
  bool docked = false;
  std::optional<ui::Rect> area;
  f32 scale = 1;
  f32 text_size = 12;
  f32 bottom = 0;
  f32 width = 24;
  friend bool operator==(const RetaliateCardPlacement&, const RetaliateCardPlacement&) = default;
};
RetaliateCardPlacement retaliate_card_placement(const ui::Context& ctx, const Hud& hud);

// Shows the card at its place: docked, the panel window "structure" (untitled,
// scrolled, compact rows) that reports height 0; floating, the amber HUD area
// "structure" whose body scrolls within the room, returning the height it took.
f32 structure_card_area(ui::Context& ctx, const StructureCardPlace& place, const std::function<void(ui::Ui&)>& content);
// The card at the place the HUD gives it (`structure_card_place`); the height it
// took, which the HUD remembers when it moved by more than 4 points.
f32 structure_card_host(ui::Context& ctx, Hud& hud, const std::function<void(ui::Ui&)>& content);

// The widths of up to three panels side by side in `available`, 8 apart: a
// panel without a want gets 0; the others, the smallest want first, get their
// want while it is no more than a fair share of the room left, and from the
// first that wants more on each gets the fair share (at least 48).
std::array<f32, 3> share_widths(const std::array<std::optional<f32>, 3>& wants, f32 available);

}  // namespace wq::hud
