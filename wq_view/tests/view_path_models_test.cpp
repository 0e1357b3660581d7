// The models of building paths on staged matches: where each stands by detail
// and level, its colour under a tarp, works marks, the far fade, the bomber
// away on a drop, the reach of a selected building; the City, Port, Airport and
// Missile Silo paths with their tints, cracked look and reach bands.
#include "wq_view/paths/path_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::PickKind;
using sim::UnitKind;
using testing::all_of;
using testing::count_of;

constexpr u32 VIEW_PATH_MODELS_W = 64;

class PathModelTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(VIEW_PATH_MODELS_W, 48, 2);
  PathModelFrame frame{.ground = [](f32, f32) { return 0.0f; }, .unit_scale = 2.0f};
  std::vector<Instance> out;
  std::vector<PickMark> tags;

  // A building of the kind at (x, z) with the path, in force from tick `from`.
  u32 build(UnitKind kind, u32 x, u32 z, PickKind pick, u32 level = 1, u32 from = 0, bool tarp = false) {
    const u32 tile = z * VIEW_PATH_MODELS_W + x;
    sim::Unit u{.tile = tile, .owner = 1, .alive = true, .kind = kind};
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Structure{.level = level};
    m.units.push_back(u);
    m.tile_unit[tile] = static_cast<u32>(m.units.size());
    m.picks[tile] = sim::PickEntry{.active_at = from, .serial = u.index, .tarp = tarp, .kind = pick};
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
  const std::vector<Instance> slab = view::testing::all_of(out, Mesh::Slab);
  ASSERT_EQ(slab.size(), 1u);
  EXPECT_FLOAT_EQ(slab[0].position.x, 10.5f + 2.1f * 2.0f);
  EXPECT_FLOAT_EQ(slab[0].position.z, 10.5f - 0.1f * 2.0f);
  EXPECT_FLOAT_EQ(slab[0].scale, 0.9f * 2.0f);
  EXPECT_EQ(slab[0].colour, (std::array<f32, 4>{1.0f, 0.74f, 0.18f, 1.0f}));
  ASSERT_EQ(view::testing::count_of(out, Mesh::Dome), 1u);
  const std::vector<Instance> pyramid = view::testing::all_of(out, Mesh::PyramidLow);
  ASSERT_EQ(pyramid.size(), 1u);
  EXPECT_FLOAT_EQ(pyramid[0].position.x, 10.5f + (1.3f + 1.4f * 1.9f) * 2.0f);
  EXPECT_EQ(out.size(), 3u) << "the Seilbahn has no model here; no works marks for paths in force";

  frame.detailed = true;
  draw();
  const std::vector<Instance> yard = view::testing::all_of(out, Mesh::RailYard);
  ASSERT_EQ(yard.size(), 1u);
  const f32 u = 2.0f * 1.06f;  // level 3
  EXPECT_FLOAT_EQ(yard[0].position.x, 10.5f + 1.8f * u);
  EXPECT_FLOAT_EQ(yard[0].scale, 0.7f * u);
  const std::vector<Instance> dome = view::testing::all_of(out, Mesh::ObservatoryDome);
  ASSERT_EQ(dome.size(), 1u);
  EXPECT_FLOAT_EQ(dome[0].position.y, 0.335f * 2.0f);
  struct Case {
    u32 level;
    f32 x;
  };
  for (const Case& c : {Case{0, 3.1f}, Case{2, 3.55f}, Case{6, 4.45f}, Case{7, 4.9f}, Case{9, 4.9f}, Case{12, 5.35f}}) {
    m.units[2].data.get_if<sim::UnitData::Structure>()->level = c.level;
    draw();
    EXPECT_FLOAT_EQ(view::testing::all_of(out, Mesh::Pyramid)[0].position.x, 10.5f + c.x * 2.0f) << "level " << c.level;
  }

  // A building replaced by another kind on its tile draws nothing for the path.
  m.units[0].kind = UnitKind::Airport;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::RailYard), 0u);
}

TEST_F(PathModelTest, PathsNotInForceShowWorksOrTheirTarpAndFarCamerasOnlyTheMarks) {
  m.tick = 10;
  build(UnitKind::Factory, 10, 10, PickKind::Foundry, 1, 50);
  build(UnitKind::Laboratory, 30, 10, PickKind::PatentOffice, 1, 50, true);
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Ring), 1u) << "the works' dark ring";
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 1u) << "and their yellow band";
  const std::vector<Instance> tarp = view::testing::all_of(out, Mesh::Disc);
  ASSERT_EQ(tarp.size(), 1u);
  EXPECT_FLOAT_EQ(tarp[0].scale, 1.3f * 1.2f * 2.0f);
  const std::vector<Instance> slab = view::testing::all_of(out, Mesh::Slab);
  ASSERT_EQ(slab.size(), 1u);
  EXPECT_EQ(slab[0].colour, (std::array<f32, 4>{0.52f, 0.52f, 0.5f, 1.0f})) << "grey under its tarp";

  frame.far_fade = 0.75f;
  draw();
  EXPECT_FLOAT_EQ(view::testing::all_of(out, Mesh::Mast)[0].colour[3], 0.5f);
  frame.far_fade = 1.0f;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Mast) + view::testing::count_of(out, Mesh::Slab), 0u);
  EXPECT_EQ(out.size(), 3u) << "the works and tarp marks stay";
}

TEST_F(PathModelTest, ABomberAwayOnADropLeavesItsDoorAndASelectedBuildingShowsItsReach) {
  m.tick = 10;
  const u32 airport = build(UnitKind::Airport, 10, 10, PickKind::BomberWing, 3);
  const u32 lab = build(UnitKind::Laboratory, 40, 30, PickKind::Observatory);
  frame.detailed = true;
  draw();
  ASSERT_EQ(view::testing::count_of(out, Mesh::Bomber), 1u);
  EXPECT_FLOAT_EQ(view::testing::all_of(out, Mesh::Bomber)[0].position.x, 10.5f + 2.2f * 2.0f);
  sim::AirliftFlight away{.from = 10 * VIEW_PATH_MODELS_W + 10, .to = 20 * VIEW_PATH_MODELS_W + 20, .arrive = 40, .owner = 1};
  m.air->drop_records.push_back(away);
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Bomber), 0u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::BomberHangarDoor), 1u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 0u);

  frame.selected = lab;
  draw();
  std::vector<Instance> bands = view::testing::all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 150.0f);
  frame.selected = airport;
  draw();
  bands = view::testing::all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 150.0f);
  EXPECT_EQ(bands[0].colour[3], 1.0f) << "the owner's colour";
  // The pointer within the Laboratory's footprint (1.2 × 2 + 0.5 tiles) shows its reach too.
  frame.selected.reset();
  frame.hover = 32 * VIEW_PATH_MODELS_W + 40;  // the Laboratory stands at (40, 30)
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 1u);
  frame.hover = 33 * VIEW_PATH_MODELS_W + 40;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 0u);
}


// ---- City, Port, Airport and Missile Silo paths

class BuildingPathTest : public PathModelTest {
 protected:
  EventMarks marks;
  PickView marks_frame{.ground = [](f32, f32) { return 0.0f; }, .unit_scale = 2.0f, .stroke = 0.5f};
  void draw_paths() {
    out.clear();
    marks.path_tags.clear();
    pick_marks(marks, m, marks_frame, out);
  }
  static const Instance& only(const std::vector<Instance>& list, Mesh mesh) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Instance& i) { return i.mesh == render::mesh_number(mesh); });
    EXPECT_NE(it, list.end()) << render::mesh_number(mesh);
    static const Instance none{};
    return it != list.end() ? *it : none;
  }
  std::array<f32, 4> own(u16 realm, f32 alpha = 1.0f) {
    std::array<f32, 4> c = ui::realm_colour(m.players[realm]);
    c[3] = alpha;
    return c;
  }
};

TEST_F(BuildingPathTest, CityPortAirportAndSiloPathsStandBesideTheirBuildings) {
  m.tick = 10;
  using Rgba = std::array<f32, 4>;
  struct Case {
    UnitKind building;
    PickKind pick;
    Mesh mesh;
    f32 dx, dz, size;
    std::optional<Rgba> tint;
  };
  const Case plain[] = {
      {UnitKind::City, PickKind::Garrison, Mesh::Barracks, -1.35f, -0.15f, 0.75f, std::nullopt},
      {UnitKind::City, PickKind::Exchange, Mesh::ExchangeDome, 1.25f, 0.1f, 0.72f, Rgba{1.0f, 0.74f, 0.18f, 1}},
      {UnitKind::City, PickKind::Shelter, Mesh::BlastDoors, 0.0f, 1.35f, 0.68f, Rgba{0.72f, 0.9f, 1.0f, 1}},
      {UnitKind::Port, PickKind::FreePort, Mesh::Cranes, 1.25f, -0.2f, 0.7f, Rgba{1.0f, 0.74f, 0.18f, 1}},
      {UnitKind::Port, PickKind::HarbourBattery, Mesh::CoastGuns, 0.0f, 1.25f, 0.72f, Rgba{0.12f, 0.12f, 0.13f, 1}},
      {UnitKind::Port, PickKind::NavalYard, Mesh::DryDock, -1.1f, 0.25f, 0.72f, std::nullopt},
      {UnitKind::Airport, PickKind::HardenedHangars, Mesh::HangarArches, -1.1f, 0.75f, 0.72f, std::nullopt},
      {UnitKind::Airport, PickKind::ForwardStrip, Mesh::SecondRunway, 1.1f, -0.65f, 0.78f, std::nullopt},
      {UnitKind::Airport, PickKind::Airlift, Mesh::CargoPlane, 0.9f, 0.85f, 0.62f, std::nullopt},
      {UnitKind::MissileSilo, PickKind::FastReload, Mesh::RailLoader, 1.05f, -0.35f, 0.75f, std::nullopt},
      {UnitKind::MissileSilo, PickKind::HardenedSilo, Mesh::BlastCap, 0.0f, 1.1f, 0.72f, std::nullopt},
      {UnitKind::MissileSilo, PickKind::DeepMagazine, Mesh::MagazineBunker, -1.0f, -0.15f, 0.72f, std::nullopt},
  };
  for (usize i = 0; i < std::size(plain); ++i)
    build(plain[i].building, 4 + 5 * static_cast<u32>(i), 20, plain[i].pick, 4);
  draw_paths();
  ASSERT_EQ(out.size(), std::size(plain) + 2) << "one model each, the Shelter's and the Harbour Battery's reach";
  ASSERT_EQ(marks.path_tags.size(), std::size(plain));
  for (usize i = 0; i < std::size(plain); ++i) {
    const Case& c = plain[i];
    const f32 cx = 4.5f + 5.0f * static_cast<f32>(i);
    const Instance& model = only(out, c.mesh);
    EXPECT_FLOAT_EQ(model.position.x, cx + 2.0f * c.dx) << i;
    EXPECT_FLOAT_EQ(model.position.z, 20.5f + 2.0f * c.dz) << i;
    EXPECT_FLOAT_EQ(model.scale, 2.0f * c.size) << i;
    EXPECT_EQ(model.colour, c.tint.value_or(own(1))) << i;
    const PickMark& tag = marks.path_tags[i];
    EXPECT_EQ(tag.kind, c.pick);
    EXPECT_EQ(tag.tile, 20 * VIEW_PATH_MODELS_W + 4 + 5 * static_cast<u32>(i));
    EXPECT_FLOAT_EQ(tag.x, model.position.x) << "the tag stands at the model";
    EXPECT_FLOAT_EQ(tag.z, model.position.z);
  }

  // Detailed models move out and grow with the building: by the growth step of its kind and level.
  marks_frame.detailed = true;
  struct Grown {
    u32 level;
    u32 step;
  };
  for (const Grown& g : {Grown{0, 0}, Grown{2, 1}, Grown{4, 2}, Grown{6, 3}, Grown{7, 4}, Grown{9, 4}, Grown{10, 5}}) {
    m.units[0].data.get_if<sim::UnitData::Structure>()->level = g.level;
    draw_paths();
    const f32 s = 2.0f * (1.0f + 0.03f * static_cast<f32>(std::max(g.level, 1u) - 1));
    const f32 w = 1.0f + 0.04f * static_cast<f32>(g.step);
    const Instance& barracks = only(out, Mesh::Barracks);
    EXPECT_FLOAT_EQ(barracks.position.x, 4.5f + s * (-1.25f - 0.08f * static_cast<f32>(g.step))) << "level " << g.level;
    EXPECT_FLOAT_EQ(barracks.position.z, 20.5f - 0.35f * s) << "level " << g.level;
    EXPECT_FLOAT_EQ(barracks.scale, s * 0.72f * w) << "level " << g.level;
  }
  // A Port of level 6 is two steps grown (its Free Port does not move), an Airport of level 3 one.
  m.units[3].data.get_if<sim::UnitData::Structure>()->level = 6;
  draw_paths();
  EXPECT_FLOAT_EQ(only(out, Mesh::Cranes).scale, 2.0f * 1.15f * 0.72f * 1.08f);
  EXPECT_FLOAT_EQ(only(out, Mesh::Cranes).position.x, 19.5f + 2.0f * 1.15f * 1.1f);
  EXPECT_FLOAT_EQ(only(out, Mesh::SecondRunway).scale, 2.0f * 1.09f * 0.72f * 1.04f);
}

TEST_F(BuildingPathTest, BuildingPathsByStateCrackedTheirReachAndTheFarCamera) {
  m.tick = 10;
  build(UnitKind::City, 10, 10, PickKind::Shelter);                     // in force: its band of 20
  build(UnitKind::Airport, 30, 10, PickKind::ForwardStrip, 1, 50);      // works
  build(UnitKind::MissileSilo, 50, 10, PickKind::HardenedSilo, 1, 50, true);  // under its tarp
  build(UnitKind::MissileSilo, 10, 30, PickKind::DeepMagazine);         // cracked by a blast
  m.blast_marks[30 * VIEW_PATH_MODELS_W + 10] = 5;
  build(UnitKind::City, 30, 30, PickKind::Garrison);
  m.units.back().kind = UnitKind::Factory;  // replaced by another kind: nothing for its path
  draw_paths();

  const std::vector<Instance> bands = view::testing::all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 2u) << "the Shelter's reach and the works' yellow band";
  EXPECT_FLOAT_EQ(bands[0].scale, 20.0f);
  EXPECT_EQ(bands[0].colour, (std::array<f32, 4>{0.72f, 0.9f, 1.0f, 0.86f}));
  EXPECT_FLOAT_EQ(bands[0].position.x, 10.5f);
  EXPECT_FLOAT_EQ(bands[0].position.z, 10.5f + 2.0f * 1.35f) << "round the model";
  EXPECT_FLOAT_EQ(bands[0].position.y, 0.2f);
  EXPECT_FLOAT_EQ(bands[1].scale, 1.7f * 2.0f * 1.1f) << "the works round the Forward Strip";
  EXPECT_EQ(only(out, Mesh::BlastCap).colour, (std::array<f32, 4>{0.52f, 0.52f, 0.5f, 1.0f})) << "grey under its tarp";
  EXPECT_FLOAT_EQ(only(out, Mesh::Disc).scale, 1.3f * 2.0f);
  // Cracked: 45 % of the owner's colour and an orange ring of 1.25 × its size.
  const std::array<f32, 4> c = own(1);
  const Instance& magazine = only(out, Mesh::MagazineBunker);
  for (usize i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(magazine.colour[i], c[i] * 0.45f) << i;
  const std::vector<Instance> rings = view::testing::all_of(out, Mesh::Ring);
  ASSERT_EQ(rings.size(), 2u) << "the works' dark ring and the cracked ring";
  EXPECT_EQ(rings[1].colour, (std::array<f32, 4>{1.0f, 0.42f, 0.08f, 0.95f}));
  EXPECT_FLOAT_EQ(rings[1].scale, 1.25f * 2.0f);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Barracks), 0u);
  EXPECT_EQ(marks.path_tags.size(), 4u);

  // The far camera fades the models out; the marks and tags stay.
  marks_frame.far_fade = 0.75f;
  draw_paths();
  EXPECT_FLOAT_EQ(only(out, Mesh::BlastDoors).colour[3], 0.5f);
  const usize marks_only = out.size() - 4;
  marks_frame.far_fade = 1.0f;
  draw_paths();
  EXPECT_EQ(out.size(), marks_only);
  EXPECT_EQ(view::testing::count_of(out, Mesh::BlastDoors) + view::testing::count_of(out, Mesh::MagazineBunker), 0u);
  EXPECT_EQ(marks.path_tags.size(), 4u);
}

TEST_F(BuildingPathTest, TheHarbourBatteryFacesItsNearestWaterAndShowsItsReachInForce) {
  // Land everywhere but two water tiles: one 5 east of the port, one 4 south (the nearer).
  sim::TileMap map = *m.map;
  for (u8& b : map.terrain) b = sim::LAND_BIT | 2;
  struct Case {
    std::vector<u32> water;
    f32 yaw;
  };
  const Case cases[] = {{{20 * VIEW_PATH_MODELS_W + 25, 24 * VIEW_PATH_MODELS_W + 20}, std::atan2(4.0f, 0.0f)},
                        {{20 * VIEW_PATH_MODELS_W + 25}, 0.0f},
                        {{17 * VIEW_PATH_MODELS_W + 17, 23 * VIEW_PATH_MODELS_W + 23}, std::atan2(-3.0f, -3.0f)},  // equals: the first in row order
                        {{20 * VIEW_PATH_MODELS_W + 29}, 0.0f},                                     // 9 tiles off: none in reach
                        {{12 * VIEW_PATH_MODELS_W + 20}, std::atan2(-8.0f, 0.0f)}};
  build(UnitKind::Port, 20, 20, PickKind::HarbourBattery, 1, 30);
  for (const Case& c : cases) {
    sim::TileMap wet = map;
    for (const u32 t : c.water) wet.terrain[t] = sim::OCEAN_BIT;
    m.map = std::make_shared<const sim::TileMap>(wet);
    m.tick = 10;
    draw_paths();
    EXPECT_FLOAT_EQ(only(out, Mesh::CoastGuns).yaw, c.yaw) << c.water[0];
  }
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 1u) << "only the works' band before it is in force";
  m.tick = 30;
  draw_paths();
  const std::vector<Instance> bands = view::testing::all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 80.0f);
  EXPECT_EQ(bands[0].colour, own(1, 0.86f)) << "in the owner's colour, not its dark tint";
  m.units[0].owner = 0;
  draw_paths();
  EXPECT_EQ(view::testing::all_of(out, Mesh::ReachBand)[0].colour, (std::array<f32, 4>{0.6f, 0.6f, 0.6f, 0.86f}))
      << "grey for nobody";
}

TEST_F(BuildingPathTest, AnAirliftAirportWhosePlaneIsOutShowsNoPlaneAtHome) {
  m.tick = 10;
  build(UnitKind::Airport, 10, 10, PickKind::Airlift);
  const u32 tile = 10 * VIEW_PATH_MODELS_W + 10;
  struct Case {
    const char* what;
    bool match_drop, view_flight;
  };
  for (const Case& c : {Case{"at home", false, false}, Case{"the match's drop leaves from it", true, false},
                        Case{"the view shows its plane away", false, true}}) {
    m.air->drop_records.clear();
    if (c.match_drop) m.air->drop_records.push_back(sim::AirliftFlight{.from = tile, .to = tile + 20, .owner = 1});
    marks.away_planes.clear();
    if (c.view_flight) marks.away_planes[1] = AwayPlane{.airport = tile, .since = 0, .until = 1000};
    draw_paths();
    const bool home = !c.match_drop && !c.view_flight;
    EXPECT_EQ(view::testing::count_of(out, Mesh::CargoPlane), home ? 1u : 0u) << c.what;
    EXPECT_EQ(marks.path_tags.size(), 1u) << c.what << ": its tag stays";
  }
}

}  // namespace
}  // namespace wq::view
