#pragma once
// The GUI renderer's preparation: a frame's tessellated draw lists flattened
// into one vertex buffer, one index buffer and a list of draws (texture,
// scissor, index range, base vertex), and the GLSL program that draws them.
// The GPU layer's pipeline, buffer uploads and pass come on top of this.
//
// Drawing rules: alpha blending with premultiplied colour (one, one minus
// source alpha); vertex colours and the font texture hold display values, so on
// an sRGB target the GUI's draws write them raw (no encoding); the scissor is in
// pixels from the top-left corner of the target.

#include <string_view>
#include <vector>

#include "wq_app/ui/context.h"

namespace wq::ui {

// One vertex as the draw lists store it: position in pixels, texture
// coordinates, colour as four bytes (red first, premultiplied).
struct GuiVertex {
  f32 x, y;
  f32 u, v;
  u32 rgba;
};
static_assert(sizeof(GuiVertex) == 20);

struct GuiDraw {
  TextureId texture;
  u32 scissor_x = 0, scissor_y = 0, scissor_w = 0, scissor_h = 0;  // pixels, top-left origin
  u32 first_index = 0;
  u32 index_count = 0;
  i32 base_vertex = 0;
};

struct GuiFrame {
  std::vector<GuiVertex> vertices;
  std::vector<u16> indices;
  std::vector<GuiDraw> draws;
  u32 width = 0;  // target size in pixels
  u32 height = 0;
};

// Flattens the frame's draw lists; draws whose scissor is empty are dropped.
GuiFrame plan_gui_frame(const FullOutput& output);

// GLSL 450 of the GUI program: entry points `vs_main` and `fs_main`, chosen by
// defining WQ_ENTRY_vs_main or WQ_ENTRY_fs_main. Uniform block `Locals` at
// binding 0 (screen size in pixels), texture `u_texture` at unit 0; vertex
// attributes at locations 0 (position), 1 (texture coordinates), 2 (colour,
// four normalised bytes).
std::string_view gui_shader_source();

}  // namespace wq::ui
