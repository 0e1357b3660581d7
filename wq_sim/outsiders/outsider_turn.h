#pragma once
// The outsiders once on the map: what they note of themselves on arrival, the
// peace their arrival may bring, the realms they border and whom they go for,
// the troops they may spend and the growth they receive, the attacks they
// launch, their turn every 50 ticks, and the upkeep of the boats they sent.
//
// Receipts written to the match's `outsider_log` while it is on (see
// outsider_clock.h for the others), whole numbers in `ints`, troops in `reals`:
//   5  a turn: target order (255 for no choice), a player still holds land
//      (0/1), the outsider lands or drops (0/1), outsider, tick, neighbours
//   6  a neighbour of that turn: player (0/1), struck at the landing (0/1),
//      outsider, neighbour, tick, contacts, distance (two's complement) | troops
//   16 an attack launched: outsider, target, tick | troops
//   17 a growth: outsider, tick | troops added

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"

namespace wq::sim {

// The troops and the land share (per cent) an outsider had just after arrival.
f64 outsider_troops_at_arrival(const LiveOutsider& o);
f64 outsider_land_share_at_arrival(const LiveOutsider& o);
// Notes them for each record that arrived this tick.
void note_arrivals(Match& match, std::span<const usize> arrived);
// With peace on arrival, the first arrival allies every human and nation with
// every other for `ARRIVAL_PEACE_TICKS`.
inline constexpr u32 ARRIVAL_PEACE_TICKS = 3000;
void peace_on_arrival(Match& match, std::span<const usize> arrived);

// ---------------------------------------------------------------- targets

inline constexpr i64 NO_DISTANCE = INT64_MAX;

// One realm whose land touches the outsider's border.
struct NeighbourEntry {
  i64 distance = NO_DISTANCE;  // squared, to the nearest reachable human front
  u32 contacts = 0;            // the outsider's border tiles touching its land
  u16 realm = 0;
  friend bool operator==(const NeighbourEntry&, const NeighbourEntry&) = default;
};
enum class TargetOrder : u8 { Humans = 0, Nearest = 1, Weakest = 2 };
struct TargetChoice {
  TargetOrder order = TargetOrder::Humans;
  std::vector<std::pair<u16, u32>> targets;  // (realm, contacts), in attack order
  friend bool operator==(const TargetChoice&, const TargetChoice&) = default;
};

// The front centre of every seated, living human.
std::vector<RegionCentre> human_centres(const Match& match);
// The realms whose land touches the outsider's border, ascending.
std::vector<NeighbourEntry> outsider_neighbour_list(const Match& match, u16 realm,
                                                    std::span<const RegionCentre> centres);
// The same as (realm, contacts), without distances.
std::vector<std::pair<u16, u32>> neighbours_list_for(const Match& match, u16 realm);
std::optional<TargetChoice> choose_outsider_targets(const Match& match, u16 realm,
                                                    std::vector<NeighbourEntry> entries);
// The choice above over the outsider's neighbours list, measured against every
// seated, living human's front centre (the turn makes the same choice with the
// centres gathered once for all outsiders).
std::optional<TargetChoice> outsider_targets(const Match& match, u16 realm);
// The living outsider other than `except_realm` that borders the most realms.
std::optional<u16> outsider_with_most_neighbours(const Match& match, u16 except_realm);

// ---------------------------------------------------------------- troops

struct RealmForces {
  f64 troops = 0.0;
  f64 attacking = 0.0;  // in unfinished attacks
  f64 aboard = 0.0;     // on landing boats
  f64 in_play() const { return troops + attacking + aboard; }
};
RealmForces realm_forces(const Match& match, u16 realm);
struct OutsiderReserve {
  f64 reserve = 0.0;  // three times the troops at arrival less those in play
  f64 in_play = 0.0;
};
OutsiderReserve outsider_reserve(const Match& match, usize record);
// Troops above half those it came with; 0 under 1000.
f64 outsider_spare_troops(const Match& match, u16 realm);
f64 outsider_topup(const Match& match, u16 realm);
struct LandGain {
  f64 bonus = 0.0;
  f64 reserve = 0.0;
};
std::optional<LandGain> outsider_land_gain(const Match& match, usize record);
f64 outsider_growth(const Match& match, usize record);
// The HUD's figures of an outsider, per minute (twelve turns): the top-up, the
// bonus for land won (0 unless it has room), and the growth it has room for.
f64 outsider_topup_rate(const Match& match, u16 realm);
f64 outsider_land_bonus(const Match& match, u16 realm);
f64 outsider_growth_rate(const Match& match, u16 realm);
// The realm's tile count and, for an outsider holding less land than `troops`
// call for (by the troops per tile of the map's grid), the share it holds of
// that land; 1 otherwise.
struct DefenceRatio {
  u32 tiles = 0;
  f64 ratio = 1.0;
  friend bool operator==(const DefenceRatio&, const DefenceRatio&) = default;
};
DefenceRatio outsider_defence_ratio(const Match& match, u16 realm, f64 troops);

// ---------------------------------------------------------------- attacks

// Sends up to 30 per cent of the stock along the capped targets while 1000 or
// more of it is left; the troops sent.
f64 launch_outsider_attacks(Match& match, usize record, std::span<const std::pair<u16, f64>> targets, f64 stock);
// The amount shared by weight, parts under 1000 given to the heaviest.
std::vector<std::pair<u16, f64>> split_by_weight(bool all_to_first, std::span<const std::pair<u16, u32>> weights,
                                                 f64 amount);
// The first enemy shore a boat from the realm's shore reaches over the water,
// a human's when a human is reachable.
std::optional<u32> find_landing_tile(const Match& match, u16 realm);

// The turn of every outsider due this tick.
void outsiders_turns(Match& match);
// Forgets the outsiders' units that are gone, and marks for 1200 ticks the
// realms towards which one of their boats was lost.
void outsider_boat_upkeep(Match& match);

}  // namespace wq::sim
