#include "wq_hud/cards/burg_words.h"

namespace wq::hud {

std::optional<std::string> unit_task_line(const sim::Match&, u32) { return std::nullopt; }

std::optional<BurgLine> disc_state_line(const sim::Match&, const sim::WanderburgStatus&, u16, std::optional<u16>) {
  return std::nullopt;
}

std::optional<BurgLine> wanderburg_siege_line(const sim::Match&, std::optional<u16>, u32) { return std::nullopt; }

std::optional<std::string> answer_cost_line(const sim::Match&, u16, u32) { return std::nullopt; }

std::vector<std::string> wanderburg_rule_paragraphs() { return {}; }

void wanderburg_reference_sheet(ui::Ui&) {}

}  // namespace wq::hud
