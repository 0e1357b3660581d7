#include "wq_ui/gui/gui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

#include <imgui.h>

#include "wq_base/panic.h"

namespace wq::ui {

namespace gpu = render::gpu;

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

namespace {

template <class T>
std::span<const u8> bytes_of(std::span<const T> v) {
  return {reinterpret_cast<const u8*>(v.data()), v.size_bytes()};
}

// A buffer of at least `bytes`: the old one when it is large enough, else a new
// one with room to spare, so a growing interface does not reallocate every frame.
void ensure_capacity(const gpu::Device& device, gpu::Buffer& buffer, u64 bytes, const char* label,
                     gpu::BufferUsages usage) {
  if (buffer && buffer.size() >= bytes) return;
  u64 size = 64 * 1024;
  while (size < bytes) size *= 2;
  buffer = device.create_buffer({.label = label, .size = size, .usage = usage | gpu::BufferUsage::CopyDst});
}

}  // namespace

GuiRenderer::GuiRenderer(const gpu::Device& device, gpu::TextureFormat target_format)
    : device_(device) {
  WQ_ASSERT(target_format == gpu::TextureFormat::Rgba8Unorm || target_format == gpu::TextureFormat::Rgba8UnormSrgb,
            "the GUI draws into Rgba8Unorm or Rgba8UnormSrgb targets");
  layout_ = device.create_bind_group_layout(
      {.label = "gui",
       .entries = {{0, gpu::ShaderStage::Vertex, gpu::BufferBindingLayout{}},
                   {1, gpu::ShaderStage::Fragment, gpu::TextureBindingLayout{}},
                   {2, gpu::ShaderStage::Fragment, gpu::SamplerBindingLayout{}}}});
  gpu::ShaderModule module = device.create_shader_module({.label = "gui", .source = std::string(gui_shader_source())});
  // The plain format on an sRGB target: the draws store display values as they are.
  pipeline_ = device.create_render_pipeline(
      {.label = "gui",
       .layout = device.create_pipeline_layout({.label = "gui", .bind_group_layouts = {layout_}}),
       .vertex = {module,
                  "vs_main",
                  {{sizeof(GuiVertex),
                    gpu::VertexStepMode::Vertex,
                    {{gpu::VertexFormat::Float32x2, offsetof(GuiVertex, x), 0},
                     {gpu::VertexFormat::Float32x2, offsetof(GuiVertex, u), 1},
                     {gpu::VertexFormat::Unorm8x4, offsetof(GuiVertex, rgba), 2}}}}},
       .fragment = gpu::FragmentState{module,
                                      "fs_main",
                                      {},
                                      {gpu::ColorTargetState{gpu::TextureFormat::Rgba8Unorm,
                                                             gpu::BLEND_PREMULTIPLIED_ALPHA}}}});
  // Glyphs sit on whole pixels and read texel centres; scaled or rotated text
  // and meshes between texels are filtered.
  sampler_ = device.create_sampler({.label = "gui",
                                    .mag_filter = gpu::FilterMode::Linear,
                                    .min_filter = gpu::FilterMode::Linear});
  nearest_sampler_ = device.create_sampler({.label = "gui nearest",
                                            .mag_filter = gpu::FilterMode::Nearest,
                                            .min_filter = gpu::FilterMode::Nearest});
  locals_ = device.create_buffer(
      {.label = "gui locals", .size = 16, .usage = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
}

gpu::BindGroup GuiRenderer::bind_texture(const gpu::TextureView& view, bool nearest) const {
  return device_.create_bind_group({.label = "gui",
                                    .layout = layout_,
                                    .entries = {{0, gpu::BufferBinding{locals_}},
                                                {1, view},
                                                {2, nearest ? nearest_sampler_ : sampler_}}});
}

void GuiRenderer::update_textures(const gpu::Queue& queue, const FullOutput& output) {
  for (const TextureUpload& up : output.texture_uploads) {
    const TexturePicture& pic = *up.picture;
    gpu::Texture& tex = pictures_[up.id.value];
    const bool nearest = pic.filter == TextureFilter::Nearest;
    if (!tex || tex.width() != pic.width || tex.height() != pic.height || nearest_pictures_.contains(up.id.value) != nearest) {
      tex = device_.create_texture({.label = "gui picture",
                                    .size = {pic.width, pic.height, 1},
                                    .format = gpu::TextureFormat::Rgba8Unorm,
                                    .usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
      textures_[up.id.value] = bind_texture(tex.create_view(), nearest);
      if (nearest) nearest_pictures_.insert(up.id.value);
      else nearest_pictures_.erase(up.id.value);
    }
    queue.write_texture({.texture = tex}, pic.rgba, {.bytes_per_row = pic.width * 4}, {pic.width, pic.height, 1});
  }
  const FontImage* image = output.font_image;
  if (!image || image->width == 0 || image->height == 0) return;
  WQ_ASSERT(image->rgba.size() == usize{image->width} * image->height * 4, "font image has the wrong size");
  if (!font_texture_ || font_texture_.width() != image->width || font_texture_.height() != image->height) {
    font_texture_ = device_.create_texture({.label = "gui font",
                                            .size = {image->width, image->height, 1},
                                            .format = gpu::TextureFormat::Rgba8Unorm,
                                            .usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
    textures_[TextureId::font().value] = bind_texture(font_texture_.create_view());
  }
  queue.write_texture({.texture = font_texture_}, image->rgba, {.bytes_per_row = image->width * 4},
                      {image->width, image->height, 1});
  font_version_ = output.font_texture_version;
}

void GuiRenderer::update_buffers(const gpu::Queue& queue, const GuiFrame& frame) {
  draws_.clear();
  const f32 screen[4] = {static_cast<f32>(std::max(frame.width, 1u)), static_cast<f32>(std::max(frame.height, 1u)), 0, 0};
  queue.write_buffer(locals_, 0, bytes_of(std::span<const f32>(screen)));
  if (frame.draws.empty() || frame.vertices.empty() || frame.indices.empty()) return;

  const std::span<const u8> vertex_bytes = bytes_of(std::span<const GuiVertex>(frame.vertices));
  ensure_capacity(device_, vertices_, vertex_bytes.size(), "gui vertices", gpu::BufferUsage::Vertex);
  queue.write_buffer(vertices_, 0, vertex_bytes);
  // Queue writes move whole four-byte words: an odd count of indices gets one more.
  std::span<const u16> indices(frame.indices);
  if (indices.size() % 2 != 0) {
    index_scratch_.assign(indices.begin(), indices.end());
    index_scratch_.push_back(0);
    indices = index_scratch_;
  }
  ensure_capacity(device_, indices_, indices.size_bytes(), "gui indices", gpu::BufferUsage::Index);
  queue.write_buffer(indices_, 0, bytes_of(indices));
  draws_ = frame.draws;
}

void GuiRenderer::render(gpu::RenderPass& pass) const {
  if (draws_.empty()) return;
  pass.set_pipeline(pipeline_);
  pass.set_vertex_buffer(0, vertices_);
  pass.set_index_buffer(indices_, gpu::IndexFormat::Uint16);
  std::optional<u64> bound;
  for (const GuiDraw& d : draws_) {
    auto it = textures_.find(d.texture.value);
    if (it == textures_.end()) continue;
    if (bound != d.texture.value) {
      pass.set_bind_group(0, it->second);
      bound = d.texture.value;
    }
    pass.set_scissor_rect(d.scissor_x, d.scissor_y, d.scissor_w, d.scissor_h);
    pass.draw_indexed({d.first_index, d.first_index + d.index_count}, d.base_vertex, {0, 1});
  }
}

}  // namespace wq::ui
