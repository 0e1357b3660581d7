#pragma once
// Airlifts: an Airport with the Airlift path flies troops over the map and drops
// them on the land of a realm its owner may attack. SAM Launchers under the
// flight's path cut its troops. A drop far from the owner's land raises an
// airhead (a Supply Hub: a Defense Post and the attacks it feeds); a later
// airlift aimed near a standing hub reinforces it.
//
// Flights live in the match's `drop_records`, hubs in `airheads`, the airports'
// reloads in `airport_reloads` and the realms' waits in `realm_drop_ready`.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct Airhead;  // game/air_record.h

// What an accepted `Airlift` order will do.
struct AirliftPlan {
  bool reinforce = false;
  u32 tile = 0;  // flown to
  f64 troops = 0.0;
  u32 airport = 0;
  u16 victim = 0;
};
struct AirliftCheck {
  std::optional<std::string_view> refusal;
  AirliftPlan plan;
};

// The `Airlift` order's checks for realm R at the tile with the troops asked.
AirliftCheck check_airlift(const Match& match, u16 realm, u32 tile, f64 troops);
// The `Airlift` order: on success the troops leave the realm and the flight waits 40 ticks for take-off.
std::optional<std::string_view> apply_airlift(Match& match, u16 realm, u32 tile, f64 troops);
// The tick's airlifts: timers, the hubs' upkeep, the flights, their cuts and arrivals.
void airlift_phase(Match& match);

// The realm's nearest Airlift airport that may send a flight to the tile now, or why none may.
struct AirliftAirport {
  std::optional<std::string_view> refusal;
  u32 tile = 0;
};
AirliftAirport airlift_airport_for(const Match& match, u16 realm, u32 tile);

// The realm's tile nearest the aimed tile, within 10 tiles, with no live unit on it.
// Whether the airport on the tile still reloads after its last drop, and the
// tick it is ready; whether the realm still waits for its next drop, and till
// when. The tick is 0 when nothing is recorded.
std::pair<bool, u32> airport_reload(const Match& match, u32 tile);
std::pair<bool, u32> realm_drop_wait(const Match& match, u16 realm);
std::optional<u32> drop_tile_near(const Match& match, u16 realm, u32 tile);
// Tiles (rounded up) from the tile to the realm's nearest tile within 60, if any.
std::optional<u32> own_land_distance(const Match& match, u16 realm, u32 tile);
// The realm's land around the start tile: a four-neighbour walk over its tiles
// within `radius` of the start (squared distance at most radius²), the start
// first and then each tile as the walk first reaches it (last in, first out;
// left, right, up, down). It marks its way in the match's walk scratch.
std::vector<u32> flood_owner_region(Match& match, u32 start, u16 realm, u32 radius);

// The hub stands: its post is a live Defense Post of its owner, on the owner's tile.
bool supply_hub_valid(const Match& match, const Airhead& hub);
u32 supply_hub_count(const Match& match, u16 realm);
// The first hub whose post is the unit in the slot; none for a slot beyond the
// units or a unit that is no hub's post.
const Airhead* supply_hub_of(const Match& match, u32 slot);
// Removes the first airhead whose post is the unit with that id; false when the
// unit is no airhead's post.
bool remove_airhead(Match& match, u32 unit_id);

// The computer realms' airlifts. Whether the realm may send a drop now: the
// troops (8 % of its own) and its ready Airlift airports as grid points.
struct AirliftReadiness {
  f64 troops = 0.0;
  std::vector<std::pair<i32, i32>> airports;
};
std::optional<AirliftReadiness> airlift_readiness(const Match& match, u16 realm);
// The tile of the target's land where the realm's drop lands best: 35 to 55
// tiles beyond the aim point away from the realm's border, in reach of one of
// the airports, clear of hostile SAMs on the way and of the target's
// Wanderburg, nearest to 45 tiles from the realm's own land.
std::optional<u32> airlift_drop_tile(const Match& match, u16 realm, u16 target, i64 aim_x, i64 aim_y, f64 troops,
                                     const std::vector<std::pair<i32, i32>>& airports);
// The hostile SAM Launchers whose reach meets the straight flight between the
// two tiles' centres, in tile order.
std::vector<u32> sams_along_line(const Match& match, u16 realm, u32 from, u32 to);

// Whether the player may aim an attack, a drop or an item at the target realm.
std::optional<std::string_view> check_aim_target(const Match& match, u16 player, u16 target);

}  // namespace wq::sim
