#pragma once
// The Wanderburg and laser tally of a headless run: one record for the whole
// run, brought up to date around every step. Before the step it notes what the
// step will change (open breaches, the guns' shot picks, a coming compaction of
// the unit list); after the step it counts the tick's events and keeps one
// ledger entry per hull it ever saw. It only reads the match and prints
// nothing; `wanderburg_report` writes its lines (wanderburg_report.cpp).
//
// Realm ids are u16 (0 is Nobody); ticks and unit slots u32. "Now" is the
// match's tick counter after the step.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"

namespace wq::report {

// One laser source: satellites (index 0 of the tally's pair) or Wanderburgs.
struct LaserTally {
  std::vector<f64> killed_per_strike;  // one per finished strike, in event order
  f64 killed = 0.0;
  f64 planned = 0.0;
  f64 killed_on_ground = 0.0;  // strikes not on an attack
  f64 planned_on_ground = 0.0;
  std::map<sim::UnitKind, u32> flattened_by_kind;
  std::map<sim::UnitKind, u32> levels_lost_by_kind;  // only the Wanderburg laser's is filled
  u32 sweeps_started = 0;
  u32 sweeps_on_carriers = 0;
  u32 sweeps_on_ground = 0;
  u32 strikes_ended = 0;
  // Finished strikes by tiles covered: 1, 2-4, 5-8, 9-16, 17-24, 25-47, 48+.
  std::array<u32, 7> strike_tiles{};
  friend bool operator==(const LaserTally&, const LaserTally&) = default;
};

// An open breach as it stood before the step.
struct BreachWatch {
  u32 ends = 0;
  u16 cutter = 0;
  u16 cut = 0;
  std::vector<u32> tiles;
  friend bool operator==(const BreachWatch&, const BreachWatch&) = default;
};

enum class Siege : u8 { None, Assault, Erosion };

struct HullCapture {
  u32 tick = 0;
  u16 from = 0;
  u16 to = 0;
  friend bool operator==(const HullCapture&, const HullCapture&) = default;
};

// One Wanderburg the run has seen, from registration to its fate.
struct HullRecord {
  std::vector<HullCapture> captures;
  bool remap_pending = false;
  u32 remap_index = 0;
  bool built_in_run = false;
  u32 first_seen = 0;
  std::optional<u32> rolled_off_at;
  f64 last_health = 0.0;
  f64 front_distance_sum = 0.0;
  f64 wear = 0.0;
  u32 end_tick = 0;
  std::optional<std::string_view> fate;  // one of the fate texts; open while absent
  u32 unit_index = 0;
  u32 ticks = 0;
  u32 stunned_ticks = 0;
  u32 cold_ticks = 0;
  u32 struck = 0;
  u32 hold_ticks = 0;
  std::array<u32, 3> ready_ticks{};  // by level: 1 or lower, 2, 3 or higher
  u32 assembling_ticks = 0;
  u32 refitting_ticks = 0;
  u32 level = 0;
  u32 shots = 0;
  u32 pressed_ticks = 0;
  u32 mending_ticks = 0;
  u32 walking_ticks = 0;
  u32 front_ticks = 0;
  u32 standing_no_fight_ticks = 0;
  u32 standing_in_fight_ticks = 0;
  u32 aimed_shots = 0;
  u32 leading_ticks = 0;
  u32 distance_samples = 0;
  u32 assault_ticks = 0;
  u32 erosion_ticks = 0;
  u32 erosion_behind_push_ticks = 0;
  u32 quiet_ticks = 0;
  u32 last_whole_tick = 0;
  u16 builder = 0;
  u16 owner = 0;
  bool struck_since_whole = false;
  Siege siege = Siege::None;
  friend bool operator==(const HullRecord&, const HullRecord&) = default;
};

struct StrikeTotal {
  u32 count = 0;
  f64 damage = 0.0;
  friend bool operator==(const StrikeTotal&, const StrikeTotal&) = default;
};

struct RetakeWatch {
  f64 largest_share = 0.0;
  u32 tries = 0;
  friend bool operator==(const RetakeWatch&, const RetakeWatch&) = default;
};

// A hull's first facing of an opposing realm, not yet settled.
struct PendingArrival {
  u32 arrival_tick = 0;
  u32 size_class = 0;  // 0: under a tenth of the owner's land, 1: a tenth to a half, 2: half or more
  friend bool operator==(const PendingArrival&, const PendingArrival&) = default;
};

// What a realm's charging gun was about to fire at: pick 0 an attack on its
// owner, 1 its owner's push, 2 others' fight, 255 none.
struct ShotPick {
  u8 pick = 255;
  bool aimed = false;
  friend bool operator==(const ShotPick&, const ShotPick&) = default;
};

// Strike slots: atom, hydrogen, MIRV or warhead, warships' shells, orbital laser, another hull's gun.
inline constexpr usize STRIKE_SLOTS = 6;

struct WanderburgTally {
  std::vector<HullRecord> hulls;
  std::array<LaserTally, 2> lasers;  // 0 satellites, 1 Wanderburgs
  std::vector<BreachWatch> open_breaches;
  std::array<std::optional<u32>, 2> quickest_fall;  // 0 no strike since whole, 1 struck on the way
  std::map<std::tuple<u16, u16, u32>, RetakeWatch> retakes;  // (former owner, holder, capture tick)
  std::array<StrikeTotal, STRIKE_SLOTS> strikes{};
  std::map<std::tuple<u16, u16, u32>, bool> breach_push;  // (cutter, cut, ends) -> a push ran
  u32 breaches_with_push = 0;
  u32 breaches_without_push = 0;
  u32 breach_tiles_with_push = 0;
  u32 breach_tiles_without_push = 0;
  std::map<std::pair<u32, u16>, PendingArrival> arrivals;  // (hull slot, facing realm)
  std::pair<f64, f64> exchange_inside{};                   // (lost, killed)
  std::pair<f64, f64> exchange_outside{};
  u32 exchange_ticks_inside = 0;
  u32 exchange_ticks_outside = 0;
  f64 most_worn_in_a_tick = 0.0;
  std::map<u16, ShotPick> shot_picks;
  std::array<u32, 4> picked_shots{};  // by pick 0, 1, 2; 3 aimed or no pick
  std::map<u32, u32> spearhead_tiles;  // attack id -> most tiles taken
  std::array<u32, 2> refits_bought{};  // to level 2, to level 3
  std::array<u32, 2> refits_finished{};
  std::map<std::pair<u16, u16>, std::pair<u32, bool>> laser_burns;  // (burned, laser owner) -> (tick, attack ran)
  u32 captured = 0;
  u32 captured_with_realm = 0;
  u32 taken_by_assault = 0;
  u32 taken_by_erosion = 0;
  u32 wrecked_by_assault = 0;
  u32 wrecked_by_erosion = 0;
  u32 flipped_back = 0;
  u32 retaken_cold = 0;
  u32 retaken_cold_by_nations = 0;
  u32 set_on_fire = 0;
  u32 fires_put_out = 0;
  u32 lost_with_realm = 0;
  u32 lost_atom = 0;
  u32 lost_hydrogen = 0;
  u32 lost_mirv = 0;
  u32 lost_shells = 0;
  u32 lost_orbital = 0;
  u32 lost_hull_gun = 0;
  u32 lost_own_bomb = 0;
  u32 lost_scuttled = 0;
  u32 lost_to_captor = 0;
  u32 lost_to_conqueror = 0;
  u32 lost_other = 0;
  u32 most_realms_holding_two = 0;
  u32 realm_ticks_holding_two = 0;
  u32 led_attack_ticks = 0;
  u32 against_hull_ticks = 0;
  u32 led_claim_ticks = 0;
  u32 breaches_cut = 0;
  u32 breach_tiles = 0;
  u32 hulls_in_reach = 0;
  u32 hulls_in_reach_hostile = 0;
  std::array<u32, 3> facing_ticks{};
  std::array<u32, 3> facing_arrivals{};
  std::array<u32, 3> facing_forced_back{};
  u32 held_for_want_seconds = 0;
  u32 support_seconds = 0;
  u32 marches_sent = 0;
  u32 marches_halted = 0;
  u32 refused_sea = 0;
  u32 refused_no_way = 0;
  u32 built_on_front_landmass = 0;
  u32 built = 0;
  u32 yards_far = 0;
  u32 yards_near = 0;
  u32 spearhead_attack_ticks = 0;
  u32 rolled_off = 0;
  u32 scrapped_on_yard = 0;
  u32 scrapped_with_realm = 0;
  u32 refused_at_peace = 0;
  u32 aims_lapsed = 0;
  u32 aims_lapsed_at_peace = 0;
  u32 hunts_lapsed = 0;
  u32 attacks_on_burner = 0;
  u32 attacks_on_burner_at_peace = 0;
  friend bool operator==(const WanderburgTally&, const WanderburgTally&) = default;
};

// Before the step: the open breaches, the shot picks and the compaction forecast.
void wanderburg_tally_pre_step(WanderburgTally& tally, const sim::Match& match);
// After the step, with its events and the length of the unit list before it.
void wanderburg_tally_update(WanderburgTally& tally, const sim::Match& match, std::span<const sim::Event> events,
                             usize units_before);

// ---------------------------------------------------------------- hull tracking

// The slots of the records still open.
std::set<u32> tracked_hull_ids(std::span<const HullRecord> hulls);
// The slots of Wanderburgs to start a record for: live, or among `built` (built
// and lost in one tick), and not in `tracked`.
std::set<u32> untracked_hull_ids(std::span<const sim::Unit> units, const std::set<u32>& built,
                                 const std::set<u32>& tracked);
// Settles one pending arrival of the hull: forced back now, or 3000 ticks or
// more after it arrived. Counts it by its class in `arrivals` (and in
// `forced_back` when forced back). False when nothing was left to settle.
bool settle_hull_arrivals(std::map<std::pair<u32, u16>, PendingArrival>& pending, u32 hull, bool forced_back,
                          u32 now, std::array<u32, 3>& arrivals, std::array<u32, 3>& forced);
// A realm's odds in a Wanderburg's disc tally (the simulation's own reading).
using sim::disc_ratio;
// The tick from which the Wanderburg waits for nothing: the latest of its yard
// time and its two hold marks; 0 for a unit without a Wanderburg's state.
u32 hull_ready_tick(const sim::Match& match, u32 slot);

// ---------------------------------------------------------------- match reads

// A live Wanderburg past its stun, blast cooling and yard time, above a fifth of its full health.
bool fortress_can_act(const sim::Match& match, const sim::Unit& unit);
// The latest of its stun, yard and refit ticks; 0 for a unit without a Wanderburg's state.
u32 fortress_busy_until(const sim::Unit& unit);
// The owner of a live Wanderburg runs a front on a realm that is not its friend
// with a front tile on the hull's landmass.
bool fights_on_own_landmass(const sim::Match& match, u32 slot);
// From the tile to the nearest tile that touches the realm's border and belongs
// to another realm that is not its friend; none when there is none.
std::optional<f64> nearest_foe_border_distance(const sim::Match& match, u16 realm, u32 tile);

// ---------------------------------------------------------------- lines

// The Wanderburg section of a report block, with its laser lines inside.
void wanderburg_report(std::string& out, const sim::Match& match, const WanderburgTally& tally);
// One laser kind's line (0 satellite, 1 wanderburg).
std::string laser_kind_line(usize kind, const LaserTally& laser);
// "0", or the total and "kind count" entries in kind order: "3 (City 1, Airport 2)".
std::string kind_counts_text(const std::map<sim::UnitKind, u32>& counts);

}  // namespace wq::report
