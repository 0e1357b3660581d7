#pragma once
// What a nation asks about the flag before it goes for it: how many nearer
// rivals it tolerates, whether the flag is within its reach, where its border
// touches a realm near the flag, whose land surrounds the flag, and how
// strongly the flag's holder stands there. Every query answers as for an empty
// result in a match without a flag.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Where realm R's border touches realm T's land, seen from a point.
struct FlagFrontier {
  u64 count = 0;              // distinct tiles of T next to R's border
  u64 near = 0;               // of those, within 12 tiles of the point
  std::optional<u32> nearest;  // the one closest to the point (lower tile first)
  friend bool operator==(const FlagFrontier&, const FlagFrontier&) = default;
};

// 3 or 5: how many nearer rivals a nation tolerates before it gives up on the
// flag (5 once the holder is half way, or at Impossible).
u32 flag_contender_cap(const Match& match);
// The smallest squared distance from the realm's border to (x, y); none
// without border.
std::optional<u64> nearest_border_distance(const Match& match, i64 x, i64 y, u16 realm);
// The realm's border is within 12 tiles of the flag, or fewer than the cap of
// rivals lie nearer.
bool flag_in_reach(const Match& match, u16 realm);
// T's tiles next to R's border, counted and measured from the tile `point`.
FlagFrontier flag_frontier(const Match& match, u16 r, u16 t, u32 point);
// Adds to `tally` (realm, tiles, in order of first appearance) the land of
// every realm but `leave_out` within `radius` of `centre` and 12 tiles of `point`.
void flag_area_owners(const Match& match, u32 centre, i64 radius, u16 leave_out, u32 point,
                      std::vector<std::pair<u16, u32>>& tally);
// The realm's troops that stand on its land within `radius` of the tile (its
// troops spread evenly over its land), at least `floor`.
f64 holder_strength_near(const Match& match, i64 radius, f64 floor, u16 realm, u32 tile);

}  // namespace wq::sim
