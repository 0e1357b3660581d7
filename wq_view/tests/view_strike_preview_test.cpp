// The preview of a beam before it fires: its sweep, the structures near it, the
// troops it takes and whether the striker reaches, on a staged war of two realms;
// and the orbit overlay keeping and drawing the viewer's aim.
#include "wq_view/orbit/strike_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using sim::UnitKind;
using sim::testing::at;

// Realm 1 holds the west of a 160 x 80 plain, realm 2 the east; they are at war.
class StrikePreviewTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::war_match(sim::testing::open_map(160, 80), 2);
  StrikePreviewTest() {
    sim::testing::claim_rect(m, 1, 0, 0, 79, 79);
    sim::testing::claim_rect(m, 2, 80, 0, 159, 79);
    m.diplomacy->blocked_pairs[{1, 2}] = 0;
  }
  u32 put(UnitKind kind, u16 owner, u32 x, u32 y, sim::UnitData data) {
    const u32 slot = sim::testing::put_unit(m, owner, kind, at(m, x, y), std::move(data));
    m.units[slot].alive = true;
    return slot;
  }
  u32 wanderburg(u32 x, u32 y) { return put(UnitKind::Fortress, 1, x, y, sim::UnitData::Fortress{.health = 40000}); }
  void laser() { put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Laser, .x = 5, .y = 5}); }
  bool listed(const StrikePreview& p, u32 x, u32 y) {
    return std::any_of(p.structures.begin(), p.structures.end(), [&](const NearStructure& s) { return s.tile == at(m, x, y); });
  }
};

TEST_F(StrikePreviewTest, ALaserInOrbitReachesEverywhereAndSweepsFromTheTile) {
  laser();
  wanderburg(5, 5);  // far from everything
  const StrikePreview p = attack_front_preview(m, 1, at(m, 120, 40), true);
  ASSERT_FALSE(p.sweep.empty());
  EXPECT_EQ(p.sweep.front(), at(m, 120, 40)) << "a laser burns from the aimed tile over all the land there";
  EXPECT_TRUE(p.in_reach);
  EXPECT_DOUBLE_EQ(p.troop_loss, 10'000.0 * 0.03);
}

TEST_F(StrikePreviewTest, ALasersSourcesAreItsLaserSatellitesThenItsWanderburg) {
  EXPECT_TRUE(laser_sources_of(m, 1).empty());
  const u32 hull = wanderburg(5, 5);
  put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Beam});  // no laser
  const u32 first = put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Laser});
  put(UnitKind::Satellite, 2, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Laser});  // another realm's
  const u32 downed = put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Laser});
  m.units[downed].alive = false;
  const u32 second = put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.kind = sim::SatKind::Laser});
  EXPECT_EQ(laser_sources_of(m, 1), (std::vector<u32>{first, second, hull}));
  EXPECT_EQ(laser_sources_of(m, 2).size(), 1u);
}

TEST_F(StrikePreviewTest, ReachComesFromTheWanderburgWithinSixtyTilesOfTheSweep) {
  // No laser and no Wanderburg: the sweep and its structures, never in reach.
  put(UnitKind::DefensePost, 2, 81, 40, sim::UnitData::Structure{.level = 1});
  const StrikePreview none = attack_front_preview(m, 1, at(m, 100, 40), true);
  ASSERT_FALSE(none.sweep.empty());
  EXPECT_EQ(m.tile_owner[none.sweep.front()], 2);
  EXPECT_FALSE(none.in_reach);
  EXPECT_TRUE(listed(none, 81, 40));

  // The sweep runs along realm 2's border at column 80: 60 tiles is in reach, 61 not.
  const u32 burg = wanderburg(20, 40);
  EXPECT_TRUE(attack_front_preview(m, 1, at(m, 100, 40), true).in_reach);
  m.units[burg].tile = at(m, 19, 40);
  EXPECT_FALSE(attack_front_preview(m, 1, at(m, 100, 40), true).in_reach);
}

TEST_F(StrikePreviewTest, ARefusedGunAimIsTheEmptyPreview) {
  wanderburg(60, 40);
  EXPECT_EQ(attack_front_preview(m, 1, at(m, 150, 40), false), StrikePreview{})
      << "none of their border within 30 tiles";
  EXPECT_EQ(attack_front_preview(m, 1, at(m, 20, 40), true), StrikePreview{}) << "its own land";
  const StrikePreview gun = attack_front_preview(m, 1, at(m, 95, 40), false);
  ASSERT_FALSE(gun.sweep.empty());
  EXPECT_TRUE(gun.in_reach);
  EXPECT_EQ(m.tile_owner[gun.sweep.front()], 2);
}

TEST_F(StrikePreviewTest, AFactoryNearTheSweepIsArmedForALaserAndLeftOutForTheGun) {
  wanderburg(60, 40);
  put(UnitKind::Factory, 2, 82, 40, sim::UnitData::Structure{.level = 1});
  put(UnitKind::DefensePost, 2, 81, 42, sim::UnitData::Structure{.level = 1});
  const StrikePreview gun = attack_front_preview(m, 1, at(m, 95, 40), false);
  EXPECT_FALSE(listed(gun, 82, 40));
  EXPECT_TRUE(listed(gun, 81, 42)) << "a post is armed for any beam";
  laser();
  const StrikePreview beam = attack_front_preview(m, 1, at(m, 82, 41), true);
  ASSERT_TRUE(listed(beam, 82, 40));
  EXPECT_TRUE(std::all_of(beam.structures.begin(), beam.structures.end(), [](const NearStructure& s) { return s.armed; }));
}

class OrbitAimTest : public StrikePreviewTest {
 protected:
  OrbitState o;
  std::vector<render::Instance> out;
  std::vector<render::WorldLine> lines;
  void step() {
    advance_orbit(o, m, [](f32, f32) { return 0.0f; }, 0.0f, 1.0f, 2.0f);
  }
  void frame() {
    out.clear();
    lines.clear();
    draw_orbit_frame(o, m, [](f32, f32) { return 0.0f; }, 0.0f, 0.0f, 2.0f, [](u16) { return Rgba4{0, 0, 1, 1}; }, out,
                     lines);
  }
  // The target rings of the viewer's Wanderburg at a tile, by colour.
  long rings_at(u32 x, u32 y, Rgba4 colour) const {
    return std::count_if(out.begin(), out.end(), [&](const render::Instance& i) {
      return i.mesh == render::mesh_number(render::Mesh::Marker) && i.position.x == static_cast<f32>(x) + 0.5f &&
             i.position.z == static_cast<f32>(y) + 0.5f && i.colour == colour;
    });
  }
};

TEST_F(OrbitAimTest, ThePreviewIsMadeAgainOnlyWhenTheAimOrTheTickChanges) {
  wanderburg(60, 40);
  o.viewer = 1;
  o.aim = OrbitAim{at(m, 95, 40), 0};
  step();
  ASSERT_TRUE(o.attack_preview);
  EXPECT_EQ(o.attack_preview->preview, attack_front_preview(m, 1, at(m, 95, 40), false));
  EXPECT_FALSE(o.attack_preview->preview.sweep.empty());

  // A post put up within the same tick is not seen until the tick moves on.
  put(UnitKind::DefensePost, 2, 81, 40, sim::UnitData::Structure{.level = 1});
  step();
  EXPECT_TRUE(o.attack_preview->preview.structures.empty());
  m.tick += 1;
  step();
  EXPECT_EQ(o.attack_preview->preview.structures.size(), 1u);
  // Another mode is another preview; no aim or no viewer, none.
  o.aim->mode = 1;
  step();
  EXPECT_EQ(o.attack_preview->aim.mode, 1);
  EXPECT_EQ(o.attack_preview->preview, attack_front_preview(m, 1, at(m, 95, 40), true));
  o.viewer.reset();
  step();
  EXPECT_FALSE(o.attack_preview);
  o.viewer = 1;
  o.aim.reset();
  step();
  EXPECT_FALSE(o.attack_preview);
}

TEST_F(OrbitAimTest, TheAimedTileSetsTheWanderburgsTargetAndALaserAimHidesItsReach) {
  wanderburg(60, 40);
  o.viewer = 1;
  const Rgba4 gold{1.0f, 0.82f, 0.25f, 0.95f}, red{1.0f, 0.32f, 0.22f, 0.95f}, grey{0.65f, 0.65f, 0.65f, 0.8f};
  const auto bands = [&] { return testing::count_of(out, render::Mesh::ReachBand); };

  // An accepted aim: its band and the target in gold, the preview's band along the sweep.
  o.aim = OrbitAim{at(m, 95, 40), 0};
  step();
  frame();
  EXPECT_EQ(bands(), 3u);
  EXPECT_EQ(rings_at(95, 40, gold), 2);
  ASSERT_TRUE(o.attack_preview);
  EXPECT_GE(lines.size(), 13u * (o.attack_preview->preview.sweep.size() - 1) / 2) << "the sweep drawn as a band";

  // A refused aim: a grey target, the band coloured by the plain distance.
  o.aim = OrbitAim{at(m, 130, 75), 0};
  step();
  frame();
  EXPECT_EQ(rings_at(130, 75, grey), 2);
  EXPECT_EQ(rings_at(130, 75, red), 0);
  const auto red_band = std::count_if(out.begin(), out.end(), [](const render::Instance& i) {
    return i.mesh == render::mesh_number(render::Mesh::ReachBand) && i.colour[1] == 0.3f;
  });
  EXPECT_EQ(red_band, 1) << "more than 60 tiles away";
  EXPECT_TRUE(lines.empty()) << "a refused aim previews nothing";

  // A laser aim leaves the Wanderburg's reach out.
  o.aim = OrbitAim{at(m, 95, 40), 1};
  step();
  frame();
  EXPECT_EQ(bands(), 0u);
}

TEST_F(OrbitAimTest, OnlyTheViewersFreeSatellitesShowTheirReachWhenAskedFor) {
  put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.x = 40, .y = 40});
  put(UnitKind::Satellite, 1, 0, 0, sim::UnitData::Satellite{.x = 100, .y = 20, .order = sim::SatOrder::Hold{}});
  put(UnitKind::Satellite, 2, 0, 0, sim::UnitData::Satellite{.x = 120, .y = 60});
  o.viewer = 1;
  const auto reach_lines = [&] {
    return std::count_if(lines.begin(), lines.end(), [](const render::WorldLine& l) { return l.colour[3] == 0.45f; });
  };
  step();
  frame();
  EXPECT_EQ(reach_lines(), 0);
  o.show_reach = true;
  frame();
  ASSERT_EQ(reach_lines(), 96) << "one circle, of the free satellite of the viewer";
  const auto first = std::find_if(lines.begin(), lines.end(), [](const render::WorldLine& l) { return l.colour[3] == 0.45f; });
  EXPECT_FLOAT_EQ(first->from.x, 40.0f + 120.0f);
  EXPECT_FLOAT_EQ(first->from.y, 0.6f) << "0.6 over the ground";
}

}  // namespace
}  // namespace wq::view
