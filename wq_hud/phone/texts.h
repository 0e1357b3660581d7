#pragma once
// The phone HUD's texts, each from what it reads.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The match clock "mm:ss": the tick counter / 10 as whole seconds.
std::string phone_clock_text(u32 tick);
// The speed step shown: 4 from speed 4 on, 2 from 2 on, else 1.
u8 phone_speed_step(f32 speed);
// The speed label's colour: gold while faster than 1x and running, else text colour.
ui::Color32 phone_speed_colour(f32 speed, bool paused);
// The standings chip: "You #k · p%" when the realm is ranked, else the first
// realm ("#1 Name · p%", a name past 12 characters cut to 11 and "…"); none
// when nobody is ranked.
std::optional<std::string> phone_standing_text(const sim::Match& match, std::optional<u16> local);
// "{}% of cap": the realm's troops over its troop cap (at least 1).
std::string phone_army_text(const sim::Match& match, u16 realm);
// The growth figure "+{}/s", none while the realm does not grow; `free` tells
// whether the population at home is below three quarters of the cap.
struct GrowthFigure {
  std::string text;
  bool free = true;
};
std::optional<GrowthFigure> phone_growth_figure(const sim::Match& match, u16 realm);
// The goal gauge's compact text split at its first space: caption and figure.
std::pair<std::string, std::string> phone_goal_block(const sim::Match& match, u16 realm);
// A share as "{}%", whole per cent.
std::string phone_share_text(f32 share);
// A text cut to `keep` characters and "…" when it is longer than `limit` characters.
std::string phone_cut_name(std::string_view name, usize limit, usize keep);

}  // namespace wq::hud
