#pragma once
// The dock at the bottom centre: the muster column (the troop and attack shares
// and Keep expanding), the build and arsenal columns, the fleet's stance row
// while warships are selected, and the match chat.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::ui {
class Ui;
}

namespace wq::sim {
struct Realm;
}

namespace wq::hud {

struct TrayEntry;  // wq_hud/panels/dock_trays.h

struct DockInputs {
  Hud& hud;
  bool tiles = false;  // the touch layout's building tiles instead of the build and arsenal columns
  std::optional<f32> phone_scale;  // the phone sizing
  const sim::Match& match;
  const sim::Realm& realm;  // the local realm
  const HudInput& input;
  HudActions& actions;
  std::optional<ui::Rect>* chat_rect_out = nullptr;
  // The trays' tiles of this frame (`ring/tray_entries.h`).
  std::span<const TrayEntry> build_entries;
  std::span<const TrayEntry> arsenal_entries;
};

namespace dock_text {
inline constexpr std::string_view MUSTER = "Muster";
inline constexpr std::string_view TROOPS = "TROOPS";
inline constexpr std::string_view ATTACK = "ATTACK";
inline constexpr std::string_view TROOPS_HOVER =
    "Share of your population kept as troops; the rest are workers who make gold. Drag.";
inline constexpr std::string_view ATTACK_HOVER = "Share of your troops sent with each attack. Drag.";
inline constexpr std::string_view MARCH_HOVER = "Sent when you click land; over water they take a landing boat.";
inline constexpr std::string_view KEEP_EXPANDING = "Keep expanding";
inline constexpr std::string_view KEEP_HOVER =
    "Claim free land on its own, a fifth of your troops every 2 s, while nobody is attacking you.";
inline constexpr std::string_view HOLD = "Hold position";
inline constexpr std::string_view HOLD_HOVER = "Stay put: guns only, no chasing";
inline constexpr std::string_view PATROL = "Patrol";
inline constexpr std::string_view PATROL_HOVER =
    "Guard the patrol point: chase enemy landing boats and warships that come near";
}  // namespace dock_text

// "{} march": the attack share of the realm's troops, compact.
std::string march_text(f32 attack_share, f64 troops);
// "Fleet · {} ships" and " · {} holding" when some hold.
std::string fleet_caption(usize ships, usize holding);
// Whether a lesson hides a dock control (0 troops, 1 attack, 2 keep expanding).
bool dock_control_hidden(const Hud& hud, u8 control);

// A row of the full width and 44 s height: a switch and its label; a tap anywhere counts.
// The phone realm sheet's Muster and the phone-sized dock draw Keep expanding with it.
struct ToggleTap {
  bool tapped = false;
  ui::Rect rect;
};
ToggleTap toggle_row(ui::Ui& ui, std::string_view label, bool on, f32 s);

void dock_body(const DockInputs& in, ui::Ui& ui);
void dock_sections_row(const DockInputs& in, ui::Ui& ui);
void dock_muster_column(const DockInputs& in, ui::Ui& ui);
void fleet_stance_row(const DockInputs& in, ui::Ui& ui);

}  // namespace wq::hud
