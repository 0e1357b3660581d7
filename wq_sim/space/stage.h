#pragma once
// The steps of the space stage that the strikes and the beams own, and the
// cleanup that a satellite's new order triggers.

#include "wq_sim/game/match.h"

namespace wq::sim {

// The satellite's unfired strike warnings and its beam warnings are dropped.
void drop_warnings(Match& match, u32 slot);
// Anti-satellite SAMs shoot down the satellites of pending warnings.
void intercept_warnings(Match& match);
// Fired warnings expire, due ones fire.
void fire_due_strikes(Match& match);
void fire_due_beams(Match& match);
// A laser or propaganda satellite may announce its next strike or beam.
void schedule_strike(Match& match, u32 slot);
void schedule_beam(Match& match, u32 slot);

}  // namespace wq::sim
