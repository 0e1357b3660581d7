#pragma once
// The report block of a headless run: after the run's header line, eight
// sections of plain lines that measure the world and what the run statistics
// (run_stats.h) gathered so far. The Wanderburg section that ends the block is
// the caller's. The block only reads; two calls on the same state give the same
// text. Also the air-on-station line of the run's end, the nearness of a tile
// to a tile set, and the list entries the lines share.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/run_stats.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tile_set.h"

namespace wq::report {

// Sections 1 to 8 of the block, appended to `out`, every line ending in "\n".
void append_report_block(std::string& out, const sim::Match& match, const RunStats& stats);

// The first lines of the world section: the realms, the units and the
// attacks, then the leading realms one a line. The summary a player reads, and
// all of the report that a run prints without its development tallies.
void append_standings_lines(std::string& out, const sim::Match& match);

// The sections one by one, in block order.
void append_world_lines(std::string& out, const sim::Match& match, const RunStats& stats);
void append_air_lines(std::string& out, const sim::Match& match, const RunStats& stats);
void append_airlift_lines(std::string& out, const RunStats& stats);
void append_economy_lines(std::string& out, const sim::Match& match, const RunStats& stats);
void append_nuclear_lines(std::string& out, const sim::Match& match, const RunStats& stats);
void append_navy_lines(std::string& out, const sim::Match& match, const RunStats& stats);
// One entry of the troop-trains line: "{culture}{ (heritage)} {n} stop(s), {troops}
// troops, largest stop {largest}", the numbers as `short_troop_number` writes them.
std::string troop_train_entry(const TroopTrainTally& tally);
// `short_amount` with every ".0K" written "K" ("12K", "1.6K", "1000K" for 999,999).
std::string short_troop_number(f64 x);
void append_conduct_lines(std::string& out, const sim::Match& match, const RunStats& stats);

// ---------------------------------------------------------------- entries

// Per project of the research tree, in the tree's order, "name count" of the
// seated, living realms that know it; Heritage as its six culture forms.
std::vector<std::string> research_census_entries(const sim::Match& match);

// A nation saving gold for a structure.
struct SavingGoal {
  u16 realm = 0;
  sim::UnitKind kind = sim::UnitKind::City;
  f64 amount = 0.0;
};
// What a nation's building stage would have it save for now, and the price; none
// for a tribe, a human player or an outsider, and while it saves for nothing.
std::optional<SavingGoal> nation_saving_goal(const sim::Match& match, u16 realm);
// "name kind (amount)" for the first `limit` goals.
std::vector<std::string> saving_goal_entries(const sim::Match& match, std::span<const SavingGoal> goals, usize limit);

// "saving goals: {} of {} nations saving now{}" with the first 8 savers.
std::string saving_goals_line(const sim::Match& match, usize candidates, std::span<const SavingGoal> savers);

std::string mirv_rain_entry(const sim::Match& match, const MirvRain& rain);

// ---------------------------------------------------------------- end of the run

// One (realm, foe) pair of wings on station and its planes.
struct AirStationPair {
  u16 realm = 0;
  u16 foe = 0;
  u32 planes = 0;
  friend bool operator==(const AirStationPair&, const AirStationPair&) = default;
};
// The pairs of Fighter Wings supporting a running attack within 14 tiles of
// their station point, planes summed, largest first (ties by realm, then foe).
std::vector<AirStationPair> air_station_pairs(const sim::Match& match);
// "air on station at tick {}: ..." with the first 8 pairs; "" without a pair.
std::string air_on_station_text(const sim::Match& match);

// Some tile of the ordered set lies within 30 tiles of the tile; only the 61
// rows around it are looked at.
bool tile_near_set(const sim::Match& match, const std::set<u32>& tiles, u32 tile);
bool tile_near_set(const sim::Match& match, const sim::TileSet& tiles, u32 tile);

}  // namespace wq::report
