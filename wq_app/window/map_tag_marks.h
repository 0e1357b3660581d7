#pragma once
// The screen places of the HUD's map tags: the structures', strongholds',
// Wanderburgs' and leaders' tag lists of the view, projected for the frame's
// camera and turned into the HUD's marks (unit slots, screen points in
// interface points). A mark behind the camera or far off the screen is left out.

#include "wq_app/window/projections.h"

namespace wq::app {

struct MatchSession;

void project_map_tags(MatchSession& session, const CameraView& camera, f32 width, f32 height);

}  // namespace wq::app
