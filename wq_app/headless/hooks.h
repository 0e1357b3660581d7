#pragma once
// Where the rest of the program joins a headless run. The run (run.h) keeps one
// state of each kind below, creates it empty at set-up, and hands it by
// reference to its hooks at fixed places of every step, every report and the
// end: the run statistics and the Wanderburg tally, the space race and airlift
// tallies, the warhead price audit, the culture census, the checks of each
// match mode, the report writer and the sweep log's lines.
//
// The tallies and their report writers live in wq_report; a writer appends
// its lines to a text, which `print_report` prints in the writer's place.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_report/culture_census.h"
#include "wq_report/headless_airlift.h"
#include "wq_report/headless_doomsday.h"
#include "wq_report/headless_flag.h"
#include "wq_report/headless_tour.h"
#include "wq_report/headless_whiteout.h"
#include "wq_report/headless_modeai.h"
#include "wq_report/neighbours_tally.h"
#include "wq_report/nuke_price_audit.h"
#include "wq_report/report.h"
#include "wq_report/run_stats.h"
#include "wq_report/space_tally.h"
#include "wq_report/sweep_log.h"
#include "wq_report/wanderburg_tally.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::app {

// Where the run's lines go: standard output, or a test's buffer. Every text
// handed to it is whole lines, each ending in "\n".
using Print = std::function<void(std::string_view text)>;

// The step's events, as `step_match` returned them.
using StepEvents = std::span<const sim::Event>;

// ---------------------------------------------------------------- states

using report::RunStats;     // the run statistics of every step (wq_report)
using report::WanderburgTally;  // Wanderburgs and lasers (wq_report)
using report::SpaceTally;    // the space race (wq_report)
using report::AirliftTally;  // airlift drops (wq_report)
using report::NukePriceAudit;  // what every warhead launch paid (wq_report)
using report::CultureCensus;  // present only in a match that deals cultures (wq_report)
using WhiteoutCheck = report::SnowLog;     // the storm's rings and the realms it put out (wq_report)
using TourCheck = report::TourLog;         // the tour's stages (wq_report)
using DoomsdayCheck = report::DoomsdayLog;  // the launches of a doomsday match (wq_report)
using ModeAiCheck = report::ModeAiCensus;  // how the nations play each mode (wq_report)
// The neighbours tally: the invaders' receipts checked and their invasion
// narrated step by step, its closing account at the end (wq_report). The run
// hands it the wall time of each step.
using NeighboursCheck = report::NeighboursTally;

// The Capture-the-flag pass events of the whole run: each tick is the match's
// tick counter after the step (wq_report).
using PassTally = report::PassLog;

// Prints what a report writer of wq_report appends to its output.
template <class... Params, class... Args>
void print_report(const Print& print, void (*writer)(std::string&, Params...), Args&&... args) {
  std::string out;
  writer(out, std::forward<Args>(args)...);
  if (!out.empty()) print(out);
}

// ---------------------------------------------------------------- set-up

// The Neighbours mode's set-up lines, when the match plays it.
void neighbours_setup_text(const Print& print, const sim::Match& match);

// ---------------------------------------------------------------- before a step

using report::wanderburg_tally_pre_step;  // the Wanderburg tally (wq_report)
using report::snapshot_snow_realms;       // the whiteout check
using report::snapshot_stage_shares;      // the tour check
using report::playtest_probe;             // the neighbours tally's turns due and the step's stopwatch
using report::record_runner_up_share;     // the mode-AI census
using report::census_pre_tick;  // the culture census (wq_report)
// The audit's note of what a launch would cost before the step (wq_report).
using report::nuke_price_snapshot;

// ---------------------------------------------------------------- after a step

using report::run_stats_update;  // the run statistics (wq_report)
using report::tally_space_events;
using report::update_airlift_tally;
using report::note_snow_events;
using report::note_pass_events;
// The invasion's lines of the step; a receipt missing or wrong stops the
// program with the check's sentence.
void neighbours_headless_run(const Print& print, NeighboursCheck& check, const sim::Match& match, StepEvents events);
using report::note_stage_wins;
using report::note_doomsday_events;
using report::mode_ai_census_tick;
// The audit of what each launch of the step paid (wq_report).
using report::nuke_price_audit_step;
// The census of the step, in place of the run's narration (wq_report).
using report::census_step;
using report::wanderburg_tally_update;
using report::append_sweep_log_lines;  // the sweep log's lines of the step

// ---------------------------------------------------------------- reports

// The report of a run without its development tallies: the realms and the
// leading realms, the first lines of the report block.
void standings_report(const Print& print, const sim::Match& match);
// The audit's RAWNKPRICE lines; printing stops at the first missing line.
std::vector<std::optional<std::string>> nuke_price_lines(const NukePriceAudit& audit, const sim::Match& match,
                                                         u32 planned_ticks, bool final);
struct HudDriver;
// What the run holds, for the perf lines: the units and the live units, and,
// when the run drives a seat's interface, the queues of its HUD and of its
// sound mixer that hold anything.
std::string perf_holding_text(const sim::Match& match, const HudDriver* driver);

// ---------------------------------------------------------------- end reports

// The idle-air probe's per-spell lines (`AIR_IDLE_LOG=1`) written since the
// last call: after every tick's step of the probe, and at the end.
void air_idle_probe(const Print& print, report::AirIdleTally& tally);
// The invasion's closing account and census lines.
Result<void> neighbours_report(const Print& print, NeighboursCheck& check, const sim::Match& match);

}  // namespace wq::app
