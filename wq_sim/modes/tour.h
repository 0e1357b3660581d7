#pragma once
// The tour: named places light up one after another, each for 1200 ticks; at a
// stage's bell the side that holds the most land in its circle takes it, and
// the first side to take three stages wins. Beside the tick's step stand the
// tour's queries: a stage's standings, the wins by side, the leader, and the
// two questions the nations' tour plan asks.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/sides.h"

namespace wq::sim {

inline constexpr u32 STAGE_TICKS = 1200;
// Stages close at ticks 1200 to 9600.
inline constexpr u32 STAGE_LAST_TICK = 10799;

struct StageStanding {
  Side side;
  u32 total = 0;  // the side's land in the zone
  u16 best = 0;   // its member with the most land there (the lower id on ties)
  friend bool operator==(const StageStanding&, const StageStanding&) = default;
};

struct StageTally {
  std::vector<StageStanding> standings;  // most land first, then by side
  u64 zone_land = 0;                     // every land tile of the zone
  friend bool operator==(const StageTally&, const StageTally&) = default;
};

struct SideWins {
  Side side;
  u32 wins = 0;
  friend bool operator==(const SideWins&, const SideWins&) = default;
};

// What a nation's tour plan pursues: the stage, the number of the stage that
// closes next (from 1) and the ticks until it closes.
struct StageTarget {
  u64 stage = 0;
  u32 stage_number = 0;
  u32 ticks_left = 0;
};

// Land tiles inside a circle: the count, and per realm id (0 free land) its share.
struct CircleLand {
  u64 land = 0;
  std::vector<u32> by_realm;
};
CircleLand land_in_circle(const Match& match, i64 cx, i64 cy, i64 r);

// The match's stages: those of its fixed starts in a tour, else none.
std::span<const Stage> tour_stages(const Match& match);

StageTally tour_stage_tally(const Match& match, u64 stage);
std::vector<SideWins> teams_and_solos(const Match& match);
u64 count_team_or_realm_members(const Match& match, const Side& side);
std::optional<u16> tour_leader(const Match& match);
bool border_near_stage(const Match& match, u16 realm, u64 stage);
u64 stage_switch(const Match& match, u16 realm, const StageTarget& target);

// The tick's step: at a stage's bell its taker is recorded (`StageWon`), and a
// side with three stages wins.
void tour_clock(Match& match);

}  // namespace wq::sim
