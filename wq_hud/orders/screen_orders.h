#pragma once
// The orders of the screens' lists that rank realms and cards: which feed
// messages still fit, the standings' rows, the realms grouped by team, the
// tour's stages strip.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"
#include "wq_sim/sides.h"

namespace wq::game {
struct SideTally;
}

namespace wq::hud {


// The standings' rows: the given realms plus the seated, living outsiders with
// land, the most land first, then by realm.
std::vector<u16> standings_with_outsiders(const sim::Match& match, std::span<const u16> realms);

// The match has sides: humans against the AI, or teams.
bool match_has_sides(const sim::Match& match);

// The team plate's order: a realm of a team scores its team's share of the land
// (in a match with sides), any other its own share; the higher score first; on
// equal scores realms without a team before teams, teams by number, then the
// realm's own land and id. The second form reads the side tally its caller
// took once for a whole sort (`game::side_standings` of the match).
bool team_plate_before(const sim::Match& match, u16 a, u16 b);
bool team_plate_before(const sim::Match& match, const std::vector<game::SideTally>& sides, u16 a, u16 b);

// In a match with sides, `realms` stably sorted by `team_plate_before`; any
// other match keeps the list as it is.
std::vector<u16> team_sorted_realms(const sim::Match& match, std::vector<u16> realms);

// The tour's stages strip: the most stages won first, then by side.
void stages_strip_order(std::vector<std::pair<sim::Side, u32>>& sides);


}  // namespace wq::hud
