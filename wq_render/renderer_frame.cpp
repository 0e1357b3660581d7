// The recording of a frame: the "scene" pass with the sky, the terrain, world lines
// and the instance passes, and the blit that draws a reduced scene up.

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_render/renderer.h"

namespace wq::render {

namespace {

using gpu::LoadOp;
using gpu::StoreOp;

// Colour of the scene pass before the sky covers it (linear).
constexpr gpu::Color SCENE_CLEAR{0.075, 0.09, 0.13, 1.0};

void draw_kind(gpu::RenderPass& pass, const GpuMeshSet& set, const InstanceRange& range, u32 kind) {
  const MeshRange& mesh = set.ranges[kind];
  if (range.count == 0 || mesh.index_count == 0) return;
  pass.draw_indexed({mesh.first_index, mesh.first_index + mesh.index_count}, mesh.base_vertex,
                    {range.first, range.first + range.count});
}

void draw_chunks(gpu::RenderPass& pass, const MapState& map) {
  pass.set_bind_group(1, map.terrain_group);
  pass.set_index_buffer(map.chunk_indices, gpu::IndexFormat::Uint32);
  for (const ChunkDraw& d : map.chunks.draws)
    pass.draw_indexed({d.first_index, d.end_index}, d.base_vertex, {d.instance, d.instance + 1});
}

}  // namespace

bool Renderer::encode_world_frame(gpu::CommandEncoder& encoder, const FrameTarget& target, const FrameView& view) {
  prepare_pipelines();

  // The owner and flag rectangles staged since the last frame land before it is drawn.
  if (map && !tile_uploader.copies.empty()) record_tile_copies(encoder);

  // Render size.
  const u32 w = target.width;
  const u32 h = target.height;
  const f32 s = effective_render_scale(w, h);
  const bool scaled = s < 1.0f;
  const TargetSize size = scaled ? scene_size(w, h, s) : TargetSize{w, h};
  if (scaled) {
    if (!blit) panic("prepare makes the blit below scale 1");
    if (!scene || scene->scaled_width != size.width || scene->scaled_height != size.height || scene->full_width != w ||
        scene->full_height != h)
      scene = make_scene_target(*blit, device, target_format, size.width, size.height, w, h);
  }

  // The camera sees the full frame's aspect even when the frame is scaled.
  const std::array<f32, 16> m = view_proj_for_aspect(
      view.camera, static_cast<f32>(std::max(w, 1u)) / static_cast<f32>(std::max(h, 1u)));
  const Globals globals = globals_for(view, m);
  queue.write_buffer(globals_buffer, 0, {reinterpret_cast<const u8*>(&globals), sizeof globals});

  if (map) {
    const Vec3 eye = view.camera.eye();
    choose_chunks(map->chunks, {.view_proj = m,
                                .eye = {eye.x, eye.y, eye.z},
                                .focal = static_cast<f32>(std::max(size.height, 1u)) / VIEW_HEIGHT_AT_ONE,
                                .tolerance = lod_tolerance});
  }

  const bool multisampled = sample_count > 1;
  if (multisampled && (!msaa || msaa->width != size.width || msaa->height != size.height ||
                       msaa->samples != sample_count || msaa->format != target_format))
    msaa = make_msaa_target(device, target_format, size.width, size.height, sample_count);

  gpu::TextureView color = multisampled ? msaa->color_view : scaled ? scene->color_view : target.color;
  std::optional<gpu::TextureView> resolve;
  if (multisampled) resolve = scaled ? scene->color_view : target.color;
  gpu::TextureView depth = multisampled ? msaa->depth_view : scaled ? scene->depth_view : target.depth;

  if (!pipelines) panic("prepare makes the pipelines");

  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "scene",
         .color_attachments = {gpu::RenderPassColorAttachment{
             color, resolve, {LoadOp<gpu::Color>::clear(SCENE_CLEAR), multisampled ? StoreOp::Discard : StoreOp::Store}}},
         .depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
             depth, gpu::Operations<f32>{LoadOp<f32>::clear(0.0f), StoreOp::Discard}}});
    const Pipelines& p = *pipelines;
    pass.set_bind_group(0, globals_group);

    // The sky first: it lies on the far plane and writes no depth, so everything
    // drawn after it covers it.
    if ((left_out & LEAVE_SKY) == 0) {
      pass.set_pipeline(p.sky);
      pass.draw({0, 3}, {0, 1});
    }

    if (map && (left_out & LEAVE_GROUND) == 0) {
      pass.set_pipeline(p.terrain);
      draw_chunks(pass, *map);
    }

    if (line_vertex_count != 0 && (left_out & LEAVE_LINES) == 0) {
      pass.set_pipeline(p.lines);
      pass.set_vertex_buffer(0, lines.buffer);
      pass.draw({0, line_vertex_count}, {0, 1});
    }

    const InstanceDraws& draws = instance_draws;
    const bool with_shadows = draws.shadow.count != 0 && shadows;
    const bool any = !draws.empty(InstancePass::Opaque) || !draws.empty(InstancePass::Translucent) ||
                     !draws.empty(InstancePass::Glow);
    if (map && (any || with_shadows) && (left_out & LEAVE_MODELS) == 0) {
      const GpuMeshSet& set = high_detail && mesh_high ? *mesh_high : mesh_low;
      pass.set_bind_group(1, map->terrain_group);
      pass.set_vertex_buffer(0, set.vertices);
      pass.set_vertex_buffer(1, instances.buffer);
      pass.set_index_buffer(set.indices, gpu::IndexFormat::Uint32);
      if (with_shadows) {
        pass.set_pipeline(p.instances_translucent);
        const MeshRange& disc = set.shadow;
        pass.draw_indexed({disc.first_index, disc.first_index + disc.index_count}, disc.base_vertex,
                          {draws.shadow.first, draws.shadow.first + draws.shadow.count});
      }
      const std::pair<InstancePass, const gpu::RenderPipeline*> order[] = {
          {InstancePass::Opaque, &p.instances_opaque},
          {InstancePass::Translucent, &p.instances_translucent},
          {InstancePass::Glow, &p.instances_glow}};
      for (const auto& [which, pipeline] : order) {
        if (draws.empty(which)) continue;
        pass.set_pipeline(*pipeline);
        if (which == InstancePass::Translucent) {
          // Ground paint first, so that everything translucent above it blends over it.
          const u32 disc = mesh_number(Mesh::Disc);
          const u32 ring = mesh_number(Mesh::Ring);
          draw_kind(pass, set, draws.range(which, disc), disc);
          draw_kind(pass, set, draws.range(which, ring), ring);
          for (u32 k = 0; k < MESH_KIND_COUNT; ++k)
            if (k != disc && k != ring) draw_kind(pass, set, draws.range(which, k), k);
        } else {
          for (u32 k = 0; k < MESH_KIND_COUNT; ++k) draw_kind(pass, set, draws.range(which, k), k);
        }
      }
    }
    scaled_this_frame = scaled;
  }
  return scaled;
}

void Renderer::draw_blit(gpu::RenderPass& pass) const {
  if (!scaled_this_frame || !blit || !scene || (left_out & LEAVE_BLIT) != 0) return;
  const u32 w = std::max(scene->full_width, 1u);
  const u32 h = std::max(scene->full_height, 1u);
  pass.set_viewport(0.0f, 0.0f, static_cast<f32>(w), static_cast<f32>(h), 0.0f, 1.0f);
  pass.set_scissor_rect(0, 0, w, h);
  pass.set_pipeline(blit->pipeline);
  pass.set_bind_group(0, scene->blit_group);
  pass.draw({0, 3}, {0, 1});
}

void Renderer::render_scene(gpu::CommandEncoder& encoder, const FrameTarget& target, const FrameView& view) {
  if (!encode_world_frame(encoder, target, view)) return;
  if ((left_out & LEAVE_BLIT) == 0) {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "scene drawn up",
         .color_attachments = {gpu::RenderPassColorAttachment{
             target.color, std::nullopt, {LoadOp<gpu::Color>::clear({0.0, 0.0, 0.0, 1.0}), StoreOp::Store}}}});
    draw_blit(pass);
  }
  scaled_this_frame = false;
}

}  // namespace wq::render
