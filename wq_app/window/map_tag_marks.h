#pragma once
// The screen places of the HUD's map tags: the structures', strongholds',
// Wanderburgs' and leaders' tag lists of the view, projected for the frame's
// camera and turned into the HUD's marks (unit slots, screen points in
// interface points). A mark behind the camera or far off the screen is left out.

#include <vector>

#include "wq_app/window/projections.h"
#include "wq_hud/marks/nuke_tags.h"

namespace wq::app {

struct MatchSession;

void project_map_tags(MatchSession& session, const CameraView& camera, f32 width, f32 height);

// The warheads in flight grouped by launcher, in unit order of each group's
// first warhead: its count, its earliest arrival and its place on the screen
// (the first warhead's); a group off the screen gets no tag.
std::vector<hud::NukeTag> prepare_nuke_tags(const MatchSession& session, const CameraView& camera, f32 width, f32 height);

}  // namespace wq::app
