#pragma once
// Questions that a named nation's turn asks more than once, and that the HUD,
// the headless reports and the captures ask of the bots: who wronged a realm
// lately, whom it fights in earnest or would strike with a warhead, which silo
// keeps its MIRVs, which research it does not want, where a front's centre and
// a MIRV's aim lie, where a new Defense Post goes, whether a hydrogen bomb is
// worth it, the cheapest City or Port, the realm's contact with foreign land,
// and how the realms around a realm stand towards it. All read the match only,
// but the post spot's fallback, which draws from the match's stream.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::sim {

struct RealmUnitTally;

// The realm whose warhead last struck N, 31 to 599 ticks ago, while it is
// seated, alive and hostile to N.
std::optional<u16> recent_wrongdoer(const Match& match, u16 nation);
// Whom N fights in earnest: its wrongdoer, else the lowest opponent of its
// unfinished attacks, else its biggest hostile land neighbour (AirPeace spares left out).
std::optional<u16> war_target(const Match& match, u16 nation);

struct WarheadTarget {
  bool big = false;  // more than 70,000 tiles
  u16 realm = 0;
  friend bool operator==(const WarheadTarget&, const WarheadTarget&) = default;
};
// The hostile leader when it holds a quarter of a win or more, else the war target.
std::optional<WarheadTarget> strike_target(const Match& match, u16 nation);
// N's Missile Silo above level 1 (pending levels counted) storing the most
// warheads, the lower unit id on ties: its tile.
std::optional<u32> mirv_silo(const Match& match, u16 nation);
// The Wanderburg project without a hostile realm in the regions of N's border,
// or Warning Shots without a Warship.
bool project_unwanted(const Match& match, u16 nation, TechId project);
// While one of these stands for a match (the bot stage, which changes no
// tile's owner), `project_unwanted` keeps each realm's border regions (the
// distinct land labels of its border tiles) once read, for the turns after it
// in the same stage; any other match is answered by the walk. No part of the
// match: never hashed, gone with its scope. One made while one stands does
// nothing.
class StageBorderRegions {
 public:
  explicit StageBorderRegions(const Match& match);
  ~StageBorderRegions();
  StageBorderRegions(const StageBorderRegions&) = delete;
  StageBorderRegions& operator=(const StageBorderRegions&) = delete;

 private:
  bool owns_ = false;
};

struct GridPoint {
  i64 x = 0;
  i64 y = 0;
  friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
// The mean column and row of the attack's front tiles (only those in region
// `region` with the filter); none for a front without counted tiles.
std::optional<GridPoint> front_centre(const Match& match, const AttackState& attack, bool region_filter, u32 region);
// Where N's MIRV at T should land: the candidate (T's cities in its main border
// region, then its border tile nearest that region's centre) with the largest
// share of T's land around it, away from N's and its friends' Wanderburgs.
std::optional<u32> nuke_aim_tile(const Match& match, u16 nation, u16 target);
// The four-connected staircase line between two tiles (both left out), none
// when it leaves the grid or crosses water.
std::optional<std::vector<u32>> land_line(const TileMap& map, u32 a, u32 b);
// The first project of the realm's research plan (its culture's list, or one of
// four by the realm's hash without a culture).
TechId research_plan_first(const Match& match, u16 realm);

struct PostSpot {
  bool found = false;
  u32 tile = 0;
  friend bool operator==(const PostSpot&, const PostSpot&) = default;
};
// A tile of `candidates` (not empty) for N's next Defense Post: 25 to 40 tiles
// from one of its picked posts with a land line to it, else one drawn from the
// match's stream.
PostSpot defence_post_spot(Match& match, u16 nation, std::span<const u32> candidates);

// The target holds more than 70,000 tiles, the nation knows Thermonuclear, and
// the target is not `spared` (the hegemony holder).
bool hbomb_worth(const Match& match, u16 nation, u16 target, std::optional<u16> spared);
// The lowest price of the realm's next City or Port at one of its own Cities
// and Ports (the foundry discount counted); none without them.
std::optional<f64> cheapest_city_or_port_price(const Match& match, u16 realm);
std::optional<f64> cheapest_city_or_port_price(const Match& match, const RealmUnitTally& tally);

// The foreign tiles (not Nobody, no ally or teammate) beside R's border, sorted, each once.
std::vector<u32> foreign_contact_tiles(const Match& match, u16 realm);
// The distance from the tile to R's nearest foreign contact tile; none without one.
std::optional<f64> contact_distance(const Match& match, u16 realm, u32 tile);
// R's structure nearest the point, Missile Silos first, then SAM Launchers,
// Airports and Defense Posts, then Cities; else its nearest border tile.
std::optional<u32> strike_point_near(const Match& match, u16 realm, i64 x, i64 y);
// R holds 1,500 tiles or more and touches a realm that is neither it, its ally nor its teammate.
bool has_foreign_land_neighbour(const Match& match, u16 realm, const std::vector<LandNeighbour>& neighbours);

struct HumanPosture {
  u16 realm = 0;
  f64 troop_ratio = 0.0;
  u32 other_wars = 0;
  u8 level = 0;  // 3 at war, 2 threatening, 1 watchful, 0 calm
  u8 wanderburg_near = 0;
  u8 embargo = 0;
  friend bool operator==(const HumanPosture&, const HumanPosture&) = default;
};
struct BotPosture {
  u16 realm = 0;
  bool has_score = false;
  f64 margin = 0.0;
  u32 next_turn = 0;
  u32 grace_left = 0;
  u8 tribe = 0;
  u8 struck = 0;
  u8 ready = 0;
  u8 busy = 0;
  u8 eye = 0;
  std::array<u8, 3> marks{};
  u8 posture = 0;  // 3 at war, 2 chosen target, 1 leaning, 0 none
  friend bool operator==(const BotPosture&, const BotPosture&) = default;
};
// How the human neighbours of R (and the humans attacking it) stand towards it.
std::vector<HumanPosture> human_postures(const Match& match, u16 realm);
// How the computer neighbours of R (and those attacking it) stand towards it.
std::vector<BotPosture> bot_postures(const Match& match, u16 realm);
// What the realm saves up for, as the headless reports would print it: the
// goal's action (0 build, 1 raise, 2 warhead, 3 refit) and its amount;
// (NO_OUTLOOK, 0) without one.
inline constexpr u32 NO_OUTLOOK = 255;
std::pair<u32, f64> nuke_outlook(const Match& match, u16 realm);
// The foreign realms whose labs R's Observatories learn from, ascending.
std::vector<u16> paired_realms(const Match& match, u16 realm);
// The (project, foreign realm) pairs that the realm's Observatories watch, in
// project order, then realm; empty when it watches nothing.
std::vector<std::pair<u8, u16>> observatory_watch(const Match& match, u16 realm);
// Every tenth turn of a nation: (tick + 3 realm) mod 100 = 0.
bool nation_turn_due(const Match& match, u16 realm, u32 tick);

}  // namespace wq::sim
