#pragma once
// Boats along their tile paths: smooth positions and headings for their models
// that never cut across land. Pure arithmetic on the match's tile map.
//
// Map coordinates here are (x, y) in tiles on the map's grid; y is the world's z.
// A heading is atan2(dy, dx), the sense of an instance's yaw.

#include <optional>
#include <span>
#include <utility>

#include "wq_base/types.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::view {

struct ShipPose {
  f32 x = 0, y = 0, heading = 0;
  friend bool operator==(const ShipPose&, const ShipPose&) = default;
};

// Whether the 3 × 3 tiles around the point's tile all lie on the map and are water.
bool open_water_at(const sim::TileMap& map, f32 x, f32 y);

// The drawn position of path entry i (below the path's length): the tile centre,
// or the weighted mean of its seven neighbours on the path where that stays in
// open water.
std::pair<f32, f32> smoothed_path_point(std::span<const u32> path, const sim::TileMap& map, usize i);

// The pose of a boat standing on entry i of its path; none past its end.
std::optional<ShipPose> ship_pose_on_path(const sim::TileMap& map, std::span<const u32> path, usize i);

// The pose a share t (clamped to 0..1) of the way from a to b: along a curve that
// follows both headings when nine points of it lie in open water, else straight.
ShipPose ship_pose_between(const sim::TileMap& map, ShipPose a, ShipPose b, f32 t);

}  // namespace wq::view
