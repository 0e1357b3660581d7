// The renderer object: creation, the Globals block, settings that have no other home,
// the terrain bind group, mesh sets, instances and lines.

#include "wq_render/renderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace wq::render {

namespace {

using gpu::BufferUsage;
using gpu::ShaderStage;

template <class T>
std::span<const u8> bytes_of(std::span<const T> v) {
  return {reinterpret_cast<const u8*>(v.data()), v.size_bytes()};
}

// Clamps into [lo, hi]; not-a-number gives lo.
f32 renderer_clamp_f(f32 v, f32 lo, f32 hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

gpu::BindGroupLayoutEntry texture_entry(u32 binding, gpu::ShaderStages visibility, gpu::TextureSampleType type) {
  return {binding, visibility, gpu::TextureBindingLayout{type}};
}

}  // namespace

Renderer create_renderer(const GpuHandles& gpu, gpu::TextureFormat target_format) {
  const gpu::Device& device = gpu.device;
  Renderer r;
  r.device = device;
  r.queue = gpu.queue;
  r.target_format = target_format;

  const gpu::ShaderStages both = ShaderStage::Vertex | ShaderStage::Fragment;
  r.globals_layout = device.create_bind_group_layout(
      {.label = "globals layout", .entries = {{0, both, gpu::BufferBindingLayout{}}}});
  r.globals_buffer = device.create_buffer(
      {.label = "globals", .size = sizeof(Globals), .usage = BufferUsage::Uniform | BufferUsage::CopyDst});
  r.globals_group = device.create_bind_group(
      {.label = "globals", .layout = r.globals_layout, .entries = {{0, gpu::BufferBinding{r.globals_buffer}}}});

  const auto uint = gpu::TextureSampleType::Uint;
  r.terrain_layout = device.create_bind_group_layout(
      {.label = "terrain layout",
       .entries = {texture_entry(0, both, uint),
                   texture_entry(1, both, uint),
                   texture_entry(2, both, uint),
                   texture_entry(3, both, uint),
                   {4, ShaderStage::Fragment, gpu::BufferBindingLayout{}},
                   texture_entry(5, both, uint),
                   texture_entry(6, ShaderStage::Fragment, gpu::TextureSampleType::Float),
                   {7, ShaderStage::Fragment, gpu::SamplerBindingLayout{gpu::SamplerBindingType::Filtering}},
                   texture_entry(8, ShaderStage::Fragment, gpu::TextureSampleType::Float),
                   {9, ShaderStage::Fragment, gpu::SamplerBindingLayout{gpu::SamplerBindingType::Filtering}}}});

  r.climate_sampler = device.create_sampler({.label = "climate",
                                             .mag_filter = gpu::FilterMode::Linear,
                                             .min_filter = gpu::FilterMode::Linear,
                                             .mipmap_filter = gpu::FilterMode::Nearest,
                                             .lod_min_clamp = 0.0f,
                                             .lod_max_clamp = 32.0f,
                                             .anisotropy_clamp = 1});
  r.colour_sampler = device.create_sampler({.label = "colour",
                                            .mag_filter = gpu::FilterMode::Linear,
                                            .min_filter = gpu::FilterMode::Linear,
                                            .mipmap_filter = gpu::FilterMode::Linear,
                                            .lod_min_clamp = 0.0f,
                                            .lod_max_clamp = 32.0f,
                                            .anisotropy_clamp = 4});

  r.palette = device.create_buffer(
      {.label = "palette", .size = PALETTE_ENTRIES * 16, .usage = BufferUsage::Uniform | BufferUsage::CopyDst});
  r.mesh_low = upload_mesh_set(gpu, "mesh low", build_all_meshes(false));
  r.instances = GrowableBuffer::make(device, "instances", 65536);
  r.lines = GrowableBuffer::make(device, "lines", 16384);
  return r;
}

gpu::BindGroup make_terrain_bind_group(const Renderer& renderer, const gpu::Device& device,
                                       const MapTextures& t) {
  return device.create_bind_group({.label = "terrain",
                                   .layout = renderer.terrain_layout,
                                   .entries = {{0, t.terrain_bytes.create_view()},
                                               {1, t.heights.create_view()},
                                               {2, t.owners.create_view()},
                                               {3, t.flags.create_view()},
                                               {4, gpu::BufferBinding{renderer.palette}},
                                               {5, t.shore.create_view()},
                                               {6, t.climate.create_view()},
                                               {7, renderer.climate_sampler},
                                               {8, t.colour.create_view()},
                                               {9, renderer.colour_sampler}}});
}

void Renderer::rebind_terrain() {
  if (!map) return;
  map->terrain_group = make_terrain_bind_group(*this, device, map->textures);
}

void Renderer::set_latitudes(f32 top, f32 bottom) {
  latitude_top = renderer_clamp_f(top, -90.0f, 90.0f);
  latitude_bottom = renderer_clamp_f(bottom, -90.0f, 90.0f);
}

void Renderer::set_closed_dark(bool on) { closed_dark = on; }

ChunkStats Renderer::chunk_stats() const {
  if (!map) return {};
  return {static_cast<u32>(map->chunks.draws.size()), map->chunks.chunk_count, map->chunks.triangles_drawn};
}

u64 Renderer::index_list_bytes() const { return map ? 4 * u64{map->chunks.index_count} : 0; }

// ---------------------------------------------------------------------------------
// Globals

std::array<f32, 16> inverse_matrix(const std::array<f32, 16>& f) {
  // Cofactor expansion in double precision; m[c * 4 + r].
  std::array<f64, 16> m;
  for (usize i = 0; i < 16; ++i) m[i] = f[i];
  std::array<f64, 16> inv;
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  const f64 det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  std::array<f32, 16> out;
  for (usize i = 0; i < 16; ++i) out[i] = static_cast<f32>(inv[i] / det);
  return out;
}

Globals Renderer::globals_for(const FrameView& view, const std::array<f32, 16>& m) const {
  const Camera& cam = view.camera;
  const f32 reach = std::max(cam.distance, 1.0f);
  Globals g;
  g.view_proj = m;
  g.inv_view_proj = inverse_matrix(m);
  const Vec3 eye = cam.eye();
  g.eye = {eye.x, eye.y, eye.z, 1.6f * reach};
  const Vec3 s = view.sun;
  const f32 inv_len = 1.0f / std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  const bool usable = std::isfinite(inv_len) && inv_len > 0.0f;
  g.sun_dir = {usable ? s.x * inv_len : 0.0f, usable ? s.y * inv_len : 0.0f, usable ? s.z * inv_len : 0.0f,
               map && map->own_climate ? 1.0f : 0.0f};
  g.params = {view.seconds, HEIGHT_TEXEL_STEP, HEIGHT_SCALE, art_pixel_size};
  g.climate = {latitude_top, latitude_bottom, 3.0f * reach, 0.2f};
  g.sky_horizon = {0.16f, 0.20f, 0.26f, 1.0f};
  g.sky_zenith = {0.07f, 0.09f, 0.13f, 1.0f};
  g.haze_color = {0.55f, 0.62f, 0.72f, 1.0f};
  g.map_size = {map ? map->width : 0, map ? map->height : 0, (high_detail ? 1u : 0u) | (closed_dark ? 2u : 0u),
                view.tick};
  return g;
}

// ---------------------------------------------------------------------------------
// Meshes, instances and lines

GpuMeshSet upload_mesh_set(const GpuHandles& gpu, const std::string& label, const MeshSet& meshes) {
  GpuMeshSet set;
  set.vertices = gpu.device.create_buffer_init(fmt::format("{} vertices", label), BufferUsage::Vertex,
                                               bytes_of(std::span<const MeshVertex>(meshes.vertices)));
  set.indices = gpu.device.create_buffer_init(fmt::format("{} indices", label), BufferUsage::Index,
                                              bytes_of(std::span<const u32>(meshes.indices)));
  std::copy_n(meshes.ranges.begin(), MESH_KIND_COUNT, set.ranges.begin());
  set.shadow = meshes.shadow_range();
  return set;
}

void Renderer::load_meshes(bool high) {
  if (high && !mesh_high) mesh_high = upload_mesh_set({{}, device, queue}, "mesh high", build_all_meshes(true));
  high_detail = high;
  shadows = high;
}

void Renderer::set_instances(std::span<const Instance> list) {
  sort_instances(list, shadows, instance_draws, sorted_instances);
  instances.write(device, queue, bytes_of(std::span<const Instance>(sorted_instances)));
}

std::vector<std::pair<u32, u32>> Renderer::instance_census() const { return census_of(instance_draws); }

void Renderer::set_lines(std::span<const WorldLine> list) {
  line_vertices(list, line_list);
  line_vertex_count = static_cast<u32>(line_list.size());
  lines.write(device, queue, bytes_of(std::span<const LineVertex>(line_list)));
}

}  // namespace wq::render
