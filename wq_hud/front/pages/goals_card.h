#pragma once
// Small drawing pieces of the HUD's panels: the "GOALS" card and its rows, the
// banner over a realm in mourning or under the Sister and a warship row's "Go".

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

}  // namespace wq::hud
