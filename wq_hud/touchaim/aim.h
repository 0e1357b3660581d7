#pragma once
// The touch layout's aim rules as values: whether the attack aim is armed this
// frame, what a tap on the target tag's AIR strip does, whether the selection is
// one of the local realm's own units or structures, and how the attack row is
// cut into its cells.

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "wq_base/types.h"
#include "wq_hud/input.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

// The HUD's aim byte is the plain attack aim or the landing boat's.
bool attack_aim_mode(u8 aim_mode);

// The attack aim is armed: a living local realm in a running match, a pointer
// over another realm's land (or unowned land), the plain or the boat aim, no own
// unit or warship selected, and nothing else holding the pointer.
bool aim_armed(const Hud& hud, const HudInput& input);

// Something else holds the pointer this frame, so no attack is aimed: a
// pointer mode or overlay that turns aiming off, a build chosen that still
// awaits placement, or in the phone layout an open page, drawer or sheet.
bool aim_held_elsewhere(const Hud& hud);

// The selection is a live unit or structure of the local realm, and that realm
// is seated (structures count, unlike the window's test of selected forces).
bool own_unit_selected(std::optional<u32> selected, const sim::Match& match, std::optional<u16> local);

// A tap on the AIR strip of the target tag.
namespace air_tap {
struct NoHit {};
struct Nothing {};  // on the strip, but nothing to do
struct Refused {
  std::string text;
};
struct Order {
  sim::actions::AirFocus focus;
};
}  // namespace air_tap
using AirTagTap = std::variant<air_tap::NoHit, air_tap::Nothing, air_tap::Refused, air_tap::Order>;
AirTagTap air_tag_tap(const TargetState& state, bool enabled, f32 x, f32 y, const sim::Match& match,
                      std::optional<u16> local);

// The attack row's cells. The width table, in points: cancel, land, sea, route
// toggle, 1%, ALL, SEND, share, and the gap between button groups.
using AttackRowWidths = std::array<f32, 9>;
inline constexpr AttackRowWidths PHONE_ROW_WIDTHS{48, 64, 64, 64, 52, 56, 88, 64, 8};
enum class RouteMode : u8 { None = 0, Pair = 1, Toggle = 2 };
struct AttackRowLayout {
  bool info_visible = false;
  ui::Rect info;
  RouteMode route = RouteMode::None;
  std::optional<ui::Rect> land, sea, toggle;
  ui::Rect cancel, probe, all, send, share;
  bool squeezed = false;
  friend bool operator==(const AttackRowLayout&, const AttackRowLayout&) = default;
};
// The row cut from both ends; a row too narrow for the information cell at
// `wanted` squeezes its buttons toward 44 points.
AttackRowLayout attack_row_layout(ui::Rect row, f32 s, bool land_reach, f32 wanted, const AttackRowWidths& table);

}  // namespace wq::hud
