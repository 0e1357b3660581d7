#pragma once
// The card of the Pass in the flag mode: its rules, the clocks that decide the
// match, the siege on it, the three longest clocks and who holds it.
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The Pass's rules: the keep and its siege, the clock, the win.
const std::vector<std::string>& pass_rule_lines();
// YOUR CLOCK (with a realm), WINS and LONGEST.
std::vector<ui::StatRow> pass_clock_rows(const sim::Match& match, std::optional<u16> viewer, u32 per_second);
// "{name} {m:ss}" for the three longest clocks.
std::vector<std::string> pass_clock_lines(const sim::Match& match, u32 per_second);

// "Held by {name}" and how the holder stands to the viewer.
void pass_holder_row(ui::Ui& ui, const sim::Match& match, u16 owner, std::optional<u16> viewer);
// The card body; help and close go to the HUD and the action list.
void pass_card_body(ui::Ui& ui, HudActions& actions, Hud& hud, const sim::Match& match, u32 per_second,
                    std::optional<u16> viewer, u32 slot);
// The selection card's host of the body for the Pass in the slot.
void pass_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);

}  // namespace wq::hud
