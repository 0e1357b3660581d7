// The models of building paths on staged matches: where each stands by detail
// and level, its colour under a tarp, works marks, the far fade, the bomber
// away on a drop, and the reach of a selected building.
#include "wq_app/view/path_models.h"

#include <gtest/gtest.h>

#include "game_fixtures.h"
#include "instance_lists.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

using render::Instance;
using render::Mesh;
using sim::PickKind;
using sim::UnitKind;
using testing::all_of;
using testing::count_of;

constexpr u32 W = 64;

class PathModelTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(W, 48, 2);
  PathModelFrame frame{.ground = [](f32, f32) { return 0.0f; }, .unit_scale = 2.0f};
  std::vector<Instance> out;
  std::vector<PathTag> tags;

  // A building of the kind at (x, z) with the path, in force from tick `from`.
  u32 build(UnitKind kind, u32 x, u32 z, PickKind pick, u32 level = 1, u32 from = 0, bool tarp = false) {
    const u32 tile = z * W + x;
    sim::Unit u{.tile = tile, .owner = 1, .alive = true, .kind = kind};
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Structure{.level = level};
    m.units.push_back(u);
    m.tile_unit[tile] = static_cast<u32>(m.units.size());
    m.picks[tile] = sim::PickEntry{.active_at = from, .building = u.index, .tarp = tarp, .kind = pick};
    return u.index;
  }
  void draw() {
    out.clear();
    tags.clear();
    draw_heritage_models(m, frame, out, tags);
  }
};

TEST_F(PathModelTest, ModelsStandBesideTheirBuildingsByDetailAndLevel) {
  m.tick = 10;
  build(UnitKind::Factory, 10, 10, PickKind::FreightHub, 3);
  build(UnitKind::Laboratory, 30, 10, PickKind::Observatory);
  build(UnitKind::City, 10, 30, PickKind::Pyramid, 7);
  build(UnitKind::DefensePost, 30, 30, PickKind::Seilbahn);
  draw();
  const std::vector<Instance> slab = all_of(out, Mesh::Slab);
  ASSERT_EQ(slab.size(), 1u);
  EXPECT_FLOAT_EQ(slab[0].position.x, 10.5f + 2.1f * 2.0f);
  EXPECT_FLOAT_EQ(slab[0].position.z, 10.5f - 0.1f * 2.0f);
  EXPECT_FLOAT_EQ(slab[0].scale, 0.9f * 2.0f);
  EXPECT_EQ(slab[0].colour, (std::array<f32, 4>{1.0f, 0.74f, 0.18f, 1.0f}));
  ASSERT_EQ(count_of(out, Mesh::Dome), 1u);
  const std::vector<Instance> pyramid = all_of(out, Mesh::PyramidLow);
  ASSERT_EQ(pyramid.size(), 1u);
  EXPECT_FLOAT_EQ(pyramid[0].position.x, 10.5f + (1.3f + 1.4f * 1.9f) * 2.0f);
  EXPECT_EQ(out.size(), 3u) << "the Seilbahn has no model here; no works marks for paths in force";

  frame.detailed = true;
  draw();
  const std::vector<Instance> yard = all_of(out, Mesh::RailYard);
  ASSERT_EQ(yard.size(), 1u);
  const f32 u = 2.0f * 1.06f;  // level 3
  EXPECT_FLOAT_EQ(yard[0].position.x, 10.5f + 1.8f * u);
  EXPECT_FLOAT_EQ(yard[0].scale, 0.7f * u);
  const std::vector<Instance> dome = all_of(out, Mesh::ObservatoryDome);
  ASSERT_EQ(dome.size(), 1u);
  EXPECT_FLOAT_EQ(dome[0].position.y, 0.335f * 2.0f);
  struct Case {
    u32 level;
    f32 x;
  };
  for (const Case& c : {Case{0, 3.1f}, Case{2, 3.55f}, Case{6, 4.45f}, Case{7, 4.9f}, Case{9, 4.9f}, Case{12, 5.35f}}) {
    m.units[2].data.get_if<sim::UnitData::Structure>()->level = c.level;
    draw();
    EXPECT_FLOAT_EQ(all_of(out, Mesh::Pyramid)[0].position.x, 10.5f + c.x * 2.0f) << "level " << c.level;
  }

  // A building replaced by another kind on its tile draws nothing for the path.
  m.units[0].kind = UnitKind::Airport;
  draw();
  EXPECT_EQ(count_of(out, Mesh::RailYard), 0u);
}

TEST_F(PathModelTest, PathsNotInForceShowWorksOrTheirTarpAndFarCamerasOnlyTheMarks) {
  m.tick = 10;
  build(UnitKind::Factory, 10, 10, PickKind::Foundry, 1, 50);
  build(UnitKind::Laboratory, 30, 10, PickKind::PatentOffice, 1, 50, true);
  draw();
  EXPECT_EQ(count_of(out, Mesh::Ring), 1u) << "the works' dark ring";
  EXPECT_EQ(count_of(out, Mesh::ReachBand), 1u) << "and their yellow band";
  const std::vector<Instance> tarp = all_of(out, Mesh::Disc);
  ASSERT_EQ(tarp.size(), 1u);
  EXPECT_FLOAT_EQ(tarp[0].scale, 1.3f * 1.2f * 2.0f);
  const std::vector<Instance> slab = all_of(out, Mesh::Slab);
  ASSERT_EQ(slab.size(), 1u);
  EXPECT_EQ(slab[0].colour, (std::array<f32, 4>{0.52f, 0.52f, 0.5f, 1.0f})) << "grey under its tarp";

  frame.far_fade = 0.75f;
  draw();
  EXPECT_FLOAT_EQ(all_of(out, Mesh::Mast)[0].colour[3], 0.5f);
  frame.far_fade = 1.0f;
  draw();
  EXPECT_EQ(count_of(out, Mesh::Mast) + count_of(out, Mesh::Slab), 0u);
  EXPECT_EQ(out.size(), 3u) << "the works and tarp marks stay";
}

TEST_F(PathModelTest, ABomberAwayOnADropLeavesItsDoorAndASelectedBuildingShowsItsReach) {
  m.tick = 10;
  const u32 airport = build(UnitKind::Airport, 10, 10, PickKind::BomberWing, 3);
  const u32 lab = build(UnitKind::Laboratory, 40, 30, PickKind::Observatory);
  frame.detailed = true;
  draw();
  ASSERT_EQ(count_of(out, Mesh::Bomber), 1u);
  EXPECT_FLOAT_EQ(all_of(out, Mesh::Bomber)[0].position.x, 10.5f + 2.2f * 2.0f);
  sim::AirliftFlight away{.from = 10 * W + 10, .to = 20 * W + 20, .arrive = 40, .owner = 1};
  m.drop_records.push_back(away);
  draw();
  EXPECT_EQ(count_of(out, Mesh::Bomber), 0u);
  EXPECT_EQ(count_of(out, Mesh::BomberHangarDoor), 1u);
  EXPECT_EQ(count_of(out, Mesh::ReachBand), 0u);

  frame.selected = lab;
  draw();
  std::vector<Instance> bands = all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 150.0f);
  frame.selected = airport;
  draw();
  bands = all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 150.0f);
  EXPECT_EQ(bands[0].colour[3], 1.0f) << "the owner's colour";
  // The pointer within the Laboratory's footprint (1.2 × 2 + 0.5 tiles) shows its reach too.
  frame.selected.reset();
  frame.hover = 32 * W + 40;  // the Laboratory stands at (40, 30)
  draw();
  EXPECT_EQ(count_of(out, Mesh::ReachBand), 1u);
  frame.hover = 33 * W + 40;
  draw();
  EXPECT_EQ(count_of(out, Mesh::ReachBand), 0u);
}

}  // namespace
}  // namespace wq::app
