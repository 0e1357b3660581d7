#pragma once
// The air war: the airports' hangars that rebuild planes and launch fighter
// wings, what a wing does next (fight, cover a front, hunt cargo planes, sweep
// a focused realm's border, go home), the fights between wings and the air
// support they lend to attacks; the air focus check and the airports' reach;
// the `AirStance` order.
//
// Wings are units of kind `Fighter`; references to them are slots. Every order
// returns its refusal sentence or none; a refused order changes nothing.

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct Strike;  // game/air_record.h

inline constexpr u32 WING_PLANES = 10;
inline constexpr u32 WING_FUEL = 600;
inline constexpr u32 NEW_HANGAR_STOCK = 15;
inline constexpr f64 ENGAGE_RADIUS_SQ = 1225.0;  // 35 tiles

// The wings on `Sweep` per (sweeping realm, swept realm): their target points
// and slots.
struct SweepEntry {
  f64 x = 0.0;
  f64 y = 0.0;
  u32 slot = 0;
};
using SweepLists = std::map<std::pair<u16, u16>, std::vector<SweepEntry>>;
// Planes of the wings on `Support` per (owner, attack id).
using SupportPlanes = std::map<std::pair<u16, u32>, u32>;

// A job with the point the wing flies to.
struct WingTask {
  FighterJob job;
  f64 x = 0.0;
  f64 y = 0.0;
};

// What `choose_fighter_job` needs to know of the asking wing (or airport).
struct WingAsk {
  u16 owner = 0;
  u32 home = 0;
  bool grounded = false;
  FighterJob job;  // `Patrol` for a launch
  u32 planes = 0;  // 0 for a launch
  f64 x = 0.0;
  f64 y = 0.0;
  std::optional<std::pair<f64, f64>> target;
};

// The border tiles of a focused realm as a sweeping realm sees them, built the
// first time the pair is asked in a stage.
struct SweepTile {
  u32 tile = 0;
  bool touches = false;  // beside the sweeping realm's land
  bool sam_free = false;
};
using SweepCache = std::map<std::pair<u16, u16>, std::vector<SweepTile>>;

// The slots of the units of the kinds the air war looks for, in slot order,
// read from the first `seen` slots of the unit list. A unit keeps its kind and
// new units come at the end of the list, so while a stage runs the lists only
// grow (`air_slots` reads the slots added since it last looked). Dead units
// stay listed: every look checks the unit.
struct AirSlots {
  std::vector<u32> wings;     // kind `Fighter`, or holding a wing's record
  std::vector<u32> planes;    // kind `TradePlane`
  std::vector<u32> sams;      // kind `SamLauncher`
  std::vector<u32> airports;  // kind `Airport`
  usize seen = 0;
};

// What a run of the fighters stage remembers between its questions: the sweep
// candidates per pair, the airports contested this tick once asked, the
// slots of the wings, cargo planes, SAM Launchers and Airports, and the
// answers of `air_hostile` once asked (no hostility changes while the stage
// runs).
struct AirCache {
  SweepCache sweeps;
  std::optional<std::vector<u32>> contested;  // ascending
  AirSlots slots;
  std::vector<u8> hostile;  // per pair of realms a·n + b: 0 not asked yet, 1 not hostile, 2 hostile
  usize realms = 0;         // n, the realms of the match at the first question
};

// The cache's unit slots brought up to the match's unit list (listed anew if
// the list is shorter than it was: compacted).
const AirSlots& air_slots(const Match& match, AirCache& cache);
// `air_hostile`, each pair asked once of the match.
bool air_hostile(const Match& match, AirCache& cache, u16 a, u16 b);

// A realm's air raid gauge: +3 a tick for every hostile wing over its land, at
// most 900, -1 a tick.
inline std::map<u16, u32>& air_raid(Match& match) { return match.air_raid; }
inline const std::map<u16, u32>& air_raid(const Match& match) { return match.air_raid; }

// ---------------------------------------------------------------- the stage and the hangars

// The tick's fighters stage: hangars, wings, fights, launches and the air
// balance of the attacks.
void fighters_stage(Match& match);

// The `AirStance` order on the airport on the tile.
std::optional<std::string_view> apply_air_stance(Match& match, u16 realm, u32 tile, bool grounded);

// The tiles of the airports that could launch a wing now.
std::set<u32> airports_ready(const Match& match);

// The airport can send planes at the focus realm: not contested, or the nearest
// hostile wing over it belongs to the focus realm.
bool airport_free_for(const Match& match, u32 airport, u16 realm, u16 focus_realm);

// ---------------------------------------------------------------- tasking

std::optional<WingTask> choose_fighter_job(const Match& match, const WingAsk& ask, const SupportPlanes& support_planes,
                                           const SweepLists& sweep_lists, AirCache& cache);

// No finished SAM Launcher of a realm hostile in the air to the realm reaches the tile.
bool sam_free_tile(const Match& match, u16 realm, u32 tile);

// ---------------------------------------------------------------- combat

// The wing at the slot loses up to `n` planes to realm `by`.
void fighter_lose_planes(Match& match, u32 slot, u32 n, u16 by);

// The nearest cargo plane the realm's wings may hunt within `radius` of the point.
std::optional<std::pair<f64, f64>> find_trade_plane(const Match& match, u16 realm, f64 x, f64 y, f64 radius);
// The same, looking only at the cargo planes the cache lists.
std::optional<std::pair<f64, f64>> find_trade_plane(const Match& match, AirCache& cache, u16 realm, f64 x, f64 y,
                                                    f64 radius);

// One tick of a wing on `Intercept`.
void intercept_step(Match& match, AirCache& cache, u32 slot);
// Hostile wings within 6 tiles shoot at each other.
void air_battles(Match& match);
void air_battles(Match& match, AirCache& cache);
// Every finished SAM Launcher whose rest is over fires at the first hostile wing
// in its reach, at most once a tick.
void sam_fire(Match& match);
void sam_fire(Match& match, AirCache& cache);
// Rebuilds the air balance of every attack from the wings over its front.
void support_balance(Match& match);
void support_balance(Match& match, AirCache& cache);

// ---------------------------------------------------------------- strikes from the air

// What one air strike did: levelled a building or struck a keep that stands
// (`hit`), or destroyed what stood there.
struct StrikeResult {
  bool hit = false;
  bool destroyed = false;
};
// One blow from the air on the unit standing on the tile.
StrikeResult air_strike_unit(Match& match, u16 striker, u32 tile);
// The strike the realm's air focus calls for now: the focused realm's
// strongest attack within reach of a Bomber Wing airport; failing that, the
// focused realm's building near the realm's own strongest front against it.
std::optional<Strike> air_focus_strike(const Match& match, u16 realm);
// The Bomber Wing sorties of the tick: strikes due, take-offs, idle entries dropped.
void bomber_sorties(Match& match);

// The SAM Launcher of the victim's side (its own, an ally's or a teammate's)
// that stops bombers over the tile: finished, of level 2 or carrying Flak,
// reaching the tile; the nearest, the lower tile on ties.
std::optional<u32> sam_check_at(const Match& match, u16 victim, u32 tile);

// ---------------------------------------------------------------- Freedom Delivery

// The realm's nearest Airport that sends bombers at the tile: built, not
// contested, within 150 tiles and holding at least 10 planes; the lower unit
// on equal distances.
std::optional<u32> nearest_ready_airport(const Match& match, u16 realm, u32 tile);

// Where a Freedom Delivery may go: the realm struck and the airport the
// bombers leave from; `refusal` set when it may not.
struct DeliveryAim {
  std::optional<std::string_view> refusal;
  u16 victim = 0;
  u32 airport = 0;
};
// The aim of the item at the tile: the land of a realm the player may attack,
// within reach of one of its airports.
DeliveryAim check_item_aim(const Match& match, u16 player, ItemKind item, u32 tile);
// The bombers of a Freedom Delivery arrive: a SAM of the victim's side stops
// them (`DeliveryShotDown`), or every hostile attack whose front comes within
// 15 tiles loses a quarter of its troops and every hostile building within 15
// tiles takes an air strike (`DeliveryStruck`).
void strike_delivery(Match& match, u16 player, u16 victim, u32 airport, u32 tile);
// A computer realm's aim for its Freedom Delivery: the enemy's land just
// behind the fronts of its strongest attacks, else an enemy building; out of
// SAM cover and within reach of an airport.
std::optional<u32> delivery_aim_choice(const Match& match, u16 player);

// ---------------------------------------------------------------- reach and focus

// Whether the realm may focus its air on the target, with the refusal the HUD shows.
std::optional<std::string_view> check_air_focus(const Match& match, u16 realm, u16 target);
// The realm's built Airports reaching a border tile of the other realm, in unit order.
std::vector<u32> airports_in_reach(const Match& match, u16 realm, u16 other);
// `airport_contested`, from the contested airports the cache holds (all found at its
// first question, so one stage run sees one set).
bool airport_contested(const Match& match, AirCache& cache, u32 tile);
// The border tile of the focused realm that a sweeping wing from the airport flies to.
std::optional<u32> sweep_search(const Match& match, u16 realm, u16 focus, u32 airport, const SweepLists& sweep_lists,
                                AirCache& cache);

}  // namespace wq::sim
