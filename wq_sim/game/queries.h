#pragma once
// Small read-only questions over the match's units, attacks and realms: troops
// coming at a realm, a realm's strongest attack, buildings near a tile, the
// realms with land, the nearest tile of a set, a raid's site and whether two
// realms are at war in the air. Each walks one list in its stored order with
// one filter, one distance rule and one tie-break.

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tile_set.h"

namespace wq::sim {

// Neither finished nor being called off.
bool attack_live(const AttackState& attack);
// The tiles of an attack's front, in ascending order.
const TileSet& attack_front_tiles(const AttackState& attack);
// The tick the attack began.
u32 attack_started_at(const AttackState& attack);

// The troops of every live attack aimed at the realm, friends' attacks included.
f64 troops_at_realm(const Match& match, u16 realm);
// The realm's live attack on another realm with the most troops; the smaller id
// on equal troops.
const AttackState* strongest_attack_of(const Match& match, u16 realm);
// A finished Defense Post of the attack's target stands within `reach` of a
// front tile.
bool front_post_cover(const Match& match, const AttackState& attack, f64 reach);
// The realm has a City closer than 30 tiles.
bool city_near_fortress(const Match& match, u16 realm, u32 tile);
// The realm has a Defense Post closer than 18 tiles.
bool post_within_18(const Match& match, u16 realm, u32 tile);
// The realm has a Defense Post closer than `distance`.
bool post_within(const Match& match, u16 realm, u32 tile, f64 distance);
// In realm order: seated realms with at least `min_tiles`, not withdrawn, not
// outsiders and, outside Classic, not tribes.
std::vector<u16> realms_with_land(const Match& match, u32 min_tiles);
// The tile of the set nearest to the point (squared); ties to the smaller y, then x.
std::optional<u32> nearest_set_tile(const Match& match, const TileSet& tiles, i64 x, i64 y);

struct RaidSite {
  u32 structure = 0;  // the structure's tile
  u32 launch = 0;     // the launch tile
  f64 distance_sq = 0.0;
  friend bool operator==(const RaidSite&, const RaidSite&) = default;
};
// The target realm's structure near the set `near` that a plane from one of the
// `launch` tiles reaches, nearest to the point; none when there is none.
std::optional<RaidSite> raid_site(const Match& match, u16 target, const std::set<u32>& near,
                                  std::span<const u32> launch, f64 px, f64 py);

// A and B are at war in the air: an embargo or a running attack between them,
// or (unless the switch is off) an air focus of one on the other.
bool air_hostile(const Match& match, u16 a, u16 b);

}  // namespace wq::sim
