#pragma once
// The nations' landings by sea: the bots' choices of where a boat lands (for
// the landing on a rival overseas) and what a warship costs them, and the
// landing rules of a nation's war step: the random landing of a nation with
// nothing to take by land, the landing on tribes overseas, and a Greek
// nation's trireme landing.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

struct RealmUnitTally;

// The landmass where the realm is fighting: of its running front (the one
// `running_front_of` gives), the landmass (not 0) that holds most of its
// tiles, the smaller on equal counts;
// without one, that of the first land neighbour's contact that is another
// realm and no friend. None when neither gives one.
std::optional<u32> war_landmass(const Match& match, u16 realm);
// The attacker and target of the running front of the owner of the live
// Wanderburg in the slot among the fronts with a tile on the Wanderburg's
// landmass; none for any other slot or without such a front.
std::optional<std::pair<u16, u16>> fortress_fight(const Match& match, u32 slot);

// Where the realm sends its next landing boat against the realms it is at war
// with: the target of its first running attack first, then the others by id;
// per realm its sampled coast nearest the realm's own coast on the same sea,
// the first that a boat can reach. Asks the sea routes, so the match's route
// memo changes.
std::optional<u32> landing_target(Match& match, u16 realm);
// The Port at which the realm buys its warships: the cheapest for a Greek realm
// in a match with cultures, else its first.
std::optional<u32> warship_port(const Match& match, u16 realm);
// Three warships' price.
f64 warship_budget(const Match& match, u16 realm);
f64 warship_budget(const Match& match, const RealmUnitTally& tally);

// What the war step's prologue found for the nation this turn.
struct WarStepView {
  f64 troops = 0.0;  // the nation's troops
  f64 cap = 0.0;     // its troop cap
  u32 interval = 10;
  bool hold_attacks = false;
  bool wave = false;       // listed in the coming wave of the humans-versus-AI mode
  bool free_land = false;  // free land to take
  std::vector<u16> rival_neighbours;
};

// The landings at the end of the war step, in order: the random landing, the
// landing on tribes overseas, the trireme landing. Orders go to `orders`, the
// tick's AI order list; draws come from the match's stream.
void war_step_sea_landings(Match& match, u16 nation, const WarStepView& view, std::vector<Intent>& orders);

// The landing on the mode plan's sea target (the target realm, the attack
// share) at the beach the mode's sea push finds: while the nation has no boat
// at sea, on its council turns, with troops above its own threshold of 30 to
// 39 % of its cap. The caller checks that the councils gave no order this turn.
void sea_target_landing(Match& match, u16 nation, const WarStepView& view, u16 target, f64 share,
                        std::vector<Intent>& orders);

// The shore tiles of a realm's border, ascending.
std::vector<u32> shore_tiles_of(const Match& match, u16 realm);
// A tribe's shore tile overseas near a random point of the nation's coast.
std::optional<u32> tribe_landing_target(Match& match, u16 nation);

}  // namespace wq::sim
