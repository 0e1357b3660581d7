#include "wq_hud/cards/owner_rows.h"

#include <fmt/format.h>

#include "wq_hud/cards/relation_word.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

void realm_owner_heading(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 colour) {
  const std::string_view name = realm < match.players.size() ? std::string_view(match.players[realm].name) : "?";
  ui.horizontal([&](ui::Ui& row) {
    ui::Label(ui::LayoutJob::simple_singleline(fmt::format("{}'s", name), ui::body_font(12), ui::DIM_TEXT)).ui(row);
    ui::section_heading(row, word, colour);
  });
}

void unit_owner_heading(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, const sim::Unit& unit) {
  const auto [word, colour] = relation_of(match, viewer, unit.owner);
  realm_owner_heading(ui, match, unit.owner, word, colour);
}

}  // namespace wq::hud
