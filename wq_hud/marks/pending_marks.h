#pragma once
// Where the orders still waiting for their tick are marked on the screen: each
// target tile of a pending Build, warship move or fleet order, once, at its
// ground point, with the built kind's icon (or a reticle).

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_render/camera.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/widgets/icons.h"

namespace wq::hud {

// The screen point (pixels) of a tile's centre on the ground; none behind the camera.
using TileProjection = std::function<std::optional<render::ScreenPoint>(u32 tile)>;

// The marks of the pending orders of `realm`, in order, one per tile: tiles off
// the map (`tile_count` and over) and points more than 24 pixels outside the
// `width` × `height` screen are left out.
std::vector<PendingMark> pending_marks(std::span<const sim::Intent> pending, u16 realm, u32 tile_count,
                                       const TileProjection& project, f32 width, f32 height);

}  // namespace wq::hud
