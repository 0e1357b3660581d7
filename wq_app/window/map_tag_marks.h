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

// The Wanderburgs' and leaders' tags, standing where the frame's plates and
// bunker marks were laid out (`layout_hull_screen_marks`, in pixels of
// `pixels_per_point` to a point), within 96 points of a screen `width` by
// `height` points.
void project_map_tags(MatchSession& session, f32 width, f32 height, f32 pixels_per_point);

// Which of the view's structure tags stand at a camera distance: every one
// nearer than 460; from 460 on only the silos' and SAM launchers' while the
// nuke aim is armed, the marked units' while `wide` is set, and the contested
// airports' once the far fade s²(3 − 2s), s = (distance − 550) / 100 in 0..1,
// passes 0.99 (at about 644); nothing else.
struct FarTags {
  bool all = false;
  bool weapons = false;
  bool marked = false;
  bool contested_airports = false;
  friend bool operator==(const FarTags&, const FarTags&) = default;
};
FarTags far_tags(f32 distance, bool nuke_aim, bool wide);
// The structure tags as the HUD's unit marks: those `far_tags` keeps for the
// session's armed tool (the wide view: the laser tool, or the local realm's
// laser satellite aimed at a place), 1.2 unit scales above the ground and
// within 96 points of the screen.
void layout_unit_tags(MatchSession& session, const CameraView& camera, f32 width, f32 height, f32 distance);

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
