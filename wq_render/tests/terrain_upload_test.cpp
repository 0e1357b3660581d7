// The map on the GPU (Mesa under SDL's offscreen driver): the upload and its checks, the
// height and shore bytes, the ground level's shore coding, owner and flag rows,
// rectangles and staged batches with the staging buffer's growth, the climate, the colour
// map and the palette. Textures are read back with GL directly.

#include <epoxy/gl.h>

#include <array>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "wq_render/capture.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::render {
namespace {

constexpr u8 TERRAIN_UPLOAD_OCEAN = 0x20;
constexpr u8 LAKE = 0x00;
u8 terrain_upload_land(u8 magnitude) { return static_cast<u8>(0x80 | magnitude); }

template <class T>
std::vector<T> terrain_upload_texels(const gpu::Texture& t, GLenum format, GLenum type, u32 components = 1, u32 level = 0) {
  const u32 w = std::max(t.width() >> level, 1u);
  const u32 h = std::max(t.height() >> level, 1u);
  std::vector<T> out(usize{w} * h * components);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(t.gl_name(), static_cast<GLint>(level), format, type, static_cast<GLsizei>(out.size() * sizeof(T)),
                    out.data());
  return out;
}

std::vector<u8> bytes8(const gpu::Texture& t) { return terrain_upload_texels<u8>(t, GL_RED_INTEGER, GL_UNSIGNED_BYTE); }
std::vector<u16> owners_of(const Renderer& r) { return terrain_upload_texels<u16>(r.map->textures.owners, GL_RED_INTEGER, GL_UNSIGNED_SHORT); }
std::vector<u32> flags_of(const Renderer& r) { return terrain_upload_texels<u32>(r.map->textures.flags, GL_RED_INTEGER, GL_UNSIGNED_INT); }
std::vector<u8> terrain_upload_shore_of(const Renderer& r) { return terrain_upload_texels<u8>(r.map->textures.shore, GL_RG_INTEGER, GL_UNSIGNED_BYTE, 2); }

// A map with ocean on the left third and land of magnitude 3 elsewhere.
std::vector<u8> coast_map(u32 w, u32 h) {
  std::vector<u8> b(usize{w} * h, terrain_upload_land(3));
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w / 3; ++x) b[usize{y} * w + x] = TERRAIN_UPLOAD_OCEAN;
  return b;
}

class TerrainUploadTest : public test::GpuTest {
 protected:
  Renderer make() { return create_renderer(gpu_, gpu::TextureFormat::Rgba8UnormSrgb); }

  // Records a frame of the whole map and submits it.
  void draw_frame(Renderer& r) {
    CaptureTarget t = capture_target(device(), 64, 48);
    FrameView view;
    view.camera = fit_camera(static_cast<f32>(r.map->width), static_cast<f32>(r.map->height));
    view.sun = {0.3f, 1.0f, 0.2f};
    gpu::CommandEncoder encoder = device().create_command_encoder("test frame");
    r.render_scene(encoder, {t.color_view, t.depth_view, t.width, t.height}, view);
    test::submit(gpu_, encoder);
  }
};

TEST_F(TerrainUploadTest, ATwoByTwoMapUploadsAsOneChunk) {
  Renderer r = make();
  const std::vector<u8> bytes = {terrain_upload_land(5), terrain_upload_land(6), TERRAIN_UPLOAD_OCEAN, terrain_upload_land(7), 0xff};  // the byte past the map is ignored
  r.upload_map(2, 2, bytes);
  ASSERT_TRUE(r.map);
  const MapState& m = *r.map;
  EXPECT_EQ(m.bytes, std::vector<u8>(bytes.begin(), bytes.begin() + 4));
  EXPECT_EQ(m.chunks.chunk_count, 1u);
  EXPECT_EQ(m.chunk_indices.label(), "terrain chunk indices");
  EXPECT_EQ(m.chunk_indices.size(), 4u * m.chunks.index_count);
  const MapTextures& t = m.textures;
  EXPECT_EQ(t.terrain_bytes.label(), "terrain bytes");
  EXPECT_EQ(t.shore.label(), "shore distance");
  EXPECT_EQ(t.shore.format(), gpu::TextureFormat::Rg8Uint);
  EXPECT_EQ(bytes8(t.terrain_bytes), m.bytes);
  EXPECT_EQ(bytes8(t.heights), m.heightfield.texture_bytes());
  EXPECT_EQ(owners_of(r), std::vector<u16>(4, 0));
  EXPECT_EQ(flags_of(r), std::vector<u32>(4, 0));
  // Placeholders: no climate of its own, no colour map.
  EXPECT_EQ(t.climate.width(), 1u);
  EXPECT_EQ(terrain_upload_texels<u8>(t.climate, GL_RED, GL_UNSIGNED_BYTE), std::vector<u8>{0});
  EXPECT_FALSE(m.own_climate);
  EXPECT_EQ(t.colour.width(), 1u);
  EXPECT_EQ(terrain_upload_texels<u8>(t.colour, GL_RGBA, GL_UNSIGNED_BYTE, 4), (std::vector<u8>{128, 128, 128, 255}));
  EXPECT_EQ(r.globals_for({}, {}).sun_dir[3], 0.0f);
  EXPECT_FALSE(m.colour_map);
  EXPECT_FALSE(m.shore_budget);
  draw_frame(r);
  EXPECT_EQ(r.chunk_stats(), (ChunkStats{1, 1, 2}));
}

TEST_F(TerrainUploadTest, MapsTooSmallOrShortOfBytesStopTheProgram) {
  Renderer r = make();
  const std::vector<u8> bytes(8, terrain_upload_land(1));
  EXPECT_DEATH(r.upload_map(1, 4, bytes), "map must be at least 2x2");
  EXPECT_DEATH(r.upload_map(4, 1, bytes), "map must be at least 2x2");
  EXPECT_DEATH(r.upload_map(2, 2, std::vector<u8>(3, terrain_upload_land(1))), "terrain has 3 bytes, need 4");
}

TEST_F(TerrainUploadTest, HeightBytesAreEighthsOfAStep) {
  Renderer r = make();
  // High land without a coast keeps 31 steps: 31 × 8 = 248. Water stays at 0.
  std::vector<u8> bytes(16 * 12, terrain_upload_land(31));
  for (u32 x = 0; x < 16; ++x) bytes[11 * 16 + x] = TERRAIN_UPLOAD_OCEAN;
  r.upload_map(16, 12, bytes);
  const std::vector<u8> h = bytes8(r.map->textures.heights);
  EXPECT_EQ(h[2 * 16 + 8], 248);
  EXPECT_EQ(h[11 * 16 + 8], 0);
  EXPECT_EQ(h, r.map->heightfield.texture_bytes());
  EXPECT_EQ(height_texel(40.0f), 255);  // above 255 / 8 steps
}

TEST_F(TerrainUploadTest, ShoreTexelsFollowTheGroundLevelsCoding) {
  const u32 w = 12, h = 6;
  std::vector<u8> bytes = coast_map(w, h);
  bytes[3 * w + 9] = LAKE;
  const std::vector<u8> full = shore_texels(w, h, bytes);
  const std::vector<u8> budget = budget_shore_texels(w, h, bytes, full);

  // Budget at upload: the texture holds the Budget coding from the start.
  Renderer b = make();
  EXPECT_EQ(b.set_ground_detail(2), 2);
  b.upload_map(w, h, bytes);
  EXPECT_TRUE(b.map->shore_budget);
  const std::vector<u8> coded = terrain_upload_shore_of(b);
  EXPECT_EQ(coded, budget);
  EXPECT_EQ(coded[2 * (2 * w + 4)], 130);  // land beside the ocean: one tile
  EXPECT_EQ(coded[2 * (2 * w + 3)], 126);  // ocean beside the land
  EXPECT_GE(coded[2 * (3 * w + 9) + 1], 128);  // the lake's green

  // Full at upload, then across the levels.
  Renderer r = make();
  r.upload_map(w, h, bytes);
  EXPECT_EQ(terrain_upload_shore_of(r), full);
  r.prepare_pipelines();
  EXPECT_EQ(r.set_ground_detail(1), 1);  // Mobile: new pipelines, same coding
  EXPECT_FALSE(r.pipelines);
  EXPECT_EQ(terrain_upload_shore_of(r), full);
  r.prepare_pipelines();
  EXPECT_EQ(r.set_ground_detail(7), 2);  // 7 acts as Budget: recoded
  EXPECT_FALSE(r.pipelines);
  EXPECT_EQ(terrain_upload_shore_of(r), budget);
  r.prepare_pipelines();
  EXPECT_EQ(r.set_ground_detail(2), 2);  // the level in force: nothing happens
  EXPECT_TRUE(r.pipelines);
  EXPECT_EQ(r.set_ground_detail(0), 0);
  EXPECT_EQ(terrain_upload_shore_of(r), full);
  EXPECT_FALSE(r.map->shore_budget);

  // Without a map only the level is stored.
  Renderer none = make();
  none.prepare_pipelines();
  EXPECT_EQ(none.set_ground_detail(2), 2);
  EXPECT_FALSE(none.pipelines);
  EXPECT_FALSE(none.map);
}

TEST_F(TerrainUploadTest, RowsAndRectanglesAreCutAtTheMapsEdge) {
  const u32 w = 8, h = 6;
  Renderer r = make();
  const std::vector<u16> none(w * h, 0);
  std::vector<u16> owners(w * h);
  std::iota(owners.begin(), owners.end(), u16{1});
  r.upload_owner_rows(owners);  // nothing before a map
  r.upload_map(w, h, std::vector<u8>(w * h, terrain_upload_land(2)));

  auto expect_rows = [&](std::vector<u16> got, u32 first, u32 end) {
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x)
        EXPECT_EQ(got[y * w + x], y >= first && y < end ? owners[y * w + x] : 0) << x << "," << y;
  };
  r.upload_owner_rows(owners, std::pair{2u, 4u});
  expect_rows(owners_of(r), 2, 4);
  r.upload_owner_rows(none);
  r.upload_owner_rows(owners, std::pair{5u, 9u});  // the end is clamped to the height
  expect_rows(owners_of(r), 5, 6);
  r.upload_owner_rows(none);
  r.upload_owner_rows(owners, std::pair{4u, 4u});
  r.upload_owner_rows(owners, std::pair{9u, 12u});  // first ≥ end after clamping
  expect_rows(owners_of(r), 0, 0);

  std::vector<u32> flags(w * h);
  std::iota(flags.begin(), flags.end(), 0x10000u);
  r.upload_flag_rows(flags);
  EXPECT_EQ(flags_of(r), flags);

  // A rectangle reaching past the map is cut; one starting past it is skipped.
  r.upload_owner_rect(owners, {6, 1, 20, 3});
  r.upload_owner_rect(owners, {9, 0, 12, 2});
  r.upload_owner_rect(owners, {2, 2, 2, 5});
  const std::vector<u16> got = owners_of(r);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x)
      EXPECT_EQ(got[y * w + x], x >= 6 && y >= 1 && y < 3 ? owners[y * w + x] : 0) << x << "," << y;
  r.upload_flag_rect(std::vector<u32>(w * h, 7), {0, 5, 1, 6});
  EXPECT_EQ(flags_of(r)[5 * w], 7u);

  EXPECT_DEATH(r.upload_owner_rows(std::vector<u16>(w * h - 1)), "owners slice too short");
  EXPECT_DEATH(r.upload_flag_rect(std::vector<u32>(3), {0, 0, 1, 1}), "flags slice too short");
  EXPECT_DEATH(r.upload_map_blocks(owners, std::vector<u32>(3), std::vector<TileRect>{{0, 0, 1, 1}}, {}),
               "flags slice too short");
}

TEST_F(TerrainUploadTest, StagedRectanglesArePaddedAndLandWithTheNextFrame) {
  const u32 w = 70, h = 20;
  Renderer r = make();
  r.upload_map(w, h, coast_map(w, h));
  std::vector<u16> owners(w * h);
  std::iota(owners.begin(), owners.end(), u16{1});
  std::vector<u32> flags(w * h);
  std::iota(flags.begin(), flags.end(), 0x20000u);

  const std::vector<TileRect> owner_rects = {{1, 1, 4, 3}, {80, 0, 90, 5}, {5, 5, 5, 9}};
  const std::vector<TileRect> flag_rects = {{0, 10, 64, 12}};
  r.upload_map_blocks(owners, flags, owner_rects, flag_rects);
  // 3 tiles of owners: rows of 6 bytes on a 256-byte pitch; 64 tiles of flags: exactly 256.
  // The rectangles past the map or empty are skipped.
  EXPECT_EQ(r.tile_uploader.copies,
            (std::vector<TileCopy>{{0, 256, 1, 1, 3, 2, TILE_TARGET_OWNERS}, {512, 256, 0, 10, 64, 2, TILE_TARGET_FLAGS}}));
  EXPECT_EQ(r.tile_uploader.buffer.label(), "tile rectangles");
  EXPECT_EQ(r.tile_uploader.buffer_size, 65536u);
  EXPECT_TRUE(r.tile_uploader.staged.empty());
  EXPECT_EQ(owners_of(r), std::vector<u16>(w * h, 0));  // only copied by the next frame

  draw_frame(r);
  EXPECT_TRUE(r.tile_uploader.copies.empty());
  const std::vector<u16> o = owners_of(r);
  const std::vector<u32> f = flags_of(r);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      const usize i = usize{y} * w + x;
      EXPECT_EQ(o[i], x >= 1 && x < 4 && y >= 1 && y < 3 ? owners[i] : 0) << x << "," << y;
      EXPECT_EQ(f[i], x < 64 && y >= 10 && y < 12 ? flags[i] : 0) << x << "," << y;
    }
}

TEST_F(TerrainUploadTest, TheStagingBufferGrowsByHalfPastTheNeed) {
  EXPECT_EQ(staging_buffer_size(100), 65536u);
  EXPECT_EQ(staging_buffer_size(100000), 150000u);
  EXPECT_EQ(staging_buffer_size(100001), 150004u);  // a multiple of 4

  const u32 w = 64, h = 500;
  Renderer r = make();
  r.upload_map(w, h, std::vector<u8>(w * h, terrain_upload_land(1)));
  const std::vector<u16> owners(w * h, 3);
  const std::vector<u32> flags(w * h, 5);
  r.upload_map_blocks(owners, flags, std::vector<TileRect>{{0, 0, 2, 2}}, {});
  EXPECT_EQ(r.tile_uploader.buffer_size, 65536u);
  const gpu::Buffer small = r.tile_uploader.buffer;
  r.upload_map_blocks(owners, flags, {}, std::vector<TileRect>{{0, 0, 64, 400}});  // 400 rows of 256 bytes
  EXPECT_EQ(r.tile_uploader.buffer_size, 153600u);
  EXPECT_EQ(r.tile_uploader.buffer.size(), 153600u);
  EXPECT_FALSE(r.tile_uploader.buffer == small);
  const gpu::Buffer big = r.tile_uploader.buffer;
  r.upload_map_blocks(owners, flags, std::vector<TileRect>{{0, 0, 2, 2}}, {});
  EXPECT_EQ(r.tile_uploader.buffer, big);  // never shrinks
  r.flush_map_uploads();
  EXPECT_TRUE(r.tile_uploader.copies.empty());
  EXPECT_EQ(flags_of(r)[399 * w + 63], 5u);
  EXPECT_EQ(flags_of(r)[400 * w], 0u);
}

TEST_F(TerrainUploadTest, ADirectWriteAfterAStagedBatchWins) {
  const u32 w = 10, h = 10;
  Renderer r = make();
  r.upload_map(w, h, std::vector<u8>(w * h, terrain_upload_land(1)));
  const std::vector<u32> flags(w * h, 0);
  r.upload_map_blocks(std::vector<u16>(w * h, 4), flags, std::vector<TileRect>{{2, 2, 5, 5}}, {});
  r.upload_owner_rect(std::vector<u16>(w * h, 9), {3, 3, 4, 4});
  EXPECT_TRUE(r.tile_uploader.copies.empty());
  const std::vector<u16> o = owners_of(r);
  EXPECT_EQ(o[3 * w + 3], 9);
  EXPECT_EQ(o[2 * w + 2], 4);
}

TEST_F(TerrainUploadTest, ANewMapForgetsWhatWasDrawnAndStagedForTheOldOne) {
  const u32 w = 10, h = 10;
  Renderer r = make();
  r.upload_map(w, h, std::vector<u8>(w * h, terrain_upload_land(1)));
  Instance slab;
  slab.mesh = mesh_number(Mesh::Slab);
  slab.colour = {1, 1, 1, 1};
  r.set_instances(std::vector<Instance>{slab});
  r.set_lines(std::vector<WorldLine>{WorldLine{}});
  r.upload_map_blocks(std::vector<u16>(w * h, 4), std::vector<u32>(w * h), std::vector<TileRect>{{0, 0, 5, 5}}, {});
  ASSERT_EQ(r.tile_uploader.copies.size(), 1u);
  r.upload_map(w, h, std::vector<u8>(w * h, terrain_upload_land(2)));
  EXPECT_EQ(r.instance_draws.total, 0u);
  EXPECT_TRUE(r.instance_draws.empty(InstancePass::Opaque));
  EXPECT_EQ(r.line_vertex_count, 0u);
  EXPECT_TRUE(r.tile_uploader.copies.empty());
  draw_frame(r);
  EXPECT_EQ(owners_of(r), std::vector<u16>(w * h, 0));
}

TEST_F(TerrainUploadTest, TheClimateGridReplacesThePlaceholderUntilRefused) {
  Renderer r = make();
  const std::vector<u8> grid = {0, 64, 128, 255, 10, 20};
  r.set_climate(MapClimate{3, 2, grid});  // nothing without a map
  r.upload_map(12, 8, std::vector<u8>(96, terrain_upload_land(1)));
  r.set_climate(MapClimate{3, 2, grid});
  EXPECT_TRUE(r.map->own_climate);
  EXPECT_EQ(r.map->textures.climate.width(), 3u);
  EXPECT_EQ(r.map->textures.climate.format(), gpu::TextureFormat::R8Unorm);
  EXPECT_EQ(terrain_upload_texels<u8>(r.map->textures.climate, GL_RED, GL_UNSIGNED_BYTE), grid);
  EXPECT_EQ(r.globals_for({}, {}).sun_dir[3], 1.0f);

  r.set_climate(MapClimate{3, 2, std::span(grid).first(5)});  // one byte short
  EXPECT_FALSE(r.map->own_climate);
  EXPECT_EQ(r.map->textures.climate.width(), 1u);
  EXPECT_EQ(r.globals_for({}, {}).sun_dir[3], 0.0f);
  const gpu::Texture placeholder = r.map->textures.climate;
  r.set_climate(std::nullopt);  // already without: nothing changes
  EXPECT_EQ(r.map->textures.climate, placeholder);
  r.set_climate(MapClimate{0, 2, {}});
  EXPECT_EQ(r.map->textures.climate, placeholder);
}

TEST_F(TerrainUploadTest, TheColourMapIsBoundWhileTheRealisticLookIsOn) {
  Renderer r = make();
  std::vector<u8> rgba(8 * 4 * 4);
  for (usize i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<u8>(i * 7);
  r.set_colour_map(MapPicture{8, 4, rgba}, 2.0f);  // nothing without a map
  r.upload_map(4, 2, std::vector<u8>(8, terrain_upload_land(1)));

  r.set_colour_map(MapPicture{8, 4, rgba}, 2.0f);
  ASSERT_TRUE(r.map->colour_map);
  EXPECT_EQ(r.map->textures.colour, *r.map->colour_map);
  EXPECT_EQ(r.map->colour_phone, ColourPhone::Desktop);
  EXPECT_EQ(r.map->colour_map->mip_level_count(), 4u);  // 8 × 4 down to 1 × 1
  EXPECT_EQ(terrain_upload_texels<u8>(*r.map->colour_map, GL_RGBA, GL_UNSIGNED_BYTE, 4), rgba);

  r.set_realistic_look(false);
  EXPECT_EQ(r.map->textures.colour.width(), 1u);
  const gpu::Texture placeholder = r.map->textures.colour;
  r.set_realistic_look(false);
  EXPECT_EQ(r.map->textures.colour, placeholder);
  r.set_realistic_look(true);
  EXPECT_EQ(r.map->textures.colour, *r.map->colour_map);

  // On a phone ground the picture starts from its mip 1.
  r.set_ground_detail(1);
  r.set_colour_map(MapPicture{8, 4, rgba}, 2.0f);
  EXPECT_EQ(r.map->colour_phone, ColourPhone::Phone);
  EXPECT_EQ(r.map->textures.colour.width(), 4u);
  EXPECT_EQ(r.map->textures.colour.mip_level_count(), 3u);
  r.set_colour_map(MapPicture{8, 4, rgba}, 1.0f);
  EXPECT_EQ(r.map->colour_phone, ColourPhone::NotApplicable);
  EXPECT_EQ(r.map->textures.colour.width(), 8u);

  // A malformed picture drops the stored one.
  r.set_colour_map(MapPicture{8, 4, std::span(rgba).first(100)}, 2.0f);
  EXPECT_FALSE(r.map->colour_map);
  EXPECT_EQ(r.map->textures.colour.width(), 1u);
  EXPECT_EQ(r.map->colour_phone, ColourPhone::NotApplicable);
  r.set_colour_map(MapPicture{1, 1, std::span(rgba).first(4)}, 2.0f);
  EXPECT_FALSE(r.map->colour_map);
}

TEST_F(TerrainUploadTest, ThePaletteIsWrittenFromTheStartAndAtMostWhole) {
  Renderer r = make();
  auto read = [&] {
    std::vector<f32> p(PALETTE_ENTRIES * 4);
    glGetNamedBufferSubData(r.palette.gl_name(), 0, static_cast<GLsizeiptr>(p.size() * 4), p.data());
    return p;
  };
  std::vector<std::array<f32, 4>> many(2000);
  for (usize i = 0; i < many.size(); ++i) many[i] = {static_cast<f32>(i), 0.5f, 0.25f, 1.0f};
  r.set_palette(many);  // 1024 of the 2000
  std::vector<f32> p = read();
  EXPECT_EQ(p[1023 * 4], 1023.0f);
  r.set_palette(std::vector<std::array<f32, 4>>(3, {9, 9, 9, 9}));
  p = read();
  EXPECT_EQ(p[2 * 4], 9.0f);
  EXPECT_EQ(p[3 * 4], 3.0f);  // entries past the three keep their values
  EXPECT_EQ(p[1023 * 4], 1023.0f);
  r.set_palette({});  // nothing
  EXPECT_EQ(read(), p);
}

}  // namespace
}  // namespace wq::render
