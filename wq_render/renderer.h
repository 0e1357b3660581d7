#pragma once
// The world renderer: the one object that owns the GPU resources of the 2.5D world
// (the `Globals` block and its bind groups, the palette, instance and line buffers,
// samplers, mesh sets, pipelines, the render-scale and multisample targets and, once a
// map is loaded, the map's textures and chunks), and the recording of a frame: one
// "scene" pass with the sky, the terrain, world lines and mesh instances, drawn at a
// render scale and filtered up to the frame's size.
//
// The renderer knows nothing of the match: the world view hands it textures,
// instances, lines and a camera. It is made on one thread and may move to another,
// after which only that thread uses it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/chunks.h"
#include "wq_render/colour.h"
#include "wq_render/gpu.h"
#include "wq_render/gpu/device.h"
#include "wq_render/heightfield.h"
#include "wq_render/instances.h"
#include "wq_render/meshes.h"
#include "wq_render/upload.h"

namespace wq::render {

// The uniform block of every world program (group 0, binding 0): 256 bytes, laid out as
// std140 (and WGSL) lay it out, matrices column-major.
struct Globals {
  std::array<f32, 16> view_proj{};
  std::array<f32, 16> inv_view_proj{};
  std::array<f32, 4> eye{};          // xyz eye point; w haze start = 1.6 × max(distance, 1)
  std::array<f32, 4> sun_dir{};      // xyz unit sun direction or 0; w 1 with the map's own climate
  std::array<f32, 4> params{};       // seconds, height texel step 0.035, HEIGHT_SCALE, art pixel size
  std::array<f32, 4> climate{};      // latitudes of the first and last row, haze length, haze maximum 0.2
  std::array<f32, 4> sky_horizon{};
  std::array<f32, 4> sky_zenith{};
  std::array<f32, 4> haze_color{};
  std::array<u32, 4> map_size{};     // width, height (0 without a map), flags (1 high detail, 2 closed dark), tick
};
static_assert(sizeof(Globals) == 256);

// What a frame is drawn from.
struct FrameView {
  Camera camera;
  f32 seconds = 0.0f;
  u32 tick = 0;
  Vec3 sun;  // any length
};

// Where a frame is drawn: a colour view of the renderer's target format and a
// single-sample Depth32Float view of the same size (used only when the frame is drawn
// at full size without multisampling).
struct FrameTarget {
  gpu::TextureView color;
  gpu::TextureView depth;
  u32 width = 1;
  u32 height = 1;
};

// A mesh set on the GPU: its vertices, its u32 indices, the draw range of every
// kind and that of the blob-shadow disc.
struct GpuMeshSet {
  gpu::Buffer vertices;
  gpu::Buffer indices;
  std::array<MeshRange, MESH_KIND_COUNT> ranges{};
  MeshRange shadow{};
};

// The six world pipelines, present together or not at all.
struct Pipelines {
  gpu::RenderPipeline sky;
  gpu::RenderPipeline terrain;
  gpu::RenderPipeline instances_opaque;
  gpu::RenderPipeline instances_translucent;
  gpu::RenderPipeline instances_glow;
  gpu::RenderPipeline lines;
};

// What draws the reduced scene up to full size.
struct Blit {
  gpu::RenderPipeline pipeline;
  gpu::BindGroupLayout layout;
  gpu::Sampler sampler;
};

// The reduced world target with its own depth and the bind group the blit reads it by.
struct SceneTarget {
  gpu::Texture color;  // "scene"
  gpu::TextureView color_view;
  gpu::BindGroup blit_group;  // "blit"
  gpu::Texture depth;         // "depth"
  gpu::TextureView depth_view;
  u32 scaled_width = 1;
  u32 scaled_height = 1;
  u32 full_width = 1;
  u32 full_height = 1;
};

struct MsaaTarget {
  gpu::Texture color;  // "msaa color"
  gpu::TextureView color_view;
  gpu::Texture depth;  // "depth"
  gpu::TextureView depth_view;
  u32 width = 1;
  u32 height = 1;
  u32 samples = 1;
  gpu::TextureFormat format = gpu::TextureFormat::Rgba8UnormSrgb;
};

struct DepthTarget {
  gpu::Texture texture;  // "depth"
  gpu::TextureView view;
};

// The seven map textures of the terrain bind group.
struct MapTextures {
  gpu::Texture terrain_bytes;
  gpu::Texture heights;
  gpu::Texture owners;
  gpu::Texture flags;
  gpu::Texture shore;
  gpu::Texture climate;
  gpu::Texture colour;
};

// What the renderer keeps of the loaded map.
struct MapState {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> bytes;  // the terrain bytes, kept for later recodings and patches
  Heightfield heightfield;
  MapTextures textures;          // `colour` is the one bound
  gpu::BindGroup terrain_group;  // "terrain"
  bool own_climate = false;
  bool shore_budget = false;  // the shore texture holds the Budget coding
  std::optional<gpu::Texture> colour_map;  // the stored colour map
  ColourPhone colour_phone = ColourPhone::NotApplicable;
  ChunkSet chunks;
  gpu::Buffer chunk_indices;  // "terrain chunk indices"
};

struct ChunkStats {
  u32 drawn = 0;
  u32 total = 0;
  u64 triangles = 0;
  friend bool operator==(const ChunkStats&, const ChunkStats&) = default;
};

inline constexpr usize PALETTE_ENTRIES = 1024;

struct Renderer {
  // Ground levels (the terrain program's, not the terrain's level of detail).
  static constexpr u8 GROUND_FULL = 0;
  static constexpr u8 GROUND_MOBILE = 1;
  static constexpr u8 GROUND_BUDGET = 2;
  // Parts of the scene a frame can leave out (to measure what each costs).
  static constexpr u32 LEAVE_SKY = 1, LEAVE_GROUND = 2, LEAVE_LINES = 4, LEAVE_MODELS = 8, LEAVE_BLIT = 16;

  gpu::Device device;
  gpu::Queue queue;
  gpu::TextureFormat target_format = gpu::TextureFormat::Rgba8UnormSrgb;
  u32 sample_count = 1;
  f32 render_scale = 1.0f;
  u32 pixel_budget = 0;  // pixels; 0 = none
  bool one_tap_blit = false;
  u8 ground_level = GROUND_FULL;
  u8 terrain_style = 0;
  bool high_detail = false;
  bool shadows = false;
  bool realistic_look = true;
  bool closed_dark = false;
  f32 latitude_top = 70.0f;
  f32 latitude_bottom = -60.0f;
  f32 art_pixel_size = 1.0f;  // tiles; 0 = smooth shading
  f32 lod_tolerance = 0.0f;   // pixels
  bool scaled_this_frame = false;
  u32 left_out = 0;  // the LEAVE_ parts that no frame draws

  InstanceDraws instance_draws;
  std::vector<Instance> sorted_instances;
  u32 line_vertex_count = 0;
  std::vector<LineVertex> line_list;

  gpu::Buffer globals_buffer;  // "globals"
  gpu::Buffer palette;         // "palette": PALETTE_ENTRIES × four f32, by realm id
  GrowableBuffer instances;    // "instances"
  GrowableBuffer lines;        // "lines"
  gpu::BindGroupLayout globals_layout;
  gpu::BindGroupLayout terrain_layout;
  gpu::BindGroup globals_group;
  gpu::Sampler climate_sampler;
  gpu::Sampler colour_sampler;
  GpuMeshSet mesh_low;
  std::optional<GpuMeshSet> mesh_high;

  std::optional<Pipelines> pipelines;
  std::optional<Blit> blit;
  std::optional<SceneTarget> scene;
  std::optional<MsaaTarget> msaa;
  std::optional<gpu::PipelineCache> pipeline_cache;
  std::optional<MapState> map;
  TileUploader tile_uploader;

  // --- Settings (the stored values take effect at the next frame).

  // Stores both latitudes, each clamped to -90..90 degrees.
  void set_latitudes(f32 top, f32 bottom);
  // The closed-ground look of the Neighbours' doors (map_size.z bit 1).
  void set_closed_dark(bool on);
  // 4x multisampling when asked and the adapter offers it for the target format and for
  // Depth32Float; a changed count drops the pipelines and the multisample target.
  // Returns whether multisampling is now on.
  bool set_antialias(const gpu::Adapter& adapter, bool on);
  // Stores 1.0 for 0.995 or more and for non-finite values, else at least 0.4; a
  // changed scale drops the scene and multisample targets. Returns the stored scale.
  f32 set_render_scale(f32 value);
  // The scale a frame of w × h is drawn at, with the pixel budget applied.
  f32 effective_render_scale(u32 w, u32 h) const;
  // A changed switch drops the blit and the scene target.
  void set_one_tap_blit(bool on);
  // Drops the multisample and the scene targets (the window's surface went away).
  void drop_scaled_targets();

  // The ground level: 0 Full, 1 Mobile, 2 Budget (7 acts as 2). A change drops the
  // pipelines; crossing into or out of Budget recodes the map's shore texture. Returns
  // the level in force.
  u8 set_ground_detail(u8 level);
  // The terrain style the pipelines are made for; a change drops them, so the next
  // frame makes them again.
  void set_terrain_style(u8 style);
  // The map's real colours on land (when a colour map is stored) or the biome colours.
  void set_realistic_look(bool on);

  // --- The map (every operation but `upload_map` does nothing without one).

  // Builds the map's textures, heights, shore distances, chunks and terrain bind group
  // from its terrain bytes, replacing any earlier map. Stops the program with "map must
  // be at least 2x2" or "terrain has {} bytes, need {}".
  void upload_map(u32 width, u32 height, std::span<const u8> bytes);
  // Binds the map's own climate (exactly width × height bytes, both sides non-zero);
  // anything else goes back to the 1 × 1 placeholder.
  void set_climate(std::optional<MapClimate> grid);
  // Writes colours by realm id from entry 0 on (at most PALETTE_ENTRIES); the rest keep theirs.
  void set_palette(std::span<const std::array<f32, 4>> colours);
  // Stores the map's colour picture (more than 1 × 1, exactly width × height × 4 bytes)
  // as its colour map, or drops the stored one; then binds the colour texture.
  void set_colour_map(std::optional<MapPicture> picture, f32 texels_per_tile);
  // Binds the stored colour map when the Realistic look is on, else a 1 × 1 grey placeholder.
  void bind_colour_texture();
  // Whether the stored colour map was made for the other kind of ground (a phone's
  // map starts a level lower), so that its picture should be set again.
  bool colour_map_wants_reload() const;

  // Owner and flag uploads. Slices hold one entry per tile (else the program stops with
  // "owners slice too short" or "flags slice too short"); rows and rectangles are cut at
  // the map's edge. Each first sends the staged copies still waiting.
  void upload_owner_rows(std::span<const u16> owners, std::optional<std::pair<u32, u32>> rows = std::nullopt);
  void upload_flag_rows(std::span<const u32> flags, std::optional<std::pair<u32, u32>> rows = std::nullopt);
  void upload_owner_rect(std::span<const u16> owners, TileRect rect);
  void upload_flag_rect(std::span<const u32> flags, TileRect rect);
  // Stages the rectangles through the "tile rectangles" buffer; their copies are
  // recorded by the next frame (or `flush_map_uploads`).
  void upload_map_blocks(std::span<const u16> owners, std::span<const u32> flags,
                         std::span<const TileRect> owner_rects, std::span<const TileRect> flag_rects);
  // Records and submits the copies waiting.
  void flush_map_uploads();
  // Records the copies waiting into `encoder` and forgets them.
  void record_tile_copies(gpu::CommandEncoder& encoder);

  // --- Resources.

  // Makes the pipelines when they are absent (the ground's again when the map's real
  // colours or own climate were bound or dropped since), and the blit when the scale is
  // below 1 or a budget is set and it is absent.
  void prepare_pipelines();
  void prepare_blit();
  // With `high`, builds and uploads the high mesh set once; sets the high-detail and the
  // shadow switches to `high`.
  void load_meshes(bool high);
  // Rebuilds the "terrain" bind group from the map's current textures (nothing without a map).
  void rebind_terrain();
  // (chunks drawn in the last frame, total chunks, triangles drawn); zeros without a map.
  ChunkStats chunk_stats() const;
  // 4 × the chunk set's index count; 0 without a map.
  u64 index_list_bytes() const;

  // --- Per frame.

  // Sorts the frame's instances into the passes, adds the shadows and uploads them.
  void set_instances(std::span<const Instance> list);
  // (kind, instances) of every kind in the last upload, all passes, no shadows.
  std::vector<std::pair<u32, u32>> instance_census() const;
  // Replaces the frame's lines.
  void set_lines(std::span<const WorldLine> list);
  // The `Globals` of a frame drawn with view-projection `m`.
  Globals globals_for(const FrameView& view, const std::array<f32, 16>& m) const;
  // Records the "scene" pass into `encoder`. True when the world went into the reduced scene target and still has to
  // be drawn up with `draw_blit`.
  bool encode_world_frame(gpu::CommandEncoder& encoder, const FrameTarget& target, const FrameView& view);
  // `encode_world_frame`, then the blit in a pass of its own when the frame was scaled:
  // afterwards the target's colour holds the finished world at full size.
  void render_scene(gpu::CommandEncoder& encoder, const FrameTarget& target, const FrameView& view);
  // For a pass on the frame's full-size colour view: draws the reduced scene up when the
  // last frame was scaled; otherwise records nothing.
  void draw_blit(gpu::RenderPass& pass) const;
};

// Makes the renderer with the low mesh set; `target_format` is that of every target the
// world is drawn into.
Renderer create_renderer(const GpuHandles& gpu, gpu::TextureFormat target_format);

// The "terrain" bind group of a map's textures.
gpu::BindGroup make_terrain_bind_group(const Renderer& renderer, const gpu::Device& device,
                                       const MapTextures& textures);

// The 1 × 1 grey colour texture bound while no colour map is.
gpu::Texture colour_placeholder(const gpu::Device& device, const gpu::Queue& queue);

// Uploads a built mesh set as "{label} vertices" and "{label} indices".
GpuMeshSet upload_mesh_set(const GpuHandles& gpu, const std::string& label, const MeshSet& meshes);

Blit blit_scene(const gpu::Device& device, gpu::TextureFormat format, const std::optional<gpu::PipelineCache>& cache,
                bool one_tap);
SceneTarget make_scene_target(const Blit& blit, const gpu::Device& device, gpu::TextureFormat format, u32 sw, u32 sh,
                              u32 w, u32 h);
MsaaTarget make_msaa_target(const gpu::Device& device, gpu::TextureFormat format, u32 sw, u32 sh, u32 samples);
// The window's depth target: w × h (each at least 1), Depth32Float.
DepthTarget depth_target(const GpuHandles& gpu, u32 w, u32 h, u32 samples);

// The general inverse of a column-major 4 × 4 matrix.
std::array<f32, 16> inverse_matrix(const std::array<f32, 16>& m);

// The size a frame of w × h is drawn at with scale s (below 1: rounded, at least 1 × 1).
TargetSize scene_size(u32 w, u32 h, f32 s);

}  // namespace wq::render
