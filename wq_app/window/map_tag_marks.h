#pragma once
// The screen places of the HUD's map tags: the structures', strongholds',
// Wanderburgs' and leaders' tag lists of the view, projected for the frame's
// camera and turned into the HUD's marks (unit slots, screen points in
// interface points). A mark behind the camera or far off the screen is left out.

#include <optional>
#include <vector>

#include "wq_app/window/projections.h"
#include "wq_hud/marks/nuke_tags.h"
#include "wq_hud/marks/start_marks.h"

namespace wq::app {

struct MatchSession;

void project_map_tags(MatchSession& session, const CameraView& camera, f32 width, f32 height);

// The warheads in flight grouped by launcher, in unit order of each group's
// first warhead: its count, its earliest arrival and its place on the screen
// (the first warhead's); a group off the screen gets no tag.
std::vector<hud::NukeTag> prepare_nuke_tags(const MatchSession& session, const CameraView& camera, f32 width, f32 height);

// The boxed tags of the world: a Supply Hub over each standing airhead, a
// landing over each airlift plane in the air (where the view drew it, else at
// its route's tile, lifted to its flying height) and the troops of every
// landing boat on its way with the time to its landing and the share that hits
// cut from it (a plane just cut by SAMs shows its troops so, with its cut), and
// the words of the view's supply-hub labels; each at most 96 off the screen.
std::vector<hud::WorldTag> collect_world_labels(const MatchSession& session, const CameraView& camera, f32 width,
                                                f32 height);

// The dealt starts' pins from the start view: one per named place on the
// screen, in the colour of the realm seated there, the player's own
// highlighted, the pointer's start check as the marker; none without places.
std::optional<hud::StartPins> start_pins_of(const view::StartView& view);

}  // namespace wq::app
