#pragma once
// The GUI renderer: a frame's tessellated draw lists flattened into one vertex
// buffer, one index buffer and a list of draws (texture, scissor, index range,
// base vertex), the GLSL program that draws them, and `GuiRenderer`, which
// draws them through the GPU layer.
//
// Drawing rules: alpha blending with premultiplied colour (one, one minus
// source alpha); vertex colours and the font texture hold display values, so on
// an sRGB target the GUI's draws write them raw (no encoding); the scissor is in
// pixels from the top-left corner of the target.

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "wq_render/gpu/device.h"
#include "wq_ui/gui/context.h"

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

// Draws GUI frames through the GPU layer with one pipeline. A frame goes in
// three steps: `update_textures` with the GUI's output (the font texture when
// it changed), `update_buffers` with the frame's plan, then `render` into a
// pass whose colour attachment is the frame's size; `render` may run again for
// the same frame (a skipped GUI pass draws its last output again). Buffer and
// texture writes are queue writes: they land before the next submission, so a
// frame's commands must be submitted before the next frame's update.
class GuiRenderer {
 public:
  // A renderer for passes with one colour attachment of `target_format`
  // (Rgba8Unorm or Rgba8UnormSrgb), one sample and no depth.
  GuiRenderer(const render::gpu::Device& device, render::gpu::TextureFormat target_format);

  // Uploads the font texture when the output carries it, and the program's
  // pictures it carries: each written in place when its size is unchanged,
  // made anew otherwise.
  void update_textures(const render::gpu::Queue& queue, const FullOutput& output);
  // Writes the frame's vertices, indices and size into the renderer's buffers
  // (grown when too small) and keeps its draws for `render`.
  void update_buffers(const render::gpu::Queue& queue, const GuiFrame& frame);
  // Records the draws of the frame last written, into a pass whose colour
  // attachment has the frame's size. Draws whose texture the renderer does not
  // hold (the font texture before its first upload, a texture never set) are
  // left out.
  void render(render::gpu::RenderPass& pass) const;

  // The font texture (empty before the first upload) and the version it holds.
  const render::gpu::Texture& font_texture() const { return font_texture_; }
  u64 font_texture_version() const { return font_version_; }

 private:
  render::gpu::BindGroup bind_texture(const render::gpu::TextureView& view, bool nearest = false) const;

  render::gpu::Device device_;
  render::gpu::BindGroupLayout layout_;
  render::gpu::RenderPipeline pipeline_;
  render::gpu::Sampler sampler_;
  render::gpu::Sampler nearest_sampler_;  // pictures of crisp texels, clamped, no mipmaps
  render::gpu::Buffer locals_;    // screen size in pixels
  render::gpu::Buffer vertices_;  // grown on demand
  render::gpu::Buffer indices_;
  render::gpu::Texture font_texture_;
  u64 font_version_ = 0;
  std::map<u64, render::gpu::BindGroup> textures_;  // by texture id; the font's is 0
  std::map<u64, render::gpu::Texture> pictures_;    // the store's pictures, by texture id
  std::set<u64> nearest_pictures_;                  // those bound with the nearest sampler
  std::vector<GuiDraw> draws_;
  std::vector<u16> index_scratch_;  // indices padded to four bytes
};

}  // namespace wq::ui
