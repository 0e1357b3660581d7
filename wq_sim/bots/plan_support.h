#pragma once
// Where a computer realm's mode plan pushes towards the points its mode names
// (the flag, a stage's centre, the storm's eye): the attackable land
// neighbours whose land beside its border lies nearer to those points than its
// own border does, scored by how much nearer, and the hostility test they
// share. Pure reads of the match.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// A point the plan steers towards, in tile coordinates.
struct PlanPoint {
  i64 x = 0;
  i64 y = 0;
};

// A push into a neighbour: the tile to attack, the neighbour, and the share of
// the realm's own distance to the points that the tile saves.
struct AttackOption {
  u32 contact = 0;
  u16 realm = 0;
  f64 score = 0.0;
  friend bool operator==(const AttackOption&, const AttackOption&) = default;
};

// The attacker may aim at the target: not Nobody or itself, no friend, not a
// player in its early grace, and not a realm the attacker's air peace spares.
bool may_attack(const Match& match, u16 attacker, u16 target);

// Per neighbour of the list that the realm may attack, in list order: its
// open land tile beside the realm's border nearest to the points (the lower
// tile on ties), scored 1 − its squared distance / the realm's own (the centre
// of its main border region, else its nearest border tile); only scores
// above 0. None when the realm's own distance is below 1 or there are no points.
std::vector<AttackOption> plan_attack_options(const Match& match, u16 realm,
                                              const std::vector<LandNeighbour>& neighbours,
                                              std::span<const PlanPoint> targets);

// The best option over the realm's land neighbours (the first on equal
// scores), as (neighbour, contact tile); none on the easiest difficulty or
// without points.
std::optional<std::pair<u16, u32>> plan_target_choice(const Match& match, u16 realm, std::span<const PlanPoint> targets);

}  // namespace wq::sim
