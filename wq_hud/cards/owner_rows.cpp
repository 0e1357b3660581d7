#include "wq_hud/cards/owner_rows.h"

#include "wq_hud/cards/relation_word.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

void unit_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit) {
  relation_word(ui, match, viewer, unit.owner);
}

}  // namespace wq::hud
