// The sky: one triangle over the whole viewport on the far plane, shaded by the
// elevation of each pixel's view ray.

#include "wq_render/shaders.h"
#include "wq_render/shaders/prelude.h"

namespace wq::render {

std::string_view sky_program() {
  static const std::string text = shaders::world_program(R"(
#ifdef WQ_ENTRY_vs_main
layout(location = 0) out vec2 v_ndc;

void vs_main() {
  uint i = uint(gl_VertexID);
  vec2 p = vec2(float((i << 1u) & 2u), float(i & 2u));
  vec2 ndc = 2.0 * p - 1.0;
  // Depth 0 is the infinitely far plane.
  gl_Position = vec4(ndc, 0.0, 1.0);
  v_ndc = ndc;
}

void main() { vs_main(); }
#endif

#ifdef WQ_ENTRY_fs_main
layout(location = 0) in vec2 v_ndc;
layout(location = 0) out vec4 out_colour;

void fs_main() {
  // The pixel's point on the near plane (depth 1), and the ray from the eye through it.
  vec4 q = globals.inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 d = normalize(q.xyz / q.w - globals.eye.xyz);
  float up = wq_smoothstep(0.02, 0.5, d.y);
  float down = wq_smoothstep(-0.35, -0.85, d.y);
  vec3 colour = mix(globals.sky_horizon.rgb, globals.sky_zenith.rgb, max(up, down));
  out_colour = vec4(to_target(colour), 1.0);
}

void main() { fs_main(); }
#endif
)");
  return text;
}

}  // namespace wq::render
