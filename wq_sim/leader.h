#pragma once
// The Supreme Leader of a North Korea realm: a unit that walks the realm's own
// land, a Bunker he can enter to be safe, and a line of succession. When he
// dies the realm mourns for 300 ticks and his Sister takes over; when she dies
// too the line has ended and the realm surrenders. The orders `MoveLeader`,
// `LeaderBunker` and `MoveBunker`, his death, the Bunker's fall as it concerns
// him, and the per-tick leader upkeep (walks, lost ground, warnings, the
// Sister, the end of the line).

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// ---------------------------------------------------------------- rules the HUD words

// The mourning after the Leader's death, before his Sister takes over.
inline constexpr u32 LEADER_MOURNING_TICKS = 300;
// The Sister's protection from the tick she rises.
inline constexpr u32 SISTER_SAFE_TICKS = 600;
// The share of their losses the realm's defenders take while its Leader is
// protected (the culture effects' loss scale).
inline constexpr f64 LEADER_PROTECTED_LOSS_SCALE = 0.75;
// The Leader's reach: his aura over his troops and the fronts he is warned of.
inline constexpr u32 LEADER_REACH = 40;
// The share of their losses the realm's troops take in his reach while he is
// out (attacking and defending), and its defenders anywhere while he is in the
// Bunker.
inline constexpr f64 LEADER_EYE_LOSS_SCALE = 0.8;
inline constexpr f64 LEADER_BUNKER_LOSS_SCALE = 0.9;
// How long the first Leader cannot die, from the tick he is raised at the start.
inline constexpr u32 LEADER_SAFE_TICKS = 3000;
// How near an enemy front comes to the Leader, in tiles, at each of his three
// warnings (the first at the farthest).
inline constexpr std::array<u32, 3> LEADER_WARNING_TILES{30, 20, 10};
// How far from a fallen bunker the Leader escapes to his realm's own land.
inline constexpr i32 ESCAPE_RADIUS = 12;

// ---------------------------------------------------------------- queries

// The realm's entry in the leaders list, or none.
const LeaderRecord* leader_entry_of(const Match& match, u16 realm);
// The slot of the realm's live Leader unit, or none.
std::optional<u32> leader_unit_of(const Match& match, u16 realm);
// The realm has an entry and its protection still runs.
bool leader_protected(const Match& match, u16 realm);
// The tile of the realm's Bunker: its first live Stronghold that is not a Pass,
// when that one is a Bunker.
std::optional<u32> leader_bunker_of(const Match& match, u16 realm);
// The realm's live Leader is in the Bunker.
bool leader_inside(const Match& match, u16 realm);
// The live Leader's tile while he is outside.
std::optional<u32> leader_out_tile(const Match& match, u16 realm);
// The Leader's eye: cultures on, a North Korea realm, its Leader outside and
// within 40 tiles of the tile.
bool leader_eye_covers(const Match& match, u16 realm, u32 tile);

// The nearest front tile of an enemy attack on the realm within `radius` of
// the tile.
struct FrontThreat {
  f64 distance = 0.0;
  u16 by = 0;
  u32 tile = 0;
  friend bool operator==(const FrontThreat&, const FrontThreat&) = default;
};
std::optional<FrontThreat> front_threat(const Match& match, u16 realm, u32 tile, f64 radius);
// The same threat, as the HUD and the world view show it: its distance and the
// attacking realm.
std::optional<std::pair<f64, u16>> leader_threat_of(const Match& match, u16 realm, u32 tile, f64 radius);

// A warhead of another realm is in flight toward the realm or its land.
bool warhead_aimed_at(const Match& match, u16 realm);
// The realm's City of the highest level (the earlier on ties); level 0 does not count.
std::optional<u32> best_city_of(const Match& match, u16 realm);
// The realm's City (level 1 or more) farthest from the tile; ties to the
// higher level, then the earlier one.
std::optional<u32> farthest_city_from(const Match& match, u16 realm, u32 tile);
// Where the Leader flees from the tile: the nearest own tile within 12, else
// the Bunker, else the best City, else the first border tile.
std::optional<u32> leader_escape_tile(const Match& match, u16 realm, u32 tile);
// A place for the Bunker by the City exists (crowding aside).
bool room_by_city(const Match& match, u16 realm, u32 city);
// The walk over the realm's own land from `from` to `to`, both included; it
// searches in the match's shared search space.
std::optional<std::vector<u32>> leader_path(Match& match, u16 realm, u32 from, u32 to);

// ---------------------------------------------------------------- life and death

// Puts a Leader (or the Sister) of the realm on the tile.
void raise_leader(Match& match, u16 realm, u32 tile, bool sister);
// The Leader of the entry dies: mourning follows, or the line ends with the Sister.
void kill_leader(Match& match, usize entry, u16 by, const LeaderDeathCause& why);
// A new walk for the Leader unit in the slot; he leaves the Bunker.
void set_leader_path(Match& match, u32 slot, std::vector<u32> path, bool enter);
// The realm's Bunker on the tile fell for the cause, brought down by `by`: a
// Leader inside escapes by the tunnel, survives while protected, or dies.
void bunker_fell(Match& match, u16 realm, u32 bunker_tile, const KeepFallCause& cause, u16 by);

// ---------------------------------------------------------------- orders

std::optional<std::string_view> move_leader(Match& match, u16 realm, u32 tile);
std::optional<std::string_view> leader_bunker_order(Match& match, u16 realm, bool enter);
std::optional<std::string_view> move_bunker(Match& match, u16 realm, u32 tile);
// The unit is a City the realm's Bunker may move beside: live, the realm's and
// built (not still going up).
bool city_takes_bunker(const Unit& unit, u16 realm);

// ---------------------------------------------------------------- the tick

// The tick's leader upkeep (clocks stage).
void leader_upkeep(Match& match);

}  // namespace wq::sim
