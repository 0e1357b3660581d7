#pragma once
// The report block of a headless run: after the run's header line, nine
// sections of plain lines that measure the world and what the run statistics
// (run_stats.h) and the Wanderburg tally gathered so far. The block only reads;
// two calls on the same state give the same text. Also the label of the run's
// timing lines, the air-on-station line of the run's end and the nearness of a
// tile to a tile set.
//
// A writer here "prints" by appending its lines to `out`, every line ending in
// "\n": the run prints that text once, in the writer's place.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/report_lists.h"
#include "wq_report/run_stats.h"
#include "wq_report/wanderburg_tally.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tile_set.h"

namespace wq::report {

// The whole block after its header line: the world and realms, nuclear and
// air, idle air, airlift and boats, economy, nuclear results and SAMs, navy,
// attacks and conduct, then the Wanderburgs and lasers.
void write_report_block(std::string& out, const sim::Match& match, const RunStats& stats,
                        const WanderburgTally& wanderburgs);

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
std::string troop_train_entry(const TroopTrainLine& group);
// `report_amount` with every ".0K" written "K" ("12K", "1.6K", "1000K" for 999,999).
std::string short_troop_number(f64 x);
void append_conduct_lines(std::string& out, const sim::Match& match, const RunStats& stats);

// A queue or cache of a driven seat's interface and its size ("feed", "world
// queue", "sound playing", ...).
using QueueSize = std::pair<std::string_view, u64>;

// "units {} ({} alive) {}": the unit list's length, its live slots, and, when
// the run drives a seat's interface, its queues of size above 0 as "{} {}"
// joined by ", "; trailing blanks removed.
std::string units_label(const sim::Match& match, const std::optional<std::span<const QueueSize>>& queues);

// ---------------------------------------------------------------- entries

// Per project of the research tree, in the tree's order, "name count" of the
// seated, living realms that know it; Heritage as its six culture forms.
std::vector<std::string> research_census_entries(const sim::Match& match);
// The six heritage forms in the heritage table's order, "name count" of the
// seated, living realms of the form's culture that know the project.
std::vector<std::string> heritage_census(const sim::Match& match, sim::TechId heritage);

// What a nation's building stage would have it save for now, and the price; none
// for a tribe, a human player or an outsider, and while it saves for nothing.
std::optional<SavingGoal> nation_saving_goal(const sim::Match& match, u16 realm);

// "saving goals: {} of {} nations saving now{}" with the first 8 savers.
std::string saving_goals_line(const sim::Match& match, usize candidates, std::span<const SavingGoal> savers);

// ---------------------------------------------------------------- end of the run

// The planes of the Fighter Wings supporting a running attack within 14 tiles
// of their station point, by (owner, the attack's other side).
std::map<std::pair<u16, u16>, u32> air_station_planes(const sim::Match& match);
// "air on station at tick {}: {}" with the first 8 pairs, largest first;
// nothing without a pair.
void air_on_station_report(std::string& out, const sim::Match& match);

// Some tile of the ordered set lies within 30 tiles of the tile; only the 61
// rows around it are looked at.
bool tile_near_set(const sim::Match& match, const std::set<u32>& tiles, u32 tile);
bool tile_near_set(const sim::Match& match, const sim::TileSet& tiles, u32 tile);

}  // namespace wq::report
