#include "wq_hud/cards/relation_word.h"

#include <fmt/format.h>

#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

std::pair<std::string_view, ui::Color32> relation_of(const sim::Match& match, std::optional<u16> viewer, u16 realm) {
  if (!viewer) return {"not allied", ui::ALERT_RED};
  if (realm == *viewer) return {"yours", ui::OK_GREEN};
  if (sim::realms_allied(match, realm, *viewer)) return {"your ally", ui::SKY_BLUE};
  if (sim::realms_are_friends(match, realm, *viewer)) return {"your team", ui::SKY_BLUE};
  if (sim::attack_between(match, realm, *viewer)) return {"at war with you", ui::ALERT_RED};
  return {"not allied", ui::ALERT_RED};
}

void relation_title_row(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 tone) {
  const std::string_view name = realm < match.players.size() ? std::string_view(match.players[realm].name) : "?";
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("{}'s", name), ui::body_font(12), ui::DIM_TEXT)).ui(ui);
  ui::section_heading(ui, word, tone);
}

void owner_title_row(ui::Ui& ui, const sim::Match& match, const sim::Unit& unit, std::string_view word,
                     ui::Color32 tone) {
  relation_title_row(ui, match, unit.owner, word, tone);
}

void relation_word(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, u16 realm) {
  const auto [word, tone] = relation_of(match, viewer, realm);
  ui.horizontal([&](ui::Ui& row) { relation_title_row(row, match, realm, word, tone); });
}

}  // namespace wq::hud
