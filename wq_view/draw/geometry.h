#pragma once
// Small pieces of geometry that the world overlays and screens compute per frame:
// the fragments a burst throws into the air, the callouts hung off the air
// wings, a circle seen through the culture screens' tilted camera, and a polygon
// on the map clipped to the map's rectangle. All pure.

#include <array>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

struct Point2 {
  f32 x = 0, y = 0;
  friend bool operator==(const Point2&, const Point2&) = default;
};

// The low 16 bits of lowbias32(x), in 0 … 1.
f32 unit_hash(u32 x);

struct Fragment {
  f32 x = 0, y = 0, z = 0;
  f32 vx = 0, vy = 0, vz = 0;
  f32 gravity = 0, flight = 0;  // the fall that lands it, in its flight time
  friend bool operator==(const Fragment&, const Fragment&) = default;
};
struct FragmentSource {
  f32 x = 0, y = 0, z = 0;
  f32 vx = 0, vy = 0, vz = 0;
  f32 ground = 0;      // where the fragments land
  f32 dx = 1, dz = 0;  // the source's direction of travel, of unit length
  u32 seed = 0;
};
// One fragment a salt, thrown sideways off the source's travel, landing on its
// ground: out[i] for salts[i] (the two are of one length).
void spread_fragments(const FragmentSource& source, std::span<const u32> salts, std::span<Fragment> out);

struct WingCallout {
  Point2 origin, axis_a, axis_b, anchor;
  f32 length = 0, thickness = 0, offset = 0;
  u32 colour = 0;
  friend bool operator==(const WingCallout&, const WingCallout&) = default;
};
// Callouts for the slots [a, b) of n, 36 apart along `row` round `base`, each
// anchored at the candidate nearest to its slot, alternating sides and shapes.
std::vector<WingCallout> wing_callouts(u32 a, u32 b, u32 n, Point2 base, Point2 row, std::span<const Point2> candidates,
                                       Point2 normal, u32 parity, u32 colour);

struct TiltedCamera {
  Point2 pivot, offset;
  f32 alpha = 0, beta = 0, gamma = 0;
  f32 distance = 1;
};
// The screen points [a, b) of n round a circle of the radius, seen through the camera.
std::vector<Point2> tilted_ring_points(u32 a, u32 b, u32 n, f32 radius, Point2 centre, const TiltedCamera& camera);

// The polygon clipped to 0 … width × 0 … height, points closer than 0.001 merged;
// empty when two points or fewer remain.
std::vector<Point2> clip_to_map_rect(std::span<const Point2> polygon, f32 width, f32 height);
// Every point clamped into (0, 0) … (width, height), in place.
std::vector<Point2> clamp_outline_points(std::vector<Point2> points, f32 width, f32 height);

}  // namespace wq::view
