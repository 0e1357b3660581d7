#pragma once
// The realms of a match played in teams (or humans against the AI) grouped by
// side, and the headline of a side's win.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The ids in their team order: the side's land share (a team's together, a
// teamless realm's own), teamless before teams and then by team number, more
// tiles, the lower id. Unchanged in a free-for-all match.
std::vector<u16> team_sorted_realms(const sim::Match& match, std::span<const u16> realms);

// "TEAM Blue wins at the bell · 41% of the land together", "YOU WIN · 60% of
// the land", "THE AI WINS · no human realm is left"; none without sides, for
// a realm outside the match or one without a team.
std::optional<std::string> team_win_headline(const sim::Match& match, u16 winner, bool at_the_bell);

}  // namespace wq::hud
