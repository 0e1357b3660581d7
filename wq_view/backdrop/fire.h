#pragma once
// The tanks of the backdrop's attacks fire at the other side: every shot
// leaves a tracer, now and then one kills and leaves a wreck; a capture's
// staged hit ("a tank is hit", "a squad of men is hit") finds a tank and a
// target and makes that shot the kill. Then the effect lists age.

#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// What one step's fire adds to the world.
struct StepFire {
  std::vector<Tracer> tracers;
  std::vector<Wreck> wrecks;
};

// The cone of a shooter: the target within 16 tiles (and not on it) and within
// 60° of the shooter's heading.
bool in_cone(const FrontUnit& shooter, const FrontUnit& target);

// Drops the old tracers and wrecks, looks for the staged hit and lets every
// running attack's tanks fire; the new tracers and wrecks are returned.
StepFire fire_units(BackdropWorld& world);

// Appends the step's tracers and wrecks, drops old shells and leaving units,
// and drives the rest of the leaving units.
void upkeep_effects(BackdropWorld& world, StepFire fire);

}  // namespace wq::view::backdrop
