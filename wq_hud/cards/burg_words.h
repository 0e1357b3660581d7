#pragma once
// The Wanderburg's words that its card shows between its figures: the gun
// chip, what the unit is doing, the state of its disc, the siege around it,
// what answering it would cost, its next shot in the aim prompts' terms, the
// eight rule paragraphs and the rules table. Every figure is the simulation's,
// read when the text is built.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/gun_lines.h"
#include "wq_hud/status/status_lines.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct WanderburgCard;
struct FortressForecast;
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

// ---- the gun chip

// The gun's state (`wanderburg_gun_state`) lives with the status lines.
// The chip of a gun state: a word or a clock in the state's colour.
BurgLine gun_chip_of_state(u64 state);
BurgLine wanderburg_gun_chip(const sim::Match& match, u32 slot);

// ---- task, disc and siege

// "GOING HOME …", "FOLLOWING {} · falls back at {}%": the unit's task; none
// for any other unit or without an order.
std::optional<BurgLine> unit_task_line(const sim::Match& match, u32 slot);
// "WEARING DOWN …", "MENDING …", "NOT MENDING …", "COLD …" by the disc's state.
std::optional<BurgLine> disc_state_line(const sim::Match& match, const sim::WanderburgCard& status, u16 owner,
                                        std::optional<u16> local);
// "ON FIRE …" while a besieger dooms it, "TAKE IT BACK …" while it is held.
std::optional<BurgLine> wanderburg_siege_line(const sim::Match& match, std::optional<u16> local, u32 slot);
// The take-back line of a held Wanderburg: the realm it was taken from brings
// `odds` to 1 to its disc, `ticks` left.
BurgLine retake_line(const sim::Match& match, std::optional<u16> local, u16 owner, u16 retaker, f64 odds, u32 ticks);
// How long an income of gold a minute (taken as at least 1) takes to earn the
// gold: "under a minute" or "{} min".
std::string income_time_words(f64 gold, f64 income);
// "TO ANSWER IT · two atoms: …" for a realm too small to press it directly.
std::optional<std::string> answer_wanderburg_line(const sim::Match& match, u16 realm, u32 slot);

// ---- the gun's forecast

// The simulation's forecast in the terms of the aimed weapon's status lines.
GunForecast gun_forecast_of(const sim::Match& match, u32 slot, const sim::FortressForecast& forecast);

// ---- the rules

struct WanderburgRuleTexts {
  std::string post, ring, gun, breach, wear, bombs, refit, notice;
};
WanderburgRuleTexts wanderburg_rule_texts();
// The eight rule paragraphs in drawing order.
std::vector<std::string> wanderburg_rule_paragraphs();


struct RulesRow {
  std::string_view label;
  std::string text;
  friend bool operator==(const RulesRow&, const RulesRow&) = default;
};
// The 64 rows of the rules table, built anew on every call.
std::vector<RulesRow> wanderburg_rules_rows();
// The rules table at the end of the own card's rules: one help row a rule.
void wanderburg_rules_table(ui::Ui& ui);

}  // namespace wq::hud
