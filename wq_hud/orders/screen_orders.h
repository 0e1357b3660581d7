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

namespace wq::hud {


// The standings' rows: the given realms plus the seated, living outsiders with
// land, the most land first, then by realm.
std::vector<u16> standings_with_outsiders(const sim::Match& match, std::span<const u16> realms);

// The match has sides: humans against the AI, or teams.
bool match_has_sides(const sim::Match& match);

// In a match with sides, `realms` stably sorted in the team plate's order: a
// realm of a team scores its team's share of the land, any other its own share;
// the higher score first; on equal scores realms without a team before teams,
// teams by number, then the realm's own land and id. Any other match keeps the
// list as it is.
std::vector<u16> team_sorted_realms(const sim::Match& match, std::vector<u16> realms);

// The tour's stages strip: the most stages won first, then by side.
void stages_strip_order(std::vector<std::pair<sim::Side, u32>>& sides);


}  // namespace wq::hud
