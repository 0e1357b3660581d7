#pragma once
// The goal gauge: how far one realm is from what the mode asks for (its share
// of the land, the clock to the bell, the next ring of the snow, the hold on
// the Pass, the tour's stage, the next arrival of the neighbours), as a record
// of texts and a fill. It draws nothing, reads only the match, and is built
// afresh every time it is asked for.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/texts/teamsides.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct GoalGauge {
  std::string label;    // "LAND", "BIGGEST", "SNOW", "THE PASS", "ARRIVE", "BELL", an invader's word, "YOUR START", …
  std::string figure;   // beside the label on the desktop bar
  std::string summary;  // the whole situation in one line (the bar's hover text)
  std::string compact;  // the touch layout's top bar
  f32 fill = 0;         // 0 to 1; only the land gauge goes above 1
  bool alert = false;   // the figure in the alert colour
  friend bool operator==(const GoalGauge&, const GoalGauge&) = default;
};

// The gauge of a realm; realm 0 or one out of range is a spectator's.
GoalGauge goal_gauge(const sim::Match& match, u16 realm);
// The land gauge of the classic game, the fallback of every mode.
GoalGauge land_gauge(const sim::Match& match, u16 realm);
// While starts are dealt: the start the deal gives a human realm.
std::optional<GoalGauge> start_gauge(const sim::Match& match, u16 realm);
// The land gauge of a realm's team or side; none outside a sided match.
std::optional<GoalGauge> team_land_gauge(const sim::Match& match, u16 realm);
// The tour's stage gauge; none outside a tour with stages.
std::optional<GoalGauge> tour_stage_gauge(const sim::Match& match, u16 realm);

// The sides as `side_standings` counts them, of the realms still in play
// (placed, alive and not surrendered), unsorted.
std::vector<game::SideTally> living_side_standings(const sim::Match& match);
// (The order the sides are read in is `side_tally_order` of
// wq_hud/orders/list_orders.h.)

// "SIEGE 2.5:1 · 0:12", "SIEGE 99+:1 · 0:12" from 99.95 on.
std::string siege_line(f32 ratio, u32 seconds);

}  // namespace wq::hud
