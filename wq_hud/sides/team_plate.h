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

// The ids in their team order are `team_sorted_realms` of the screen orders.

// "TEAM Blue wins at the bell · 41% of the land together", "YOU WIN · 60% of
// the land", "THE AI WINS · no human realm is left"; none without sides, for
// a realm outside the match or one without a team.
std::optional<std::string> team_win_headline(const sim::Match& match, u16 winner, bool at_the_bell);

// The headline of a match of the humans against the AI: "YOU WIN" or "HUMANS
// WIN", else "THE AI WINS", with the bell, the land share or the wipe-out.
std::string versus_ai_result_line(bool humans_won, bool solo, u32 percent, bool at_bell, bool wiped_out);

}  // namespace wq::hud
