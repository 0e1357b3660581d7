#pragma once
// Teams and sides as the set-up page, the lobby and the HUD label them: a
// team's name and colour by its index, the two sides of a match of the humans
// against the AI, the "YOUR TEAM" chips of the singleplayer set-up and the
// lobby's list of team choices.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/color.h"
#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/choice_rows.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

// "Red", "Blue", "Green", and "Purple" for every index from 3 on.
std::string_view team_name(usize index);
Color32 team_colour(usize index);

// A team's or a side's name as an owned text: in a match of the humans against
// the AI side 0 is the humans' ("You" with one player realm, else "Humans")
// and every other side "AI"; else the colour's name, "Purple" from index 3 on.
std::string team_name_string(const sim::Match& match, usize index);

// The team's swatch: its colour (dark with a "?" without a team), outlined in
// gold with the strong highlight, light with the light one, else a thin dark line.
void team_swatch(ui::Painter& painter, ui::Rect rect, bool has_team, usize index, bool strong, bool light);
// A plate outlined in the team's colour, its name on a pill of that colour.
void team_chip(ui::Painter& painter, ui::Rect rect, std::string_view name, usize index);
// A one-line heading in the team's colour: its name ("Red"; against the AI
// "You" or "Humans" for side 0 and "AI" for the others) when `plain` or in a
// match against the AI, else "TEAM {name}".
ui::Response team_label(ui::Ui& ui, const sim::Match& match, u8 team, bool plain);

// One row of a lobby card: the row's drawing run in a child laid out by
// `layout` at the cursor, whose room is claimed; the child's response.
ui::Response team_stat_line(ui::Ui& ui, ui::Layout layout, const std::function<void(ui::Ui&)>& row);

// The colours of the humans' side and of the AI's side against the AI.
Color32 humans_side_colour();
Color32 ai_side_colour();

// A team pick: (set, team index); unset means "Random".
struct TeamPick {
  bool set = false;
  u8 team = 0;
  friend bool operator==(const TeamPick&, const TeamPick&) = default;
};

// "Random" and one chip per team; each chip's value is (set, index). A pick of
// a team past the count reads as unset.
std::vector<ui::Choice> own_team_chips(TeamPick pick, u8 team_count);

// One entry of the lobby's team choice list.
struct TeamChoiceItem {
  std::pair<u8, u8> pick{0, 0};  // (kind, team index); kind 0 is "Random"
  f32 width = 0;
  f32 height = 0;
  std::optional<Color32> colour;
  bool chosen = false;
  std::optional<std::string> lock;  // the caller's lock, copied
  std::string label;
  friend bool operator==(const TeamChoiceItem&, const TeamChoiceItem&) = default;
};

// Appends one item per (kind, index) pair in order. A locked list shows no
// choice; outside teams the team items carry their colour without a name.
void team_choice_items(std::span<const std::pair<u8, u8>> pairs, std::pair<u8, u8> current,
                       const std::optional<std::string>& lock, bool teams_on, std::pair<f32, f32> sizes,
                       std::vector<TeamChoiceItem>& out);

}  // namespace wq::hud
