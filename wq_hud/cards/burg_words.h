#pragma once
// The Wanderburg's words that its card shows between its figures: what the
// unit is doing, the state of its disc, the siege around it, what answering it
// would cost, the rules and the reference sheet. The words themselves are
// written with the Wanderburg's texts; until then each gives nothing, and the
// card draws the rows it has.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct WanderburgStatus;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// A line and its colour.
struct BurgLine {
  std::string text;
  ui::Color32 colour;
  friend bool operator==(const BurgLine&, const BurgLine&) = default;
};

// "GOING HOME", "FOLLOWING {} · falls back at {}%" ...: the unit's task.
std::optional<std::string> unit_task_line(const sim::Match& match, u32 slot);
// "WEARING DOWN …", "MENDING …", "NOT MENDING …", "COLD …" by the disc's state.
std::optional<BurgLine> disc_state_line(const sim::Match& match, const sim::WanderburgStatus& status, u16 owner,
                                        std::optional<u16> local);
// "ON FIRE …" while a besieger dooms it, "TAKE IT BACK …" while it is held.
std::optional<BurgLine> wanderburg_siege_line(const sim::Match& match, std::optional<u16> local, u32 slot);
// "TO ANSWER IT · two atoms: …" for a realm too small to press it directly.
std::optional<std::string> answer_cost_line(const sim::Match& match, u16 realm, u32 slot);
// The eight rule paragraphs with their numbers filled in.
std::vector<std::string> wanderburg_rule_paragraphs();
// The reference sheet at the end of the own card's rules.
void wanderburg_reference_sheet(ui::Ui& ui);

}  // namespace wq::hud
