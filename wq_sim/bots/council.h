#pragma once
// The war council of a named nation: for every realm that borders it by land,
// a score of how much it would gain from a war (the balance of troops, how near
// the other is to winning, grudges, its own wars, the other's allies, the posts
// covering the border, Wanderburgs near each other, a Swiss Réduit, big cities
// by its land and the mode's wishes), and from the scores the realm it goes to
// war with, if any. The council reads the match only.

#include <array>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The score a candidate must reach by difficulty (Easy to Impossible).
inline constexpr std::array<f64, 4> WAR_THRESHOLD{1.6, 1.15, 0.85, 0.6};
f64 war_threshold(Difficulty difficulty);

struct CouncilScore {
  u16 realm = 0;
  f64 score = 0.0;
  friend bool operator==(const CouncilScore&, const CouncilScore&) = default;
};

struct CouncilMarks {
  u16 realm = 0;
  u8 in_reach = 0;         // the candidate holds land within 30 tiles of the nation's Wanderburg
  u8 weak_wanderburg = 0;  // its Wanderburg is below half health and near the shared border
  u8 wanderburg_near = 0;  // an active Wanderburg of it stands within 60 tiles of the nation's
  friend bool operator==(const CouncilMarks&, const CouncilMarks&) = default;
};

struct CouncilTarget {
  u16 realm = 0;
  u32 tile = 0;  // where the war starts: the realm's contact tile
  friend bool operator==(const CouncilTarget&, const CouncilTarget&) = default;
};

struct CouncilVerdict {
  std::vector<CouncilScore> scores;  // in candidate order
  std::vector<CouncilMarks> marks;   // in the same order
  std::optional<CouncilTarget> target;
  std::optional<u16> striker;  // the recent wrongdoer, when it is a candidate
  std::optional<u16> eye_on;   // the best-scored candidate
  bool ready = false;          // troops above war readiness times the cap
  bool free_hands = false;     // fewer than 3 unfinished attacks of its own
  friend bool operator==(const CouncilVerdict&, const CouncilVerdict&) = default;
};

// The neighbours the nation may go to war with, in their order: not free land,
// not itself, no ally or teammate, no human in its early grace, and for an
// AirPeace nation not the realm its air spares.
std::vector<LandNeighbour> war_candidates(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours);

CouncilVerdict war_council(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                           const ModePlan& plan);
// The same with the nation's troop cap as its turn figured it (the match as it was then).
CouncilVerdict war_council(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                           const ModePlan& plan, f64 cap);

// Among the tribes of `candidates` that the plan allows, the one with the
// fewest troops per tile (only a strictly lower figure displaces an earlier one).
std::optional<CouncilTarget> weakest_tribe(const Match& match, std::span<const LandNeighbour> candidates,
                                           const ModePlan& plan);

// The other realm of every alliance record naming the realm, in list order.
std::vector<u16> alliance_partners(const Match& match, u16 realm);
// The realms (not Nobody, not `realm`) owning a tile within `radius` of the tile.
std::set<u16> realms_within(const Match& match, u32 tile, i64 radius, u16 realm);
// The realm owns a tile within `radius` of the tile.
bool owns_land_within(const Match& match, u32 tile, i64 radius, u16 realm);
// A tile of `a` within `radius` of the tile has an orthogonal neighbour of `b`.
bool shares_border_within(const Match& match, u32 tile, i64 radius, u16 a, u16 b);
// One of the border tiles lies within `distance` of the stronghold's tile.
bool border_near_stronghold(const Match& match, std::span<const u32> border, u32 stronghold_tile, f64 distance);
// The candidate's score reaches the threshold times its need factors and the
// plan's lists allow it.
bool human_target_ok(u16 candidate, f64 score, const ModePlan& plan, f64 threshold);

// Whom the nation would go to war with now (its land neighbours and plan).
std::optional<CouncilTarget> nation_attack_choice(const Match& match, u16 nation);
// The same, with the neighbours and the plan the caller already holds.
std::optional<CouncilTarget> nation_attack_choice(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                                                  const ModePlan& plan);

}  // namespace wq::sim
