#pragma once
// What a named nation builds: what it saves up for (a silo or reactor in a
// North Korean war, the Wanderburg and its refits, a Launch Pad, a MIRV or a
// bigger silo, a hydrogen warhead), the wants that its counts, land and gold
// give, one cascade that turns the first of them into at most one building
// order, the launch of a space craft, and where a new structure stands. The
// spot choice, the aim of a hydrogen warhead and the cascade's chance draws
// advance the match's stream; nothing else in the match changes.

#include <optional>
#include <set>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// What the nation saves up for.
enum class GoalAction : u8 { Build, Raise, Warhead, Refit };
struct SavingsGoal {
  f64 amount = 0.0;
  GoalAction action = GoalAction::Build;
  NukeKind warhead = NukeKind::Mirv;
  u32 target = 0;  // the tile to raise, or the Wanderburg's slot to refit
  UnitKind kind = UnitKind::City;
  bool act = true;  // false while the Wanderburg is still being researched
  friend bool operator==(const SavingsGoal&, const SavingsGoal&) = default;
};
// `hostile`: the nation borders a foreign realm with 1,500 tiles or more of its own.
std::optional<SavingsGoal> savings_goal(const Match& match, u16 nation, bool hostile);

// A tile for the realm's next structure of the kind, or none.
std::optional<u32> build_spot(Match& match, u16 realm, UnitKind kind);
// A lattice tile of the realm near its front or its enemies' border but out of
// their reach (60 tiles), within `radius` of that centre when asked; `units`
// is a tally of the realm's units made as they stand.
std::optional<u32> spread_spot(const Match& match, const RealmUnitTally& units, UnitKind kind, bool region_filter,
                               u32 region, bool radius_limit, f64 radius);
// Egypt raises the City meant for its Pyramid while it is at level 3 or below.
std::optional<Action> pyramid_upgrade_order(const Match& match, u16 nation, f64 gold);
// The same reading the nation's prices and lab levels from a tally of its units.
std::optional<Action> pyramid_upgrade_order(const Match& match, const RealmUnitTally& units, f64 gold);
// The centre of the realm's running front as a tile of the map, or none.
std::optional<u32> front_point(const Match& match, u16 realm);
// A tile of the realm a short random walk in from a random border tile (of the
// landmass, when one is given); none when no such border tile exists.
std::optional<u32> random_own_tile_walk(Match& match, u16 realm, u32 attempts, std::optional<u32> landmass = std::nullopt);

// What the building stage hands to the savings goal and the cascade.
struct BuildStage {
  u16 nation = 0;
  f64 gold = 0.0;  // spendable after the research order and the pick
  bool hostile = false;
  bool korea = false;       // a North Korean nation not playing the economy
  bool korea_item = false;  // ... holding an item card, no parade running
  bool parade = false;
  bool silo_room = true;
  bool hold_warheads = false;
  bool researched = false;  // the stage ordered research already
  std::set<u16> at_war;  // the realms in unfinished attacks with the nation, either side
};
// What the cascade reports back for the research choice.
struct BuildOutcome {
  bool built = false;   // the strategy step or the cascade gave an order
  f64 gold = 0.0;       // spendable: the stage's gold less what the savings goal holds back
  bool saving = false;  // saving up for the goal, or holding gold for research
};
// The nation's airlift of the turn: onto its most threatened Supply Hub, or
// else behind the enemy of its running front; none when it has no ready
// Airlift airport, or when a hub is in reach of one but no run is allowed.
std::optional<Action::Airlift> nation_airlift(const Match& match, u16 nation);

// The savings goal, the wants, the nation's strategy step, the cascade and the
// launch, appended to the orders. The cascade only reads the match, so the
// tally of the nation's units made at the start of its turn answers every
// price, count and check it asks.
BuildOutcome build_cascade(Match& match, const BuildStage& stage, const ModePlan& plan, const RealmUnitTally& units,
                           std::vector<Intent>& orders);

}  // namespace wq::sim
