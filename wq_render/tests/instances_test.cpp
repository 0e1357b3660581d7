// Instances and world lines on the CPU: the counting sort into passes and kinds, the
// blob shadows, the band constructors, the census and the line-list vertices.

#include <bit>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/instances.h"

namespace wq::render {
namespace {

Instance of(u32 kind, f32 alpha, f32 x = 0.0f, f32 scale = 1.0f) {
  Instance i;
  i.position = {x, 0.0f, 0.0f};
  i.colour = {1.0f, 1.0f, 1.0f, alpha};
  i.mesh = kind;
  i.scale = scale;
  return i;
}

TEST(InstanceSort, AlphaChoosesThePass) {
  struct Case {
    f32 alpha;
    InstancePass pass;
  };
  const Case cases[] = {{1.0f, InstancePass::Opaque},       {2.0f, InstancePass::Opaque},
                        {0.999f, InstancePass::Translucent}, {0.0f, InstancePass::Translucent},
                        {-0.0f, InstancePass::Translucent},  {-0.5f, InstancePass::Glow},
                        {std::numeric_limits<f32>::quiet_NaN(), InstancePass::Opaque}};
  for (const Case& c : cases) EXPECT_EQ(instance_pass(c.alpha), c.pass) << c.alpha;
}

TEST(InstanceSort, RangesArePassMajorThenKindAndKeepTheInputOrder) {
  // Kind 5 twice (A then B), a translucent kind 3, a glow kind 0, an opaque kind 108.
  const std::vector<Instance> input = {of(5, 1.0f, 1.0f), of(3, 0.5f), of(5, 1.0f, 2.0f), of(0, -0.5f),
                                       of(108, 1.0f)};
  InstanceDraws d;
  std::vector<Instance> sorted;
  sort_instances(input, false, d, sorted);
  EXPECT_EQ(d.range(InstancePass::Opaque, 5), (InstanceRange{0, 2}));
  EXPECT_EQ(d.range(InstancePass::Opaque, 108), (InstanceRange{2, 1}));
  EXPECT_EQ(d.range(InstancePass::Translucent, 3), (InstanceRange{3, 1}));
  EXPECT_EQ(d.range(InstancePass::Glow, 0), (InstanceRange{4, 1}));
  // An empty range starts where the running sum stands.
  EXPECT_EQ(d.range(InstancePass::Opaque, 6), (InstanceRange{2, 0}));
  EXPECT_EQ(d.range(InstancePass::Glow, 108), (InstanceRange{5, 0}));
  EXPECT_EQ(d.mesh_instances, 5u);
  EXPECT_EQ(d.total, 5u);
  ASSERT_EQ(sorted.size(), 5u);
  EXPECT_EQ(sorted[0].position.x, 1.0f);  // A before B
  EXPECT_EQ(sorted[1].position.x, 2.0f);
  EXPECT_EQ(sorted[2].mesh, 108u);
  EXPECT_FALSE(d.empty(InstancePass::Glow));
}

TEST(InstanceSort, KindsAboveTheLastAreDroppedWithTheirShadows) {
  InstanceDraws d;
  std::vector<Instance> sorted;
  sort_instances(std::vector<Instance>{of(109, 1.0f), of(SHADOW_MESH_ID, 1.0f), of(70, 1.0f)}, true, d, sorted);
  EXPECT_EQ(d.mesh_instances, 1u);
  EXPECT_EQ(d.shadows, 1u);
  EXPECT_EQ(sorted.size(), 2u);
  EXPECT_EQ(census_of(d), (std::vector<std::pair<u32, u32>>{{70, 1}}));
}

TEST(InstanceSort, OpaqueInstancesOfCastingKindsGetShadowsAfterAllMeshes) {
  const u32 slab = mesh_number(Mesh::Slab);  // casts, shadow size 0.7
  ASSERT_EQ(shadow_spec(slab), (ShadowSpec{1, 0.7f}));
  const u32 disc = mesh_number(Mesh::Disc);  // casts none
  ASSERT_EQ(shadow_spec(disc).casts, 0u);
  // Three opaque slabs given out of kind order, two translucent ones, an opaque disc.
  const std::vector<Instance> input = {of(slab, 1.0f, 1.0f, 2.0f), of(slab, 0.5f), of(disc, 1.0f), of(slab, 1.0f, 2.0f),
                                       of(slab, 0.2f), of(slab, 1.0f, 3.0f)};
  InstanceDraws d;
  std::vector<Instance> sorted;
  sort_instances(input, true, d, sorted);
  EXPECT_EQ(d.mesh_instances, 6u);
  EXPECT_EQ(d.shadows, 3u);
  EXPECT_EQ(d.total, 9u);
  EXPECT_EQ(d.shadow, (InstanceRange{6, 3}));
  ASSERT_EQ(sorted.size(), 9u);
  const f32 xs[] = {1.0f, 2.0f, 3.0f};  // input order of their instances
  for (u32 i = 0; i < 3; ++i) {
    const Instance& s = sorted[6 + i];
    EXPECT_EQ(s.mesh, SHADOW_MESH_ID);
    EXPECT_EQ(s.position.x, xs[i]);
    EXPECT_EQ(s.yaw, 0.0f);
    EXPECT_THAT(s.colour, ::testing::ElementsAre(0.0f, 0.0f, 0.0f, 0.42f));
    EXPECT_THAT(s.attitude, ::testing::ElementsAre(0u, 0u));
  }
  EXPECT_FLOAT_EQ(sorted[6].scale, 1.4f);  // scale 2 × 0.7

  sort_instances(input, false, d, sorted);
  EXPECT_EQ(d.shadows, 0u);
  EXPECT_EQ(sorted.size(), 6u);
}

TEST(InstanceSort, AnEmptyListLeavesEveryRangeEmpty) {
  InstanceDraws d;
  std::vector<Instance> sorted(4);
  sort_instances(std::vector<Instance>{of(5, 1.0f)}, false, d, sorted);
  sort_instances({}, true, d, sorted);
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(d.total, 0u);
  for (InstancePass p : {InstancePass::Opaque, InstancePass::Translucent, InstancePass::Glow}) EXPECT_TRUE(d.empty(p));
  EXPECT_TRUE(census_of(d).empty());
}

TEST(InstanceSort, TheCensusCountsEveryPassButNoShadows) {
  const std::vector<Instance> input = {of(70, 1.0f), of(70, 0.5f), of(70, -1.0f), of(2, 1.0f)};
  InstanceDraws d;
  std::vector<Instance> sorted;
  sort_instances(input, true, d, sorted);
  EXPECT_EQ(census_of(d), (std::vector<std::pair<u32, u32>>{{2, 1}, {70, 3}}));
}

TEST(Bands, WidthRidesAsAShareOfTheRadius) {
  struct Case {
    bool ring;
    f32 radius, width;
    f32 scale, share;
  };
  const Case cases[] = {
      {false, 4.0f, 1.0f, 4.0f, 0.25f},    {true, 4.0f, 1.0f, 4.0f, 0.25f},
      {false, 0.0f, 1.0f, 0.0f, 1.0f},     {true, 0.0f, 1.0f, 0.001f, 1.0f},  // radius 0
      {false, 2.0f, 4.0f, 2.0f, 1.0f},     {false, 2.0f, 0.0f, 2.0f, 0.001f},
  };
  for (const Case& c : cases) {
    Instance i = c.ring ? Instance::ring({1, 2, 3}, {1, 0, 0, 1}, c.radius, c.width)
                        : Instance::band({1, 2, 3}, {1, 0, 0, 1}, c.radius, c.width);
    EXPECT_EQ(i.mesh, mesh_number(c.ring ? Mesh::Ring : Mesh::ReachBand));
    EXPECT_EQ(i.scale, c.scale) << c.radius;
    EXPECT_FLOAT_EQ(std::bit_cast<f32>(i.attitude[0]), c.share) << c.radius << " " << c.width;
    EXPECT_EQ(i.attitude[1], 0u);
    EXPECT_EQ(i.yaw, 0.0f);
    EXPECT_EQ(i.position, (Vec3{1, 2, 3}));
  }
}

TEST(Lines, EachSegmentGivesTwoVerticesOfItsColour) {
  const std::vector<WorldLine> lines = {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}},
                                        {{2, 0, 0}, {3, 1, 0}, {0, 1, 0, 0.5f}},
                                        {{4, 0, 4}, {5, 0, 5}, {0, 0, 1, 1}}};
  std::vector<LineVertex> v = {LineVertex{}};
  line_vertices(lines, v);
  ASSERT_EQ(v.size(), 6u);
  for (usize s = 0; s < 3; ++s) {
    EXPECT_EQ(v[2 * s].position, lines[s].from);
    EXPECT_EQ(v[2 * s + 1].position, lines[s].to);
    EXPECT_EQ(v[2 * s].colour, lines[s].colour);
    EXPECT_EQ(v[2 * s + 1].colour, lines[s].colour);
  }
  line_vertices({}, v);
  EXPECT_TRUE(v.empty());
}

}  // namespace
}  // namespace wq::render
