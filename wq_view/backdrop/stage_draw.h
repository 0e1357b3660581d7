#pragma once
// The backdrop's stage drawn afresh each frame from the world at the backdrop's
// clock: the realms' sites, the fleets with their rings, the lane ships and the
// landing boats; the shells, the front units, the wrecks and the tracers; and
// the story beats (a sortie sunk, fighters over a front, a missile at a city).
// Nothing survives the frame: every position, turn, fade and flash follows from
// the clock and the world's lists.

#include <vector>

#include "wq_render/instances.h"
#include "wq_view/backdrop/record.h"
#include "wq_view/backdrop/render_frame.h"

namespace wq::view::backdrop {

// Appends the stage at clock t: sites of realms 1 to 4, fleets, lane ships,
// landing boats, beached boats, shells, then (Quality::High only) the units,
// wrecks and tracers, then the story beats.
void push_stage_instances(const BackdropWorld& w, f32 t, const StageParams& params,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// A fleet's point and heading at time t: circling its anchor every 26 s,
// halted by its sinks and turned toward the sortie it fires at.
struct FleetPose {
  f32 x = 0, z = 0, yaw = 0;
};
FleetPose fleet_pose(const BackdropWorld& w, u64 fleet, f32 t);

// A shell on its arc from s to e at progress p, with its trail when `high`.
void push_shell(std::vector<render::Instance>& out, render::Vec3 s, render::Vec3 e, f32 arc, f32 p,
                std::array<f32, 4> colour, f32 size, bool high);

// The yaw of a site from its key: a quarter turn and a small tilt of its own.
f32 site_yaw(u32 key);

}  // namespace wq::view::backdrop
