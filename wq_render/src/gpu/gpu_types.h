#pragma once
// Vocabulary of the GPU layer: formats, usages and the descriptors of its objects,
// named as in WebGPU so the renderer reads the same on every backend. The layer
// itself runs on OpenGL 4.5; nothing here names a GL type.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::render::gpu {

// A set of bits of one enum.
template <class E>
struct Flags {
  u32 bits = 0;
  constexpr Flags() = default;
  constexpr Flags(E e) : bits(static_cast<u32>(e)) {}  // NOLINT: a single flag is a set
  constexpr bool contains(E e) const { return (bits & static_cast<u32>(e)) == static_cast<u32>(e); }
  constexpr bool empty() const { return bits == 0; }
  friend constexpr Flags operator|(Flags a, Flags b) {
    Flags r;
    r.bits = a.bits | b.bits;
    return r;
  }
  friend constexpr bool operator==(Flags, Flags) = default;
};

enum class TextureFormat : u8 {
  R8Uint,
  R16Uint,
  R32Uint,
  Rg8Uint,
  R8Unorm,
  Rgba8Unorm,
  Rgba8UnormSrgb,
  Depth32Float,
};

// Bytes of one texel.
u32 block_size(TextureFormat format);
bool is_depth(TextureFormat format);
// Unsigned-integer formats: read with texel loads, never filtered.
bool is_integer(TextureFormat format);
// Formats that store sRGB-encoded colour (writes and clears encode, reads decode).
bool is_srgb(TextureFormat format);
std::string_view format_name(TextureFormat format);

enum class TextureUsage : u32 {
  CopySrc = 1,
  CopyDst = 2,
  TextureBinding = 4,
  RenderAttachment = 16,
};
using TextureUsages = Flags<TextureUsage>;
constexpr TextureUsages operator|(TextureUsage a, TextureUsage b) { return TextureUsages(a) | TextureUsages(b); }

enum class BufferUsage : u32 {
  MapRead = 1,
  CopySrc = 4,
  CopyDst = 8,
  Index = 16,
  Vertex = 32,
  Uniform = 64,
};
using BufferUsages = Flags<BufferUsage>;
constexpr BufferUsages operator|(BufferUsage a, BufferUsage b) { return BufferUsages(a) | BufferUsages(b); }

// Rows of a texture-to-buffer or buffer-to-texture copy start at multiples of this.
inline constexpr u32 COPY_BYTES_PER_ROW_ALIGNMENT = 256;
// Offsets and sizes of a buffer map.
inline constexpr u64 MAP_ALIGNMENT = 8;
inline constexpr u64 MAP_SIZE_ALIGNMENT = 4;

struct Extent3d {
  u32 width = 1;
  u32 height = 1;
  u32 depth_or_array_layers = 1;
  friend bool operator==(const Extent3d&, const Extent3d&) = default;
};

struct Origin3d {
  u32 x = 0;
  u32 y = 0;
  u32 z = 0;
};

// 2D textures only: the renderer uses no other dimension.
struct TextureDescriptor {
  std::string label;
  Extent3d size;
  u32 mip_level_count = 1;
  u32 sample_count = 1;
  TextureFormat format = TextureFormat::Rgba8Unorm;
  TextureUsages usage;
};

// A view of a range of mip levels; the default view covers all of them.
struct TextureViewDescriptor {
  std::string label;
  u32 base_mip_level = 0;
  std::optional<u32> mip_level_count;
};

struct BufferDescriptor {
  std::string label;
  u64 size = 0;
  BufferUsages usage;
};

enum class AddressMode : u8 { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : u8 { Nearest, Linear };

struct SamplerDescriptor {
  std::string label;
  AddressMode address_mode_u = AddressMode::ClampToEdge;
  AddressMode address_mode_v = AddressMode::ClampToEdge;
  AddressMode address_mode_w = AddressMode::ClampToEdge;
  FilterMode mag_filter = FilterMode::Nearest;
  FilterMode min_filter = FilterMode::Nearest;
  FilterMode mipmap_filter = FilterMode::Nearest;
  f32 lod_min_clamp = 0.0f;
  f32 lod_max_clamp = 32.0f;
  u16 anisotropy_clamp = 1;
};

enum class TextureAspect : u8 { All, DepthOnly };

// How the bytes of a buffer or a CPU slice are laid out for a texture copy.
struct ImageDataLayout {
  u64 offset = 0;
  // Needed when the copy has more than one row.
  std::optional<u32> bytes_per_row;
  // Needed for more than one layer; the layer only has 2D textures, so it is only checked.
  std::optional<u32> rows_per_image;
};

struct Color {
  f64 r = 0.0;
  f64 g = 0.0;
  f64 b = 0.0;
  f64 a = 0.0;
};

enum class StoreOp : u8 { Store, Discard };

// What an attachment holds when its pass starts: its former content, or a clear value.
template <class V>
struct LoadOp {
  bool clears = false;
  V clear_value{};
  static LoadOp clear(V v) { return {true, v}; }
  static LoadOp load() { return {false, V{}}; }
};

template <class V>
struct Operations {
  LoadOp<V> load = LoadOp<V>::load();
  StoreOp store = StoreOp::Store;
};

enum class MapMode : u8 { Read };
// `Poll` checks what has finished; `Wait` blocks until all submitted work is done.
enum class Maintain : u8 { Poll, Wait };

struct Features {
  bool pipeline_cache = false;
  friend bool operator==(const Features&, const Features&) = default;
};

// The adapter's limits that the renderer cares about (GL's own figures).
struct Limits {
  u32 max_texture_dimension_2d = 0;
  u32 max_uniform_buffer_binding_size = 0;
  u32 max_uniform_buffers_per_stage = 0;
  u32 min_uniform_buffer_offset_alignment = 0;
  u32 max_sampled_textures_per_stage = 0;
  u32 max_vertex_attributes = 0;
  u32 max_vertex_buffers = 0;
  u32 max_color_attachments = 0;
  u32 max_samples = 0;
};

struct AdapterInfo {
  std::string name;     // the driver's renderer string
  std::string vendor;
  std::string driver;   // the version string
  std::string backend;  // "OpenGL"
};

struct DeviceDescriptor {
  std::string label;
  Features required_features;
  // Nothing above these figures is asked for; by default the adapter's own.
  std::optional<Limits> required_limits;
};

}  // namespace wq::render::gpu
