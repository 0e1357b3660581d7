#pragma once
// The owner's row of a card for someone else's thing: "{realm}'s" and how that
// realm stands to the viewer, in its colour.
#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The row of a ship card for the ship's realm, with the relation word and
// colour the card chose.
void ship_owner_row(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 colour);
// The row for the unit's owner, as the viewer (none: a spectator) sees it.
void unit_owner_row(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit);

// The owner heading of the cards that show another realm's thing: the ship
// cards hand in the realm with its word and colour; the leader and stronghold
// cards take the owner from the unit.
void realm_owner_heading(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 colour);
void unit_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit);
void stronghold_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit);

}  // namespace wq::hud
