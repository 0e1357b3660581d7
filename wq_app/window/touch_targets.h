#pragma once
// Where the interface's touch targets lie for the seat: its label point, and
// the camera brought over a tile with that tile's screen point after the move.

#include <optional>
#include <utility>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/geometry.h"

namespace wq::app {

struct MatchSession;

// A realm's label point in tiles: its land's centre as the view keeps it once
// starts are chosen, else its start; none without either.
std::optional<std::pair<f32, f32>> realm_label_point(const MatchSession& session, u16 realm);

// The camera target over the tile's centre at its ground height (distance, yaw
// and pitch kept), logged; the tile's screen point after the move, when it
// projects, on a screen of `width` by `height`.
std::optional<ui::Pos2> carry_camera_over(const MatchSession& session, render::Camera& camera, u32 width, u32 height,
                                          u32 tile);

}  // namespace wq::app
