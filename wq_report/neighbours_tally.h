#pragma once
// The neighbours tally of a headless run with outsiders: before every step it
// notes which invaders have a turn due and what they saw, and starts the step's
// stopwatch; after every step it checks the invaders' receipts against the
// step's events (a missing or wrong receipt stops the program as a broken
// invariant), keeps the invasion's counts and narrates it line by
// line (warnings, arrivals and kits, boats, bombs, landings, realms put out,
// idle turns, a standing every game minute); at the end it prints the
// invasion's closing account and census lines. It only reads the match.
//
// The set-up lines of the mode and the helpers the closing account shares
// with other screens (`outsider_arrival_lines`, `invader_census_items`) sit here
// too, callable without a run.

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_report/invader_census.h"
#include "wq_report/invader_receipts.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/outsiders/outsider_clock.h"

namespace wq::report {

// An invader's turn plan as it stood before the step: its rule (0 humans,
// 1 nearest, 2 weakest) and its targets with their contacts.
struct TurnPlan {
  u8 rule = 0;
  std::vector<std::pair<u16, u32>> targets;
  friend bool operator==(const TurnPlan&, const TurnPlan&) = default;
};

// One invader whose turn falls due in the coming step.
struct PendingTurn {
  std::vector<std::tuple<u32, u16, f64>> neighbours;  // (border contacts, realm, its troops)
  std::optional<TurnPlan> plan;
  u16 realm = 0;
  friend bool operator==(const PendingTurn&, const PendingTurn&) = default;
};

struct FirstLanding {
  u32 tick = 0;
  u32 tile = 0;
  u16 target = 0;  // the realm the boat was sent at; 0 when no boat at sea matched
  friend bool operator==(const FirstLanding&, const FirstLanding&) = default;
};

struct NeighboursTally {
  // -- timing: the run hands over the step's wall time for the arrival's
  // timing line; the stopwatch runs from the pre-step hook to the observation
  // step, and its times are summed by game minute for the busiest minute.
  std::optional<f64> step_ms;
  std::optional<std::chrono::steady_clock::time_point> step_started;
  bool perf_arrivals = false;
  u32 minute = 0;
  f64 minute_ms = 0.0;
  u32 minute_steps = 0;
  f64 busiest_ms = 0.0;
  u32 busiest_minute = 0;

  // -- the receipts, kept from before the first step
  bool receipts = false;  // the match's outsiders' log is on
  DropTracker lunar_cohort;

  // -- per outsider (by outsider index)
  InvaderRecords records;  // peaks, put_out, fights
  std::vector<std::optional<u32>> ends;
  std::vector<std::vector<std::pair<u16, u32>>> coast_skips;
  std::vector<std::optional<std::string>> humans_at_warning;

  // -- the turns of the coming step
  std::vector<u16> turns_due;
  std::vector<PendingTurn> pending_turns;

  // -- counts of the whole run
  std::vector<std::pair<u32, u16>> boats_at_sea;  // (tile, target), in launch order
  std::optional<std::vector<u32>> waiting_land;
  // The tick and the closed count at which the waiting land was last brought
  // up to the match.
  std::optional<u32> waiting_tick;
  u32 waiting_closed_on = 0;
  std::set<u32> serials_seen;
  std::optional<u32> first_boat_sent;
  std::optional<FirstLanding> first_landing;
  std::optional<u32> first_game_over;
  InvaderPeak together_peak;
  u64 boats_most_at_sea = 0;
  u32 water = 0, closed = 0, pass = 0, not_theirs = 0;
  u64 units_seen = 0;
  std::optional<u32> first_human_out;
  u16 first_human_out_by = 0;
  u32 put_out_by_them = 0;
  u32 put_out_by_others = 0;
  u32 turns = 0, jammed = 0, idle = 0;
  u32 boats_sent = 0, boats_landed = 0, boats_sunk = 0;
  u32 boats_at_humans = 0;
  u32 coasts_skipped = 0;
  u32 landings = 0;
  u32 landed_tiles = 0;
  u32 island_early = 0;
  u32 mountains_owned = 0;
  u32 closed_hits = 0;
  u32 exact_fallout_peak = 0, exact_crater_peak = 0;
  u32 source_rows = 0;
  u32 receipt_missing = 0;
  u32 aimed_at_waiting_land = 0;
  u32 fallout_peak = 0, crater_peak = 0;
};

// ---------------------------------------------------------------- set-up

// One line per outsider: its name, " at M:SS" unless `leave_times_out`, then
// how it comes (an island's size and place, landings, pods, or the pieces of
// its land).
std::vector<std::string> outsider_arrival_lines(const sim::Match& match, bool leave_times_out);
// The mode's set-up lines (each ending in "\n"); "" outside a match with outsiders.
std::string neighbours_setup_text(const sim::Match& match);
// Per landing or dropping outsider: "{name}_on={targets} {name}_human={label}".
std::vector<std::string> outsider_target_fragments(const sim::Match& match,
                                                   std::span<const std::optional<std::string>> labels);
// "{name}=came:M.MM,peak:P.PP@M.MM,out:M.MM,put_out:N" per outsider.
std::vector<std::string> invader_census_items(const sim::Match& match, std::span<const InvaderPeak> peaks,
                                              std::span<const std::optional<u32>> ends, std::span<const u32> put_out);

// ---------------------------------------------------------------- the run

// Before a step: keeps the receipts from the first step on, notes the
// invaders whose turn falls due in it and starts the step's stopwatch.
void playtest_probe(NeighboursTally& tally, sim::Match& match);
// After a step: the checks, counts and narration of the step, appended to
// `out`. A receipt missing or wrong, or events and match that disagree on a
// landing, stop the program with the check's sentence.
void neighbours_headless_run(NeighboursTally& tally, const sim::Match& match, std::span<const sim::Event> events,
                             std::string& out);
// The closing account, census lines and one census pair per invader not yet
// printed; "" without outsiders.
Result<std::string> neighbours_final_report(NeighboursTally& tally, const sim::Match& match);

}  // namespace wq::report
