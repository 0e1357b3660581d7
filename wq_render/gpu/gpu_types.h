#pragma once
// Vocabulary of the GPU layer: formats, usages and the descriptors of its objects,
// named as in WebGPU so the renderer reads the same on every backend. The layer
// itself runs on OpenGL 4.5; nothing here names a GL type.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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


// ---------------------------------------------------------------------------------
// Shaders, bind groups and pipelines

enum class ShaderStage : u32 { Vertex = 1, Fragment = 2 };
using ShaderStages = Flags<ShaderStage>;
constexpr ShaderStages operator|(ShaderStage a, ShaderStage b) { return ShaderStages(a) | ShaderStages(b); }

// One program text. On this backend it is GLSL 450 holding every entry point of the
// module: each entry is compiled with `WQ_ENTRY_<name>` defined right after the
// `#version` line and must have its own `main` under `#ifdef WQ_ENTRY_<name>`.
struct ShaderModuleDescriptor {
  std::string label;
  std::string source;
};

// An override constant of the fragment stage. It reaches the text as
// `#define NAME VALUE` (integral values as integers, so `#if NAME` works); the text
// gives its default under `#ifndef NAME`.
struct ConstantEntry {
  std::string name;
  f64 value = 0.0;
};

enum class TextureSampleType : u8 { Float, UnfilterableFloat, Uint };
enum class SamplerBindingType : u8 { Filtering, NonFiltering };

// A uniform buffer (no dynamic offset, no minimum size).
struct BufferBindingLayout {
  friend bool operator==(const BufferBindingLayout&, const BufferBindingLayout&) = default;
};
// A 2D texture.
struct TextureBindingLayout {
  TextureSampleType sample_type = TextureSampleType::Float;
  friend bool operator==(const TextureBindingLayout&, const TextureBindingLayout&) = default;
};
// A sampler. GL samples through texture units, so a sampler always serves the texture
// entry at the binding just below its own (binding − 1) in the same group.
struct SamplerBindingLayout {
  SamplerBindingType type = SamplerBindingType::Filtering;
  friend bool operator==(const SamplerBindingLayout&, const SamplerBindingLayout&) = default;
};
using BindingType = std::variant<BufferBindingLayout, TextureBindingLayout, SamplerBindingLayout>;

struct BindGroupLayoutEntry {
  u32 binding = 0;
  ShaderStages visibility;
  BindingType ty;
  friend bool operator==(const BindGroupLayoutEntry&, const BindGroupLayoutEntry&) = default;
};

// Where the entries of a pipeline layout land in GL (the fixed binding plan): uniform
// buffers take binding points and textures take units, both counted from 0 in the order
// of the groups and, inside a group, of the bindings; a sampler goes onto the unit of
// the texture it serves. The GLSL text writes these numbers in its `binding` qualifiers.
// Example: group 0 = {0: uniform}, group 1 = {0: texture, 1: texture, 2: uniform,
// 3: texture, 4: sampler} gives uniform points 0 and 1 and texture units 0, 1, 2 (the
// sampler on unit 2).
struct BindGroupLayoutDescriptor {
  std::string label;
  std::vector<BindGroupLayoutEntry> entries;
};

enum class VertexFormat : u8 { Float32, Float32x2, Float32x3, Float32x4, Uint32, Uint32x2, Uint32x4, Unorm8x4 };
// Bytes of one attribute of the format.
u32 vertex_format_size(VertexFormat format);

enum class VertexStepMode : u8 { Vertex, Instance };

struct VertexAttribute {
  VertexFormat format = VertexFormat::Float32;
  u64 offset = 0;
  u32 shader_location = 0;
};

struct VertexBufferLayout {
  u64 array_stride = 0;
  VertexStepMode step_mode = VertexStepMode::Vertex;
  std::vector<VertexAttribute> attributes;
};

enum class PrimitiveTopology : u8 { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class IndexFormat : u8 { Uint16, Uint32 };
enum class FrontFace : u8 { Ccw, Cw };
enum class Face : u8 { Front, Back };

struct PrimitiveState {
  PrimitiveTopology topology = PrimitiveTopology::TriangleList;
  // Strips drawn with an index buffer name its format; its largest value restarts the strip.
  std::optional<IndexFormat> strip_index_format;
  FrontFace front_face = FrontFace::Ccw;
  std::optional<Face> cull_mode;
};

enum class CompareFunction : u8 { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// Depth only: no stencil test and no depth bias.
struct DepthStencilState {
  TextureFormat format = TextureFormat::Depth32Float;
  bool depth_write_enabled = false;
  CompareFunction depth_compare = CompareFunction::Always;
};

struct MultisampleState {
  u32 count = 1;
  u32 mask = 0xFFFF'FFFFu;
  bool alpha_to_coverage_enabled = false;
};

enum class BlendFactor : u8 {
  Zero,
  One,
  Src,
  OneMinusSrc,
  SrcAlpha,
  OneMinusSrcAlpha,
  Dst,
  OneMinusDst,
  DstAlpha,
  OneMinusDstAlpha,
};
enum class BlendOperation : u8 { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendComponent {
  BlendFactor src_factor = BlendFactor::One;
  BlendFactor dst_factor = BlendFactor::Zero;
  BlendOperation operation = BlendOperation::Add;
  friend bool operator==(const BlendComponent&, const BlendComponent&) = default;
};

struct BlendState {
  BlendComponent color;
  BlendComponent alpha;
  friend bool operator==(const BlendState&, const BlendState&) = default;
};

inline constexpr BlendState BLEND_REPLACE{};
inline constexpr BlendState BLEND_ALPHA_BLENDING{
    {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
    {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
inline constexpr BlendState BLEND_PREMULTIPLIED_ALPHA{
    {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
    {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};

enum class ColorWrite : u32 { Red = 1, Green = 2, Blue = 4, Alpha = 8 };
using ColorWrites = Flags<ColorWrite>;
inline constexpr ColorWrites COLOR_WRITES_ALL = [] {
  ColorWrites w;
  w.bits = 15;
  return w;
}();

// A colour target of a pipeline. Its format is the attachment's, with one addition
// for sRGB attachments: a pipeline may name the plain twin (Rgba8Unorm for an
// Rgba8UnormSrgb attachment), and its draws then store the values they write as they
// are, without sRGB encoding, in the same pass as draws that encode (the GUI over the
// world). Clears and resolves follow the attachment's own format.
struct ColorTargetState {
  TextureFormat format = TextureFormat::Rgba8UnormSrgb;
  std::optional<BlendState> blend;
  ColorWrites write_mask = COLOR_WRITES_ALL;
};

// A half-open range of vertices, indices or instances.
struct Range {
  u32 start = 0;
  u32 end = 0;
  u32 count() const { return end > start ? end - start : 0; }
};

}  // namespace wq::render::gpu
