#pragma once
// The Whiteout storm: a circle around a fixed eye that closes the map from the
// outside in. The match closes the land outside the first ring when it is
// built; then once a minute, for nine minutes, the ring shrinks by a tenth of
// its starting radius and the land outside it goes under snow. A match whose
// contenders all lose their land in one minute is won by the one that held the
// most just before. The queries read the storm from the match's fixed starts.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The storm's eye and its starting radius in tiles.
struct StormView {
  i32 cx = 0;
  i32 cy = 0;
  i32 radius = 0;
  friend bool operator==(const StormView&, const StormView&) = default;
};

// The ring closes at ticks 600 to 5400; the 10-minute bell ends the match.
inline constexpr u32 STORM_STEP_TICKS = 600;
inline constexpr u32 STORM_LAST_STEP_TICK = 5400;

// The storm when the match is a Whiteout match with an eye and a radius above 0.
std::optional<StormView> whiteout_storm_view(const Match& match);

// Whether a countdown applies (minutes 0 to 8), and the ticks to the next step.
// (false, 0) without a storm, or once a winner stands and nobody plays on.
std::pair<bool, u32> storm_countdown(const Match& match);
// The next step is at most 200 ticks away.
bool storm_shrink_warning(const Match& match);
// Whole minutes played, at most 9.
u32 match_minutes_capped(const Match& match);
// Steps still to come: 9 − minutes, 0 from minute 9 on.
u32 storm_stages_left(const Match& match);

// The tiles the ring of step `stage` leaves outside: the land not yet closed
// and the water under live ships, ascending, each once.
std::vector<u32> storm_outside_tiles(const Match& match, const StormView& storm, u32 stage);
// The owners of land in the last eye (a tenth of the radius), ascending.
std::vector<u16> eye_owners(const Match& match, const StormView& storm);

// Whether a tile lies outside the ring that closes next: never for a closed
// tile, outside the Whiteout mode or from tick 5400 on.
bool outside_whiteout_ring(const Match& match, u32 tile);

// The match's first ring, when it is built: the land outside the eye closes.
void close_first_ring(Match& match);
// The minute step of the tick: the ring shrinks, and when no contender is left
// the one that held the most land before the step wins.
void whiteout_clock(Match& match);

}  // namespace wq::sim
