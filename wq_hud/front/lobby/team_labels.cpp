#include "wq_hud/front/lobby/team_labels.h"

#include "wq_game/texts/team_rows.h"
#include "wq_game/texts/teamsides.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

std::string_view team_name(usize index) { return game::team_colour_name(index); }
Color32 team_colour(usize index) { return game::team_colour(index); }

void team_swatch(ui::Painter& painter, ui::Rect rect, bool has_team, usize index, bool strong, bool light) {
  const ui::CornerRadius round = ui::CornerRadius::same(3);
  painter.rect_filled(rect, round, has_team ? team_colour(index) : Color32::from_rgb(20, 24, 34));
  if (strong) painter.rect_stroke(rect, round, {2, Color32::from_rgb(255, 205, 82)});
  else if (light) painter.rect_stroke(rect, round, {1.5f, Color32::from_rgb(196, 204, 222)});
  else painter.rect_stroke(rect, round, {1, Color32::from_rgba_unmultiplied(14, 16, 22, 200)});
  if (has_team) return;
  const ui::Color32 ink = Color32::from_rgb(132, 142, 166);
  const auto mark = painter.ctx().layout_no_wrap("?", ui::body_font(std::max(11.0f, 0.6f * rect.height())), ink);
  painter.galley(rect.center() - mark->size() / 2, mark, ink);
}

void team_chip(ui::Painter& painter, ui::Rect rect, std::string_view name, usize index) {
  const Color32 colour = team_colour(index);
  painter.rect_stroke(rect, ui::CornerRadius::same(6), {2, colour});
  const ui::Rect pill = rect.shrink(4);
  painter.rect_filled(pill, ui::CornerRadius::same(pill.height() / 2), colour);
  const auto text = painter.ctx().layout_no_wrap(std::string(name), ui::body_font(12), ui::LIGHT_TEXT);
  painter.galley(pill.center() - text->size() / 2, text, ui::LIGHT_TEXT);
}

std::string team_name_string(const sim::Match& match, usize index) { return game::team_name(match, index); }

ui::Response team_stat_line(ui::Ui& ui, ui::Layout layout, const std::function<void(ui::Ui&)>& row) {
  return ui.with_layout_dyn(layout, row);
}

ui::Response team_label(ui::Ui& ui, const sim::Match& match, u8 team, bool plain) {
  const std::string name = team_name_string(match, team);
  return ui::section_heading(ui, plain || match.settings.vs_ai ? name : "TEAM " + name, game::team_name_colour(match, team));
}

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
