#pragma once
// How the computer players see the map around a realm: which realms (and free
// land) touch it by land, its running front, where the bulk of its border lies,
// the border tile nearest a point, how much of a disc it holds, and a line that
// a computer realm says to another. Every walk goes over the realm's border
// tiles in ascending order or the attack list in its order.

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Calls `visit(border_tile, neighbour)` for every orthogonal neighbour inside
// the grid (left, right, up, down) of each of the realm's border tiles,
// ascending, from the tile at index `first` of the list up to (not including)
// the one at index `last`.
template <class Visit>
void for_border_neighbours_range(const Match& match, u16 realm, usize first, usize last, Visit&& visit) {
  const u32 w = match.map->width, h = match.map->height;
  const std::span<const u32> border = border_tiles(match, realm);
  const u16* owners = match.tile_owner.data();
  const usize n = std::min(last, border.size());
  if (first >= n) return;
  // The owners of the rows above and below a border tile lie far from the
  // walk's other reads: their lines are fetched a few tiles ahead.
  constexpr usize AHEAD = 8;
  // The tiles ascend, so the row is followed down from the first tile's.
  u32 row_start = border[first] / w * w;
  for (usize i = first; i < n; ++i) {
    const u32 t = border[i];
    if (i + AHEAD < n) {
      const u32 next = border[i + AHEAD];
      if (next >= w) __builtin_prefetch(owners + (next - w));
      __builtin_prefetch(owners + next);
      if (next + w < u64{w} * h) __builtin_prefetch(owners + (next + w));
    }
    while (t - row_start >= w) row_start += w;
    const u32 x = t - row_start;
    // One call of `visit` for the four, so that it is inlined once.
    u32 around[4];
    u32 count = 0;
    for_each_neighbour_at(*match.map, t, x, [&](u32 nb) { around[count++] = nb; });
    for (u32 k = 0; k < count; ++k) visit(t, around[k]);
  }
}

// The same from the tile at index `first` of the list on.
template <class Visit>
void for_border_neighbours_from(const Match& match, u16 realm, usize first, Visit&& visit) {
  for_border_neighbours_range(match, realm, first, border_tiles(match, realm).size(), visit);
}

// Calls `visit(neighbour)` for every orthogonal neighbour inside the grid
// (left, right, up, down) of each of the realm's border tiles, ascending.
template <class Visit>
void for_border_neighbours(const Match& match, u16 realm, Visit&& visit) {
  for_border_neighbours_from(match, realm, 0, [&](u32, u32 nb) { visit(nb); });
}

// One entry per distinct owner of the land beside the realm's border, in the
// order the ascending border tiles meet them (left, right, up, down). Closed
// tiles and tiles in a scenario's protected circles are not seen. Without
// either, the walk is kept beside the border until an owner near it changes.
std::vector<LandNeighbour> land_neighbours(const Match& match, u16 realm);

// The realm's attack (as attacker or target) against a non-friend with a
// non-empty front and the most troops, the earlier one on ties; with the region
// filter only attacks with a front tile in region `region`.
const AttackState* running_front_of(const Match& match, u16 realm, bool region_filter, u32 region);

// The mean position of the realm's border tiles in the region holding most of
// them (the lower region id on ties). Kept beside the border until a tile joins
// or leaves it: every nation aiming at the same leaders asks for theirs.
RegionCentre border_region_centres(const Match& match, u16 realm);

// The point itself when the realm owns it in region `region`, else the realm's
// border tile in that region nearest to it (the lowest tile on ties).
std::optional<u32> nearest_border_tile_in_region(const Match& match, u16 realm, i64 x, i64 y, u32 region);

// The share of the disc of radius `radius` around the tile that the realm owns,
// sampled on a grid of step max(1, radius / 20); points off the map count as not owned.
f64 area_owned_share(const Match& match, u16 realm, u32 centre, i64 radius);

// A computer player says one of the lines (at least one) to the listener: an
// `Emote` whose line is chosen by a hash of the tick and the speaker, so the
// speaker says the same line to everyone within a tick and no draw of the
// match's generator is spent.
void bot_says(Match& match, u16 speaker, std::span<const std::string_view> lines, u16 listener);

}  // namespace wq::sim
