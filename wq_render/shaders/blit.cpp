// The blit: draws the reduced scene up to the full target with a Catmull-Rom filter in
// five bilinear taps, or with one tap.

#include "wq_render/shaders.h"

namespace wq::render {

std::string_view blit_program() {
  return R"(#version 450
#ifdef WQ_ENTRY_vs_main
layout(location = 0) out vec2 v_uv;

void vs_main() {
  uint i = uint(gl_VertexID);
  float x = float((i << 1u) & 2u);
  float y = float(i & 2u);
  gl_Position = vec4(2.0 * x - 1.0, 1.0 - 2.0 * y, 0.0, 1.0);
  v_uv = vec2(x, y);  // y grows downwards
}

void main() { vs_main(); }
#endif

#if defined(WQ_ENTRY_fs_main) || defined(WQ_ENTRY_fs_one_tap)
layout(binding = 0) uniform sampler2D scene_tex;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_colour;

// A bilinear tap at uv (y down). The scene was drawn with the origin at the bottom, so
// its rows are stored bottom first.
vec3 tap(vec2 uv) { return textureLod(scene_tex, vec2(uv.x, 1.0 - uv.y), 0.0).rgb; }
#endif

#ifdef WQ_ENTRY_fs_main
void fs_main() {
  vec2 size = vec2(textureSize(scene_tex, 0));
  vec2 p = v_uv * size;
  vec2 t1 = floor(p - 0.5) + 0.5;  // the texel centre at or left of and above p
  vec2 f = p - t1;
  // Catmull-Rom weights of the texels t1 - 1, t1, t1 + 1, t1 + 2.
  vec2 w0 = f * (-0.5 + f * (1.0 - 0.5 * f));
  vec2 w1 = 1.0 + f * f * (-2.5 + 1.5 * f);
  vec2 w2 = f * (0.5 + f * (2.0 - 1.5 * f));
  vec2 w3 = f * f * (-0.5 + 0.5 * f);
  // The middle two texels in one bilinear tap.
  vec2 w12 = w1 + w2;
  vec2 c0 = (t1 - 1.0) / size;
  vec2 c3 = (t1 + 2.0) / size;
  vec2 c12 = (t1 + w2 / w12) / size;
  // The centre and its four sides; the corners carry the least weight and are left out.
  float wn = w12.x * w0.y;
  float ww = w0.x * w12.y;
  float wc = w12.x * w12.y;
  float we = w3.x * w12.y;
  float ws = w12.x * w3.y;
  vec3 sum = tap(vec2(c12.x, c0.y)) * wn + tap(vec2(c0.x, c12.y)) * ww + tap(c12) * wc +
             tap(vec2(c3.x, c12.y)) * we + tap(vec2(c12.x, c3.y)) * ws;
  out_colour = vec4(max(sum / (wn + ww + wc + we + ws), vec3(0.0)), 1.0);
}

void main() { fs_main(); }
#endif

#ifdef WQ_ENTRY_fs_one_tap
void fs_one_tap() { out_colour = vec4(tap(v_uv), 1.0); }

void main() { fs_one_tap(); }
#endif
)";
}

}  // namespace wq::render
