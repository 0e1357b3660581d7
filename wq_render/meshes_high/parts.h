#pragma once
// Small shapes that many detailed meshes are drawn with, beside the shared ones: turned boxes and
// fans around a centre.

#include <optional>
#include <span>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

// A box centred at `at`, turned by `turn` (whose own translation is ignored).
inline void add_box_turned(MeshBuilder& b, const Transform& turn, Point3 at, Point3 half, Rgb colour, f32 tint,
                           std::optional<FaceStyle> top = std::nullopt) {
  add_box(b, turn.moved_to(at), half, colour, tint, top);
}

// A fan of `corners.size()` triangles (centre, corner k, corner k + 1), the last closing on the
// first corner, each turned away from `away`.
void add_fan(MeshBuilder& b, Point3 centre, std::span<const Point3> corners, Point3 away, Rgb colour, f32 tint);

}  // namespace wq::render
