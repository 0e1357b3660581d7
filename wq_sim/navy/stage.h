#pragma once
// The steps of the naval phase that its files share.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy.h"

namespace wq::sim {

// The slots the warships' looks over the units visit, taken once a naval
// phase: `ships` the warships, landing boats, trade ships and fortresses,
// `shells` the shells, both of the slots below `end`. A slot never changes its
// kind and new units are appended, so a list followed by every slot from `end`
// on visits the units of interest a walk over all of them meets, in its order.
struct SeaUnits {
  std::vector<u32> ships;
  std::vector<u32> shells;
  u32 end = 0;
};
SeaUnits sea_units(const Match& match);

// Calls `visit(slot)` for each slot of `listed` below the unit count, then for
// every slot from `end` on, while it returns true; without a list, for every slot.
template <class Visit>
void each_sea_slot(const Match& match, const std::vector<u32>* listed, u32 end, Visit&& visit) {
  const usize count = match.units.size();
  usize from = 0;
  if (listed != nullptr) {
    for (u32 slot : *listed) {
      if (slot < count && !visit(slot)) return;
    }
    from = end;
  }
  for (usize i = from; i < count; ++i) {
    if (!visit(static_cast<u32>(i))) return;
  }
}

// The largest whole n with det_sqrt(n) <= limit: a squared tile distance n is
// within `limit` exactly when it is at most this.
u64 sq_reach(f64 limit);

WarshipPlan warship_plan(const Match& match, u32 ship, std::span<const DockPort> ports, bool hunting, bool chasing,
                         const Positions* positions, const SeaUnits* sea);

// The warship in the slot: mending, retreat and docking, then aiming and movement.
void warship_step(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions,
                  const SeaUnits& sea);
// Every ready port may send a trade ship.
void merchants_out(Match& match);
void trade_ship_step(Match& match, u32 slot);
void landing_boat_step(Match& match, u32 slot);

}  // namespace wq::sim
