#pragma once
// One turn of a named nation: a prologue of working values and small orders
// (its troop ratio, growth into free land, the mode plan's attack), the war
// council on its council turns, and the war step that turns the council's
// target into war cries and attacks and sets the nation's air focus. Its
// decisions are orders appended to the tick's AI order list; apart from its
// war cries, probes and the lines it says it changes nothing in the match.

#include <array>
#include <map>
#include <string_view>
#include <utility>
#include <optional>
#include <set>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// The nations' two pair-tick tables of the match: (nation, realm) → the tick of
// the nation's last war step against the realm, and of its last probing attack
// on it. Written only by the nations' turns.
inline std::map<std::pair<u16, u16>, u32>& war_cries(Match& match) { return match.war_cries; }
inline const std::map<std::pair<u16, u16>, u32>& war_cries(const Match& match) { return match.war_cries; }
inline std::map<std::pair<u16, u16>, u32>& probes(Match& match) { return match.probes; }
inline const std::map<std::pair<u16, u16>, u32>& probes(const Match& match) { return match.probes; }

// The turn's working values, computed by the prologue and read by the later steps.
struct NationTurn {
  u16 nation = 0;
  // The nation's units counted once: its turn adds, loses, takes and raises
  // none, so every price, count and check of the turn reads them here.
  RealmUnitTally units;
  f64 troop_cap = 0.0;
  f64 troops = 0.0;
  f64 workers = 0.0;
  f64 gold = 0.0;
  u32 tiles = 0;
  std::vector<LandNeighbour> neighbours;
  ModePlan plan;
  std::set<u16> at_war;
  u16 retaliation_target = 0;
  bool retaliation = false;
  bool hold_attacks = false;
  bool hold_warheads = false;
  u32 interval = 1;
  usize start_index = 0;  // where the turn's orders from the troop ratio on begin
  u32 retreats = 0;       // failing-attack retreats given this turn
  bool wave = false;
  bool planned_attack_given = false;
  std::vector<u32> free_land;
  std::vector<LandNeighbour> rivals;
};

// The nation's whole turn.
void nation_turn(Match& match, u16 nation, std::vector<Intent>& orders);

// The nation's turn falls on a council turn: (tick + 3 N) mod max(K, 1) ≤ 9.
bool council_turn(u32 tick, u16 nation, u32 interval);

// While the Whiteout storm closes in: each neighbour's contact moved to its
// tile nearest the storm's centre, and only those inside the ring kept (all of
// them when none is).
std::vector<LandNeighbour> whiteout_ring_neighbours(const Match& match, u16 nation,
                                                    const std::vector<LandNeighbour>& neighbours,
                                                    const WhiteoutStorm& storm);

// The nation's border tiles beside a realm of the at-war set, ascending.
std::vector<u32> post_front_tiles(const Match& match, u16 nation, const std::set<u16>& at_war);

// The owner's Scorched posts in force near the nation (within 3 tiles of its
// land) whose charge is not lit, in tile order.
std::vector<u32> armed_scorched_tiles(const Match& match, u16 owner, u16 nation);
// Some tile within `radius` of the tile is the realm's.
bool radius_touches_realm(const Match& match, u32 tile, i64 radius, u16 realm);
// Stores the tick under the pair and returns the tick stored before.
std::optional<u32> set_pair_tick(std::map<std::pair<u16, u16>, u32>& map, u16 a, u16 b, u32 tick);
// The nation's Wanderburg leading `troops` at the share into the tile's owner,
// or none.
std::optional<Action> spearhead_order_for(const Match& match, u16 nation, u32 tile, f64 troops, f64 share);
// Realm `a`'s tiles within 30 tiles of `tile` that have a land neighbour held
// by realm `b`, in row-major order: where a Wanderburg of `a` may break in.
std::vector<u32> fortress_reach_tiles(const Match& match, u16 a, u16 b, u32 tile);
// Among the holder's tiles within `radius` of the tile that touch the realm,
// the nearest (row by row, the first on ties).
std::optional<u32> nearest_holder_tile(const Match& match, u32 tile, i64 radius, u16 holder, u16 realm);
// Action 4 of the war step: the nation spearheads back into its lost
// Wanderburg's holder, early in the retake window.
void retake_wanderburg(Match& match, const NationTurn& turn, std::vector<Intent>& orders);
// The land region holding most tiles of the realm's running front (the lower
// region on ties); none without a running front.
std::optional<u32> attack_front_measure(const Match& m, u16 realm);

// The lines of a nation's war cry, and of one answering a strike.
inline constexpr std::array<std::string_view, 4> WAR_CRY_LINES{
    "Your land will be ours.", "We have waited long enough.", "Stand aside, or be moved.",
    "Our banners march on you today."};
inline constexpr std::array<std::string_view, 4> RETALIATION_LINES{
    "We will not stand for this.", "You have made an enemy today.", "This aggression will not go unanswered.",
    "Our borders are not yours to take."};

// The war step on the council's target tile.
void war_step_on_target(Match& match, const NationTurn& turn, u32 tile, std::vector<Intent>& orders);
// The air focus the nation wants, as an order when it differs from its focus.
// `units`, when given, is a tally of the nation's units made as they stand,
// read in place of a walk of the unit list.
std::optional<Action> air_focus_order(const Match& match, u16 nation, const RealmUnitTally* units = nullptr);

}  // namespace wq::sim
