// Route bands on the ground and the structures near a route.
#include "wq_view/orbit/route_band.h"

#include <gtest/gtest.h>

#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Mesh;
using sim::UnitKind;
using sim::testing::hand_built_match;
using testing::count_of;

f32 view_route_band_flat(f32, f32) { return 0.0f; }

class RouteBandTest : public ::testing::Test {
 protected:
  sim::Match m = hand_built_match(64, 48, 2);
  u32 tile(u32 x, u32 z) const { return z * m.map->width + x; }
  void place(UnitKind kind, u32 at, u16 owner, u32 level) {
    sim::Unit u;
    u.kind = kind;
    u.tile = at;
    u.owner = owner;
    u.alive = true;
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Structure{.level = level};
    m.units.push_back(std::move(u));
  }
};

TEST_F(RouteBandTest, ThirteenLinesAStepNoneAcrossAJumpAndRingsAtTheStartAndTheStructures) {
  struct Case {
    const char* name;
    std::vector<u32> tiles;
    usize lines;
  };
  const std::vector<Case> cases = {
      {"one tile", {tile(5, 5)}, 0},
      {"two steps", {tile(5, 5), tile(6, 5), tile(7, 6)}, 26},
      {"twelve tiles apart", {tile(5, 5), tile(17, 5)}, 13},
      {"thirteen tiles apart", {tile(5, 5), tile(18, 5)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<render::Instance> out;
    std::vector<render::WorldLine> lines;
    draw_route_band(m, view_route_band_flat, 2.0f, {.tiles = c.tiles}, out, lines);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(out.size(), 3u) << "only the first tile is ringed";
    EXPECT_FLOAT_EQ(out[2].scale, 1.5f);
  }
  // The band is 0.6 of the width scale across, its middle line on the step, 0.8 over the ground.
  std::vector<render::Instance> out;
  std::vector<render::WorldLine> lines;
  draw_route_band(m, view_route_band_flat, 2.0f,
                  {.tiles = {tile(5, 5), tile(9, 5)}, .structures = {{tile(7, 7), true}, {tile(8, 3), false}}, .highlight = true},
                  out, lines);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_FLOAT_EQ(lines[0].from.z, 5.5f - 0.6f);
  EXPECT_FLOAT_EQ(lines[6].from.z, 5.5f);
  EXPECT_FLOAT_EQ(lines[6].from.y, 0.8f);
  EXPECT_FLOAT_EQ(lines[6].colour[1], 0.93f);
  EXPECT_FLOAT_EQ(lines[0].colour[0], 0.04f);
  ASSERT_EQ(view::testing::count_of(out, Mesh::Marker), 9u);
  EXPECT_FLOAT_EQ(out[5].colour[1], 0.18f) << "an armed structure in red";
  EXPECT_FLOAT_EQ(out[8].colour[1], 0.72f) << "another in amber";
}

TEST_F(RouteBandTest, StructuresNearTheTilesByKindLevelAndDistance) {
  place(UnitKind::City, tile(10, 13), 1, 1);         // 3 tiles off: in
  place(UnitKind::Factory, tile(12, 10), 1, 1);      // level 1
  place(UnitKind::Factory, tile(13, 10), 1, 2);      // level 2
  place(UnitKind::DefensePost, tile(10, 7), 1, 0);   // armed at any level
  place(UnitKind::SamLauncher, tile(10, 14), 1, 3);  // 4 tiles off: out
  place(UnitKind::Port, tile(11, 10), 2, 3);         // another realm's
  const std::vector<u32> route{tile(10, 10), tile(11, 10)};
  EXPECT_EQ(structures_near_tiles(m, 1, route, 3.0),
            (std::vector<NearStructure>{{tile(10, 13), true}, {tile(12, 10), true}, {tile(13, 10), true}, {tile(10, 7), true}}));
  EXPECT_EQ(armed_structures_near_tiles(m, 1, route, 3.0, false),
            (std::vector<NearStructure>{{tile(13, 10), false}, {tile(10, 7), true}}));
  EXPECT_EQ(armed_structures_near_tiles(m, 1, route, 3.0, true).size(), 4u);
  EXPECT_TRUE(structures_near_tiles(m, 1, {}, 3.0).empty());
}

}  // namespace
}  // namespace wq::view
