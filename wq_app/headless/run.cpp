#include "wq_app/headless/run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include <fmt/format.h>

#include "wq_app/cli/values.h"
#include "wq_app/headless/hash_log_file.h"
#include "wq_app/headless/match_options.h"
#include "wq_app/headless/narration.h"
#include "wq_app/headless/progress.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/headless/summary.h"
#include "wq_app/hud_driver/hud_driver.h"
#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/memory_purpose.h"
#include "wq_base/text.h"
#include "wq_game/frame_profile.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/replay.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/handover.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace wq::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

f64 ms_since(Clock::time_point start) {
  return std::chrono::duration<f64, std::milli>(Clock::now() - start).count();
}


// A file written through a buffer of 8192 bytes; every failure is an error
// naming the file.
class BufferedFile {
 public:
  friend Result<std::unique_ptr<BufferedFile>> open_buffered_file(const fs::path& path, std::string_view what);
  ~BufferedFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  Result<void> write(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= BUFFER_BYTES) return drain();
    return {};
  }
  // Writes what the buffer holds and closes the file.
  Result<void> finish() {
    WQ_CHECK(drain());
    std::FILE* f = std::exchange(file_, nullptr);
    if (std::fclose(f) != 0) return failure(errno);
    return {};
  }

 private:
  static constexpr usize BUFFER_BYTES = 8192;
  BufferedFile(std::FILE* f, fs::path path, std::string_view what) : file_(f), path_(std::move(path)), what_(what) {}

  Result<void> drain() {
    if (buffer_.empty()) return {};
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0)
      return failure(errno);
    buffer_.clear();
    return {};
  }
  tl::unexpected<Error> failure(int code) const {
    return tl::unexpected(Error(system_sentence(code)).context(fmt::format("writing the {} {}", what_, path_.string())));
  }

  std::FILE* file_;
  fs::path path_;
  std::string_view what_;
  std::string buffer_;
};

// The file created (an existing one emptied) behind a buffer of 8192 bytes; a
// failure to create it is an error naming the file.
Result<std::unique_ptr<BufferedFile>> open_buffered_file(const fs::path& path, std::string_view what) {
  std::FILE* f = WQ_TRY(with_context(open_output_file(path), fmt::format("creating the {} {}", what, path.string())));
  return std::unique_ptr<BufferedFile>(new BufferedFile(f, path, what));
}

// The grid of the chosen map; a name that names no map is refused with the
// names that do.
Result<sim::TileMap> load_map(const HeadlessEnv& env, const Options& o) {
  const fs::path folder = env.map_folder(o.map);
  std::error_code ec;
  if (!fs::is_regular_file(folder / "manifest.json", ec)) {
    const std::vector<std::string> names = env.map_names ? env.map_names() : std::vector<std::string>{};
    const std::string sentence = fmt::format("there is no map called \"{}\" (the maps are {})", o.map,
                                             names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", ")));
    // Without maps at all, the real fault is the unpack's.
    if (names.empty()) {
      if (auto cause = env.unpack_failure ? env.unpack_failure() : std::nullopt) {
        return tl::unexpected(Error(std::move(*cause))
                                  .context(fmt::format("the maps could not be unpacked, so there is no map called \"{}\"", o.map)));
      }
    }
    return fail(sentence);
  }
  return with_context(sim::load_map_grid(folder, o.res), fmt::format("loading the map \"{}\"", o.map));
}

// The perf report of the run, when `--perf-report` or `--perf-every` asks for it.
struct PerfMonitor {
  bool enabled = false;
  u32 every = 3000;
  PerfLimits limits;
  std::optional<f64> last_step_ms;
  PerfReport report;
};

PerfMonitor perf_monitor(const Options& o) {
  PerfMonitor m;
  m.enabled = o.perf_every.has_value();
  m.every = std::max<u32>(o.perf_every.value_or(3000), 1);
  m.limits = {o.perf_limit_ms, o.perf_limit_mb, o.perf_limit_growth_mb};
  return m;
}

// Everything the run owns, for the length of the run.
struct HeadlessRun {
  const Options& options;
  const HeadlessEnv& env;
  std::optional<sim::Match> match;
  u32 tick_limit = 0;
  u32 report_below = 0;  // periodic reports come at ticks below this one
  std::optional<game::ReplayFile> replay;      // the recording played back, when --replay names one
  std::optional<game::ReplayWriter> recorder;  // the recording made, when --record-replay names a file
  std::unique_ptr<HashLogFile> hash_log;
  std::unique_ptr<BufferedFile> sweep_log;
  PerfMonitor perf;
  TickTiming tick_timing;
  PhaseTiming phase_timing;
  RunNarration narration;
  RunStats stats;
  WanderburgTally wanderburgs;
  SpaceTally space;
  AirliftTally airlift;
  PassTally passes;
  NukePriceAudit nuke_audit;
  std::optional<CultureCensus> census;
  WhiteoutCheck whiteout;
  TourCheck tour;
  DoomsdayCheck doomsday;
  ModeAiCheck modeai;
  NeighboursCheck neighbours;
  std::optional<HudDriver> hud;  // with --hud-log: the interface of one seat
  Clock::time_point started;
  int stopped_by = 0;  // the signal that stopped the match, 0 while none did
  Print silent = [](std::string_view) {};

  void print(std::string_view text) const {
    if (!text.empty()) env.print(text);
  }
  // The development tallies and audits are printed on request only; without
  // it the run prints the player's summary.
  bool dev() const { return options.dev_report; }
  const Print& dev_print() const { return dev() ? env.print : silent; }
  int stop_signal() const { return env.stop_signal ? env.stop_signal() : 0; }
  std::optional<MemorySnapshot> memory() const { return env.memory ? env.memory() : std::nullopt; }
};

// The answers to the culture options of a fresh match: a headless match has no
// human seat, and cultures may be off; a --culture-for nation that is missing is
// named.
void culture_notes(const HeadlessRun& run, const sim::Match& match) {
  const Options& o = run.options;
  constexpr std::string_view CULTURES_OFF = "cultures are off: --culture and --culture-for set nothing without --cultures on\n";
  const bool cultures = match.settings.cultures;
  if (o.culture) {
    run.print(cultures ? "--culture: a headless match has no human seat, so it sets nothing (--playtest has one)\n"
                       : CULTURES_OFF);
  } else if (!o.culture_for.empty() && !cultures) {
    run.print(CULTURES_OFF);
  }
  for (const sim::CultureFor& entry : o.culture_for) {
    if (entry.first == "*") continue;
    const bool found = std::any_of(match.players.begin(), match.players.end(), [&entry](const sim::Realm& r) {
      return r.kind == sim::RealmKind::Nation && ascii_iequals(r.name, entry.first);
    });
    if (!found) run.print(fmt::format("--culture-for: no nation called {} in this match\n", entry.first));
  }
}

// A --strategy entry whose name no realm of the match bears is named: it would
// set nothing.
void strategy_notes(const HeadlessRun& run, const sim::Match& match) {
  for (const sim::StrategyFor& entry : run.options.strategy) {
    const bool found = std::any_of(match.players.begin() + 1, match.players.end(),
                                   [&entry](const sim::Realm& r) { return ascii_iequals(r.name, entry.first); });
    if (!found) run.print(fmt::format("--strategy: no realm called {} in this match\n", entry.first));
  }
}

// Set-up up to the built match; prints the map line and the set-up notes.
Result<void> set_up(HeadlessRun& run) {
  const Options& o = run.options;
  std::optional<SetUpProgress> progress;
  if (run.env.progress) progress.emplace(run.env.progress, run.env.progress_first, run.env.progress_every);
  // Each stage is also what the memory is for, should it run out.
  std::optional<MemoryPurpose> purpose;
  const auto stage = [&progress, &purpose](std::string what) {
    purpose.reset();
    purpose.emplace(what);
    if (progress) progress->stage(std::move(what));
  };
  if (o.replay) {
    stage(fmt::format("reading the replay {}", o.replay->string()));
    run.replay = WQ_TRY(game::read_replay_file(*o.replay));
  } else if (o.campaign) {
    return fail(hud::campaign::no_campaign_mission(*o.campaign));  // this build holds no chapter
  }
  // A path that cannot take the hash log fails now, before the match runs.
  if (o.hash_log) run.hash_log = WQ_TRY(HashLogFile::open(*o.hash_log));

  sim::TileMap map;
  sim::Settings settings;
  if (run.replay) {
    WQ_CHECK(replay_matches_options(o, run.replay->header));
    stage(fmt::format("loading the map {}", run.replay->header.map));
    map = WQ_TRY(game::load_replay_map(run.replay->header, run.env.maps_folder()));
    settings = run.replay->header.settings;
  } else {
    stage(fmt::format("loading the map {}", o.map));
    map = WQ_TRY(load_map(run.env, o));
    settings = settings_from_options(o);
    settings.strategy_for = o.strategy;
    settings.starts = WQ_TRY(starts_from_options(o, settings));
    settings.outsiders = outsiders_from_options(o, settings);
  }

  run.print(fmt::format("map {} {}x{} land {} nations {}\n", map.name, map.width, map.height, map.land_tiles,
                        map.nations.size()));
  if (run.replay) {
    run.print(fmt::format("replaying {} (seed {})\n", one_line_text(o.replay->string()), settings.seed));
    if (const std::optional<std::string> cut = game::replay_cut_note(*o.replay, *run.replay)) run.print(*cut + "\n");
    // Played to its end line as fast as the machine goes: its length is said
    // before it plays when steps without orders come after its last tick line.
    if (const std::optional<std::string> length = game::replay_length_note(*o.replay, *run.replay))
      run.print(*length + "\n");
    // A recording of its header alone: the match is built, and no tick plays.
    if (run.replay->last_tick == 0 && run.replay->ticks.empty())
      run.print(fmt::format("{} holds its header and no tick: the match is built and plays no tick\n",
                            o.replay->string()));
  } else if (!o.disable.empty()) {
    run.print(fmt::format("switched off: {}\n", fmt::join(cli::kind_display_names(o.disable), ", ")));
  }
  if (o.record_replay) {
    const game::ReplayHeader header{game::REPLAY_VERSION, run.replay ? run.replay->header.map : o.map,
                                    run.replay ? run.replay->header.res : o.res, settings,
                                    game::ReplayGrid{map.width, map.height}};
    run.recorder = WQ_TRY(game::write_replay_file(*o.record_replay, header));
  }

  stage(fmt::format("building the match on {} with {} bots", map.name, settings.bots));
  run.match = WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), std::move(settings)));
  if (run.env.match_built) run.env.match_built();
  if (progress) progress->done();
  sim::Match& match = *run.match;
  // A fresh match with a bell plays to it unless --ticks says how long to run.
  const u32 bell = match.settings.match_ticks;
  run.tick_limit = run.replay ? run.replay->last_tick : (bell != 0 && !o.ticks_given) ? bell : o.ticks;
  run.report_below = run.replay ? o.ticks : run.tick_limit;

  if (match.settings.mode != sim::Mode::Classic) {
    run.print(fmt::format("mode {}: the bell at {}:00\n", cli::mode_display_name(match.settings.mode),
                          match.settings.match_ticks / 600));
  }
  neighbours_setup_text(run.env.print, match);

  if (!run.replay) {
    culture_notes(run, match);
    strategy_notes(run, match);
  } else {
    for (const std::string& note :
         game::replay_order_notes(*run.replay, match.players.size(), match.map->width, match.map->height))
      run.print(note + "\n");
  }
  run.whiteout = report::new_snow_log(match);
  if (match.settings.cultures) run.census = report::new_culture_census(match);
  if (run.census || match.settings.mode == sim::Mode::Neighbours) sim::set_flow_log(match, true);
  if (o.sweep_log) run.sweep_log = WQ_TRY(open_buffered_file(*o.sweep_log, "sweep log"));
  if (o.hud_log) {
    const u16 seat = o.hud_seat.value_or(1);
    if (seat >= match.players.size())
      return fail(fmt::format("--hud-seat {}: the match has realms 0 to {}", seat, match.players.size() - 1));
    run.hud = WQ_TRY(new_hud_driver(o, seat));
  }
  if (run.hash_log) WQ_CHECK(run.hash_log->start());
  run.perf = perf_monitor(o);
  run.neighbours.perf_arrivals = o.perf_every == 1u;
  run.started = Clock::now();
  return {};
}

// The orders that the nation AI advises the first player seat, on a nation's cadence.
void advised_orders(sim::Match& match, std::vector<sim::Intent>& intents) {
  for (u32 id = 1; id < match.players.size(); ++id) {
    if (match.players[id].kind != sim::RealmKind::Player) continue;
    if ((match.tick + 3u * id) % 10 == 0) report::append_seat_orders(intents, sim::bot_orders_for(match, id), static_cast<u16>(id));
    return;
  }
}

void print_nuke_lines(const HeadlessRun& run, bool final) {
  for (const std::optional<std::string>& line : nuke_price_lines(run.nuke_audit, *run.match, run.tick_limit, final)) {
    if (!line) break;
    run.print(*line + "\n");
  }
}

// One step and everything around it. Gives true when the match is over.
Result<bool> step(HeadlessRun& run) {
  const Options& o = run.options;
  sim::Match& match = *run.match;

  // The development tallies are printed with --dev-report only, so they are
  // only gathered then: on the world map they cost a tenth of the run.
  const bool dev = run.dev();
  if (dev) wanderburg_tally_pre_step(run.wanderburgs, match);
  snapshot_snow_realms(run.whiteout, match);
  snapshot_stage_shares(run.tour, match);
  playtest_probe(run.neighbours, match);
  record_runner_up_share(run.modeai, match);
  const usize units_before = match.units.size();

  // Replay lines are keyed by the step number that this step reaches.
  const u32 next_step = step_number(match) + 1;
  std::vector<sim::Intent> intents;
  if (run.replay) {
    if (const auto recorded = run.replay->ticks.find(next_step); recorded != run.replay->ticks.end())
      intents = recorded->second;
  } else {
    if (run.hud)
      for (sim::Intent& i : hud_driver_inputs(*run.hud, match)) intents.push_back(std::move(i));
    if (o.advised_human) advised_orders(match, intents);
  }
  if (run.recorder) WQ_CHECK(game::append_replay_lines(*run.recorder, next_step, intents));
  if (run.census) census_pre_tick(*run.census, match);
  nuke_price_snapshot(run.nuke_audit, match);

  const Clock::time_point start = Clock::now();
  std::vector<sim::Event> events;
  {
    game::ScopeTimer timer(game::FrameStage::SimTick);
    events = sim::step_match(match, intents);
  }
  const f64 step_ms = ms_since(start);
  run.neighbours.step_ms = step_ms;
  // The driven interface reads the step at once; the perf figures include it.
  if (run.hud) {
    game::ScopeTimer timer(game::FrameStage::HudDigest);
    hud_driver_observe(*run.hud, match, events);
  }

  if (run.perf.enabled) {
    const f64 ms = ms_since(start);
    run.perf.report.current.ticks.add(ms);
    run.perf.last_step_ms = ms;
    if (match.tick != 0 && match.tick % run.perf.every == 0) {
      const std::string holding = perf_holding_text(match, run.hud ? &*run.hud : nullptr);
      run.print(frame_budget_report(run.perf.report, match.tick, holding, run.memory()));
      run.print(game::frame_profile_text(fmt::format("lanes to tick {}", match.tick)));
    }
  }
  if (run.hash_log) {
    u64 hash = 0;
    {
      game::ScopeTimer timer(game::FrameStage::StateHash);
      hash = sim::match_state_hash(match);
    }
    WQ_CHECK(run.hash_log->add(step_number(match), hash));
  }

  if (dev) {
    run_stats_update(run.stats, match, events);
    air_idle_probe(run.dev_print(), run.stats.air_idle);
    tally_space_events(run.space, match, events);
  }
  update_airlift_tally(run.airlift, match, events);
  note_pass_events(run.passes, match, events);
  note_snow_events(run.whiteout, match, events);
  neighbours_headless_run(run.dev_print(), run.neighbours, match, events);
  note_stage_wins(run.tour, match, events);
  note_doomsday_events(run.doomsday, match, events);
  mode_ai_census_tick(run.modeai, match, events);
  nuke_price_audit_step(run.nuke_audit, match, events);
  if (run.census)
    census_step(*run.census, match, events);
  else
    narrate_step(run.narration, match, events);
  if (dev) wanderburg_tally_update(run.wanderburgs, match, events, units_before);
  if (run.sweep_log) {
    std::string lines;
    append_sweep_log_lines(lines, match, events);
    WQ_CHECK(run.sweep_log->write(lines));
  }

  run.tick_timing.max_ms = std::max(run.tick_timing.max_ms, step_ms);
  if (step_ms > 10.0) ++run.tick_timing.over_10ms;
  run.tick_timing.sum_ms += step_ms;
  for (usize i = 0; i < PHASE_COUNT; ++i) {
    run.phase_timing.max_ms[i] = std::max(run.phase_timing.max_ms[i], match.section_ms[i]);
    run.phase_timing.sum_ms[i] += static_cast<f64>(match.section_ms[i]);
  }
  if (match.winner) return true;

  if (o.report_every != 0 && match.tick < run.report_below && match.tick % o.report_every == 0) {
    run.print(fmt::format("=== report at tick {} ({}) ===\n", match.tick, game_time(match.tick)));
    if (run.dev()) {
      print_report(run.env.print, report::write_report_block, match, run.stats, run.wanderburgs);
      if (run.census) print_report(run.env.print, report::print_census_lines, *run.census, match);
      print_nuke_lines(run, false);
    } else {
      standings_report(run.env.print, match);
    }
    run.print(fmt::format("hash {:016x}\n", sim::match_state_hash(match)));
  }
  return false;
}

// The files of the run finished, each named by a line: the sweep log, the
// hash log, the replay being recorded.
Result<void> finish_files(HeadlessRun& run) {
  const Options& o = run.options;
  const sim::Match& match = *run.match;
  if (run.sweep_log) WQ_CHECK(run.sweep_log->finish());
  if (run.hash_log) {
    WQ_CHECK(run.hash_log->finish());
    run.print(fmt::format("wrote {} tick hashes to {}\n", run.hash_log->lines(), one_line_text(o.hash_log->string())));
  }
  if (run.recorder) {
    game::ReplayWriter recorder = std::move(*run.recorder);
    run.recorder.reset();
    WQ_CHECK(game::finish_replay(std::move(recorder), step_number(match)));
    run.print(fmt::format("wrote a {}-tick replay to {}\n", match.tick, one_line_text(o.record_replay->string())));
  }
  return {};
}

Result<void> finish(HeadlessRun& run) {
  const Options& o = run.options;
  const sim::Match& match = *run.match;
  const Print& print = run.dev_print();
  const u32 final_tick = match.tick;
  const f64 elapsed = std::chrono::duration<f64>(Clock::now() - run.started).count();

  if (run.perf.enabled) {
    const std::string holding = perf_holding_text(match, run.hud ? &*run.hud : nullptr);
    run.print(budget_verdict(run.perf.report, final_tick, holding, run.memory()));
  }
  if (o.prof) run.print(game::frame_profile_text(fmt::format("lanes to tick {}", final_tick)));
  run.print(summary_part_one(final_tick, elapsed, run.tick_timing, run.phase_timing, o.report_every));
  if (run.dev())
    print_report(print, report::write_report_block, match, run.stats, run.wanderburgs);
  else
    standings_report(run.env.print, match);
  const u32 planned = run.replay ? final_tick : run.tick_limit;
  if (run.census) print_report(print, report::print_nk_census, *run.census, match, planned);
  run.print(summary_part_two(match));
  print_report(print, report::print_airlift_census, run.airlift, match);
  print_report(print, report::print_pass_report, run.passes, match);
  print_report(print, report::print_snow_report, run.whiteout, match);
  air_idle_probe(print, run.stats.air_idle);
  WQ_CHECK(neighbours_report(print, run.neighbours, match));
  print_report(print, report::print_tour_report, run.tour, match);
  print_report(print, report::print_doomsday_report, run.doomsday, match);
  print_report(print, report::print_mode_ai_report, run.modeai, match);
  print_report(print, report::print_space_summary, run.space);
  print_report(print, report::print_space_realms, run.space, match);
  print_report(print, report::air_on_station_report, match);
  if (run.census) {
    print_report(print, report::print_culture_report, *run.census, match);
    print_report(print, report::print_census_lines, *run.census, match);
    print_report(print, report::print_horse_closing, *run.census, match, planned);
  }
  if (run.dev()) print_nuke_lines(run, true);
  run.print(summary_part_three(match, o.culture_for, run.narration, final_tick));
  if (run.hud) WQ_CHECK(finish_hud_log(*run.hud, run.env.print, match, *o.hud_log));

  WQ_CHECK(finish_files(run));
  if (run.perf.enabled) {
    LimitsReport limits = perf_limits_report(run.perf.report, run.perf.limits);
    run.print(limits.text);
    if (limits.error) return fail(*limits.error);
  }
  return {};
}

// The end of a run that a signal stopped: no reports, only the files finished
// and named, so that the steps played so far are kept whole.
Result<void> finish_stopped(HeadlessRun& run) {
  const sim::Match& match = *run.match;
  run.print(fmt::format("stopped by {} at tick {} ({})\n", stop_signal_name(run.stopped_by), match.tick,
                        game_time(match.tick)));
  return finish_files(run);
}

Result<void> whole_run(HeadlessRun& run) {
  WQ_CHECK(set_up(run));
  u32 steps = 0;
  while (steps < run.tick_limit) {
    // A stop asked for by a signal is seen between two steps.
    run.stopped_by = run.stop_signal();
    if (run.stopped_by != 0) return finish_stopped(run);
    const bool over = WQ_TRY(step(run));
    ++steps;
    if (over) break;
  }
  // A recording that goes on past the match's end (a tick line or an end line
  // after the win) is not played to its end: said, before the summary.
  if (run.replay)
    if (const std::optional<std::string> unplayed = game::replay_unplayed_note(*run.replay, step_number(*run.match)))
      run.print(*unplayed + "\n");
  return finish(run);
}

}  // namespace

u32 step_number(const sim::Match& match) { return match.tick + match.gate_turns; }

Result<sim::TileMap> load_run_map(const HeadlessEnv& env, const Options& options) { return load_map(env, options); }

HeadlessEnv standard_headless_env() {
  HeadlessEnv env;
  env.print = [](std::string_view text) { write_standard_output(text); };
  env.map_folder = [](std::string_view map) { return game::map_path(map); };
  env.maps_folder = [] { return game::assets_dir() / "maps"; };
  env.map_names = [] { return game::list_map_folders(); };
  env.unpack_failure = [] { return platform::unpack_failure(); };
  env.match_built = [] { platform::tell_launcher_started(); };
  env.memory = [] { return process_memory(); };
  env.progress = [](std::string_view line) { log::info("wq_app::headless", "{}", line); };
  return env;
}

Result<void> headless_match(const Options& options) {
  const StopSignals signals;
  HeadlessEnv env = standard_headless_env();
  env.stop_signal = [] { return caught_stop_signal(); };
  Result<void> result = headless_match(options, env);
  if (const int signal = caught_stop_signal(); signal != 0 && result) end_stopped_run("wq_app::headless", signal);
  return result;
}

Result<void> headless_match(const Options& options, const HeadlessEnv& env) {
  const MemoryPurpose purpose(fmt::format("running the match on {}", options.replay ? "the replay's map" : options.map));
  HeadlessRun run{.options = options, .env = env};
  Result<void> result = whole_run(run);
  if (!result && run.hash_log) run.hash_log->abandon();
  return result;
}

}  // namespace wq::app
