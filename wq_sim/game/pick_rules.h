#pragma once
// The small rules through which building paths, research and culture turn into
// numbers: which paths are in force, the city, factory, silo, reactor and SAM
// figures they change, and the culture heritage checks. Everything here reads
// the match, except `stock_ready_rounds` and `sam_fire`.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// A Harbour Battery's coast guns reach this many tiles from the port; a volley
// takes this share of a landing boat's troops, in percent (the smaller share of
// a trireme's), and this much of a warship's plating.
inline constexpr u64 HARBOUR_BATTERY_REACH = 80;
inline constexpr f64 HARBOUR_BATTERY_BOAT_HIT = 5.0;
inline constexpr f64 HARBOUR_BATTERY_TRIREME_HIT = 3.0;
inline constexpr f64 HARBOUR_BATTERY_WARSHIP_DAMAGE = 20.0;
// A port keeps this many trade ships a level at sea, a Free Port that many; a
// Free Port sends them out this much faster and every ship docking there pays
// both ends this much more. Warships docked at a Naval Yard mend this many
// times as fast.
inline constexpr u32 PORT_SHIPS_A_LEVEL = 2;
inline constexpr u32 FREE_PORT_SHIPS_A_LEVEL = 3;
inline constexpr f64 FREE_PORT_SENDING = 1.5;
inline constexpr f64 FREE_PORT_PAY = 1.2;
inline constexpr f64 NAVAL_YARD_MEND = 3.0;
// A SAM's reload in ticks, and an Autoloader's, which holds one shot more; a
// Flak Nest's hit downs this many planes more.
inline constexpr u32 SAM_RELOAD_TICKS = 90;
inline constexpr u32 AUTOLOADER_RELOAD_TICKS = 50;
inline constexpr u32 AUTOLOADER_EXTRA_SHOTS = 1;
inline constexpr u32 FLAK_SALVO_MORE = 2;
// A Radar Array's SAM reaches this many tiles farther at every level, and
// sweeps a MIRV's warheads from the first figure's tiles, a plain SAM from the
// second's. SAMs see a bomb this near its silo or its target.
inline constexpr f64 RADAR_REACH_MORE = 25.0;
inline constexpr f64 RADAR_WARHEAD_SWEEP = 70.0;
inline constexpr f64 SAM_WARHEAD_SWEEP = 50.0;
inline constexpr f64 SAM_BOMB_WATCH = 150.0;
// A SAM's chance to hit a bomb or a warhead, a Flak Nest's and a plain one's.
inline constexpr f64 FLAK_BOMB_HIT = 0.7;
inline constexpr f64 SAM_BOMB_HIT = 0.8;

// ---------------------------------------------------------------- paths and the pick map

// The building kind that carries a path.
UnitKind pick_building(PickKind pick);

// The path exists in this match: the Factory and Laboratory paths are gone when
// `factory_lab` is switched off, the heritage paths when `heritage` is.
bool pick_in_version(const Part3Off& off, PickKind pick);
inline bool pick_in_version(const Settings& settings, PickKind pick) { return pick_in_version(settings.part3_off, pick); }

// The unit linked from the tile, when there is one.
const Unit* unit_on_tile(const Match& match, u32 tile);

// The building on the tile is still the one the entry names (by id), it is
// alive and of the kind that the entry's path belongs to.
bool pick_matches_building(const Match& match, u32 tile, const PickEntry& entry);

// The unit with the id the entry names, null when there is none. A path whose
// building still matches stands on this very unit (ids belong to one slot
// each), so a walk that wants only some paths may drop the others by their
// chooser's owner, kind or life before it reads the tile's link, which lies
// far off in memory.
const Unit* pick_chooser(const Match& match, const PickEntry& entry);

// The tile carries the path, its fitting time is over and its building still
// matches. `part3_pick_live` also asks that the path exists in this match and
// that the building was not captured in this tick (a captured building has no
// path in force for the rest of the tick).
bool pick_live_on(const Match& match, u32 tile, PickKind pick);
bool part3_pick_live(const Match& match, u32 tile, PickKind pick);

// A `UnitCaptured` for the tile stands among this tick's events.
bool captured_this_tick(const Match& match, u32 tile);

// The tiles of the realm's buildings that carry the path in force (fitting time
// over, building matching, owned by the realm), by (`active_at`, tile), at most
// `max` of them.
std::vector<u32> picks_of(const Match& match, u16 realm, PickKind pick, usize max = SIZE_MAX);

// ---------------------------------------------------------------- city and factory paths

// The summed levels of the realm's Cities that carry the path in force (a City
// still going up adds 0, one outside the structure state 1); uncapped.
u32 count_running_picks(const Match& match, u16 realm, PickKind pick);
// The same for Garrison and Exchange, at most 8.
inline constexpr u32 CITY_PATH_LEVEL_CAP = 8;
u32 garrison_levels(const Match& match, u16 realm);
// Both read off an index that gathered Garrisons and Exchanges, for a step that
// asks them of every realm.
class PickIndex;
u32 garrison_levels(const Match& match, const PickIndex& index, u16 realm);
u32 exchange_levels(const Match& match, const PickIndex& index, u16 realm);
// A Garrison level holds this share of a city level's people more, in percent;
// an Exchange level pays this much gold a tick.
inline constexpr f64 GARRISON_PEOPLE_PERCENT = 20.0;
inline constexpr f64 EXCHANGE_GOLD_A_LEVEL = 60.0;

// The reach of rails from a station: 160 with a live Freight Hub, else 110.
f64 rail_reach(const Match& match, u32 tile);
// 4 with a live Freight Hub on the tile, else 2.
u32 freight_hub_factor(const Match& match, u32 tile);
// The first three live Foundries of the realm.
inline constexpr usize FOUNDRIES_COUNTED = 3;
std::vector<u32> foundry_tiles(const Match& match, u16 realm);
// Up to four slots of the realm's live Arms Works: each building gives as many
// copies of its tile as its level, until four are handed out. The second form
// hands them out from the realm's first live Arms Works as given.
inline constexpr u32 ARMS_WORKS_SLOTS = 4;
std::vector<u32> arms_works_slots(const Match& match, u16 realm);
std::vector<u32> arms_works_slots(const Match& match, std::span<const u32> live);
// The first `most` of the listed tiles whose path is live (`part3_pick_live`),
// in the list's order.
std::vector<u32> first_live_tiles(const Match& match, std::span<const u32> listed, PickKind pick, usize most);

// ---------------------------------------------------------------- silos and reactors

// How many ready warheads a silo of the level may stock (doubled by a Deep Magazine).
u32 silo_stock_cap(const Match& match, u32 tile, u32 level);
u32 ready_rounds_at(const Match& match, u32 tile);
u32 ready_rounds_total(const Match& match, u16 realm);
// Stocks up to `amount` ready warheads in the silo on the tile when it carries a
// live Ready Rounds path, is finished and did not change hands; records
// `ReadyRounds` with the warheads added.
void stock_ready_rounds(Match& match, u32 tile, u32 amount);

struct BreedTicks {
  u32 ticks = 0;
  u32 remainder = 0;  // 600 mod the level
  friend bool operator==(const BreedTicks&, const BreedTicks&) = default;
};
// Ticks between two warheads bred by a reactor of the level.
BreedTicks reactor_breed_ticks(const Match& match, u16 realm, u32 level);
// The breeding time before any rule: 600 ticks divided by the level (a level
// of 0 counts as 1).
u32 base_breed_ticks(u32 level);
// The breeding time of a reactor of the level under the match's rules: halved
// `halvings` times (once for Enrichment), once more in a Doomsday match, and
// with `reduced` (the Ready Rounds path) about four fifths of that.
u32 warhead_breed_ticks(const Match& match, u32 level, u32 halvings, bool reduced);
// How far the reactor on the tile is toward its next warhead, 0 to 1.
f64 reactor_progress(const Match& match, u32 tile);

// ---------------------------------------------------------------- SAM launchers

inline constexpr u8 NO_PICK = 0xFF;
// The SAM path in force on the SAM's tile and bound to it (Radar, Flak or
// Autoloader), NO_PICK for none.
u8 sam_pick(const Match& match, const Unit& sam);
bool sam_has_autoloader(const Match& match, const Unit& sam);
u32 sam_salvo(const Match& match, const Unit& sam);
u32 sam_shot_capacity(const Match& match, const Unit& sam);
// A SAM's reach at a level (taken as at least 1), with a Radar Array or without.
f64 sam_level_reach(u32 level, bool radar);
u32 sam_reload_ticks(const Match& match, const Unit& sam);
u32 sam_shots_ready(const Match& match, const Unit& sam);
bool sam_can_fire(const Match& match, const Unit& sam);
// Records a shot of the SAM in the slot: one more reload running.
void sam_fire(Match& match, u32 slot);
f64 sam_hit_chance(const Match& match, const Unit& sam);
// A SAM's chance to hit a plane at a level (taken as at least 1), a Flak Nest's
// or a plain one's.
f64 sam_level_hit_chance(u32 level, bool flak);
f64 sam_reach(const Match& match, const Unit& sam);
// The id of the realm's nearest SAM of level 2 or more with nothing pending (a
// Wanderburg of level 2 or more counts) whose reach takes in the tile; the
// lower id on equal distances.
std::optional<u32> anti_satellite_sam(const Match& match, u16 realm, u32 tile);

// ---------------------------------------------------------------- cultures

// The research projects the realm did itself (without its culture's free ones).
u32 own_research_count(const Match& match, u16 realm);
// Why the realm may not take its culture's heritage project; none when it may.
std::optional<std::string_view> heritage_refusal(const Match& match, u16 realm);
// The realm's heritage makes buildings of this kind stronger.
bool heritage_strengthens(const Match& match, u16 realm, UnitKind kind);
// How many landing boats the realm may have at sea: 3, 5 or 7.
u32 landing_boat_limit(const Match& match, u16 realm);
// A live Trireme Pens of the realm lies within 60 tiles of the tile.
bool trireme_pens_near(const Match& match, u16 realm, u32 tile);

// The heritage path of a culture (Pyramid for Egypt ...); none for no culture.
std::optional<PickKind> heritage_pick(Culture culture);

// ---------------------------------------------------------------- charges and blasts

const LitCharge* lit_charge_at(const Match& match, u32 tile);
std::optional<u32> blast_ends_at(const Match& match, u32 tile);

// The realm has researched the project (a realm without a rules entry has nothing).
bool has_research(const Match& match, u16 realm, TechId tech);

}  // namespace wq::sim
