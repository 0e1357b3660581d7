#pragma once
// The HUD's lists of things that belong to places on the map, projected to the
// screen with the current camera each frame and culled to what can be seen:
// floaters and rising texts, labels over units and drops, the outsiders' marks,
// and the start view of the spawn phase. Positions are in viewport pixels, y down.

#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"

namespace wq::app {

// Floaters 30 pixels above their place; rising texts (within a camera distance
// of 900) 58 pixels above and rising 44 more over their first 2 s.
void project_floaters(MatchSession& session, const render::Camera& camera, u32 width, u32 height, f32 now);
// The outsiders' (the neighbours') marks and routes on a screen `width` by
// `height` points: every label anchor that projects inside the screen, and
// every arrow whose two ends project and that stands at least 24 points long
// on the screen.
view::NeighbourMarks project_invader_marks(const view::View& view, const view::NeighbourMarks& marks,
                                           const CameraView& camera, f32 width, f32 height);
// The start view: its strength (1 in the spawn phase, fading to 0 over the 2 s
// after it) and, on a screen of the given size, its places, circles and the
// pointer tile's start check.
void update_start_view(MatchSession& session, const render::Camera& camera, f32 now, u32 width = 0, u32 height = 0,
                       std::optional<u32> pointer_tile = std::nullopt);

// The overlay's rising gold floaters, only with the camera at most 400 away:
// the newest 60 floaters of the view, newest first, each with its share u of
// its 2.6 s life at the view time, lifted 6u + 1 above the ground (so it rises
// as it ages); a still picture without a view time shows each at the share 0.3,
// 3 above the ground. Kept within 96 points of a screen `width` by `height`.
inline constexpr usize RISING_MARKS_KEPT = 60;
void layout_rising_marks(MatchSession& session, const CameraView& camera, f32 width, f32 height, f32 distance,
                         std::optional<f32> view_time);
// The overlay's point marks: an "INTERCEPTED" caption where a nuke was shot
// down, aged from its burst, green when the viewer's side shot it or was its
// target, red over the viewer's own nuke; every one whose burst projects on a
// screen `width` by `height` points.
void layout_point_marks(MatchSession& session, const render::Camera& camera, u32 width, u32 height, f32 now);
// The warships' health marks, only with the camera nearer than 520: each ship
// still in the unit list, 0.55 of the view's unit scale above the ground, kept
// within 96 points of the screen; and, also only nearer than 520, the view's
// flag markers 1.4 unit scales above the ground, kept wherever they project.
void layout_structure_markers(MatchSession& session, const CameraView& camera, f32 width, f32 height, f32 distance);

// The view's world lists that only the HUD's overlay shows, turned into its
// screen lists on a screen `width` by `height` points (`pixels_per_point`
// pixels a point), each kept within 96 points of the screen: a countdown over
// every nuke in flight that the frame laid out (`layout_near_marks`: its kind
// and its seconds to impact), the kill count of every orbital strike at its
// head and where it ended (with its fade), and the kills it adds as they
// happen, rising as the gold floaters do (only with the camera at most 400
// away; over their 2 s life at the view time, at the share 0.3 without one);
// and the tiles of the units that the armed aim marks.
void project_hud_marks(MatchSession& session, const CameraView& camera, f32 width, f32 height, f32 pixels_per_point,
                       f32 distance, std::optional<f32> view_time);

// A unit's position on the map (x along the columns, y along the rows): its own
// free position for the kinds that keep one, else its tile's centre.
std::pair<f64, f64> unit_map_position(const sim::Unit& unit, u32 map_width);

}  // namespace wq::app
