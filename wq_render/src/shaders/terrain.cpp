// The ground program's module. Its entry points, bindings and overrides are fixed here;
// the shading is the plain first version: each tile-centre vertex lifted by its height,
// land and water told apart by the map byte.

#include "wq_render/shaders.h"
#include "wq_render/shaders/prelude.h"

namespace wq::render {

std::string_view terrain_program() {
  static const std::string text = shaders::world_program(R"(
// 0 Full, 1 Mobile (the Budget program has its own entry points).
#ifndef GROUND
#define GROUND 0
#endif

layout(binding = 0) uniform usampler2D terrain_tex;
layout(binding = 1) uniform usampler2D heights_tex;

#if defined(WQ_ENTRY_vs_main) || defined(WQ_ENTRY_vs_budget)
layout(location = 0) out vec3 v_world;
layout(location = 1) flat out uint v_byte;

// The vertex of a tile centre: vertex index = tile index.
void ground_vertex() {
  uint w = max(globals.map_size.x, 1u);
  uint i = uint(gl_VertexID);
  ivec2 tile = ivec2(int(i % w), int(i / w));
  float h = float(texelFetch(heights_tex, tile, 0).r) * globals.params.y;
  vec3 world = vec3(float(tile.x) + 0.5, h, float(tile.y) + 0.5);
  gl_Position = globals.view_proj * vec4(world, 1.0);
  v_world = world;
  v_byte = texelFetch(terrain_tex, tile, 0).r;
}
#endif

#if defined(WQ_ENTRY_fs_main) || defined(WQ_ENTRY_fs_budget)
layout(location = 0) in vec3 v_world;
layout(location = 1) flat in uint v_byte;
layout(location = 0) out vec4 out_colour;

void ground_fragment() {
  vec3 colour = (v_byte & 128u) != 0u ? vec3(0.42, 0.47, 0.30) : vec3(0.12, 0.24, 0.40);
  out_colour = vec4(to_target(colour), 1.0);
}
#endif

#ifdef WQ_ENTRY_vs_main
void main() { ground_vertex(); }
#endif
#ifdef WQ_ENTRY_vs_budget
void main() { ground_vertex(); }
#endif
#ifdef WQ_ENTRY_fs_main
void main() { ground_fragment(); }
#endif
#ifdef WQ_ENTRY_fs_budget
void main() { ground_fragment(); }
#endif
)");
  return text;
}

}  // namespace wq::render
