#pragma once
// The navy's part of the match record.
//
// The match (game/match.h) holds it boxed as `navy`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <map>
#include <set>

#include "wq_base/types.h"
#include "wq_sim/navy/sea_router.h"

namespace wq::sim {

// The match's navy: the sea router (the water bodies and the searches' working
// state, derived from the terrain, so not hashed), the route budget that lives
// within one tick (not hashed), the warships held at their post and the
// blockaded ports.
struct NavyRecord {
  SeaRouter sea_router;                // water bodies and the sea searches' working state; not hashed
  RouteBudget route_budget;            // lives within one tick; not hashed
  std::set<u32> held_ships;           // warships held at their post, by slot
  std::map<u32, u16> blockades;       // port tile → the realm whose warship blockades it
};

}  // namespace wq::sim
