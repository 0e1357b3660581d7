// The hooks of the run: the run statistics and their report block come from
// wq_report; the hooks of subsystems that this build does not have yet keep no
// tally and print nothing. See hooks.h.
#include "wq_app/headless/hooks.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "wq_report/report.h"
#include "wq_report/sweep_log.h"
#include "wq_sim/outsider_turn.h"

namespace wq::app {

void neighbours_setup_text(const Print&, const sim::Match&) {}

void whiteout_pre_tick(WhiteoutCheck& check, const sim::Match& match) { report::snapshot_snow_realms(check, match); }
void tour_pre_tick(TourCheck& check, const sim::Match& match) { report::snapshot_stage_shares(check, match); }
void playtest_probe(NeighboursCheck& check, const sim::Match& match) {
  if (!check.receipts && !match.outsider_state.empty()) check.receipts = std::make_unique<sim::OutsiderLog>(match);
}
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
namespace {

// The outsiders' receipts read here beside the checks' own.
constexpr u8 TURN_RECEIPT = 5;
constexpr u8 SEND_RECEIPT = 16;
constexpr u8 GROWTH_RECEIPT = 17;

std::string realm_name(const sim::Match& match, u64 realm) {
  return realm < match.players.size() ? match.players[realm].name : fmt::format("realm {}", realm);
}

// The invaders that come by a drop of pods, by name.
std::string pod_invaders(const sim::Match& match) {
  std::vector<std::string> names;
  for (const sim::OutsiderState& o : match.outsider_state) {
    const u8 k = o.realm < match.players.size() ? match.players[o.realm].outsider_group : 0;
    if (match.settings.outsiders && k < match.settings.outsiders->cast.size() &&
        std::holds_alternative<sim::Entry::Drop>(match.settings.outsiders->cast[k].how.value))
      names.push_back(realm_name(match, o.realm));
  }
  return names.empty() ? std::string("no invader") : fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace

// What the step showed of invader k: landings, receipts of its sends and
// growth, donations, bombs, its peak, its land and planes now, and its troops.
void follow_invader(NeighboursCheck& check, const sim::Match& match, const report::Receipts* receipts,
                    StepEvents events, usize k) {
  const u16 realm = match.outsider_state[k].realm;
  report::Fight& f = check.records.fights[k];
  for (const sim::Event& e : events) {
    if (const auto* landed = e.get_if<sim::events::OutsidersLanded>(); landed != nullptr && landed->who == realm) {
      for (const auto& [victim, tiles] : landed->from) f.landed_on.push_back(victim);
    } else if (const auto* gift = e.get_if<sim::events::Donation>(); gift != nullptr && gift->from == realm) {
      f.donated += gift->troops;
    } else if (const auto* launch = e.get_if<sim::events::NukeLaunched>(); launch != nullptr && launch->owner == realm) {
      f.bombs += 1;
    }
  }
  std::sort(f.landed_on.begin(), f.landed_on.end());
  f.landed_on.erase(std::unique(f.landed_on.begin(), f.landed_on.end()), f.landed_on.end());
  f.warned_on = match.outsider_state[k].list_b;
  if (receipts != nullptr) {
    bool turned = false;
    f64 grown = 0.0;
    for (const report::OutsiderReceipt& e : *receipts) {
      if (e.ints.empty()) continue;
      if (e.kind == TURN_RECEIPT && e.ints.size() > 3 && e.ints[3] == realm) turned = true;
      if (e.kind == SEND_RECEIPT && e.ints[0] == realm && e.ints.size() > 1) f.targets.insert(static_cast<u16>(e.ints[1]));
      if (e.kind == GROWTH_RECEIPT && e.ints[0] == realm && !e.reals.empty()) grown += e.reals[0];
    }
    if (turned) f.army = 12.0 * grown;
  }
  report::tally_invader_flow(f.flow, match, receipts, events, realm);
  if (realm >= match.players.size()) return;
  const sim::Realm& r = match.players[realm];
  if (r.tiles > check.records.peaks[k].tiles) check.records.peaks[k] = {r.tiles, match.tick};
  if (!r.alive) return;
  f.tiles_now = r.tiles;
  u32 planes = 0;
  for (const sim::Unit& u : match.units) {
    const auto* wing = u.data.get_if<sim::UnitData::Fighter>();
    if (u.alive && u.owner == realm && wing != nullptr) planes += wing->planes;
  }
  f.planes = std::max(f.planes, planes);
}

std::optional<usize> outsider_index(const sim::Match& match, u16 realm) {
  for (usize k = 0; k < match.outsider_state.size(); ++k) {
    if (match.outsider_state[k].realm == realm) return k;
  }
  return std::nullopt;
}

Result<void> neighbours_headless_run(const Print& print, NeighboursCheck& check, const sim::Match& match,
                                     StepEvents events) {
  const usize n = match.outsider_state.size();
  if (n == 0) return {};
  const u32 tick = match.tick;
  // The receipts of the step: those written since the step before (the log
  // only grows, each receipt stamped with the tick that wrote it).
  std::optional<report::Receipts> fresh;
  if (check.receipts) {
    const std::vector<sim::OutsiderLogEntry>& all = check.receipts->entries();
    fresh.emplace();
    for (usize i = std::min(check.receipts_read, all.size()); i < all.size(); ++i)
      fresh->push_back({all[i].kind, all[i].ints, all[i].reals});
    check.receipts_read = all.size();
  }
  const report::Receipts* receipts = fresh ? &*fresh : nullptr;
  if (receipts != nullptr) {
    for (const report::OutsiderReceipt& e : *receipts) {
      if (e.kind != TURN_RECEIPT || e.ints.size() < 5 || e.ints[4] != tick) continue;
      const u16 invader = static_cast<u16>(e.ints[3]);
      if (const auto turn = report::read_invader_turn(match, receipts, invader); !turn) {
        return fail(fmt::format("{} at tick {}: exact invader turn receipt required: {}", realm_name(match, invader), tick,
                                turn.error().message()));
      }
    }
  }
  if (const Result<void> seen = report::observe_drops(check.drops, match, receipts, events); !seen) {
    return fail(fmt::format("{} at tick {}: complete exact Lunar drop cohort required: {}", pod_invaders(match), tick,
                            seen.error().message()));
  }
  report::InvaderRecords& records = check.records;
  if (records.fights.size() != n) {
    records.peaks.assign(n, {});
    records.put_out.assign(n, 0);
    records.fights.assign(n, {});
  }
  for (usize k = 0; k < n; ++k) follow_invader(check, match, receipts, events, k);
  // Realms put out: an invader's census at once; a realm an invader took counts for it.
  for (const sim::Event& e : events) {
    const auto* died = e.get_if<sim::events::PlayerDied>();
    if (died == nullptr || died->player >= match.players.size()) continue;
    const std::optional<u16> taker = match.players[died->player].conquered_by;
    if (const std::optional<usize> k = outsider_index(match, died->player)) {
      std::optional<std::string> killer;
      if (taker && *taker != 0) {
        killer = realm_name(match, *taker);
        std::replace(killer->begin(), killer->end(), ' ', '_');
      }
      print(report::invader_census_text(records, match, *k, "conquered", tick, killer));
    } else if (taker) {
      if (const std::optional<usize> by = outsider_index(match, *taker)) {
        records.put_out[*by] += 1;
        if (records.fights[*by].targets.contains(died->player)) records.fights[*by].crushed += 1;
      }
    }
  }
  return {};
}

Result<void> neighbours_report(const Print& print, NeighboursCheck& check, const sim::Match& match) {
  const usize n = match.outsider_state.size();
  if (n == 0) return {};
  const u32 end_tick = check.drops.end_tick.value_or(match.tick);
  const std::vector<std::string> drops = WQ_TRY(report::invader_drop_lines(check.drops, match, end_tick));
  std::string out;
  for (const std::string& line : drops) out += line + "\n";
  report::InvaderRecords& records = check.records;
  if (records.fights.size() != n) {
    records.peaks.assign(n, {});
    records.put_out.assign(n, 0);
    records.fights.assign(n, {});
  }
  for (usize k = 0; k < n; ++k) {
    const u16 realm = match.outsider_state[k].realm;
    const bool came = realm < match.players.size() && match.players[realm].seated;
    const std::string_view end = !came ? "not_come" : match.end_reason == 1 ? "bell" : "standing";
    out += report::invader_census_text(records, match, k, end, end_tick, std::nullopt);
  }
  print(out);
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
