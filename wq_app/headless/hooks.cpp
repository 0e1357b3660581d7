// The hooks of the run that do more than hand on to wq_report. See hooks.h.
#include "wq_app/headless/hooks.h"

#include <optional>
#include <string>
#include <utility>

#include "wq_app/hud_driver/hud_driver.h"
#include "wq_audio/sfx.h"
#include "wq_hud/feed/chronicle.h"

namespace wq::app {

void neighbours_setup_text(const Print& print, const sim::Match& match) { print(report::neighbours_setup_text(match)); }

void neighbours_headless_run(const Print& print, NeighboursCheck& check, const sim::Match& match, StepEvents events) {
  std::string lines;
  report::neighbours_headless_run(check, match, events, lines);
  if (!lines.empty()) print(lines);
}

Result<void> neighbours_report(const Print& print, NeighboursCheck& check, const sim::Match& match) {
  print(WQ_TRY(report::neighbours_final_report(check, match)));
  return {};
}

void standings_report(const Print& print, const sim::Match& match) {
  print_report(print, report::append_standings_lines, match);
}

std::vector<std::optional<std::string>> nuke_price_lines(const NukePriceAudit& audit, const sim::Match& match,
                                                         u32 planned_ticks, bool final) {
  std::vector<std::optional<std::string>> lines;
  for (std::string& line : report::nuke_price_report(audit, match, planned_ticks, final)) lines.push_back(std::move(line));
  return lines;
}

std::string perf_holding_text(const sim::Match& match, const HudDriver* driver) {
  if (driver == nullptr) return report::units_label(match, std::nullopt);
  std::vector<std::pair<std::string, u64>> sounds;
  audio::sound_mixer_stats(driver->seat_mixer, sounds);
  std::vector<report::QueueSize> queues;
  for (const hud::CensusEntry& e : hud::hud_census(driver->hud)) queues.emplace_back(e.name, e.count);
  for (const auto& [name, size] : sounds) queues.emplace_back(name, size);
  return report::units_label(match, std::span<const report::QueueSize>(queues));
}

void air_idle_probe(const Print& print, report::AirIdleTally& tally) {
  if (!tally.spell_lines.empty()) print(std::exchange(tally.spell_lines, {}));
}

}  // namespace wq::app
