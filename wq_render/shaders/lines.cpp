// World lines: one-pixel segments lifted a little above the ground.

#include "wq_render/shaders.h"
#include "wq_render/shaders/prelude.h"

namespace wq::render {

std::string_view lines_program() {
  static const std::string text = shaders::world_program(R"(
#ifdef WQ_ENTRY_vs_main
// Clears the bilinear ground between tile centres at framing distance.
const float LIFT = 0.25;

layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_colour;
layout(location = 0) out vec4 v_colour;

void vs_main() {
  gl_Position = globals.view_proj * vec4(a_pos + vec3(0.0, LIFT, 0.0), 1.0);
  v_colour = a_colour;
}

void main() { vs_main(); }
#endif

#ifdef WQ_ENTRY_fs_main
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;

void fs_main() { out_colour = vec4(to_target(v_colour.rgb), v_colour.a); }

void main() { fs_main(); }
#endif
)");
  return text;
}

}  // namespace wq::render
