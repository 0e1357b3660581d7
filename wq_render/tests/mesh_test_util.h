#pragma once
// Small readers over built meshes for the mesh tests.

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"

namespace wq::render::testing {

inline Point3 pos(const MeshVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }
inline Point3 nrm(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }
// Whether a stored normal points along `axis`: a unit normal is its cross product times
// the reciprocal of the length, which may land a rounding step off the exact axis.
inline bool along(Point3 n, Point3 axis) {
  return std::abs(n.x - axis.x) <= 1e-6f && std::abs(n.y - axis.y) <= 1e-6f && std::abs(n.z - axis.z) <= 1e-6f;
}

// The vertices of one range of a set, in index order.
inline std::vector<MeshVertex> range_vertices(const MeshSet& set, const MeshRange& r) {
  std::vector<MeshVertex> out;
  for (u32 i = 0; i < r.index_count; ++i) {
    out.push_back(set.vertices[static_cast<usize>(r.base_vertex) + set.indices[r.first_index + i]]);
  }
  return out;
}

inline std::vector<MeshVertex> kind_vertices(const MeshSet& set, Mesh kind) {
  return range_vertices(set, set.range(kind));
}

// The vertices of everything built into a fresh builder by `build`.
template <class F>
std::vector<MeshVertex> built(F&& build, bool skip_bottoms = false) {
  MeshBuilder b;
  b.skip_bottoms = skip_bottoms;
  build(b);
  return b.vertices;
}

// The kind as the dispatcher builds it into a fresh builder; `skip_bottoms` receives the flag the
// dispatcher set.
inline std::vector<MeshVertex> high_kind(Mesh kind, bool* skip_bottoms = nullptr) {
  MeshBuilder b;
  EXPECT_TRUE(build_high_mesh(b, kind)) << mesh_name(kind);
  if (skip_bottoms) *skip_bottoms = b.skip_bottoms;
  return b.vertices;
}

struct Bounds {
  Point3 min{std::numeric_limits<f32>::max(), std::numeric_limits<f32>::max(), std::numeric_limits<f32>::max()};
  Point3 max{std::numeric_limits<f32>::lowest(), std::numeric_limits<f32>::lowest(),
             std::numeric_limits<f32>::lowest()};
};

inline Bounds bounds(std::span<const MeshVertex> vs) {
  Bounds b;
  for (const MeshVertex& v : vs) {
    b.min = {std::min(b.min.x, v.pos[0]), std::min(b.min.y, v.pos[1]), std::min(b.min.z, v.pos[2])};
    b.max = {std::max(b.max.x, v.pos[0]), std::max(b.max.y, v.pos[1]), std::max(b.max.z, v.pos[2])};
  }
  return b;
}

// How many triangles of a triangle-ordered vertex list face straight down.
inline usize downward_faces(std::span<const MeshVertex> vs) {
  usize n = 0;
  for (usize i = 0; i + 2 < vs.size(); i += 3) {
    if (vs[i].normal[1] < -0.999f) ++n;
  }
  return n;
}

// How many of the triangles [first, first + count) of a triangle-ordered vertex list fail to look
// away from `inside`: 0 for the faces of a closed part built round that point.
inline usize faces_not_away(std::span<const MeshVertex> vs, usize first, usize count, Point3 inside) {
  usize wrong = 0;
  for (usize t = first; t < first + count; ++t) {
    const Point3 mid = (pos(vs[3 * t]) + pos(vs[3 * t + 1]) + pos(vs[3 * t + 2])) * (1.0f / 3.0f);
    if (!(dot(nrm(vs[3 * t]), mid - inside) > 0)) ++wrong;
  }
  return wrong;
}

// The middle of the bounds of the triangles [first, first + count).
inline Point3 middle(std::span<const MeshVertex> vs, usize first, usize count) {
  const Bounds b = bounds(vs.subspan(3 * first, 3 * count));
  return (b.min + b.max) * 0.5f;
}

// How many normals of the list are not of unit length.
inline usize non_unit_normals(std::span<const MeshVertex> vs) {
  usize n = 0;
  for (const MeshVertex& v : vs) {
    const Point3 m = nrm(v);
    if (std::abs(dot(m, m) - 1) > 1e-5f) ++n;
  }
  return n;
}

}  // namespace wq::render::testing
