#pragma once
// Small drawing pieces of the HUD's panels: the "GOALS" card and its rows, the
// banner over a realm in mourning or under the Sister, the border pressure row
// and a warship row's "Go".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

inline constexpr std::string_view GOALS_HEADING = "GOALS";
inline constexpr ui::Color32 GOAL_GOLD = ui::Color32::from_rgb(255, 205, 82);
inline constexpr ui::Color32 GOAL_OPEN = ui::Color32::from_rgb(242, 244, 248);

struct Goal {
  GoalRowItem item;
  bool done = false;
};

// One goal: a check box (gold with a check when done, a near-white outline
// otherwise) `box` wide, then the goal's text.
void goal_row(ui::Ui& ui, f32 box, bool done, const GoalRowItem& goal, std::optional<f32> touch_scale);
// The heading and one row per goal.
void goals_card(ui::Ui& ui, const std::vector<Goal>& goals, f32 phone_scale, bool phone);

// The banner's text: "THE SISTER RULES", or "IN MOURNING · m:ss" of the ticks left.
std::string mourning_banner_text(bool sister, u32 ticks);
// The pulse of the Sister banner's outline, 0.55 to 1.
f32 sister_pulse(u32 ticks);
// The banner over a realm's label at (x, y) of label size `c`.
void mourning_banner(ui::Painter& p, ui::Pos2 at, f32 c, bool sister, u32 ticks);

// A run of text after a pressing realm's name.
struct PressureDetail {
  std::string text;
  ui::FontId font;
  ui::Color32 colour;
};

// A realm pressing on the player's border.
struct PressureRow {
  std::string figure;
  ui::Color32 figure_colour;
  std::string name;
  std::string hover;
  ui::Color32 mark_colour;
  bool emphasis = false;
  std::vector<PressureDetail> details;
  u32 tiles = 0;
};
// The details' width: the runs plus spacing, at most 104.
f32 pressure_details_width(const std::vector<f32>& run_widths, f32 spacing);
// The name column's width, at least 24.
f32 pressure_name_width(f32 available, f32 spacing, f32 details_width);
// "{} tiles".
std::string pressure_tiles_text(u32 tiles);
// One row 20 high, its columns 5 apart: the colour mark, the figure, the name
// (with its hover text), the detail runs when there are any, and the tiles.
void pressure_row(ui::Ui& ui, const PressureRow& row);

}  // namespace wq::hud
