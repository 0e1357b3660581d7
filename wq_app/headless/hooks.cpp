// The hooks of the run: the run statistics and their report block come from
// wq_report; the hooks of subsystems that this build does not have yet keep no
// tally and print nothing. See hooks.h.
#include "wq_app/headless/hooks.h"

#include <optional>
#include <string>

#include "wq_report/report.h"
#include "wq_report/sweep_log.h"

namespace wq::app {

void neighbours_setup_text(const Print& print, const sim::Match& match) { print(report::neighbours_setup_text(match)); }

void whiteout_pre_tick(WhiteoutCheck& check, const sim::Match& match) { report::snapshot_snow_realms(check, match); }
void tour_pre_tick(TourCheck& check, const sim::Match& match) { report::snapshot_stage_shares(check, match); }
void playtest_probe(NeighboursCheck& check, sim::Match& match) { report::neighbours_pre_step(check, match); }
void modeai_pre_tick(ModeAiCheck& check, const sim::Match& match) { report::record_runner_up_share(check, match); }

void space_tally_tick(SpaceTally& tally, const sim::Match& match, StepEvents events) {
  report::tally_space_events(tally, match, events);
}
void airlift_tally_tick(AirliftTally& tally, const sim::Match& match, StepEvents events) {
  report::update_airlift_tally(tally, match, events);
}
void whiteout_tick(WhiteoutCheck& check, const sim::Match& match, StepEvents events) {
  report::note_snow_events(check, match, events);
}
Result<void> neighbours_headless_run(const Print& print, NeighboursCheck& check, const sim::Match& match,
                                     StepEvents events) {
  std::string lines;
  const Result<void> seen = report::neighbours_observe(check, match, events, lines);
  print(lines);
  return seen;
}

Result<void> neighbours_report(const Print& print, NeighboursCheck& check, const sim::Match& match) {
  print(WQ_TRY(report::neighbours_final_report(check, match)));
  return {};
}

void tour_tick(TourCheck& check, const sim::Match& match, StepEvents events) {
  report::note_stage_wins(check, match, events);
}
void doomsday_tick(DoomsdayCheck& check, const sim::Match& match, StepEvents events) {
  report::note_doomsday_events(check, match, events);
}
void modeai_tick(ModeAiCheck& check, const sim::Match& match, StepEvents events) {
  report::mode_ai_census_tick(check, match, events);
}
void sweep_log_lines(std::string& out, const sim::Match& match, StepEvents events) {
  report::append_sweep_log_lines(out, match, events);
}

void research_narration(const Print& print, const sim::Match& match, const RunStats& stats,
                        const WanderburgTally& tally) {
  std::string block;
  report::append_report_block(block, match, stats);
  print(block);
  wanderburg_report(print, tally, match);
}
void standings_report(const Print& print, const sim::Match& match) {
  std::string lines;
  report::append_standings_lines(lines, match);
  print(lines);
}
void wanderburg_report(const Print& print, const WanderburgTally& tally, const sim::Match& match) {
  std::string lines;
  report::append_wanderburg_report(lines, match, tally);
  print(lines);
}
void census_report_lines(const Print& print, const CultureCensus& census, const sim::Match& match) {
  print(report::census_lines_text(census, match));
}
void census_final_report(const Print& print, const CultureCensus& census, const sim::Match& match, u32 planned_ticks) {
  for (const std::string& line : report::nk_census_lines(census.nk, match, planned_ticks)) print(line + "\n");
}
void culture_report(const Print& print, const CultureCensus& census, const sim::Match& match) {
  print(report::culture_report_text(census, match));
}
void census_closing(const Print& print, const CultureCensus& census, const sim::Match& match, u32 planned_ticks) {
  print(report::horse_closing_text(census, match, planned_ticks));
}
std::vector<std::optional<std::string>> nuke_price_lines(const NukePriceAudit& audit, const sim::Match& match,
                                                         u32 planned_ticks, bool final) {
  std::vector<std::optional<std::string>> lines;
  for (std::string& line : report::nuke_price_report(audit, match, planned_ticks, final)) lines.push_back(std::move(line));
  return lines;
}
std::string perf_holding_text(const sim::Match&) { return {}; }

void airlift_report(const Print& print, const AirliftTally& tally, const sim::Match& match) {
  print(report::airlift_census_text(tally, match));
}
void pass_report(const Print& print, const PassTally& tally, const sim::Match& match) {
  print(report::pass_report_text(tally, match));
}
void snow_report(const Print& print, const WhiteoutCheck& check, const sim::Match& match) {
  print(report::snow_report_text(check, match));
}
void air_idle_probe(const Print&, const NeighboursCheck&, const sim::Match&) {}
void tour_report(const Print& print, const TourCheck& check, const sim::Match& match) {
  print(report::tour_report_text(check, match));
}
void doomsday_report(const Print& print, const DoomsdayCheck& check, const sim::Match& match) {
  print(report::doomsday_report_text(check, match));
}
void modeai_report(const Print& print, const ModeAiCheck& check, const sim::Match& match) {
  print(report::mode_ai_report_text(check, match));
}
void space_report(const Print& print, const SpaceTally& tally) { print(report::space_summary_text(tally)); }
void space_realms_report(const Print& print, const SpaceTally& tally, const sim::Match& match) {
  print(report::space_realms_text(tally, match));
}
void air_on_station_line(const Print& print, const sim::Match& match) {
  const std::string line = report::air_on_station_text(match);
  if (!line.empty()) print(line);
}

}  // namespace wq::app
