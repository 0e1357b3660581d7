// The playtest run mode: the first experiment's two trials, then the scripted
// human's match with its set-up, loop and final report.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/headless/hash_log_file.h"
#include "wq_app/headless/match_options.h"
#include "wq_app/headless/narration.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/hud_driver/hud_driver.h"
#include "wq_app/playtest/playtest.h"
#include "wq_base/files.h"
#include "wq_game/texts/numbers.h"
#include "wq_report/air_idle.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_lists.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::app {
namespace {

// The spawn of the tester: the first shore tile on six rays out of the middle
// of the map, else the first land tile on them.
std::optional<u32> spawn_near_middle(const sim::Match& match) {
  const sim::TileMap& map = *match.map;
  const i64 cx = map.width / 2, cy = map.height / 2;
  const bool closed = match.closed_on != 0;
  for (const bool shore : {true, false}) {
    for (i64 r = 0; r <= 199; ++r) {
      const std::pair<i64, i64> rays[] = {{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}, {cx + r, cy + r}, {cx - r, cy - r}};
      for (const auto& [x, y] : rays) {
        if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
        const u32 t = static_cast<u32>(y * map.width + x);
        if (closed && sim::tile_closed(match, t)) continue;
        if (shore ? sim::is_shore(map, t) : map.is_land(t)) return t;
      }
    }
  }
  return std::nullopt;
}

std::string_view difficulty_name(sim::Difficulty d) {
  constexpr std::string_view NAMES[] = {"Easy", "Medium", "Hard", "Impossible"};
  return NAMES[static_cast<usize>(d)];
}

// Everything the scripted human's run owns.
struct PlaytestMatch {
  const Options& options;
  const HeadlessEnv& env;
  std::optional<sim::Match> match;
  NeighboursCheck neighbours;
  report::AirIdleTally air_idle;
  PlaytestTally tally;
  TesterScript script;
  std::optional<HudDriver> hud;
  AirProbe air_probe;
  u32 spawn = 0;
  std::unique_ptr<HashLogFile> hash_log;  // with --hash-log: opened when the run starts, written as it goes
  int stopped_by = 0;                     // the signal that stopped the match, 0 while none did
};

void final_report(PlaytestMatch& run) {
  const sim::Match& match = *run.match;
  const PlaytestTally& t = run.tally;
  const Print& print = run.env.print;
  if (!match.settings.vs_ai) return;
  const std::string winner =
      match.winner ? fmt::format("{} won ({}) at {:.0f}s", match.players[*match.winner].name,
                                 match.end_reason == sim::NO_BYTE ? std::string("None") : fmt::format("Some({})", match.end_reason),
                                 playtest_seconds(match))
                   : fmt::format("no winner at {:.0f}s", playtest_seconds(match));
  const std::string tester = t.dead ? fmt::format("the tester fell at {:.0f}s after {} waves left", t.death_time, t.waves_lived_through)
                                    : fmt::format("the tester stands with {:.1f}% after {} waves",
                                                  tester_land_percent(match), t.waves_lived_through);
  std::vector<std::string> land;
  for (const auto& [tick, sum] : t.nations_land)
    land.push_back(fmt::format("{}:{:.1f}%", tick / 600, static_cast<f64>(sum) * 100.0 / static_cast<f64>(std::max<u32>(match.map->land_tiles, 1))));
  print(fmt::format("  VSAI: {} · {} · waves announced {} left {} · wave pushes at humans {} astray {} · nation pushes "
                    "between waves {} ({} at you) · nations' land by minute {}\n",
                    difficulty_name(match.settings.difficulty), winner, t.waves_announced, t.waves_left, t.wave_pushes_at_humans,
                    t.wave_pushes_astray, t.nation_pushes_between_waves, t.nation_pushes_at_you, fmt::join(land, " ")));
  print(fmt::format("  VSAI: {}\n", tester));
}

Result<void> closing(PlaytestMatch& run) {
  const Options& o = run.options;
  const sim::Match& match = *run.match;
  const PlaytestTally& t = run.tally;
  const Print& print = run.env.print;
  final_report(run);
  WQ_CHECK(neighbours_report(print, run.neighbours, match));
  print(fmt::format("  hash {:016x} at tick {}\n", sim::match_state_hash(match), match.tick));
  if (run.hash_log) {
    WQ_CHECK(run.hash_log->finish());
    print(fmt::format("  wrote {} tick hashes to {}\n", run.hash_log->lines(), o.hash_log->string()));
  }
  air_probe_summary(print, run.air_probe);
  print_report(print, report::air_idle_report, run.air_idle);
  if (run.hud) WQ_CHECK(finish_hud_log(*run.hud, print, match, *o.hud_log));
  print(fmt::format("  built: {}\n", t.built.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(t.built, ", "))));
  print(fmt::format("  boats sent {}, nukes {}\n", t.boats_sent, t.nukes_sent));
  const f64 lived = t.dead ? t.death_time : playtest_seconds(match);
  const std::string_view fate = t.dead ? "eliminated" : "alive at the end";
  if (o.cautious)
    print(fmt::format("  cautious: {} at {:.0f}s, {:.2f}% of the land\n", fate, lived, tester_land_percent(match)));
  if (o.playtest_policy)
    print(fmt::format("  {} policy: {} asked, {} accepted, lived {:.0f}s ({})\n", *o.playtest_policy, t.asked, t.accepted, lived, fate));
  print(refusals_line(t.refusals) + "\n");
  const std::vector<u16> standings = sim::standings_realm_ids(match);
  const auto place = std::find(standings.begin(), standings.end(), PLAYTEST_TESTER);
  print(fmt::format("  final rank {} of {}; leader {} with {:.1f}%\n",
                    place == standings.end() ? 0 : place - standings.begin() + 1, standings.size(),
                    standings.empty() ? std::string("nobody") : match.players[standings.front()].name,
                    standings.empty() ? 0.0 : sim::realm_land_percent(match, standings.front()).percent));
  return {};
}

Result<void> set_up_tester_match(PlaytestMatch& run) {
  const Options& o = run.options;
  const Print& print = run.env.print;
  sim::TileMap map = WQ_TRY(load_run_map(run.env, o));
  sim::Settings settings = settings_from_options(o);
  settings.humans = {"Tester"};
  settings.bots = o.bots;
  settings.spawn_phase_ticks = 5;
  settings.outsiders = outsiders_from_options(o, settings);
  run.match = WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), std::move(settings)));
  sim::Match& match = *run.match;
  if (match.settings.mode == sim::Mode::Neighbours) sim::set_flow_log(match, true);
  neighbours_setup_text(print, match);

  const std::optional<u32> spawn = spawn_near_middle(match);
  if (!spawn) return fail("a spawn near the middle of the map");
  std::vector<sim::Intent> first{{PLAYTEST_TESTER, sim::Action::Spawn{*spawn}}};
  if (o.culture) first.push_back({PLAYTEST_TESTER, sim::Action::ChooseCulture{*o.culture}});
  sim::step_match(match, first);
  if (o.culture) print(fmt::format("  culture: {}\n", sim::culture_name(static_cast<u8>(match.players[PLAYTEST_TESTER].culture))));
  for (int i = 0; i < 6; ++i) sim::step_match(match, {});
  print(fmt::format("  spawned at ({}, {}) with {} troops\n", match.map->x_of(*spawn), match.map->y_of(*spawn),
                    game::format_compact_number(match.players[PLAYTEST_TESTER].troops)));
  run.script = {o.fronts, o.cautious, WQ_TRY(playtest_policy(o.playtest_policy))};
  if (o.hud_log) {
    const u16 seat = o.hud_seat.value_or(PLAYTEST_TESTER);
    if (seat >= match.players.size())
      return fail(fmt::format("--hud-seat {}: the match has realms 0 to {}", seat, match.players.size() - 1));
    run.hud = WQ_TRY(new_hud_driver(o, seat));
  }
  run.spawn = *spawn;
  run.air_probe.settings =
      air_probe_settings(std::getenv("PROBE_AIR_FIELDS"), std::getenv("PROBE_AIR_LEVEL"), std::getenv("PROBE_AIR_HOME"));
  return {};
}

// One loop tick; gives true when the loop ends.
Result<bool> loop_tick(PlaytestMatch& run, u32 t) {
  const Print& print = run.env.print;
  sim::Match& match = *run.match;
  PlaytestTally& tally = run.tally;
  const bool outsiders = match.settings.outsiders.has_value();
  air_probe_tick(print, run.air_probe, match, t, run.spawn);
  if (!match.players[PLAYTEST_TESTER].alive) {
    if (!tally.elimination_reported) {
      print(fmt::format("  ELIMINATED at {:.0f}s\n", playtest_seconds(match)));
      tally.elimination_reported = true;
      tally.dead = true;
      tally.death_time = playtest_seconds(match);
    }
    if (!outsiders || match.winner) return true;
    playtest_probe(run.neighbours, match);
    const std::vector<sim::Event> events = sim::step_match(match, {});
    neighbours_headless_run(print, run.neighbours, match, events);
    if (run.hash_log) WQ_CHECK(run.hash_log->add(match.tick, sim::match_state_hash(match)));
    return false;
  }
  std::vector<sim::Intent> orders;
  if (run.hud) orders = hud_driver_inputs(*run.hud, match);
  for (sim::Intent& i : tester_orders(print, match, tally, run.script, t)) orders.push_back(std::move(i));
  playtest_probe(run.neighbours, match);
  const std::vector<sim::Event> events = sim::step_match(match, orders);
  neighbours_headless_run(print, run.neighbours, match, events);
  if (run.hash_log) WQ_CHECK(run.hash_log->add(match.tick, sim::match_state_hash(match)));
  report::air_idle_step(run.air_idle, match, report::air_roster(match));
  air_idle_probe(print, run.air_idle);
  if (run.hud) hud_driver_observe(*run.hud, match, events);
  tester_tick_lines(print, match, tally, events, run.script.policy && run.script.policy->ask_allies);
  if (outsiders && match.winner) return true;
  if (t % 600 == 599) print(tester_status_line(match) + "\n");
  return false;
}

// The end of a match that a signal stopped: no report, only the hash log
// finished and named, so that the ticks played so far are kept whole.
Result<void> finish_stopped_match(PlaytestMatch& run) {
  const sim::Match& match = *run.match;
  const Print& print = run.env.print;
  print(fmt::format("  stopped by {} at tick {} ({})\n", stop_signal_name(run.stopped_by), match.tick,
                    game_time(match.tick)));
  if (run.hash_log) {
    WQ_CHECK(run.hash_log->finish());
    print(fmt::format("  wrote {} tick hashes to {}\n", run.hash_log->lines(), run.options.hash_log->string()));
  }
  return {};
}

Result<void> whole_tester_match(PlaytestMatch& run) {
  WQ_CHECK(set_up_tester_match(run));
  if (run.hash_log) WQ_CHECK(run.hash_log->start());
  for (u32 t = 0; t < run.options.ticks; ++t) {
    // A stop asked for by a signal is seen between two loop ticks.
    run.stopped_by = run.env.stop_signal ? run.env.stop_signal() : 0;
    if (run.stopped_by != 0) return finish_stopped_match(run);
    if (WQ_TRY(loop_tick(run, t))) break;
  }
  return closing(run);
}

// A path that cannot take the hash log fails when the run starts, before
// anything is played or printed.
Result<std::unique_ptr<HashLogFile>> open_playtest_hash_log(const Options& options) {
  if (!options.hash_log) return std::unique_ptr<HashLogFile>();
  return HashLogFile::open(*options.hash_log);
}

Result<void> tester_match(const Options& options, const HeadlessEnv& env, std::unique_ptr<HashLogFile> hash_log) {
  PlaytestMatch run{.options = options, .env = env, .hash_log = std::move(hash_log)};
  Result<void> result = whole_tester_match(run);
  if (!result && run.hash_log) run.hash_log->abandon();
  return result;
}

}  // namespace

std::optional<u32> border_land_neighbour(const sim::Match& match, std::span<const u32> border, u16 owner) {
  const sim::TileMap& map = *match.map;
  for (const u32 t : border) {
    const sim::NeighbourList around = sim::neighbour_list(map, t);
    for (usize i = 0; i < around.count; ++i)
      if (map.is_land(around.tiles[i]) && match.tile_owner[around.tiles[i]] == owner) return around.tiles[i];
  }
  return std::nullopt;
}

bool border_touches_land_of(const sim::Match& match, std::span<const u32> border, u16 b) {
  return border_land_neighbour(match, border, b).has_value();
}

std::optional<u32> border_contact_tile(const sim::Match& match, u16 realm, u16 owner) {
  return border_land_neighbour(match, sim::border_tiles(match, realm), owner);
}

Result<std::optional<PlaytestPolicy>> playtest_policy(const std::optional<std::string>& text) {
  if (!text) return std::optional<PlaytestPolicy>{};
  if (*text == "ask-allies") return std::optional<PlaytestPolicy>{PlaytestPolicy{true, false}};
  if (*text == "defend") return std::optional<PlaytestPolicy>{PlaytestPolicy{false, true}};
  if (*text == "defend-ask") return std::optional<PlaytestPolicy>{PlaytestPolicy{true, true}};
  return fail(fmt::format("--playtest-policy: unknown policy {} (ask-allies, defend, defend-ask)", *text));
}

Result<void> playtest_run(const Options& options, const HeadlessEnv& env, std::unique_ptr<HashLogFile> hash_log) {
  if (!hash_log) hash_log = WQ_TRY(open_playtest_hash_log(options));
  return tester_match(options, env, std::move(hash_log));
}

Result<void> playtest_experiments(const Options& options, const HeadlessEnv& env) {
  std::unique_ptr<HashLogFile> hash_log = WQ_TRY(open_playtest_hash_log(options));
  const auto experiments = [&]() -> Result<void> {
    env.print("== Experiment 1: defense posts (synthetic island, attacker 300k vs defender 60k)\n");
    WQ_CHECK(defense_post_trial(env.print, 0));
    WQ_CHECK(defense_post_trial(env.print, 3));
    return {};
  };
  if (Result<void> first = experiments(); !first) {
    if (hash_log) hash_log->abandon();
    return first;
  }
  env.print(fmt::format("\n== Experiment 2: scripted human on {} (4x)\n", options.map));
  return playtest_run(options, env, std::move(hash_log));
}

Result<void> playtest_experiments(const Options& options) {
  // SIGINT and SIGTERM stop the match between two loop ticks: the hash log
  // keeps its whole lines and the process ends with 128 + the signal.
  const StopSignals signals;
  HeadlessEnv env = standard_headless_env();
  env.stop_signal = [] { return caught_stop_signal(); };
  Result<void> result = playtest_experiments(options, env);
  if (const int signal = caught_stop_signal(); signal != 0 && result) end_stopped_run("wq_app::playtest", signal);
  return result;
}

}  // namespace wq::app
