#pragma once
// The backdrop world's step: one tick of 0.2 world seconds, the only code that
// changes a running world. Its phases run in a fixed order: the clock, the
// expansion of every attack, the units of finished attacks, retirement, the
// boats and their landings, new attacks, the front flags, shells and
// formation, fire, the effect lists, fallout and the story beats.

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// Advances the world by one tick. A broken world (zero width, grids shorter
// than width × height, fewer than 150 history rows) stops the process.
void step_world(BackdropWorld& world, const StepInput& input);

}  // namespace wq::view::backdrop
