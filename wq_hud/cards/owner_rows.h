#pragma once
// The owner's row of a card for someone else's unit: "{realm}'s" and how that
// realm stands to the viewer.
#include <optional>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The row for the unit's owner, as the viewer (none: a spectator) sees it.
void unit_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit);

}  // namespace wq::hud
