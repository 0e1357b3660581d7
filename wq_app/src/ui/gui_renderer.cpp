#include "wq_app/ui/gui_renderer.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace wq::ui {

GuiFrame plan_gui_frame(const FullOutput& output) {
  GuiFrame f;
  f.width = static_cast<u32>(std::max(0.0f, output.screen_size_px.x));
  f.height = static_cast<u32>(std::max(0.0f, output.screen_size_px.y));
  if (!output.tessellated) return f;
  const ImDrawData* data = output.tessellated->draw_data();
  f.vertices.reserve(static_cast<std::size_t>(data->TotalVtxCount));
  f.indices.reserve(static_cast<std::size_t>(data->TotalIdxCount));
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* dl = data->CmdLists[n];
    const u32 vertex_base = static_cast<u32>(f.vertices.size());
    const u32 index_base = static_cast<u32>(f.indices.size());
    for (const ImDrawVert& v : dl->VtxBuffer) f.vertices.push_back(GuiVertex{v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col});
    f.indices.insert(f.indices.end(), dl->IdxBuffer.begin(), dl->IdxBuffer.end());
    for (const ImDrawCmd& cmd : dl->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const f32 x0 = std::clamp(std::floor(cmd.ClipRect.x), 0.0f, static_cast<f32>(f.width));
      const f32 y0 = std::clamp(std::floor(cmd.ClipRect.y), 0.0f, static_cast<f32>(f.height));
      const f32 x1 = std::clamp(std::ceil(cmd.ClipRect.z), 0.0f, static_cast<f32>(f.width));
      const f32 y1 = std::clamp(std::ceil(cmd.ClipRect.w), 0.0f, static_cast<f32>(f.height));
      if (!(x1 > x0) || !(y1 > y0)) continue;
      GuiDraw d;
      d.texture = texture_from_handle(cmd.TextureId);
      d.scissor_x = static_cast<u32>(x0);
      d.scissor_y = static_cast<u32>(y0);
      d.scissor_w = static_cast<u32>(x1 - x0);
      d.scissor_h = static_cast<u32>(y1 - y0);
      d.first_index = index_base + cmd.IdxOffset;
      d.index_count = cmd.ElemCount;
      d.base_vertex = static_cast<i32>(vertex_base + cmd.VtxOffset);
      f.draws.push_back(d);
    }
  }
  return f;
}

std::string_view gui_shader_source() {
  return R"(#version 450
// The GUI program: triangles in pixels, premultiplied colour times the texture.

layout(std140, binding = 0) uniform Locals {
  vec2 screen_size;  // pixels
  vec2 _pad;
} locals;

#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;

void vs_main() {
  // Pixels from the top-left corner to clip space (y up).
  gl_Position = vec4(2.0 * a_pos.x / locals.screen_size.x - 1.0,
                     1.0 - 2.0 * a_pos.y / locals.screen_size.y, 0.0, 1.0);
  v_uv = a_uv;
  v_colour = a_colour;
}

void main() { vs_main(); }
#endif

#ifdef WQ_ENTRY_fs_main
layout(binding = 0) uniform sampler2D u_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;

void fs_main() {
  out_colour = v_colour * texture(u_texture, v_uv);
}

void main() { fs_main(); }
#endif
)";
}

}  // namespace wq::ui
