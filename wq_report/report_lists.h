#pragma once
// The small lists of the headless reports: the orders they are printed in
// (every one a stable sort, so entries that compare equal keep the order the
// caller built them in), the entries they are printed as, and the few lists
// the tallies and the closing summary take from the match. None of them
// changes the match.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/run_stats.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/orders/orders.h"

namespace wq::report {

// ---------------------------------------------------------------- records

// One (realm, foe) pair of Fighter Wings on station, with their planes.
struct AirStationPair {
  u16 realm = 0;
  u16 foe = 0;
  u32 planes = 0;
  friend bool operator==(const AirStationPair&, const AirStationPair&) = default;
};

// A neighbour realm that the playtest's scripted human weighs: its troops and
// one of its tiles next to the human's land. At most one per realm.
struct NeighbourTarget {
  f64 troops = 0.0;
  u16 realm = 0;
  u32 tile = 0;
  friend bool operator==(const NeighbourTarget&, const NeighbourTarget&) = default;
};

// One line of a HUD script: the tick it is given at and the input itself (the
// word x, retaliate or ring, a ring followed by its words).
struct HudScriptEntry {
  u32 tick = 0;
  std::string input;
  friend bool operator==(const HudScriptEntry&, const HudScriptEntry&) = default;
};

// A realm's culture and kind bytes (kind 0 player, 1 tribe, 2 nation).
struct RealmSnapshotEntry {
  u8 culture = 0;
  u8 kind = 0;
  friend bool operator==(const RealmSnapshotEntry&, const RealmSnapshotEntry&) = default;
};

// A nation saving gold for a structure.
struct SavingGoal {
  u16 realm = 0;
  sim::UnitKind kind = sim::UnitKind::City;
  f64 amount = 0.0;
  friend bool operator==(const SavingGoal&, const SavingGoal&) = default;
};

// Per building path (a `PickKind` byte): the realms that fixed it, and of them
// those still waiting for it.
using PickTally = std::map<u8, std::pair<u32, u32>>;

// The centre of a running attack's front, with the two realms of the attack.
struct FrontCentreEntry {
  u16 attacker = 0;
  u16 target = 0;
  f64 x = 0.0;
  f64 y = 0.0;
  friend bool operator==(const FrontCentreEntry&, const FrontCentreEntry&) = default;
};

// One side of a match: a team with its number, or a nation on its own; with
// the tiles it holds.
struct Side {
  bool team = true;
  u16 id = 0;  // the team number, or the realm
  u64 land = 0;
  friend bool operator==(const Side&, const Side&) = default;
};

// ---------------------------------------------------------------- orders

// Culture ascending, then without heritage before with.
void order_troop_train_groups(std::vector<TroopTrainLine>& groups);
// Planes descending, then realm ascending, then foe ascending.
void order_air_on_station(std::vector<AirStationPair>& pairs);
// Troops ascending in the IEEE total order (-0 before +0), then realm
// ascending: the weakest neighbour first.
void order_neighbour_targets(std::vector<NeighbourTarget>& targets);
// Tick ascending; entries of one tick stay in script order.
void order_hud_script(std::vector<HudScriptEntry>& entries);
// Tiles descending, equal sizes in the order they came.
void sort_encirclements(std::vector<Pocket>& list);
// Appends the new encirclement, orders the list and keeps its first six: a new
// one that only ties the sixth is the one dropped.
void keep_largest_encirclements(std::vector<Pocket>& list, const Pocket& added);
// Value ascending; a value that is not a number is a broken invariant.
void sort_samples(std::vector<f64>& samples);
// Every realm after the first `skip` records, by its stored id, to its culture
// and kind; of two realms with one id the later is kept.
std::map<u16, RealmSnapshotEntry> realm_snapshot(const sim::Match& match, usize skip);

// ---------------------------------------------------------------- entries

// "{} over {} {}" (realm, foe, planes) for the first `limit` pairs.
std::vector<std::string> air_station_entry(std::span<const AirStationPair> pairs, usize limit, const sim::Match& match);
// "{} {} ({})" (realm, the structure's display name, the amount) for the first
// `limit` goals, in the caller's order.
std::vector<std::string> saving_goal_entry(std::span<const SavingGoal> goals, usize limit, const sim::Match& match);
// "{} ({}) {} placed, {} stopped, {} burst on it: {} of {} troops ({:.0}%)" for
// every rain, in the caller's order; an army of 0 divides by 1.
std::vector<std::string> mirv_rain_entry(std::span<const MirvRain> rains, const sim::Match& match);
// One entry of a pick tally: "{} {}" (path, count), or "{} {} ({} reserved)"
// while some of its realms still wait for it.
std::string pick_line_text(u8 pick, const std::pair<u32, u32>& counts);
// The tally's entries in path order, each as `pick_line_text` writes it.
std::vector<std::string> pick_tally_entries(const PickTally& tally);
// The same lines under the name the headless run's list helpers give them.
std::vector<std::string> pick_count_lines(const PickTally& tally);
// The teams (two in a Humans vs AI match, else the settings' count) with the
// tiles of their members, then, in a Humans vs AI match or beside a team list,
// each nation on no team with its own tiles. Outsiders are on no side.
std::vector<Side> match_sides(const sim::Match& match);

// ---------------------------------------------------------------- collections

// Where a warhead burst, and how far it reached.
struct NukeBlast {
  u32 tile = 0;
  f64 radius = 0.0;
  friend bool operator==(const NukeBlast&, const NukeBlast&) = default;
};
// Every burst of the tick's events, in event order.
std::vector<NukeBlast> nuke_blasts(std::span<const sim::Event> events);

// The entries of a (realm, foe) → planes map as pairs, in the air-on-station order.
std::vector<AirStationPair> air_station_pairs(const std::map<std::pair<u16, u16>, u32>& planes);
// The first 8 ordered pairs, each "{} over {} {}", joined by ", "; "" for none.
std::string air_station_text(std::span<const AirStationPair> pairs, const sim::Match& match);
// The smallest squared distance from the tile to a front tile of an unfinished
// attack that the realm leads or suffers, in the 61 rows around the tile and
// at most 900 (30 tiles); none when no front tile is that near.
std::optional<i64> nearest_front_distance(const sim::Match& match, u16 realm, u32 tile);

// For each attack, in list order, that still runs, has at least 1 troop and a
// target other than Nobody, and whose front has a centre: the attack's realms
// and that centre.
std::vector<FrontCentreEntry> running_front_centres(const sim::Match& match);
// (owner, tile) of every live Wanderburg, in unit-list order.
std::vector<std::pair<u16, u32>> fortress_sites(const sim::Match& match);
// The attack's front has a tile within 30 tiles of the tile (only the 61 rows
// around it are looked at).
bool front_near_tile(const sim::Match& match, const sim::AttackState& attack, u32 tile);
// For each attack, in list order, that still runs, has a target other than
// Nobody, has the realm on one of its sides and whose front comes within 30
// tiles of the tile: the attack's other side. Duplicates are kept.
std::vector<u16> opponents_near(const sim::Match& match, u16 realm, u32 tile);

// The (realm, tick) entries whose tick is earlier than `now`, in key order.
std::vector<std::pair<u16, u32>> due_entries(const std::map<u16, u32>& ticks, u32 now);
// The keys of `first` that `second` does not hold, ascending.
template <class A, class B>
std::vector<u32> keys_missing_from(const std::map<u32, A>& first, const std::map<u32, B>& second) {
  std::vector<u32> out;
  for (const auto& entry : first)
    if (!second.contains(entry.first)) out.push_back(entry.first);
  return out;
}
// Each text paired with the one value, in the texts' order.
template <class V>
std::vector<std::pair<std::string, V>> pair_each_with(std::span<const std::string> texts, const V& value) {
  std::vector<std::pair<std::string, V>> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.emplace_back(text, value);
  return out;
}
// The candidates nearest the preferred value first; equal distances keep their
// order, and a candidate at no number's distance goes last.
std::vector<f32> order_candidates(std::vector<f32> candidates, f32 preferred);

// ---------------------------------------------------------------- run helpers

// Appends every action, in order, as an order of the realm.
void append_seat_orders(std::vector<sim::Intent>& orders, std::vector<sim::Action> actions, u16 realm);
// The text with one line break appended: a log file is its lines joined by
// line breaks, with one after the last.
std::string with_line_break(std::string text);
// "{} ({})" (the first realm's name, the second's) for every entry that holds
// a pair, in order; a realm past the realm list reads "?".
std::vector<std::string> realm_pair_names(std::span<const std::optional<std::pair<u16, u16>>> pairs,
                                          const sim::Match& match);
// A copy of each realm's name, in the list's order; a realm past the realm
// list reads "?".
std::vector<std::string> realm_names(std::span<const u16> realms, const sim::Match& match);
// Copies of the match's breach orders still in force: before their end tick,
// with their Wanderburg standing ready to command them.
std::vector<sim::Breach> fortress_orders_in_force(const sim::Match& match);
// The realms after Nobody whose team flag is set and whose team is `team`.
std::vector<u16> team_members(const sim::Match& match, u32 team);
// The realms after Nobody on no side: outsiders always; a realm on a team
// never; a nation of a Humans vs AI match, or of a team match dealt by a team
// list, is on the computers' side; in a free-for-all every realm.
std::vector<u16> unsided_realms(const sim::Match& match);

// After skipping `skip` leading tiles, "(x, y)" for each tile of a map
// `map_width` tiles wide (never 0): x the index modulo the width, y the index
// divided by it.
std::vector<std::string> tile_coordinate_texts(std::span<const u32> tiles, usize skip, u32 map_width);

// One line per entry, by a then b: `a "b" count`.
std::vector<std::string> census_pair_lines(const std::map<std::pair<std::string, std::string>, u32>& census);

}  // namespace wq::report
