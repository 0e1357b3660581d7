#pragma once
// The in-match HUD of the phone layout: the screen cut into its pieces, the one
// overlay that may cover it, the top bar's codes turned into HUD state and
// actions, then the pieces drawn in their order.

#include <optional>
#include <span>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/phone_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct PhonePanelLayout;

// Cuts the screen at scale `s` into the phone HUD's regions, with the culture
// card slot at the bottom right when `culture_slot` is set.
PhoneLayout phone_hud_layout(ui::Rect screen, f32 s, bool culture_slot);
// The cable aiming mode's change to a layout: the bottom bar 20 s taller, the
// middle ending 8 s above its new top (not clamped again).
void phone_layout_cable_adjust(PhoneLayout& layout);
// The layout as the phone HUD and the HUD frame store it: cut, then adjusted
// for the cable aiming mode when it is on.
PhoneLayout phone_hud_layout_for(ui::Rect screen, f32 s, bool culture_slot, bool cable_aim);

// The top band of the phone layout: the play area's top edge between its left
// and right edges, cut at the left edge of the sheet of the last pass.
TopLayout phone_top_layout(const PhoneHudLayout& layout, std::optional<ui::Rect> sheet);

// The phone layout's panel record of this frame, for the HUD frame: the cards'
// room between the strip and the bottom pieces, and the panels' top edge (the
// strip's bottom). The scale is the touch scale, 1 without one.
PhonePanelLayout phone_panel_layout(ui::Rect content, std::optional<f32> touch_scale, bool power_available,
                                    bool cable_aim);

// This frame's overlay candidates, in their fixed order.
std::vector<PhoneOverlay> overlay_candidates(const Hud& hud, const HudInput& input);
// Keeps at most one overlay: the newest candidate wins, the others are closed.
// Returns the top overlay (also kept in the HUD).
std::optional<PhoneOverlay> apply_one_overlay(Hud& hud, std::span<const PhoneOverlay> candidates, HudActions& actions);
// The overlay's rectangle: right-aligned under the top bar down to the bottom of `inner`.
ui::Rect overlay_rect(const PhoneHudLayout& layout, bool narrow);

// The top bar's codes.
struct TopBarCode {
  u8 code = 255;
  u8 payload = 0;
  friend bool operator==(const TopBarCode&, const TopBarCode&) = default;
};
inline constexpr u8 CODE_MENU = 3;
inline constexpr u8 CODE_REALMS = 4;
inline constexpr u8 CODE_RESEARCH = 5;
inline constexpr u8 CODE_PAUSE = 19;
inline constexpr u8 CODE_SPEED = 20;
inline constexpr u8 CODE_REALM_SHEET = 21;
inline constexpr u8 CODE_LOOK_AT_GOAL = 24;
inline constexpr u8 CODE_END = 255;

// The speed that a tap on the speed button asks for: the speed shown while
// paused, else the next step (1 → 2 → 4 → 1).
f32 speed_after_tap(u8 shown, bool paused);
// Applies the codes in order until the end code.
void apply_top_bar_codes(Hud& hud, std::span<const TopBarCode> codes, const sim::Match& match,
                         std::optional<u16> local, HudActions& actions);

// A sheet asked to be put away: the top overlay closes, with the drawers.
void take_dismiss_request(Hud& hud, HudActions& actions);

// A tap on the map in the phone layout (layout class 2), by the overlay on
// top: the card of the local realm's own warship, Wanderburg or leader folds to
// its chip and the tap goes on (false); another unit's card closes and notes the
// unit as released (true); any other overlay is put away (true). Nothing on
// top, or another layout: false, and nothing changes.
bool put_away_sheet(Hud& hud, const sim::Match& match, std::optional<u16> local);

// The frame's body in the phone layout.
void phone_hud_frame(ui::Ui& ui, Hud& hud, const HudInput& input, std::optional<u16> local, HudActions& actions);

}  // namespace wq::hud
