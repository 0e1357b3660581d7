#include "wq_hud/cards/owner_rows.h"

#include "wq_hud/cards/relation_word.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

void ship_owner_row(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 colour) {
  ui.horizontal([&](ui::Ui& row) { relation_title_row(row, match, realm, word, colour); });
}

void unit_owner_row(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit) {
  const auto [word, colour] = relation_of(match, viewer, unit.owner);
  ui.horizontal([&](ui::Ui& row) { owner_title_row(row, match, unit, word, colour); });
}

void realm_owner_heading(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 colour) {
  ship_owner_row(ui, match, realm, word, colour);
}

void unit_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit) {
  unit_owner_row(ui, match, viewer, unit);
}

void stronghold_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit) {
  unit_owner_row(ui, match, viewer, unit);
}

}  // namespace wq::hud
