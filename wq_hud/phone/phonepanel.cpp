#include "wq_hud/phone/phonepanel.h"

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::app {
namespace {

std::optional<std::string> shown_refusal(std::optional<std::string_view> refusal, u8 mode) {
  if (!refusal) return std::nullopt;
  if (*refusal == "Coming in a later version") return fmt::format("Not in {}", mode_name(mode));
  return shorten_for_phone(*refusal);
}

}  // namespace

std::vector<RowOption<SidesChoice>> sides_options(const LobbySetup& s, bool online) {
  const ModeLobbyRules& rules = mode_lobby_rules(s.mode);
  const u8 teams = s.sides == 1 ? s.team_count : rules.team_counts.empty() ? 2 : rules.team_counts.front();
  std::optional<std::string_view> teams_refusal;
  if (rules.team_counts.empty()) teams_refusal = rules.teams_refusal;
  std::vector<RowOption<SidesChoice>> out;
  out.push_back(row_option<SidesChoice>("Free for all", std::nullopt, s.sides == 0, {0, 0}));
  out.push_back(row_option<SidesChoice>("Teams", shown_refusal(teams_refusal, s.mode), s.sides == 1, {1, teams}));
  out.push_back(row_option<SidesChoice>(online ? "Humans vs AI" : "You vs everyone",
                                    shown_refusal(mode_sides_refusal(s.mode, 2, 0), s.mode), s.sides == 2, {2, 0}));
  return out;
}

}  // namespace wq::app
