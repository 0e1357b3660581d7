#pragma once
// The cards of ships at sea: one of the viewer's own warships, another
// realm's warship and any trade ship, with the warship's state chip, its HULL,
// GUARD and GUNS rows, its order line and the port button.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
struct Unit;
struct ShipMend;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// A live warship with a destination, on a path that ends there, not yet on it.
bool warship_is_moving(const sim::Match& match, u32 slot);
// The one chip of a ship that closes on a unit.
std::vector<ui::HeaderChip> intercepting_chip();
// At most one chip for the warship's state; none for a unit without a warship's state.
std::vector<ui::HeaderChip> warship_state_chip(const sim::Match& match, u32 slot);
// HULL, GUARD and GUNS for the warship and its hull points.
std::vector<ui::StatRow> warship_stat_rows(const sim::Match& match, u32 slot, f64 hull);
// What the warship is doing, in a line; empty for any other unit.
std::string unit_order_line(const sim::Match& match, u32 slot);
// The own warship card's rules text: the guard figures with or without Rocketry.
std::string warship_guard_text(bool rocketry);

// "Go to port" while the warship heads for a port or mends there (the camera
// looks at the port), else "Send home" (to its owner's nearest port).
void warship_port_button(ui::Ui& ui, const sim::ShipMend& mend, const sim::Match& match, HudActions& actions,
                         const sim::Unit& unit, u32 unit_id);

void own_warship_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);
void foreign_warship_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);
void trade_ship_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);
// Another realm's trade ship in the card areas: the trade ship card.
inline void foreign_trade_ship_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions) {
  trade_ship_card(ui, hud, input, slot, actions);
}

}  // namespace wq::hud
