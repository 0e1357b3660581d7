#pragma once
// The goal box near the top of the HUD: an icon that turns the camera to the
// place the mode's goal is about, beside the goal gauge; in the tour a strip
// under it counts the stages each side has taken.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/gauges/goal_look.h"
#include "wq_sim/sides.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The icon's hover line: what the click looks at.
std::string_view look_hint_text(const sim::Match& match, u16 realm);

// The box and, in a tour with stages, the strip; the point a click on the
// icon looks at.
std::optional<MapLook> goal_gauge_card(ui::Ui& ui, const sim::Match& match, u16 realm, f32 width);

struct StageSide {
  sim::Side side;
  u32 stages = 0;
  friend bool operator==(const StageSide&, const StageSide&) = default;
};
// The sides still playing (seated, alive, no outsiders nor tribes), each once
// in first-seen order, with the stages they took, in the strip's order.
std::vector<StageSide> stages_strip_sides(const sim::Match& match);
std::string stage_side_name(const sim::Match& match, const sim::Side& side);
// "Stages taken: Red 2 · Blue 1. First to 3 wins".
std::string stages_strip_hover(const sim::Match& match, const std::vector<StageSide>& sides);
// The strip for this frame; the number of marks that fit the width.
usize stages_strip(ui::Ui& ui, const sim::Match& match, u16 realm, f32 width);

// The match was decided at its bell (worded "was the biggest at the bell"
// rather than by the land taken).
bool won_at_bell(const sim::Match& match);

}  // namespace wq::hud
