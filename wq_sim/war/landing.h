#pragma once
// Troops that come ashore from a landing boat (or, later, from the air or out
// of a horse) take the victim's land around the landing tile, tile by tile,
// until their troops run out.

#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct Seizure {
  std::vector<u32> region;  // the tiles within three of the landing tile, in seizure order
  f64 troops_left = 0.0;
  u32 taken = 0;
  friend bool operator==(const Seizure&, const Seizure&) = default;
};

// Realm `a` lands `troops` on `tile` against realm `v` (0 for free land). With
// `units_may_stand` false, tiles on which a live unit stands are not taken.
Seizure seize_landing(Match& match, u16 a, u16 v, u32 tile, f64 troops, bool units_may_stand);

}  // namespace wq::sim
