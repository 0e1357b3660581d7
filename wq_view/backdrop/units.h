#pragma once
// The motion of the backdrop's front units and the geometry their places share:
// one unit's tick of driving (turning, speeding up, braking at its goal), the
// leaving of a unit whose attack ended, the fan-shaped formation ahead of a
// base point, and the smoothing of a front line. Deterministic: no randomness,
// no clock but the values passed in.

#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// An angle brought into [−π, π]: the remainder of 2π (keeping the sign), then
// one correction of ±2π.
f32 wrap_angle(f32 a);

// Moves the unit by one tick of 0.2 s toward its goal, turning toward `wanted`
// (a squad always, a tank or gun on arrival); true when the change of velocity
// was cut to the acceleration limit.
bool drive(FrontUnit& unit, f32 wanted);

// The unit stepping three tiles back from the line toward its own side, with
// the time it started to leave.
LeavingUnit leave(const FrontUnit& unit, u16 attacker, f32 now);

// The points of indices [first, end) of an n-point fan ahead of the base, each
// put on land of realm a or b (within three tiles), else the base.
std::vector<Point> formation_points(Point base, Point fwd, Point side, u32 n, u32 first, u32 end, u16 realm_a,
                                    u16 realm_b, const BackdropWorld& world);

// The moving average of five samples (shortened at the ends) of x and y;
// laterals and tiles unchanged.
std::vector<FrontSample> smooth_line(const std::vector<FrontSample>& samples);

}  // namespace wq::view::backdrop
