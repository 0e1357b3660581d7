#pragma once
// Tile ownership and the small match-wide helpers around it: the one door
// through which a tile changes hands (with the consequences for tile counts,
// borders, the row marks, the flow log and the building on the tile), whether
// two realms are fighting, the standings order, the closed-land rules and a few
// lookups shared by the tick, the order checks, the HUD and the bots.

#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Hands `tile` to `new_owner`. Nothing happens when the owner does not change,
// when the flag tile would fall back to Nobody, or when a realm would take a
// closed tile or a tile inside a scenario's wild circle. Otherwise: the flow log,
// the owner and its tick, the row mark, both realms' tile counts and borders,
// and the building on the tile (captured, destroyed, a stronghold felled or a
// Pass handed over, a Supply Hub's airhead dropped).
void tile_owner_change(Match& match, u32 tile, u16 new_owner);

// The flow log's record of a tile changing hands (when the log is on) and the
// owner row tracker's mark of its row: what every change of owner writes.
void log_owner_change(Match& match, u32 tile, u16 old_owner, u16 new_owner);
void mark_owner_row(Match& match, u32 row);

// An unfinished attack runs between the two (in either direction); false for
// Nobody and for a realm with itself.
bool attack_between(const Match& match, u16 a, u16 b);

// x goes before y: more tiles first, then the lower id.
bool standings_order(const Match& match, u16 x, u16 y);

// The seated, living realms in standings order, without those that surrendered,
// the outsiders and those whose leader record has its flag byte set.
std::vector<u16> standings_realm_view(const Match& match);

// Why no realm may take the tile: "under snow", "nobody may take that land",
// "closed mountains" or "the neighbours' land"; none when it may be taken.
std::optional<std::string_view> closed_land_refusal(const Match& match, u32 tile);

// The tile is closed (while closed regions are on) or inside a wild circle.
bool tile_closed_or_protected(const Match& match, u32 tile);

// The tile is inside one of the scenario state's wild circles (rim included).
bool in_closed_circle(const Match& match, u32 tile);

// The tile is closed: closed regions are on and its mask byte is not 0.
inline bool tile_closed(const Match& match, u32 tile) {
  return match.closed_on != 0 && tile < match.closed_mask.size() && match.closed_mask[tile] != 0;
}

// Halving search in an ascending list: found with its index, or not found with
// the index at which the value would be inserted.
struct SortedSearch {
  bool found = false;
  usize index = 0;
  friend bool operator==(const SortedSearch&, const SortedSearch&) = default;
};
SortedSearch sorted_u32_search(std::span<const u32> list, u32 value);

// A tally entry: a realm's value.
struct RealmTally {
  f64 value = 0.0;
  u16 realm = 0;
};
// The realm's value over the sum of all values of the tally; 0 when the realm
// has no entry or the sum is not above 0.
f64 realm_tally_share(std::span<const RealmTally> tally, u16 realm);

// True only when the lookup found a tile and that tile is land of the map.
bool found_is_land(const Match& match, bool found, u32 tile);

// Marks the rows of the tiles in the map-feature row tracker.
void mark_changed_rows(Match& match, std::span<const u32> tiles);

// Rows [start, end) of the grid.
struct RowSpan {
  u32 start = 0;
  u32 end = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
// Drains a row tracker: the marked rows from the lowest to the highest, each run
// of marks no more than 6 rows apart joined into one span, every row of a span
// cleared; the any flag is cleared, the row range left as it was. Empty when
// nothing is marked.
std::vector<RowSpan> take_dirty_spans(std::vector<u8>& rows, u32 lowest, u32 highest, bool& any);
// The spans of the rows in which an owner or a capture tick changed, drained
// (the view's flag map reads them once).
std::vector<RowSpan> take_owner_row_spans(Match& match);
// The spans of the rows in which another map feature changed, drained.
std::vector<RowSpan> take_dirty_row_spans(Match& match);

// Drops every entry older than 299 ticks (a stamp later than the tick is age 0).
template <class K>
void prune_stale_entries(std::map<K, u32>& stamps, u32 tick) {
  std::erase_if(stamps, [tick](const auto& entry) { return (tick > entry.second ? tick - entry.second : 0) > 299; });
}

// Free land near a tile: a breadth-first walk over land that is unowned, not
// closed and outside every wild circle, within 6 tiles of `tile` (straight
// line), neighbours left, right, up, down; the tiles in visit order, `tile`
// first. Empty when the tile itself is not such land.
std::vector<u32> free_region_near(const Match& match, u32 tile);

// The tile of the first live, active Wanderburg (in unit order) of a realm
// hostile to `realm` within 60 tiles of `tile`; none when there is none.
// Hostile: an embargo or an unfinished attack between the two, and neither an
// alliance nor a shared team.
std::optional<u32> hostile_fortress_near(const Match& match, u16 realm, u32 tile);

// The flag of the realm's first leader record that the standings test, as a
// byte: 1 once its line of Leaders has ended (the Sister died too), 0 before
// that and for a realm without a record.
u8 leader_flag(const Match& match, u16 realm);

// A Stronghold other than a Pass falls: it dies, its tile loses the link and
// `StrongholdFell` is recorded with the realm that took it (0 for nobody) and
// the reason code (7: the tile was lost).
void remove_stronghold(Match& match, u32 slot, u16 by, u8 reason);

}  // namespace wq::sim
