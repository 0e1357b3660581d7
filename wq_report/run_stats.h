#pragma once
// The run statistics of a headless match: one record, created empty before the
// first step and advanced by `run_stats_update` right after every step from the
// match and the step's events. It prints nothing; the report block (report.h)
// reads it at every report and at the end.
//
// The record falls into five groups: general counters and the gold economy,
// laser runs, the air war (SAM shots, cover, wings, airports, airlift), nuclear
// weapons and bombs, and the navy, the nations' conduct, encirclements and troop
// trains. Between calls the update keeps nothing of its own: every memory it
// needs from one step to the next (pending laser runs, bombs in flight, patrol
// samples, airports' rest, airheads, broken alliances, the largest pockets, the
// last beam) lives here.
//
// Realm ids are u16 (0 is Nobody), tiles, ticks, unit slots and attack ids u32.
// The tick of a call is the match's tick counter after the step.

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/air_idle.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"

namespace wq::report {

// ---------------------------------------------------------------- general

// Gold earned by one realm, by source.
struct EarnedGold {
  f64 income = 0.0;
  f64 trade = 0.0;
  f64 planes = 0.0;
  f64 trains = 0.0;
  f64 conquest = 0.0;
  f64 captured = 0.0;  // the value of captured structures and ships
  friend bool operator==(const EarnedGold&, const EarnedGold&) = default;
};

struct LastBeam {
  bool set = false;
  u32 tick = 0;
  u16 victim = 0;
  friend bool operator==(const LastBeam&, const LastBeam&) = default;
};

// ---------------------------------------------------------------- laser runs

// A laser strike announced and not yet settled.
struct LaserRun {
  u32 unit = 0;  // the craft's slot
  u32 told = 0;  // the tick of the warning
  u16 victim = 0;
  bool designated = false;     // the craft was ordered onto a tile
  bool on_asat_realm = false;  // designated, and the victim holds an anti-satellite SAM
  bool aim_lapsed = false;
  bool re_aimed = false;
  friend bool operator==(const LaserRun&, const LaserRun&) = default;
};

// ---------------------------------------------------------------- air

struct ShotCount {
  u32 shots = 0;
  u32 hits = 0;
  friend bool operator==(const ShotCount&, const ShotCount&) = default;
};

// Own-side cover of one kind of front side.
struct SideCover {
  u32 side_ticks = 0;
  f64 cover_sum = 0.0;
  friend bool operator==(const SideCover&, const SideCover&) = default;
};

// ---------------------------------------------------------------- nuclear

// A realm's place in the land standings.
enum class StandingTier : u8 { Leader, TopQuarter, Middle, BottomQuarter };

struct BurstRecord {
  sim::NukeKind kind = sim::NukeKind::Atom;
  StandingTier tier = StandingTier::Leader;
  f64 killed_share = 0.0;  // killed ÷ troops before
  u32 tiles_before = 0;
  u32 tiles_lost = 0;
  friend bool operator==(const BurstRecord&, const BurstRecord&) = default;
};

// The warheads of one MIRV split that rained on a realm.
struct MirvRain {
  StandingTier tier = StandingTier::Leader;
  f64 troops = 0.0;  // the target's troops when it split
  f64 killed = 0.0;
  u32 placed = 0;
  u32 stopped = 0;
  u32 warheads = 0;  // warhead bursts counted into it
  u16 target = 0;
  friend bool operator==(const MirvRain&, const MirvRain&) = default;
};

// An atom or hydrogen bomb seen in flight.
struct BombWatch {
  u32 target = 0;
  u32 rolls = 0;
  u16 target_owner = 0;
  bool doomed = false;
  friend bool operator==(const BombWatch&, const BombWatch&) = default;
};

struct BurstShare {
  f64 sum = 0.0;
  u32 n = 0;
  friend bool operator==(const BurstShare&, const BurstShare&) = default;
};

// ---------------------------------------------------------------- navy, nations, ground

struct PatrolSample {
  u32 center = 0;
  f64 distance = 0.0;
  friend bool operator==(const PatrolSample&, const PatrolSample&) = default;
};

struct LandingWatch {
  u32 ticks = 0;
  u32 tiles_taken = 0;
  friend bool operator==(const LandingWatch&, const LandingWatch&) = default;
};

struct BrokenAlliance {
  u16 by = 0;
  u16 with = 0;
  u32 tick = 0;
  friend bool operator==(const BrokenAlliance&, const BrokenAlliance&) = default;
};

struct EncircledByKind {
  u64 tiles = 0;
  u32 pockets = 0;
  u32 taken_whole = 0;
  friend bool operator==(const EncircledByKind&, const EncircledByKind&) = default;
};

// One encirclement among the largest.
struct Pocket {
  u32 tiles = 0;
  u32 tick = 0;
  u16 victim = 0;
  u16 by = 0;
  u32 at = 0;
  friend bool operator==(const Pocket&, const Pocket&) = default;
};

// Troop-train deliveries of one (culture, heritage) pair.
struct TroopTrainLine {
  f64 troops_sum = 0.0;
  u32 count = 0;
  bool heritage = false;
  u8 culture = 0;
  f64 largest = 0.0;
  friend bool operator==(const TroopTrainLine&, const TroopTrainLine&) = default;
};

inline constexpr usize LARGEST_ENCIRCLEMENTS = 6;

// ---------------------------------------------------------------- the record

struct RunStats {
  // general
  std::map<u16, EarnedGold> earned;
  std::map<sim::UnitKind, f64> spent_by_kind;  // every kind bought; the report prints the structures
  std::map<std::pair<u16, sim::UnitKind>, u32> bought;
  std::map<sim::SatKind, f64> launch_spent;  // satellites, by craft kind
  f64 fortress_refit_spent = 0.0;
  f64 research_fees = 0.0;
  u32 projects_finished = 0;
  u32 train_stops = 0;
  u32 train_stops_at_airports = 0;
  u32 satellites_up = 0;
  u32 satellites_shot_down = 0;
  u32 laser_strikes = 0;
  u32 beams = 0;
  std::map<u16, u32> beams_by_victim;
  u32 beams_told_ahead = 0;
  u32 beams_auto_players = 0;
  u32 beams_auto_nations = 0;
  u32 martial_laws = 0;
  u32 beams_switched_victim = 0;
  LastBeam last_beam;
  u32 attacks_started = 0;
  u32 attacks_retreated = 0;
  u32 attacks_collided = 0;
  f64 pressed_front_sum = 0.0;
  u32 attack_ticks = 0;
  u32 swing_capped_tile_ticks = 0;
  u32 wanderburgs_taken = 0;
  u32 stats_ticks = 0;

  // laser runs
  std::map<std::pair<u16, u32>, LaserRun> laser_runs;  // (owner, announced tick)
  u32 runs_told = 0;
  u32 runs_landed = 0;
  u32 runs_intercepted = 0;
  u32 runs_called_off = 0;
  u32 strikes_untold = 0;
  u32 called_off_reaimed_after_lapse = 0;
  u32 called_off_reaimed_no_lapse = 0;
  u32 called_off_nothing_to_burn = 0;
  u32 called_off_no_longer_hostile = 0;
  u32 designated_told = 0;
  u32 designated_landed = 0;
  u32 designated_intercepted = 0;
  u32 asat_told = 0;
  u32 asat_landed = 0;
  u32 asat_intercepted = 0;
  u32 aims_lapsed_not_hostile = 0;
  u32 aims_lapsed_ground_changed = 0;
  u32 strikes_after_20 = 0;
  u64 war_laser_realm_ticks = 0;
  u32 nation_strikes_between_pushes = 0;

  // air, SAMs and airlift
  u32 sam_shots_planes = 0;
  u32 sam_hits_planes = 0;
  u32 sam_shots_cargo = 0;
  u32 sam_hits_cargo = 0;
  u32 sam_shots_satellites = 0;
  u32 sam_hits_satellites = 0;
  std::array<ShotCount, sim::NUKE_KIND_COUNT> sam_shots_bombs{};
  u32 planes_lost = 0;
  u32 planes_lost_to_sams = 0;
  u32 airport_line_planes_lost_to_sams = 0;
  u32 flights_downed = 0;
  u32 cargo_planes_shot_down = 0;
  u32 cover_attack_ticks = 0;
  f64 cover_sum = 0.0;
  // [0] the side's air focus is this front, [1] it is elsewhere, [2] no focus
  std::array<SideCover, 3> side_cover{};
  u64 sweep_fighter_ticks = 0;
  u64 contested_airport_ticks = 0;
  u64 bombers_launched = 0;
  u64 bombers_hit = 0;
  u64 bombers_down = 0;
  u64 focused_attack_ticks = 0;
  f64 focused_air_pace_sum = 0.0;
  u32 fronts_in_reach = 0;
  u32 fronts_unserved = 0;
  u32 fronts_in_reach_late = 0;
  u32 fronts_unserved_late = 0;
  f64 planes_past_need_sum = 0.0;
  u32 station_samples = 0;  // the (realm, attack) entries the sum above was taken over
  f64 hangar_planes = 0.0;
  f64 all_planes = 0.0;
  f64 front_hangar_planes = 0.0;
  f64 front_all_planes = 0.0;
  std::map<u32, bool> airport_resting;
  u32 airports_resting = 0;
  u32 airports_flying_again = 0;
  u64 drops_launched = 0;
  u64 airlift_sam_cuts = 0;
  u64 airlift_landed = 0;
  u64 airlift_sent_home = 0;
  u64 airlift_refused = 0;
  u64 airheads_raised = 0;
  u64 airheads_reinforced = 0;
  u64 airheads_linked = 0;
  u64 airheads_linked_fast = 0;
  u64 airheads_lost = 0;
  u64 airheads_bombed = 0;
  std::map<std::pair<u16, u32>, u32> airheads;  // (owner, tile) → raise tick
  AirIdleTally air_idle;

  // nuclear and bombs, arrays by `NukeKind`
  u32 nukes_launched = 0;
  std::array<u32, sim::NUKE_KIND_COUNT> launches_by_kind{};
  std::array<f64, sim::NUKE_KIND_COUNT> launch_spent_by_kind{};
  u32 nation_bomb_launches = 0;
  std::array<u32, 3> nation_bomb_discs{};  // none, one, two or more
  std::array<u32, sim::NUKE_KIND_COUNT> aborted_by_kind{};
  std::array<u32, sim::NUKE_KIND_COUNT> intercepted_by_kind{};
  std::array<u32, sim::NUKE_KIND_COUNT> bursts_by_kind{};
  std::array<f64, sim::NUKE_KIND_COUNT> killed_by_kind{};
  std::array<BurstShare, sim::NUKE_KIND_COUNT> burst_share_by_kind{};
  std::vector<BurstRecord> bursts;
  u64 tiles_off_realms = 0;
  u32 sams_flattened = 0;
  u32 warheads_delivered = 0;
  u32 warheads_lost = 0;
  u32 meltdowns = 0;
  u32 mirv_splits = 0;
  u32 mirv_placed = 0;
  u32 mirv_stopped = 0;
  std::vector<MirvRain> mirv_rains;
  std::map<u32, BombWatch> bomb_watch;  // unit id → bomb
  u32 bombs_ended = 0;
  u32 sam_rolls = 0;
  u32 third_party_rolls = 0;
  u32 rolled_twice = 0;
  u32 bombs_burst = 0;
  u32 burst_unshot_covered = 0;
  u32 cargo_plane_shots = 0;

  // navy, nations and ground
  u32 warships_sunk = 0;
  u32 warships_captured = 0;
  u32 warships_turned_home = 0;
  u32 warships_docked = 0;
  u32 warships_mended = 0;
  u32 merchants_taken = 0;
  u32 blockades_begun = 0;
  u32 boats_landed = 0;
  u32 guard_boats_launched = 0;
  u32 guard_boats_landed = 0;
  u32 guard_boats_sunk = 0;
  f64 guard_boat_troops_launched = 0.0;
  f64 guard_boat_troops_landed = 0.0;
  f64 guard_boat_troops_sunk = 0.0;
  u32 guard_merchants_taken = 0;
  u32 guard_warships_bought = 0;
  u32 guard_warships_sunk = 0;
  u32 guard_warships_turned_home = 0;
  u32 guard_blockades = 0;
  std::map<u32, PatrolSample> patrol_samples;  // unit id → last sample
  f64 patrol_distance_sum = 0.0;
  f64 patrol_distance_max = 0.0;
  u64 patrol_sample_count = 0;
  u64 patrol_chasing = 0;
  f64 patrol_excursion_max = 0.0;
  f64 patrol_past_leash_max = 0.0;
  std::map<u32, LandingWatch> landing_attacks;
  std::set<u32> retreat_seen;
  std::array<u32, 3> nation_retreats{};  // under a laser, in the grace, at the quarter
  f64 retreat_troops_home = 0.0;
  f64 retreat_troops_lost = 0.0;
  std::vector<BrokenAlliance> broken_alliances;
  u32 nation_alliances_broken = 0;
  u32 pushes_on_ex_ally = 0;
  u32 nation_embargoes = 0;
  u32 nation_sams_built = 0;
  std::array<EncircledByKind, 3> encircled{};  // tribes, nations, human players
  std::vector<Pocket> largest_pockets;         // at most six, largest first
  std::vector<TroopTrainLine> troop_trains;    // in order of first appearance

  friend bool operator==(const RunStats&, const RunStats&) = default;
};

// Advances the statistics by one step: `events` are the step's events, the
// match is the match after the step. Reads the match only; prints nothing.
void run_stats_update(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events);

// ---------------------------------------------------------------- shared reads

// The realm's place in the land standings: position 0 leads, below a quarter
// of the count the top quarter, below count − quarter the middle, else (and
// for a realm not in the standings) the bottom quarter.
StandingTier standing_tier(std::span<const u16> standings, u16 realm);

// The realm's kind is a named nation; false for an id past the realm list.
bool is_nation(const sim::Match& match, u16 realm);

// The realm knows the research project; false for an id past the rules list.
bool knows_research(const sim::Match& match, u16 realm, sim::TechId tech);

// The live units of a kind, over all owners.
u64 live_units_of(const sim::Match& match, sim::UnitKind kind);

// The job of a live Fighter Wing supporting an attack within 14 tiles of its
// station point; none for any other unit.
const sim::FighterJob::Support* on_station_job(const sim::Unit& unit);

// The pair is under an embargo, in either order; never for Nobody or a realm with itself.
bool pair_blocked_either_way(const sim::Match& match, u16 a, u16 b);

// The straight-line distance between two tiles of the match's map.
f64 tile_distance(const sim::Match& match, u32 a, u32 b);

// The reach of a SAM Launcher in tiles: 170 − 480 / (max(level, 1) + 5), 25
// more with its third path fitted.
f64 sam_reach(const sim::Match& match, const sim::Unit& sam);

// ---------------------------------------------------------------- the groups, in call order

void earn_income(RunStats& stats, const sim::Match& match);
void laser_tick(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events, u32 tick);
void nation_tick(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events, u32 tick);
void airport_rest(RunStats& stats, const sim::Match& match);
void ground_and_navy_tick(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events, u32 tick);
void bomb_tick(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events);
void wings_tick(RunStats& stats, const sim::Match& match, u32 tick, const AirRoster& roster);
void main_event_pass(RunStats& stats, const sim::Match& match, std::span<const sim::Event> events, u32 tick);
void after_main_pass(RunStats& stats, const sim::Match& match, const AirRoster& roster);

}  // namespace wq::report
