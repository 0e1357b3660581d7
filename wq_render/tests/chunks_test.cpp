// Terrain chunks: the grid and its shared shapes, the strips of each level, the errors
// that choose the levels, the level choice with its hysteresis, culling and draw order,
// the neighbour fields and the stitching of the seams, and the refresh over a rectangle.

#include "wq_render/chunks.h"

#include <algorithm>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/camera.h"

namespace wq::render {
namespace {

std::vector<f32> flat(u32 w, u32 h, f32 v = 0.0f) { return std::vector<f32>(usize{w} * h, v); }

// The (x, y) vertices a level's strips visit, relative to the chunk origin.
std::vector<u32> strip_columns(const ChunkSet& set, const ChunkShape& shape, u32 level) {
  std::vector<u32> xs;
  for (u32 i = shape.ranges[level][0]; i < shape.ranges[level][1]; ++i) {
    if (set.indices[i] == STRIP_RESTART) break;
    if (i % 2 == shape.ranges[level][0] % 2) xs.push_back(set.indices[i] % set.width);
  }
  return xs;
}

ChunkView view_of(const Camera& cam, f32 tolerance, u32 height_px = 540) {
  ChunkView v;
  v.view_proj = view_proj_for_aspect(cam, 16.0f / 9.0f);
  const Vec3 e = cam.eye();
  v.eye = {e.x, e.y, e.z};
  v.focal = static_cast<f32>(height_px) / VIEW_HEIGHT_AT_ONE;
  v.tolerance = tolerance;
  return v;
}

TEST(Chunks, GridSizesAndSharedShapes) {
  struct Case {
    u32 w, h, columns, rows, shapes;
  };
  for (const Case& c : {Case{2, 2, 1, 1, 1}, Case{129, 129, 1, 1, 1}, Case{130, 130, 2, 2, 4}, Case{257, 129, 2, 1, 1},
                        Case{300, 140, 3, 2, 4}}) {
    const ChunkSet set = build_chunks(c.w, c.h, flat(c.w, c.h));
    EXPECT_EQ(set.columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(set.rows, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(set.chunk_count, c.columns * c.rows);
    EXPECT_EQ(set.shapes.size(), c.shapes) << c.w << "x" << c.h;
    EXPECT_EQ(set.index_count, set.indices.size());
  }
  // 130 × 130: the second column and row are one quad wide.
  const ChunkSet set = build_chunks(130, 130, flat(130, 130));
  EXPECT_EQ(set.shapes[set.chunks[0].shape].span_x, 128u);
  EXPECT_EQ(set.shapes[set.chunks[1].shape].span_x, 1u);
  EXPECT_EQ(set.shapes[set.chunks[3].shape].span_y, 1u);
  EXPECT_EQ(set.chunks[3].box, (std::array<f32, 6>{128.5f, 0, 128.5f, 129.5f, 0, 129.5f}));
}

TEST(Chunks, TwoByTwoIsOneQuadAtEveryLevel) {
  const ChunkSet set = build_chunks(2, 2, flat(2, 2));
  ASSERT_EQ(set.chunk_count, 1u);
  const ChunkShape& shape = set.shapes[0];
  for (u32 level = 0; level < CHUNK_LEVELS; ++level) {
    const std::vector<u32> strip(set.indices.begin() + shape.ranges[level][0],
                                 set.indices.begin() + shape.ranges[level][1]);
    EXPECT_THAT(strip, testing::ElementsAre(0u, 2u, 1u, 3u, STRIP_RESTART)) << "level " << level;
    EXPECT_EQ(shape.triangles[level], 2u);
  }
}

TEST(Chunks, LevelsSkipVerticesButKeepTheLastColumnAndRow) {
  // Span 13 × 5: every 2nd, 4th, 8th vertex, then the last.
  const ChunkSet set = build_chunks(14, 6, flat(14, 6));
  const ChunkShape& shape = set.shapes[0];
  EXPECT_THAT(strip_columns(set, shape, 0), testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13));
  EXPECT_THAT(strip_columns(set, shape, 2), testing::ElementsAre(0u, 4u, 8u, 12u, 13u));
  EXPECT_THAT(strip_columns(set, shape, 3), testing::ElementsAre(0u, 8u, 13u));
  // Rows at level 3: 0 and 5, one strip; level 2: 0, 4, 5, two strips.
  EXPECT_EQ(shape.triangles[3], 2u * 2u * 1u);
  EXPECT_EQ(shape.triangles[2], 2u * 4u * 2u);
  EXPECT_EQ(shape.triangles[0], 2u * 13u * 5u);
  // The first strip of level 1 pairs rows 0 and 2 (the map's width is the row pitch).
  EXPECT_EQ(set.indices[shape.ranges[1][0]], 0u);
  EXPECT_EQ(set.indices[shape.ranges[1][0] + 1], 2u * 14u);
}

TEST(Chunks, ErrorsForgiveALittleFloatingButNotCutting) {
  // A bump or a pit at an odd vertex that level 1 skips.
  struct Case {
    f32 at_vertex, level1;
  };
  for (const Case& c : {Case{0.5f, 0.5f}, Case{0.05f, 0.05f}, Case{-0.05f, 0.0f}, Case{-0.5f, 0.4f}}) {
    std::vector<f32> h = flat(9, 9);
    h[3 * 9 + 3] = c.at_vertex;
    const ChunkSet set = build_chunks(9, 9, h);
    const auto& e = set.chunks[0].errors;
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_NEAR(e[1], c.level1, 1e-6f) << c.at_vertex;
    EXPECT_GE(e[2], e[1]);
    EXPECT_GE(e[3], e[2]);
  }
  // The bounding box takes the heights' extremes.
  std::vector<f32> h = flat(9, 9, 1.0f);
  h[40] = 3.0f;
  const ChunkSet set = build_chunks(9, 9, h);
  EXPECT_EQ(set.chunks[0].box[1], 1.0f);
  EXPECT_EQ(set.chunks[0].box[4], 3.0f);
  EXPECT_EQ(set.chunks[0].box[3], 8.5f);
}

TEST(Chunks, BadGridsStopTheProgram) {
  EXPECT_DEATH(build_chunks(1, 5, flat(1, 5)), "map must be at least 2x2");
  EXPECT_DEATH(build_chunks(5, 1, flat(5, 1)), "map must be at least 2x2");
  EXPECT_DEATH(build_chunks(4, 4, flat(4, 3)), "one height a tile");
  EXPECT_DEATH(build_chunks(32770, 2, std::vector<f32>(2 * 32770)), "32770x2 needs more chunks than the instance index holds");
}

TEST(Chunks, AToleranceOfZeroDrawsEverythingAtFullDetail) {
  ChunkSet set = build_chunks(300, 300, flat(300, 300));
  for (Chunk& c : set.chunks) c.level = 3;
  choose_chunks(set, view_of(fit_camera(300, 300), 0.0f));
  for (const Chunk& c : set.chunks) EXPECT_EQ(c.level, 0);
  EXPECT_EQ(set.draws.size(), 9u);
  for (const ChunkDraw& d : set.draws) EXPECT_EQ(d.instance >> 16, 0u);
  EXPECT_EQ(set.triangles_drawn, u64{2} * 299 * 299);
}

TEST(Chunks, CoarseningWaitsAQuarterPastTheThreshold) {
  ChunkSet set = build_chunks(9, 9, flat(9, 9));
  set.chunks[0].errors = {0.0f, 1.0f, 2.0f, 4.0f};
  // Focal 100 and tolerance 1: level 1 from 100 units on, coarsening to it at 125.
  auto at = [&](f32 dist) {
    ChunkView v = view_of(fit_camera(9, 9), 1.0f);
    v.focal = 100.0f;
    v.eye = {8.5f + dist, 0.0f, 4.0f};
    choose_chunks(set, v);
    return set.chunks[0].level;
  };
  EXPECT_EQ(at(110.0f), 0);  // past the threshold, not past 1.25 times it
  EXPECT_EQ(at(130.0f), 1);
  EXPECT_EQ(at(110.0f), 1);  // stays coarse between the two
  EXPECT_EQ(at(90.0f), 0);   // finer at once
  EXPECT_EQ(at(260.0f), 2);
  EXPECT_EQ(at(1000.0f), 3);
  EXPECT_EQ(at(150.0f), 1);
}

TEST(Chunks, CullingKeepsTheChunksInViewNearestFirst) {
  ChunkSet set = build_chunks(1025, 1025, flat(1025, 1025));
  Camera cam;
  cam.target = {200, 0, 200};
  cam.distance = 60;
  cam.pitch = 1.0f;
  choose_chunks(set, view_of(cam, 0.0f));
  ASSERT_FALSE(set.draws.empty());
  EXPECT_LT(set.draws.size(), set.chunk_count);
  // The chunk under the target is drawn, the far corner is not.
  auto drawn = [&](u32 c, u32 r) {
    return std::any_of(set.draws.begin(), set.draws.end(), [&](const ChunkDraw& d) { return d.instance == (c | r << 8); });
  };
  EXPECT_TRUE(drawn(1, 1));
  EXPECT_FALSE(drawn(7, 7));
  EXPECT_TRUE(std::is_sorted(set.draws.begin(), set.draws.end(),
                             [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; }));
  for (const ChunkDraw& d : set.draws) {
    const u32 c = d.instance & 0xff, r = (d.instance >> 8) & 0xff;
    EXPECT_EQ(d.base_vertex, static_cast<i32>(128 * (c + r * 1025)));
  }
}

TEST(Chunks, CoarserNeighboursAreNamed) {
  // Two chunks side by side: the left one drawn at level 2, the right one at level 0.
  ChunkSet set = build_chunks(257, 129, flat(257, 129));
  set.chunks[0].errors = {0.0f, 0.0f, 0.0f, 1e9f};
  set.chunks[1].errors = {0.0f, 1e9f, 1e9f, 1e9f};
  choose_chunks(set, view_of(fit_camera(257, 129), 2.0f));
  ASSERT_EQ(set.chunks[0].level, 2);
  ASSERT_EQ(set.chunks[1].level, 0);
  ASSERT_EQ(set.draws.size(), 2u);
  const ChunkDraw& right = set.draws[0].instance & 0xff ? set.draws[0] : set.draws[1];
  const ChunkDraw& left = set.draws[0].instance & 0xff ? set.draws[1] : set.draws[0];
  EXPECT_EQ(right.instance, 1u | (2u << 16));  // left neighbour at level 2
  EXPECT_EQ(left.instance, 0u);                // a finer neighbour leaves the field 0
  EXPECT_EQ(left.first_index, set.shapes[0].ranges[2][0]);
  EXPECT_EQ(set.triangles_drawn, u64{set.shapes[0].triangles[2]} + set.shapes[0].triangles[0]);
}

TEST(Chunks, RefreshMeasuresTheChunksARectangleTouches) {
  std::vector<f32> h = flat(257, 257);
  ChunkSet set = build_chunks(257, 257, h);
  h[10 * 257 + 128] = 5.0f;  // on the border shared by chunks 0 and 1
  auto height = [&](u32 x, u32 y) { return h[usize{y} * 257 + x]; };
  EXPECT_EQ(refresh_chunks(set, height, 128, 10, 129, 11), 2u);
  EXPECT_EQ(set.chunks[0].box[4], 5.0f);
  EXPECT_EQ(set.chunks[1].box[4], 5.0f);
  EXPECT_EQ(set.chunks[2].box[4], 0.0f);
  const ChunkSet fresh = build_chunks(257, 257, h);
  EXPECT_EQ(set.chunks[0].errors, fresh.chunks[0].errors);
  EXPECT_EQ(refresh_chunks(set, height, 5, 5, 5, 9), 0u);    // empty
  EXPECT_EQ(refresh_chunks(set, height, 130, 0, 131, 1), 1u);  // inside chunk 1 only
  EXPECT_EQ(refresh_chunks(set, height, 0, 0, 257, 257), 4u);
}

}  // namespace
}  // namespace wq::render
