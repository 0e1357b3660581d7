#pragma once
// Mesh instances and world lines as the renderer takes them each frame: the 48-byte
// `Instance` record, its counting sort into the opaque, translucent and glow passes
// (by mesh kind, with blob shadows added after them), the world line segments and
// their line-list vertices, and the vertex buffer that grows to hold them.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/gpu/device.h"
#include "wq_render/meshes.h"

namespace wq::render {

// One drawn mesh instance, read by the instance program as its per-instance vertex buffer.
struct Instance {
  Vec3 position;                  // world position of the mesh origin
  f32 yaw = 0.0f;                 // radians; 0 faces +x (east), positive turns towards +z (south)
  std::array<f32, 4> colour{};    // tint and alpha: 1 or more opaque, 0 to below 1 translucent, below 0 glow
  f32 scale = 1.0f;
  u32 mesh = 0;                   // mesh kind, or SHADOW_MESH_ID for a blob shadow
  std::array<u32, 2> attitude{};  // bits of two f32: pitch, then roll (the band kinds: width share, 0)

  // A dashed `Mesh::ReachBand`: scale = the radius, the width as a share of it in the pitch slot.
  static Instance band(Vec3 position, std::array<f32, 4> colour, f32 radius, f32 width);
  // A solid `Mesh::Ring`: the same with a scale of at least 0.001.
  static Instance ring(Vec3 position, std::array<f32, 4> colour, f32 radius, f32 width);
};
static_assert(sizeof(Instance) == 48);

enum class InstancePass : u8 { Opaque, Translucent, Glow };
inline constexpr usize INSTANCE_PASS_COUNT = 3;

// The pass an instance's alpha puts it in (not-a-number counts as opaque).
InstancePass instance_pass(f32 alpha);

struct InstanceRange {
  u32 first = 0;
  u32 count = 0;
  friend bool operator==(const InstanceRange&, const InstanceRange&) = default;
};

// Where the sorted list puts each (pass, kind), and the blob shadows after them.
struct InstanceDraws {
  std::array<std::array<InstanceRange, MESH_KIND_COUNT>, INSTANCE_PASS_COUNT> passes{};
  InstanceRange shadow;
  u32 mesh_instances = 0;
  u32 shadows = 0;
  u32 total = 0;

  const InstanceRange& range(InstancePass pass, u32 kind) const { return passes[static_cast<usize>(pass)][kind]; }
  // Whether a pass has nothing to draw.
  bool empty(InstancePass pass) const;
};

// Colour of a blob shadow disc.
inline constexpr std::array<f32, 4> SHADOW_COLOUR{0.0f, 0.0f, 0.0f, 0.42f};

// Sorts `input` into `sorted` (resized to the total; its storage is kept between calls)
// pass by pass and kind by kind, keeping the input order inside each range; instances
// of a kind above 108 are dropped. With `shadows`, every opaque instance of a kind that
// casts one gets a shadow disc after all mesh instances, in input order.
void sort_instances(std::span<const Instance> input, bool shadows, InstanceDraws& draws, std::vector<Instance>& sorted);

// For every kind with instances in `draws` (all passes, no shadows): (kind, count), by kind.
std::vector<std::pair<u32, u32>> census_of(const InstanceDraws& draws);

// One straight world segment with its display colour.
struct WorldLine {
  Vec3 from;
  Vec3 to;
  std::array<f32, 4> colour{};
};

// A line-list vertex (28 bytes).
struct LineVertex {
  Vec3 position;
  std::array<f32, 4> colour{};
};
static_assert(sizeof(LineVertex) == 28);

// Replaces `vertices` with two vertices a segment, in order.
void line_vertices(std::span<const WorldLine> lines, std::vector<LineVertex>& vertices);

// A vertex buffer that grows (never shrinks) to hold what is written into it.
struct GrowableBuffer {
  gpu::Buffer buffer;
  std::string label;
  u64 capacity = 0;

  // A vertex and copy-destination buffer of that capacity.
  static GrowableBuffer make(const gpu::Device& device, std::string label, u64 capacity);
  // Nothing for no bytes; else makes room (a new buffer of max(3 × bytes / 2, 1024)
  // bytes when too small) and queue-writes the bytes at offset 0.
  void write(const gpu::Device& device, const gpu::Queue& queue, std::span<const u8> bytes);
};

}  // namespace wq::render
