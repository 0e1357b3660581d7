#include "wq_render/instances.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace wq::render {

namespace {

Instance flat_band(u32 kind, Vec3 position, std::array<f32, 4> colour, f32 scale, f32 radius, f32 width) {
  Instance i;
  i.position = position;
  i.colour = colour;
  i.scale = scale;
  i.mesh = kind;
  f32 share = std::clamp(width / std::max(radius, 0.001f), 0.001f, 1.0f);
  if (std::isnan(share)) share = 0.001f;
  i.attitude = {std::bit_cast<u32>(share), 0};
  return i;
}

}  // namespace

Instance Instance::band(Vec3 position, std::array<f32, 4> colour, f32 radius, f32 width) {
  return flat_band(mesh_number(Mesh::ReachBand), position, colour, radius, radius, width);
}

Instance Instance::ring(Vec3 position, std::array<f32, 4> colour, f32 radius, f32 width) {
  return flat_band(mesh_number(Mesh::Ring), position, colour, std::max(radius, 0.001f), radius, width);
}

InstancePass instance_pass(f32 alpha) {
  if (alpha < 0.0f) return InstancePass::Glow;
  if (alpha < 1.0f) return InstancePass::Translucent;
  return InstancePass::Opaque;
}

bool InstanceDraws::empty(InstancePass pass) const {
  const auto& ranges = passes[static_cast<usize>(pass)];
  return std::all_of(ranges.begin(), ranges.end(), [](const InstanceRange& r) { return r.count == 0; });
}

void sort_instances(std::span<const Instance> input, bool shadows, InstanceDraws& draws, std::vector<Instance>& sorted) {
  std::array<std::array<u32, MESH_KIND_COUNT>, INSTANCE_PASS_COUNT> counts{};
  u32 shadow_count = 0;
  for (const Instance& i : input) {
    if (i.mesh >= MESH_KIND_COUNT) continue;
    InstancePass pass = instance_pass(i.colour[3]);
    ++counts[static_cast<usize>(pass)][i.mesh];
    if (shadows && pass == InstancePass::Opaque && shadow_spec(i.mesh).casts != 0) ++shadow_count;
  }
  u32 running = 0;
  for (usize p = 0; p < INSTANCE_PASS_COUNT; ++p)
    for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
      draws.passes[p][k] = {running, counts[p][k]};
      running += counts[p][k];
    }
  draws.mesh_instances = running;
  draws.shadows = shadow_count;
  draws.total = running + shadow_count;
  draws.shadow = {running, shadow_count};

  sorted.assign(draws.total, Instance{});
  std::array<std::array<u32, MESH_KIND_COUNT>, INSTANCE_PASS_COUNT> next{};
  for (usize p = 0; p < INSTANCE_PASS_COUNT; ++p)
    for (u32 k = 0; k < MESH_KIND_COUNT; ++k) next[p][k] = draws.passes[p][k].first;
  u32 next_shadow = running;
  for (const Instance& i : input) {
    if (i.mesh >= MESH_KIND_COUNT) continue;
    InstancePass pass = instance_pass(i.colour[3]);
    sorted[next[static_cast<usize>(pass)][i.mesh]++] = i;
    if (!shadows || pass != InstancePass::Opaque) continue;
    ShadowSpec spec = shadow_spec(i.mesh);
    if (spec.casts == 0) continue;
    Instance disc;
    disc.position = i.position;
    disc.yaw = 0.0f;
    disc.colour = SHADOW_COLOUR;
    disc.scale = i.scale * spec.factor;
    disc.mesh = SHADOW_MESH_ID;
    disc.attitude = {0, 0};
    sorted[next_shadow++] = disc;
  }
}

std::vector<std::pair<u32, u32>> census_of(const InstanceDraws& draws) {
  std::vector<std::pair<u32, u32>> out;
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    u32 sum = 0;
    for (const auto& pass : draws.passes) sum += pass[k].count;
    if (sum != 0) out.emplace_back(k, sum);
  }
  return out;
}

void line_vertices(std::span<const WorldLine> lines, std::vector<LineVertex>& vertices) {
  vertices.clear();
  for (const WorldLine& l : lines) {
    vertices.push_back({l.from, l.colour});
    vertices.push_back({l.to, l.colour});
  }
}

GrowableBuffer GrowableBuffer::make(const gpu::Device& device, std::string label, u64 capacity) {
  GrowableBuffer g;
  g.buffer = device.create_buffer(
      {.label = label, .size = capacity, .usage = gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst});
  g.label = std::move(label);
  g.capacity = capacity;
  return g;
}

void GrowableBuffer::write(const gpu::Device& device, const gpu::Queue& queue, std::span<const u8> bytes) {
  if (bytes.empty()) return;
  if (capacity < bytes.size()) {
    u64 size = std::max<u64>(3 * u64{bytes.size()} / 2, 1024);
    buffer = device.create_buffer(
        {.label = label, .size = size, .usage = gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst});
    capacity = size;
  }
  queue.write_buffer(buffer, 0, bytes);
}

}  // namespace wq::render
