#include "wq_view/impact_burst.h"

#include <algorithm>

#include "wq_view/draw/marks.h"

namespace wq::view {

namespace {

using render::Instance;
using render::Mesh;

// A sideways jitter in −1..1 from the burst's number and a mixing constant.
f32 jitter(u32 number, u32 c) {
  u32 u = number ^ c;
  u = ((u >> 15) ^ u) * 0x2C1B3C6Du;
  const u32 v = ((u >> 12) ^ u) & 0xFFFFu;
  return static_cast<f32>(v) / 32767.5f - 1.0f;
}

}  // namespace

void impact_burst(f32 x, f32 y, f32 z, f32 progress, u32 number, f32 size, bool smoke,
                  std::vector<Instance>& instances) {
  const f32 h = std::clamp(progress, 0.0f, 1.0f);
  instances.push_back(
      Instance::ring({x, y + 0.2f, z}, {1.0f, 0.6f, 0.2f, 0.9f * (1.0f - h)}, (0.6f + 1.2f * h) * size, 0.6f * size));
  if (!smoke) return;
  if (h < 0.3f) {
    const f32 f = std::max(0.0f, 1.1f * (1.0f - h / 0.3f));
    instances.push_back(world_mesh(Mesh::Flash, {x, y + 0.6f, z}, 0.0f, {1.0f, 0.6f, 0.25f, -f}, size));
  }
  constexpr u32 PUFFS[2][2] = {{0x5C558274u, 0x8A8043AEu}, {0xFA8CFC2Du, 0x28B7BD67u}};
  for (const auto& [cx, cz] : PUFFS)
    instances.push_back(world_mesh(Mesh::Soot,
                                   {x + jitter(number, cx) * 0.6f, y + 0.6f + 2.0f * h, z + jitter(number, cz) * 0.6f},
                                   0.0f, {0.18f, 0.16f, 0.15f, 0.5f * (1.0f - h)}, size * (h + 0.5f)));
}

}  // namespace wq::view
