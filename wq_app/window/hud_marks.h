#pragma once
// The window's side of the HUD's marks: the pending-order marks, the tour's stage
// markers and the aim marks of the frame, built from the window's state by the
// pure builders of wq_app/window/{aim,pending,tour}_marks.h.

#include <optional>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_hud/hud.h"
#include "wq_view/picking/picks.h"

namespace wq::app {

// The HUD's aim mode of an armed tool.
view::AimMode aim_mode_of(const ArmedTool& tool);

// The local realm's own live Wanderburg when it is the selected unit.
std::optional<u32> selected_wanderburg(const WindowState& w);

// The rings of the selection and the naval target view for the session's
// selected unit (and the fleet it leads), seen by `local` with the pointer
// over `pointer_tile`, drawn at the camera's marker scale.
std::vector<view::MarkerRing> selection_marker_rings(const MatchSession& s, const render::Camera& camera,
                                                     std::optional<u16> local, std::optional<u32> pointer_tile,
                                                     bool by_sea);
// The frame's rings of the selection and the naval target view, the laser and
// propaganda aims' target marks and the warhead aim's chip, for the tile under
// the pointer (none: off the map or held by the interface).
void aim_marks_upkeep(WindowState& w, std::optional<u32> tile);

// The frame's pending-order marks for the interface pass, in interface points:
// the session's waiting orders projected with the camera on a picture of
// `width` by `height` pixels, drawn at `pixels_per_point`.
std::vector<hud::PendingMark> pending_marks_of(const MatchSession& session, const render::Camera& camera, u32 width,
                                               u32 height, f32 pixels_per_point);

// The frame's tour markers for the interface pass, on a screen of `width` by
// `height` interface points.
std::vector<hud::TourStageMarker> tour_markers_of(const MatchSession& session, const render::Camera& camera,
                                                  u32 width, u32 height);

}  // namespace wq::app
