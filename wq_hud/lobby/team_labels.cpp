#include "wq_hud/lobby/team_labels.h"

#include "wq_game/texts/team_rows.h"
#include "wq_game/texts/teamsides.h"

namespace wq::hud {

std::string_view team_name(usize index) { return game::team_colour_name(index); }
Color32 team_colour(usize index) { return game::team_colour(index); }

std::string_view humans_side_label(usize player_realms) { return player_realms == 1 ? "You" : "Humans"; }
Color32 humans_side_colour() { return game::team_colour(1); }
Color32 ai_side_colour() { return game::team_colour(0); }

std::vector<ui::Choice> own_team_chips(TeamPick pick, u8 team_count) {
  if (pick.set && pick.team >= team_count) pick = TeamPick{};
  std::vector<ui::Choice> chips;
  chips.reserve(usize{team_count} + 1);
  chips.push_back(ui::Choice{.label = "Random", .value = {0, 0}, .lit = !pick.set});
  for (u8 i = 0; i < team_count; ++i)
    chips.push_back(ui::Choice{.label = std::string(team_name(i)), .value = {1, i}, .lit = pick.set && pick.team == i});
  return chips;
}

void team_choice_items(std::span<const std::pair<u8, u8>> pairs, std::pair<u8, u8> current,
                       const std::optional<std::string>& lock, bool teams_on, std::pair<f32, f32> sizes,
                       std::vector<TeamChoiceItem>& out) {
  for (const auto& [kind, index] : pairs) {
    TeamChoiceItem item{.pick = {kind, index}, .width = sizes.first, .height = sizes.second, .lock = lock};
    if (kind == 0) {
      item.label = "Random";
      item.chosen = current.first == 0 && !lock;
    } else {
      item.label = teams_on ? std::string(team_name(index)) : std::string();
      item.colour = team_colour(index);
      item.chosen = current == std::pair{kind, index} && !lock;
    }
    out.push_back(std::move(item));
  }
}

}  // namespace wq::hud
