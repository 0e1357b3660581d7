#pragma once
// Starts of a match: the fixed start points and their deal, the start checks
// and views of the start phase, start placement (dealt points, players' circles
// or random tiles, the nations settled by seat balancing) and the opening that
// puts every realm with a start on the map.
//
// Every draw comes from the match's generator `rng` in a fixed order, so the
// same settings, map and orders give the same starts on every machine.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// The gold every realm but a tribe holds when a Doomsday match opens (the
// set-up's rules card words it).
inline constexpr f64 DOOMSDAY_START_GOLD = 20'000'000.0;

// ---------------------------------------------------------------- fixed start points

// An open start point that has a tile: its index in the settings' points.
struct UsablePoint {
  u64 index = 0;
  u32 tile = 0;
  friend bool operator==(const UsablePoint&, const UsablePoint&) = default;
};

// One entry per usable point: whether the deal gave it to a realm, and to whom.
struct DealEntry {
  bool assigned = false;
  u16 realm = 0;
  friend bool operator==(const DealEntry&, const DealEntry&) = default;
};

// The open indices that a point's tile can be found for, ascending; empty
// without fixed starts.
std::vector<UsablePoint> usable_start_points(const Match& match);

// The land tile of a start point (the nearest land within 40 tiles); none for a
// point off the map or far from land.
std::optional<u32> start_point_tile(const Match& match, u64 point);

// The numbers 0 to n−1 shuffled from the end (k = next output mod (j + 1)); n ≤ 1
// draws nothing.
std::vector<u64> shuffled_indices(MatchRng& rng, u64 n);

// Deals the usable points: players at random (teams on runs of neighbouring
// points), nations to the free point nearest their home. Advances `rng`.
std::vector<DealEntry> deal_start_points(const Match& match, MatchRng& rng, std::span<const UsablePoint> usable);

// Gives the realms the unassigned candidate points nearest their home tile (or
// start), nearest pairs first; each realm and point at most once.
void assign_nearest_points(const Match& match, std::span<const u64> candidates, std::span<const u16> realms,
                           std::span<const UsablePoint> usable, std::vector<DealEntry>& deal);

// The circles that keep settled nations away from the mode's special places:
// the home zones, the flag's circle, the whiteout's eye and the tour's forbidden
// circles.
std::vector<Circle> start_exclusion_circles(const Match& match);

// The tile moved to the nearest land outside every circle (preferring its own
// landmass); unchanged when it lies in none or no such land is near.
u32 push_outside_circles(const Match& match, std::span<const Circle> circles, u32 tile);

// ---------------------------------------------------------------- the start phase

// Why the realm may not start on the tile; none when it may.
std::optional<std::string_view> start_refusal(const Match& match, u16 realm, u32 tile);

struct DealtPreview {
  u16 realm = 0;
  u64 point = 0;
  friend bool operator==(const DealtPreview&, const DealtPreview&) = default;
};
// What the deal would give if the start phase ended now (a copy of the generator
// deals; the match does not change).
std::vector<DealtPreview> spawn_candidates_view(const Match& match);

// The fixed point whose tile is the realm's start.
std::optional<u64> dealt_point_of(const Match& match, u16 realm);

// ---------------------------------------------------------------- placement and opening

// Gives every realm without a start one and opens the match. Runs once, at the
// end of construction or of the start phase; clears `spawn_phase` and `start_now`.
void place_starts(Match& match);

// The passes of `place_starts`, for tests and for the start preview.
// Deals the fixed points (on a copy of `rng` that is written back) and returns
// the nations that were dealt a point.
std::vector<u16> deal_fixed_starts(Match& match);
// Starts for the players that have none: inside their circle, else at random.
void place_player_starts(Match& match);
// The nations' starts balanced around the players.
void settle_nations(Match& match, std::span<const u16> dealt_nations);

// The opening: every realm with a start goes on the map (`opened` marks realms
// already placed, by id), the mode's openers run and `SpawnPhaseEnded` is
// recorded.
void open_match(Match& match, std::span<const u8> opened);

// The realm's tiles within 12 columns and rows of its start, nearest first
// (by squared offset, then tile index): where the openers place buildings.
std::vector<u32> own_tiles_near_start(const Match& match, u16 realm, u32 start);

// The free-for-a-start test: land, Nobody's and not closed.
bool free_for_start(const Match& match, u32 tile);

}  // namespace wq::sim
