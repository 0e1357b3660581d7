#pragma once
// Strongholds: the Gotthard, the Bunker and the flag mode's Pass, each a unit
// on one tile that is never rebuilt once it falls; the Greek Beachhead Camps on
// trial; and the flag mode's Wardens, their Pass and the flag queries.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The ring that a keep's siege is counted in.
struct RingFigures {
  f64 radius = 0.0;     // tiles, straight-line from the keep
  f64 min_tiles = 0.0;  // floor on the owner's tiles counted in the ring
};

// A keep's siege as the HUD, the world view and the siege step read it.
struct StrongholdView {
  std::vector<std::pair<u16, f64>> besiegers;  // ascending by realm, one entry per attacker
  std::vector<u32> warnings;                   // ticks left at which the owner is warned
  f64 odds = 2.0;
  f64 radius = 0.0;
  f64 min_tiles = 0.0;
  u32 siege_needed = 0;
  u32 siege_gain = 10;
  u32 siege_loss = 5;
  f64 besieging_troops = 0.0;
  f64 defenders = 0.0;
  u32 siege = 0;
  friend bool operator==(const StrongholdView&, const StrongholdView&) = default;
};

// One siege step: the view and the `siege` before and after it.
struct SiegeStep {
  StrongholdView view;
  u32 old_siege = 0;
  u32 new_siege = 0;
};

// The tiles of a disk (dx² + dy² <= r²): `found_own` when a tile other than the
// centre is the realm's; `counts` per realm of the other realms' tiles.
struct DiskTally {
  bool found_own = false;
  std::vector<u32> counts;  // sized to the realm count
};

// The realm's tiles in the disk around the centre (the centre included).
u32 count_own_tiles_in_disk(const Match& match, u32 centre, i32 radius, u16 realm);
DiskTally tally_tiles_in_disk(const Match& match, u32 centre, i32 radius, u16 realm);

// Raises a keep for the realm on its own, empty tile (else nothing):
// `StrongholdRaised`.
void raise_stronghold(Match& match, u16 realm, KeepKind keep, u32 tile);
// Raises the flag's Pass for the realm without a check and returns its slot.
u32 raise_pass(Match& match, u16 realm, u32 tile);

// The siege view of a live Gotthard or Pass in the slot; none otherwise.
std::optional<StrongholdView> stronghold_view(const Match& match, u32 slot);
// `stronghold_view` for a Gotthard only.
std::optional<StrongholdView> stronghold_view_at(const Match& match, u32 slot);
// On ticks that are multiples of 10: the view, and `siege` moved up by 10 while
// besieged at two to one, down by 5 otherwise. None on other ticks and for
// anything but a live Gotthard or Pass.
std::optional<SiegeStep> stronghold_siege_step(Match& match, u32 slot);
// The realm's defenders of a ring around the tile.
f64 stronghold_defenders(const Match& match, const RingFigures& ring, u16 realm, u32 tile);
// The realm's first live Gotthard or Bunker.
std::optional<u32> stronghold_of(const Match& match, u16 realm);
// A live Stronghold of any keep stands on the tile.
bool stronghold_at_tile_is_active(const Match& match, u32 tile);

// Why a stronghold fell, as its `StrongholdFell` event carries it.
using FellWhy = KeepFallCause;

// A Gotthard or Bunker falls: it dies, its tile loses the link, `StrongholdFell`
// names the realm that took it (0 for nobody) and why (the code of
// `KeepFallCause`: 0 to 3 a bomb of that kind, 4 overrun, 5 siege, 6 air
// strike, 7 lost); a fallen Bunker's sheltered Leader flees or dies. Nothing for
// a Pass or a dead unit.
void remove_stronghold(Match& match, u32 slot, u16 by, u8 why);
// A bomb or an air strike strikes the keep in the slot: two hits take a Gotthard
// or a Bunker, a Pass takes none. True when it fell.
bool hit_stronghold(Match& match, u32 slot, u16 by, const KeepBlow& blow);

// A Greek landing raises a free Defense Post on trial for 600 ticks.
void raise_camp(Match& match, u16 realm, u32 tile);
// The trial of the camp whose post stands in the slot.
std::optional<CampTrial> trial_camp_of(const Match& match, u32 slot);

// The keeps' step of the tick (Bunkers, Gotthards' sieges and guns), then the
// camps whose trial ended.
void stronghold_step(Match& match);
void camp_trials_step(Match& match);

// ---------------------------------------------------------------- the flag Pass

// What `place_flag_wardens` did.
struct WardensPlaced {
  bool placed = false;
  u32 pass = 0;     // the Pass's slot
  u16 wardens = 0;  // the guard realm
};

// Creates the Wardens on the flag tile, claims their land around it and raises
// the Pass; refused (nothing changes) unless the tile is free, open land.
WardensPlaced place_flag_wardens(Match& match, u32 tile);
// The realm is the flag mode's guard realm.
bool is_wardens(const Match& match, u16 realm);
bool holds_flag(const Match& match, u16 realm);
u32 flag_held_ticks(const Match& match, u16 realm);
// Realm records that are neither tribes nor outsiders (realm 0 included).
usize contender_count(const Match& match);
u32 flag_hold_target(const Match& match);
// Seated, alive, not surrendered, not outsiders nor the Wardens, and no tribes
// while a mode is on; in realm order.
std::vector<u16> eligible_realms(const Match& match);
// `eligible_realms` by land, more tiles first, equal tiles by lower id.
std::vector<u16> ranked_realms(const Match& match);
// The flag clock's longest holder still in the running, else the largest
// eligible realm.
std::optional<u16> flag_leader(const Match& match);
std::optional<StrongholdView> flag_stronghold_view(const Match& match);
bool flag_pass_besieged(const Match& match);
// 0, 1 or 2: how close the flag tile's owner is to winning.
u8 flag_hold_level(const Match& match);
// The holders still in the running, longest holder first (equal: lower id).
std::vector<std::pair<u16, u32>> flag_held_sorted(const Match& match);

// The Pass's siege, then each tick its holder's flag time while no siege runs.
void pass_clock(Match& match);
// The holder of the flag tile wins once its flag time reaches the target.
void flag_clock(Match& match);

}  // namespace wq::sim
