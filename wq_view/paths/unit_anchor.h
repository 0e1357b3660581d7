#pragma once
// Where an effect that leaves a unit or structure starts: a point beside and
// above the model standing on a tile, placed by the model's size (which grows
// with its level where models are sized by level), its facing and the ground.

#include <functional>
#include <map>
#include <optional>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_view/paths/path_marks.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct TileAnchorContext {
  const sim::Match& match;
  f32 model_scale = 1;
  bool level_size = false;                  // models grow 3% a level above 1
  const std::map<u32, GunAim>* facings = nullptr;  // by tile; the aim's target is the yaw
  std::function<f32(f32, f32)> ground;      // the terrain height at (x, z)
};

// The point for the unit linked to `tile`; none when no unit stands there.
std::optional<render::Vec3> tile_unit_anchor(const TileAnchorContext& context, u32 tile);

}  // namespace wq::view
