// Terrain patches on the GPU (Mesa under SDL's offscreen driver): what a change of the
// map's bytes rewrites, and a rising island patched step by step against full uploads
// of the same bytes. Textures are read back with GL directly; a texture filled with a
// marker value beforehand shows which texels a patch wrote.

#include <epoxy/gl.h>

#include <vector>

#include <gtest/gtest.h>

#include "wq_render/renderer.h"
#include "wq_render/terrain_patch.h"
#include "wq_render/testing/gl_test_context.h"

namespace wq::render {
namespace {

constexpr u8 TERRAIN_PATCH_OCEAN = 0x20;
constexpr u8 MARK = 0xAB;
u8 terrain_patch_land(u8 magnitude) { return static_cast<u8>(0x80 | magnitude); }

std::vector<u8> texels(const gpu::Texture& t, GLenum format, u32 components) {
  std::vector<u8> out(usize{t.width()} * t.height() * components);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(t.gl_name(), 0, format, GL_UNSIGNED_BYTE, static_cast<GLsizei>(out.size()), out.data());
  return out;
}
std::vector<u8> terrain_of(const Renderer& r) { return texels(r.map->textures.terrain_bytes, GL_RED_INTEGER, 1); }
std::vector<u8> heights_of(const Renderer& r) { return texels(r.map->textures.heights, GL_RED_INTEGER, 1); }
std::vector<u8> shore_of(const Renderer& r) { return texels(r.map->textures.shore, GL_RG_INTEGER, 2); }

// Fills a byte texture (one or two components) with MARK.
void mark(const gpu::Texture& t, u32 components) {
  const std::vector<u8> fill(usize{t.width()} * t.height() * components, MARK);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTextureSubImage2D(t.gl_name(), 0, 0, 0, static_cast<GLsizei>(t.width()), static_cast<GLsizei>(t.height()),
                      components == 1 ? GL_RED_INTEGER : GL_RG_INTEGER, GL_UNSIGNED_BYTE, fill.data());
}

// Ocean with a block of low land in the middle.
std::vector<u8> sea_with_land(u32 w, u32 h) {
  std::vector<u8> b(usize{w} * h, TERRAIN_PATCH_OCEAN);
  for (u32 y = h / 2 - 8; y < h / 2 + 8; ++y)
    for (u32 x = w / 2 - 8; x < w / 2 + 8; ++x) b[usize{y} * w + x] = terrain_patch_land(6);
  return b;
}

class TerrainPatchTest : public test::GpuTest {
 protected:
  Renderer make(u8 ground = Renderer::GROUND_FULL) {
    Renderer r = create_renderer(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
    r.set_ground_detail(ground);
    return r;
  }

  // The patched renderer's map equals that of a full upload of the same bytes.
  void expect_like_full_upload(const Renderer& patched, u8 ground) {
    Renderer full = make(ground);
    full.upload_map(patched.map->width, patched.map->height, patched.map->bytes);
    EXPECT_EQ(terrain_of(patched), terrain_of(full));
    EXPECT_EQ(heights_of(patched), heights_of(full));
    EXPECT_EQ(shore_of(patched), shore_of(full));
    EXPECT_EQ(patched.map->heightfield.cells, full.map->heightfield.cells);
    EXPECT_EQ(patched.map->heightfield.max_height, full.map->heightfield.max_height);
    const auto& a = patched.map->chunks.chunks;
    const auto& b = full.map->chunks.chunks;
    ASSERT_EQ(a.size(), b.size());
    for (usize i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].box, b[i].box) << "chunk " << i;
      EXPECT_EQ(a[i].errors, b[i].errors) << "chunk " << i;
    }
  }
};

// Which texels each kind of change rewrites: every texture is marked after the upload,
// so a texel still holding the mark was not written.
TEST_F(TerrainPatchTest, EachKindOfChangeRewritesOnlyWhatItReaches) {
  const u32 w = 320, h = 300;
  struct Case {
    const char* what;
    u32 x, y;
    u8 now;
    bool heights, coast;
    TileRect heights_written, shore_written;
  };
  const u32 cx = w / 2, cy = h / 2;
  const Case cases[] = {
      {"the same byte", cx, cy, terrain_patch_land(6), false, false, {}, {}},
      {"only the shoreline bit", cx, cy, static_cast<u8>(terrain_patch_land(6) | 0x40), false, false, {}, {}},
      {"still water, another magnitude", 20, 30, static_cast<u8>(TERRAIN_PATCH_OCEAN | 3), false, false, {}, {}},
      {"land, another height", cx, cy, terrain_patch_land(9), true, false, {cx - 5, cy - 5, cx + 6, cy + 6}, {}},
      {"water turned land", 100, 40, terrain_patch_land(2), true, true, {95, 35, 106, 46}, {0, 0, 237, 177}},
      {"water turned land at the corner", w - 1, h - 1, terrain_patch_land(1), true, true, {w - 6, h - 6, w, h},
       {w - 137, h - 137, w, h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer r = make();
    std::vector<u8> bytes = sea_with_land(w, h);
    r.upload_map(w, h, bytes);
    mark(r.map->textures.terrain_bytes, 1);
    mark(r.map->textures.heights, 1);
    mark(r.map->textures.shore, 2);
    const u8 was = bytes[usize{c.y} * w + c.x];
    bytes[usize{c.y} * w + c.x] = c.now;

    const TerrainPatch p = apply_terrain_patch(r, bytes, 0, h);
    EXPECT_EQ(p.heights_changed, c.heights);
    EXPECT_EQ(p.coast_changed, c.coast);
    if (c.heights) {
      EXPECT_EQ(p.heights, (TileRect{c.x, c.y, c.x + 1, c.y + 1}));
    }
    EXPECT_EQ(p.chunks_refreshed > 0, c.heights);
    EXPECT_EQ(r.map->bytes, bytes);

    Renderer full = make();
    full.upload_map(w, h, bytes);
    const std::vector<u8> terrain = terrain_of(r), heights = heights_of(r), shore = shore_of(r);
    const std::vector<u8> want_heights = heights_of(full), want_shore = shore_of(full);
    const auto inside = [](const TileRect& rect, u32 x, u32 y) {
      return x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
    };
    usize terrain_wrong = 0, heights_wrong = 0, shore_wrong = 0;
    for (u32 y = 0; y < h; ++y) {
      for (u32 x = 0; x < w; ++x) {
        const usize i = usize{y} * w + x;
        const bool row = was != c.now && y == c.y;
        terrain_wrong += terrain[i] != (row ? bytes[i] : MARK);
        heights_wrong += heights[i] != (inside(c.heights_written, x, y) ? want_heights[i] : MARK);
        const bool s = inside(c.shore_written, x, y);
        shore_wrong += shore[2 * i] != (s ? want_shore[2 * i] : MARK);
        shore_wrong += shore[2 * i + 1] != (s ? want_shore[2 * i + 1] : MARK);
      }
    }
    EXPECT_EQ(terrain_wrong, 0u);
    EXPECT_EQ(heights_wrong, 0u);
    EXPECT_EQ(shore_wrong, 0u);
  }
}

TEST_F(TerrainPatchTest, TheRowRangeIsCutAtTheMapAndBoundsTheComparison) {
  const u32 w = 40, h = 30;
  Renderer r = make();
  std::vector<u8> bytes = sea_with_land(w, h);
  r.upload_map(w, h, bytes);
  bytes[5 * w + 3] = terrain_patch_land(4);
  bytes[29 * w + 3] = terrain_patch_land(4);
  // Row 5 lies before the range: only row 29 is seen; the range's end is cut at 30.
  TerrainPatch p = apply_terrain_patch(r, bytes, 20, 500);
  EXPECT_TRUE(p.coast_changed);
  EXPECT_EQ(p.shore, (TileRect{3, 29, 4, 30}));
  EXPECT_EQ(p.heights, (TileRect{3, 29, 4, 30}));
  // A range starting past the map compares nothing.
  bytes[29 * w + 4] = terrain_patch_land(4);
  EXPECT_EQ(apply_terrain_patch(r, bytes, 31, 40), TerrainPatch{});
}

TEST_F(TerrainPatchTest, WithoutAMapNothingHappensAndShortBytesStopTheProgram) {
  Renderer none = make();
  EXPECT_EQ(apply_terrain_patch(none, std::vector<u8>(3, terrain_patch_land(1)), 0, 10), TerrainPatch{});
  Renderer r = make();
  r.upload_map(4, 4, std::vector<u8>(16, terrain_patch_land(1)));
  EXPECT_DEATH(apply_terrain_patch(r, std::vector<u8>(15, terrain_patch_land(2)), 0, 4), "terrain has 15 bytes, need 16");
}

// An island rising out of the sea in six steps (a shallow disc first, then higher, a
// ring of new land last), at each step equal to a full upload of its bytes, in the
// Full and the Budget coding of the shore.
TEST_F(TerrainPatchTest, ARisingIslandPatchedStepByStepEqualsFullUploads) {
  const u32 w = 300, h = 260;
  const auto step_bytes = [&](u32 step) {
    std::vector<u8> b = sea_with_land(w, h);
    for (u32 y = 0; y < h; ++y) {
      for (u32 x = 0; x < w; ++x) {
        const i64 dx = i64{x} - 60, dy = i64{y} - 60;
        const i64 d2 = dx * dx + dy * dy;
        if (d2 <= 100) b[usize{y} * w + x] = terrain_patch_land(static_cast<u8>(std::min<u32>(step * 2, 10)));
        else if (step == 6 && d2 <= 196) b[usize{y} * w + x] = terrain_patch_land(1);
      }
    }
    return b;
  };
  for (const u8 ground : {Renderer::GROUND_FULL, Renderer::GROUND_BUDGET}) {
    SCOPED_TRACE(ground);
    Renderer r = make(ground);
    r.upload_map(w, h, sea_with_land(w, h));
    for (u32 step = 1; step <= 6; ++step) {
      SCOPED_TRACE(step);
      const TerrainPatch p = apply_terrain_patch(r, step_bytes(step), 40, 80);
      EXPECT_TRUE(p.heights_changed);
      EXPECT_EQ(p.coast_changed, step == 1 || step == 6);
      expect_like_full_upload(r, ground);
    }
  }
}

}  // namespace
}  // namespace wq::render
