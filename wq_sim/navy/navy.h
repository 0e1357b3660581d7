#pragma once
// The navy: routes over water, warships bought at ports that patrol, fight,
// blockade and mend, the shells they fire, trade ships that earn gold between
// ports, landing boats that carry troops across the sea, and the tick's
// "naval" stage with the harbour batteries.
//
// Unit references in ship states, `held_ships` and the orders are slots; the
// unit compaction rewrites them (`remap_naval_units`). Every order returns its
// refusal sentence or none; a refused order changes nothing.

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/navy/sea_router.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// ---------------------------------------------------------------- sea paths

// Prepares the water bodies and the sea searches anew when the match's map is
// not the one they were made for; before every sea search and naval order.
void refresh_map_after_terrain_change(Match& match);

// The water body of the tile, 0 on land or off the map.
u32 water_body(const Match& match, u32 tile);

// A route over water from `from` to `to`, both included, four-connected; none
// when either end is land or no route is found. Answers are remembered.
std::optional<SeaRoute> find_sea_path(Match& match, u32 from, u32 to);

// `find_sea_path` under the Greek realms' ration of searches (see
// `open_route_budget`).
std::optional<SeaRoute> sea_route(Match& match, u32 from, u32 to);

// Opens the ration around a realm's bot turn: at most three fresh searches a
// tick for a Greek realm in a match with cultures, repeated pairs answered from
// its cache. The caller closes it (`close_route_budget`) after the turn.
void open_route_budget(Match& match, u16 realm);
// Opens the ration around one bot order of the realm, when its group exists this tick.
void open_route_budget_for_order(Match& match, u16 realm);
void close_route_budget(Match& match);

// The neighbour (left, right, up, down) with the ocean bit, else the first
// water neighbour, else none.
std::optional<u32> water_neighbour(const TileMap& map, u32 tile);
// The first neighbour (left, right, up, down) that is water of the body.
std::optional<u32> water_neighbour_in(const Match& match, u32 tile, u32 body);
// The first water tile of the body beside the realm's border, border tiles ascending.
std::optional<u32> coast_on_body(const Match& match, u16 realm, u32 body);
// The bodies that touch the realm's border tiles, ascending, each once.
std::vector<u32> coast_bodies(const Match& match, u16 realm);
// The first land tile not owned by the realm (free land counts) that a walk
// over water from the water tile meets, breadth first, neighbours left, right,
// up, down; the walk gives up after 20,000 water tiles. None from land or off
// the map.
std::optional<u32> foreign_coast_by_sea(const Match& match, u16 realm, u32 tile);
// The tiles of the realm's live Ports, in unit order.
std::vector<u32> realm_port_tiles(const Match& match, u16 realm);
// Of the tile's water neighbours, the one strictly nearer the goal and nearest
// of all (the first on ties); the tile itself when none is nearer.
u32 water_step_toward(const TileMap& map, u32 tile, u32 goal);

// ---------------------------------------------------------------- ships and orders

inline constexpr f64 WARSHIP_HEALTH = 1000.0;

// (unit slot, tick) of a warship's wait before it fires at a landing boat again.
constexpr u64 boat_wait(u32 slot, u32 tick) { return u64{slot} << 32 | tick; }
constexpr u32 boat_wait_slot(u64 wait) { return static_cast<u32>(wait >> 32); }
constexpr u32 boat_wait_tick(u64 wait) { return static_cast<u32>(wait); }

// Where a warship bought by a click on the tile is placed: the realm's Port
// nearest the tile and its water neighbour.
struct WarshipSpot {
  u32 port = 0;
  u32 spawn = 0;
  friend bool operator==(const WarshipSpot&, const WarshipSpot&) = default;
};
struct WarshipPlacement {
  Refusal refusal;
  WarshipSpot spot;
};
WarshipPlacement warship_spot_refusal(const Match& match, u16 realm, u32 tile);
// The price of the realm's next warship bought at the port.
f64 warship_price(const Match& match, u16 realm, u32 port);
// The price a warship bought for the tile would cost: at the port that would
// build it, or the plain price when no port can.
f64 warship_quote(const Match& match, u16 realm, u32 tile);

Refusal check_buy_warship(const Match& match, u16 realm, u32 tile);
Refusal buy_warship(Match& match, u16 realm, u32 tile);
Refusal move_warship(Match& match, u16 realm, u32 unit, u32 tile);
Refusal set_ship_stance(Match& match, u16 realm, u32 unit, bool hold);
Refusal send_fleet(Match& match, u16 realm, std::span<const u32> units, u32 tile);
// The patrol points of the realm's warships held or under orders, without those in the sorted fleet.
std::vector<u32> stationed_points(const Match& match, u16 realm, std::span<const u32> fleet);

// A hit on the unit in the slot by realm `by` (0 for none): warships lose
// plating, trade ships are taken as prizes, anything else is destroyed.
void damage_unit(Match& match, u32 unit, f64 damage, u16 by);
void return_troops(Match& match, u16 realm, f64 amount);

// ---------------------------------------------------------------- warships at sea

struct WarshipPlan {
  bool combat_found = false;
  u32 combat = 0;
  bool chase_found = false;
  u32 chase = 0;
  bool merchant_found = false;
  u32 merchant = 0;
  bool warned = false;
  friend bool operator==(const WarshipPlan&, const WarshipPlan&) = default;
};

// A ready Port: its tile, owner and level (at least 1).
struct DockPort {
  u32 tile = 0;
  u16 owner = 0;
  u32 level = 1;
};
std::vector<DockPort> dock_ports(const Match& match);

// The positions of units by slot that a warship's look reads (flying kinds at
// their own x, y, the others at their tile's centre), taken once for a pass.
using Positions = std::vector<std::pair<f64, f64>>;

WarshipPlan warship_plan(const Match& match, u32 ship, std::span<const DockPort> ports, bool hunting, bool chasing,
                         const Positions* positions);
// A warship on its patrol, near enough its centre to chase what comes by.
bool warship_on_station(const Match& match, u32 ship);
// A living warship sent home by hand and not there yet.
bool warship_returning_to_station(const Match& match, u32 slot);
// The warship in the slot fires a shell at the unit when its gun is ready and the unit in reach.
void warship_fire(Match& match, u32 ship, u32 target, const Positions* positions);
void shell_step(Match& match, u32 shell);
// The unit a warship is running down, for the HUD.
std::optional<u32> warship_chase_target(const Match& match, u32 ship);

// ---------------------------------------------------------------- trade

bool can_trade(const Match& match, u16 a, u16 b);
u32 merchant_cap(const Match& match, u16 realm, u32 port, u32 level);
// The expected trade income of the Port on the tile, in gold a minute.
f64 port_trade_income(const Match& match, u32 tile);

// ---------------------------------------------------------------- landing boats

Refusal launch_landing_boat(Match& match, u16 realm, u32 tile);
Refusal retreat_boat(Match& match, u16 realm, u32 unit);
std::optional<std::pair<u32, u32>> boat_pace_of(const Match& match, u16 realm);
// Where a boat of the realm aimed at the land tile lands, sets out from (the
// launch's land and water tiles) and its route; `refusal` set when it cannot.
struct BoatPlan {
  Refusal refusal;
  u32 landing = 0;
  u32 launch_land = 0;
  u32 launch_water = 0;
  std::optional<SeaRoute> route;
};
BoatPlan plan_boat(Match& match, u16 realm, u32 tile);
// The land tile a boat of the realm aimed at the land tile would set out from,
// found as `plan_boat` finds it (the landing, the beach and the launch; the
// route is not planned), with search marks of its own, so that asking it
// between ticks changes nothing of the match; none when the landing or the
// launch is refused.
std::optional<u32> boat_launch_tile(const Match& match, u16 realm, u32 tile);
// The refusal that a landing boat of the realm aimed at the tile would meet
// now, as `launch_landing_boat` gives it (the tile, the boats at sea, the
// owner, the landing, the beach, the launch and the troops; the sea route
// itself is not planned), with search marks of its own: what the pointer's
// forecast asks between ticks, so that it offers a boat only where the click
// would send one. None when the boat would go.
Refusal landing_boat_refusal(const Match& match, u16 realm, u32 tile);
// The landing tile and launch tile of a boat of the realm aimed at the land
// tile, when it would find its landing, its launch and a route (the checks of
// `launch_landing_boat` that do not count boats or troops); none otherwise, and
// none for a closed tile or one inside a wild circle.
std::optional<std::pair<u32, u32>> landing_route(Match& match, u16 realm, u32 tile);

// ---------------------------------------------------------------- the stage

void naval_phase(Match& match);
// The harbour batteries' volley on every tenth tick.
void coast_batteries(Match& match);
// Rewrites slots after the unit compaction; `remap[old]` is the new slot or
// 0xFFFFFFFF for a dropped unit.
void remap_naval_units(Match& match, std::span<const u32> remap);

}  // namespace wq::sim
