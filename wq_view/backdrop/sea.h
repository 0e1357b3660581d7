#pragma once
// The naval side of the backdrop world, laid once at build time over the
// shared water: the crossings along which landing boats sail to another realm's
// coast, the lanes between two realms' ports, one anchored fleet per port
// realm, two decorative lane ships and the warship sorties toward an enemy
// fleet. The step, the stage and the drawing only read these lists, and move
// boats and warships along them by distance.

#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// The point and heading at a distance along a path of points with cumulative lengths.
struct PathPoint {
  Point point;
  f32 heading = 0;
};

// The point at distance s along the path (s clamped to the path) and the
// heading of its segment. A path of one point gives that point, an empty one
// the origin, both with heading 0.
PathPoint path_point_at(const std::vector<Point>& points, const std::vector<f32>& lengths, f32 s);
inline PathPoint path_point_at(const SeaRoute& route, f32 s) { return path_point_at(route.points, route.lengths, s); }
inline PathPoint path_point_at(const Warship& ship, f32 s) { return path_point_at(ship.points, ship.lengths, s); }

// The cumulative lengths of a list of points (0 first).
std::vector<f32> cumulative_lengths(const std::vector<Point>& points);

// A tile path over the shared water (`labels[t] == shared`) as the fewest
// tile centres joined by clear straight lines, looking at most 89 tiles ahead.
std::vector<Point> simplify_path(const std::vector<u32>& path, u32 width, u32 height, const std::vector<u32>& labels,
                                 u32 shared);

// The sea step of the build: fills crossings, lanes, fleets, lane ships and
// warships from the finished territories and ports, drawing from the world's rng.
void lay_sea_routes(BackdropWorld& world, const std::vector<u32>& labels, u32 shared);

}  // namespace wq::view::backdrop
