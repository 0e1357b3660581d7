#pragma once
// Realm-level transitions of a match: a realm enters by claiming a small disc
// of land around its start, and leaves by dying or by being conquered. Also the
// border upkeep's partner helpers: the holds that stop a realm's growth, the
// nearest land tile and the seat-balancing figures of the match.

#include <optional>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/seating.h"

namespace wq::sim {

// Moves the start out of closed land or a wild circle when it lies there (to the
// nearest free land within 40 tiles), claims the free land within 4 tiles that
// the start reaches over land, and spawns the realm.
void claim_start(Match& match, u16 realm, u32 tile);

// The realm comes alive with its opening people (by kind and, for nations, the
// difficulty), split by its troop ratio; its gold is 0. Returns the workers.
f64 spawn_realm(Match& match, u16 realm);

// The opening people of a realm of this kind at this difficulty.
f64 opening_people(RealmKind kind, Difficulty difficulty);

// The tile itself when it is land, else the nearest land tile of the square of
// half-width `radius` around it (the first found on equal distance); none when
// the square holds no land.
std::optional<u32> nearest_land_tile(const TileMap& map, u32 tile, i32 radius);

// The victim's land, gold (half, all of a tribe's, none to or from an outsider)
// pass to the conqueror, and the victim is eliminated. Nothing happens when the
// victim is not seated or holds the flag's tile.
void conquer_realm(Match& match, u16 victim, u16 conqueror);

// The realm leaves the match: not seated, no people, its units gone (flying
// weapons and a Pass excepted), its attacks finished, its alliances, requests
// and drops dropped, and `PlayerDied` recorded.
void eliminate_realm(Match& match, u16 realm);

enum class HoldKind : u8 { LastStand, MartialLaw, Mourning };
struct RealmHold {
  HoldKind kind = HoldKind::LastStand;
  u32 until = 0;
  friend bool operator==(const RealmHold&, const RealmHold&) = default;
};
// What stops the realm's growth at tick t: the hold that ends last among a Last
// Stand, martial law and mourning; none when none applies.
std::optional<RealmHold> realm_hold(const Match& match, u16 realm, u32 t);
std::optional<RealmHold> realm_hold_next_tick(const Match& match, u16 realm);

// The tuning of seat balancing for this match: by the map's resolution, the
// Doomsday mode and, in Neighbours, the land reserve.
SeatBalanceParams seat_balance_params(const Match& match);

}  // namespace wq::sim
