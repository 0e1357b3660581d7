#pragma once
// The headline of a side's win in a match played in teams (or humans against
// the AI).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The ids in their team order are `team_sorted_realms` of the screen orders,
// sorted by `team_plate_before`.

// "TEAM Blue wins at the bell · 41% of the land together", "YOU WIN · 60% of
// the land", "THE AI WINS · no human realm is left"; none without sides, for
// a realm outside the match or one without a team.
std::optional<std::string> team_win_headline(const sim::Match& match, u16 winner, bool at_the_bell);

}  // namespace wq::hud
