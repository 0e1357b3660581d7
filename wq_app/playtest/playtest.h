#pragma once
// The playtest (`--playtest`): two measuring runs with no window. The first
// times one fixed attack against 0 and then 3 defense posts on a synthetic
// island and prints the per-tile attack cost for 0, 1 and 3 posts; the second
// lets a scripted human, "Tester" (realm 1), play a whole match on the map the
// options name and reports what happened to it. Every line goes to the run's
// print; none depends on the wall clock, so one command prints one text.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_app/headless/hash_log_file.h"
#include "wq_app/headless/hooks.h"
#include "wq_app/headless/run.h"
#include "wq_base/error.h"
#include "wq_sim/game/match.h"

namespace wq::app {

// The scripted human's realm.
inline constexpr u16 PLAYTEST_TESTER = 1;
// The match's tick counter in seconds.
inline f64 playtest_seconds(const sim::Match& match) { return static_cast<f64>(match.tick) / 10.0; }
// The tester's share of the land that shares are measured against.
f64 tester_land_percent(const sim::Match& match);

// The first land tile held by `owner` (0: free land) beside one of the border
// tiles, walked in order with each tile's neighbours left, right, up, down.
std::optional<u32> border_land_neighbour(const sim::Match& match, std::span<const u32> border, u16 owner);
// Whether a border tile has a land neighbour held by `b`.
bool border_touches_land_of(const sim::Match& match, std::span<const u32> border, u16 b);
// `border_land_neighbour` over the realm's own border.
std::optional<u32> border_contact_tile(const sim::Match& match, u16 realm, u16 owner);

// The attack-cost line of the first experiment for `posts` posts in reach,
// from the simulation's own tile cost.
std::string defense_post_formula_line(u32 posts);

// One trial of the first experiment: `posts` wanted (0 or 3).
Result<void> defense_post_trial(const Print& print, u32 posts);

// The policy flags of `--playtest-policy`.
struct PlaytestPolicy {
  bool ask_allies = false;
  bool defend = false;
};
Result<std::optional<PlaytestPolicy>> playtest_policy(const std::optional<std::string>& text);

// What the scripted human's run keeps for the whole match.
struct PlaytestTally {
  std::vector<std::string> built;
  i32 boats_sent = 0;
  i32 nukes_sent = 0;
  bool outnumbered = false;
  u32 outnumbered_since = 0;
  u32 asked = 0;
  u32 accepted = 0;
  bool dead = false;
  f64 death_time = 0.0;
  bool elimination_reported = false;

  std::vector<std::string> refusals;
  u32 waves_announced = 0;
  u32 waves_left = 0;
  u32 waves_lived_through = 0;
  u32 wave_pushes_at_humans = 0;
  u32 wave_pushes_astray = 0;
  u32 nation_pushes_between_waves = 0;
  u32 nation_pushes_at_you = 0;
  std::optional<std::pair<std::vector<u16>, u32>> pending_wave;
  std::vector<std::pair<u32, u64>> nations_land;
};

// How the tester plays, from the options.
struct TesterScript {
  u32 fronts = 1;
  bool cautious = false;
  std::optional<PlaytestPolicy> policy;
};

// The tester's orders of loop tick `t` (before the step), in the order the
// script gives them; prints the script's own lines.
std::vector<sim::Intent> tester_orders(const Print& print, const sim::Match& match, PlaytestTally& tally,
                                       const TesterScript& script, u32 t);

// After a loop tick's step: the refusals, the humans-versus-AI tallies and
// the event lines about the tester.
void tester_tick_lines(const Print& print, const sim::Match& match, PlaytestTally& tally,
                       std::span<const sim::Event> events, bool ask_allies);
// The tester's status line.
std::string tester_status_line(const sim::Match& match);
// "  refusals: {...}": the texts counted, ordered by text.
std::string refusals_line(std::span<const std::string> refusals);

// The air probe's settings: `PROBE_AIR_FIELDS` (airfields wanted; not 0
// switches the probe on), `PROBE_AIR_LEVEL` (the airport level wanted) and
// `PROBE_AIR_HOME` (exactly "1": an airport at home). A value that is not an
// unsigned number (an optional leading "+") reads as the default: 0, 1, off.
struct AirProbeSettings {
  u32 fields = 0;
  u32 level = 1;
  bool home = false;
};
AirProbeSettings air_probe_settings(const char* fields, const char* level, const char* home);

// One of the tester's attacks as the probe saw it (ticks of the match).
struct AirProbeLife {
  bool covered = false;
  u32 first_wing = 0;
  u64 largest_front = 0;
  u32 first = 0;
  u32 last = 0;
  bool in_reach = false;
};

// What the air probe keeps for the run: sums over the sampled loop ticks and
// over the (front, tick) pairs sampled.
struct AirProbe {
  AirProbeSettings settings;
  f64 samples = 0.0;
  f64 hangar = 0.0, on_station = 0.0, en_route = 0.0, patrol = 0.0, returning = 0.0, other = 0.0;
  f64 front_ticks = 0.0, in_reach = 0.0, with_wing = 0.0, bare_in_reach = 0.0, at_cap = 0.0;
  f64 cover_sum = 0.0, past_need = 0.0;
  f64 in_reach_ticks = 0.0, hangar_in_reach = 0.0, planes_in_reach = 0.0;
  std::map<u32, AirProbeLife> lives;          // attack id → its life
  std::map<u16, u32> last_seen;               // enemy realm → the last tick a front with it was sampled
  std::vector<std::pair<bool, u32>> gaps;     // per new attack: an earlier one with that realm seen, and the ticks since
};

// The probe's part of loop tick `t`, before the tester's orders: while the
// tester lives, the airports handed to it with their gold (each hand-over
// steps one extra tick of its own); then, when the probe is on, the sample and
// every 300 ticks from 900 on its "AIR" line. `spawn` is the tester's spawn tile.
void air_probe_tick(const Print& print, AirProbe& probe, sim::Match& match, u32 t, u32 spawn);
// The five summary lines (those with something to say); none when the probe is off.
void air_probe_summary(const Print& print, const AirProbe& probe);

// Experiment 2 alone: the scripted human's match. With --hash-log it writes to
// `hash_log` when the caller opened it already (the run mode tries the path
// before either experiment plays), and opens the path itself otherwise.
Result<void> playtest_run(const Options& options, const HeadlessEnv& env, std::unique_ptr<HashLogFile> hash_log = {});
// The run mode: both experiments; the result is the second's.
Result<void> playtest_experiments(const Options& options, const HeadlessEnv& env);
Result<void> playtest_experiments(const Options& options);

}  // namespace wq::app
