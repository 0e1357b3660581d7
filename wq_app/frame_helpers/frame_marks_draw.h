#pragma once
// The smallest look for the frame's two warning lists: an arrow at the
// screen's edge pointing toward each satellite out of view, and a ring at each
// incoming strike's target (red when it falls on the viewer's side), with its
// count beside it when it stands for more than one strike.

#include <span>
#include <utility>

#include "wq_app/frame_helpers/frame_helpers.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

void draw_frame_marks(ui::Context& ctx, std::span<const SatelliteEdgeMarker> satellites,
                      std::span<const std::pair<StrikeMarker, render::ScreenPoint>> strikes);

}  // namespace wq::app
