// The world instance builder on a real renderer (SDL's offscreen driver): the
// units and structures of a fixture match as instances, their growth, far dots,
// decorations and tags; the shells, silo rings and labels drawn after them; a SAM
// shooting a bomb down among patrolling jets; and the ship motion along tile paths.
#include "wq_view/world_instances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/airlift.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_view/impact_burst.h"
#include "wq_view/shipmotion.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::UnitKind;
using sim::testing::hand_built_match;

using testing::all_of;
using testing::count_of;

// Places a unit on a tile; its id is its slot.
u32 place(sim::Match& m, UnitKind kind, u32 tile, u16 owner, sim::UnitData data) {
  sim::Unit u;
  u.kind = kind;
  u.tile = tile;
  u.owner = owner;
  u.index = static_cast<u32>(m.units.size());
  u.data = std::move(data);
  m.units.push_back(std::move(u));
  if (sim::is_tile_linked_kind(kind)) m.tile_unit[tile] = static_cast<u32>(m.units.size());
  return static_cast<u32>(m.units.size() - 1);
}
sim::UnitData structure(u32 level, u32 pending = 0, u32 ready_at = 0) {
  return sim::UnitData::Structure{.level = level, .ready_at = ready_at, .pending = pending};
}

class InstancesTest : public render::test::GpuTest {
 protected:
  View view_of(const sim::Match& m) {
    View v = new_view(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb), m);
    v.unit_scale = 1.6f;
    v.far_fade = 0.0f;
    v.detailed_models = true;
    return v;
  }
  // A land tile in the middle of the synthetic map's island.
  static u32 land(const sim::Match& m, u32 dx = 0, u32 dz = 0) {
    return (m.map->height / 2 + dz) * m.map->width + m.map->width / 2 + dx;
  }
  // Every unit has popped in long ago.
  static void settled(View& v, const sim::Match& m) {
    for (usize s = 0; s < m.units.size(); ++s) v.pop_ins[static_cast<u32>(s)] = -100.0f;
  }
};

TEST_F(InstancesTest, AViewWithoutItsRendererStopsBeforeDrawing) {
  sim::Match m = hand_built_match(64, 48, 2);
  View v = view_of(m);
  (void)take_renderer(v);
  EXPECT_DEATH(build_world_instances(v, m, 0.0f, 0.0f), "the renderer is only taken from a view that is going");
}

TEST_F(InstancesTest, AMatchWithoutUnitsUploadsEmptyLists) {
  sim::Match m = hand_built_match(64, 48, 2);
  View v = view_of(m);
  v.instances.push_back({});
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_TRUE(v.instances.empty());
  EXPECT_TRUE(v.lines.empty());
  EXPECT_TRUE(v.gpu().instance_census().empty());
}

// One structure of every buildable kind at levels 0, 1 and 3: the meshes by the
// detailed table, the plain meshes without it, every one in its owner's colour at
// its tile's ground height, level 0 at alpha 0.45.
TEST_F(InstancesTest, EveryStructureKindStandsOnItsTileInItsOwnersColour) {
  const std::vector<UnitKind> kinds = {UnitKind::City,    UnitKind::Port,    UnitKind::DefensePost,
                                       UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                       UnitKind::Airport, UnitKind::Reactor, UnitKind::Laboratory,
                                       UnitKind::LaunchPad};
  for (const bool hi : {true, false}) {
    SCOPED_TRACE(hi ? "detailed" : "plain");
    sim::Match m = hand_built_match(96, 64, 2);
    std::map<u32, u32> expected;  // mesh → count
    u32 dx = 0;
    for (UnitKind kind : kinds) {
      for (u32 level : {0u, 1u, 3u}) {
        place(m, kind, land(m, dx % 20, dx / 20 * 2), static_cast<u16>(1 + dx % 2), structure(level));
        expected[render::mesh_number(structure_mesh(kind, level, hi))] += 1 + (hi ? 0 : (level > 1 ? level - 1 : 0));
        ++dx;
      }
    }
    View v = view_of(m);
    v.detailed_models = hi;
    v.graphics.trails = 0;
    settled(v, m);
    build_world_instances(v, m, 10.0f, 0.0f);
    std::map<u32, u32> census;
    for (const Instance& i : v.instances)
      if (i.mesh != render::mesh_number(Mesh::Smoke)) census[i.mesh] += 1;
    EXPECT_EQ(census, expected);
    EXPECT_EQ(v.structure_tags.size(), m.units.size());
    // The main instance of each structure comes first after the ones before it.
    usize at = 0;
    for (const sim::Unit& u : m.units) {
      while (at < v.instances.size() && v.instances[at].mesh == render::mesh_number(Mesh::Smoke)) ++at;
      ASSERT_LT(at, v.instances.size());
      const Instance& i = v.instances[at];
      const f32 x = static_cast<f32>(u.tile % m.map->width) + 0.5f, z = static_cast<f32>(u.tile / m.map->width) + 0.5f;
      EXPECT_FLOAT_EQ(i.position.x, x);
      EXPECT_FLOAT_EQ(i.position.z, z);
      EXPECT_FLOAT_EQ(i.position.y, ground_height_at(v, x, z).y);
      const ui::Rgba c = ui::realm_colour(m.players[u.owner]);
      const u32 level = u.data.get_if<sim::UnitData::Structure>()->level;
      EXPECT_EQ(i.colour, (std::array<f32, 4>{c[0], c[1], c[2], level == 0 ? 0.45f : c[3]}));
      at += 1 + (hi ? 0 : (level > 1 ? level - 1 : 0));
      while (at < v.instances.size() && v.instances[at].mesh == render::mesh_number(Mesh::Smoke)) ++at;
    }
  }
}

TEST_F(InstancesTest, TheCityMeshFollowsItsLevelWithDetailAndStaysOneWithout) {
  const std::vector<std::pair<u32, Mesh>> table = {{0, Mesh::Hamlet},     {1, Mesh::Hamlet},     {2, Mesh::City},
                                                   {4, Mesh::Town},       {5, Mesh::TownLarge},  {6, Mesh::TownLarge},
                                                   {7, Mesh::Metropolis}, {9, Mesh::Metropolis}, {10, Mesh::Megacity}};
  for (const auto& [level, mesh] : table) {
    EXPECT_EQ(structure_mesh(UnitKind::City, level, true), mesh) << level;
    EXPECT_EQ(structure_mesh(UnitKind::City, level, false), Mesh::City) << level;
  }
  EXPECT_EQ(structure_mesh(UnitKind::Port, 6, true), Mesh::Harbour);
  EXPECT_EQ(structure_mesh(UnitKind::DefensePost, 5, true), Mesh::Fort);
  EXPECT_EQ(structure_mesh(UnitKind::DefensePost, 2, true), Mesh::DefensePost);
  EXPECT_EQ(structure_mesh(UnitKind::Laboratory, 9, true), Mesh::Laboratory);
}

TEST_F(InstancesTest, APlainCityOfLevelTenIsDrawnTenTimesOnASpiral) {
  sim::Match m = hand_built_match(96, 64, 1);
  place(m, UnitKind::City, land(m), 1, structure(10));
  View v = view_of(m);
  v.detailed_models = false;
  settled(v, m);
  build_world_instances(v, m, 10.0f, 0.0f);
  const std::vector<Instance> cities = view::testing::all_of(v.instances, Mesh::City);
  ASSERT_EQ(cities.size(), 10u);
  EXPECT_FLOAT_EQ(cities[0].scale, 2.35f * 1.6f);
  for (u32 i = 1; i < 10; ++i) {
    const f32 r = std::hypot(cities[i].position.x - cities[0].position.x, cities[i].position.z - cities[0].position.z);
    EXPECT_NEAR(r, (1.1f + 0.25f * static_cast<f32>(i)) * 1.6f, 1e-4f);
    EXPECT_NEAR(cities[i].yaw, 0.6f + 2.399f * static_cast<f32>(i), 1e-4f);
  }
}

// A Defense Post raised as a camp on trial stands as a camp, half again as
// large as a first-level post, whatever its level.
TEST_F(InstancesTest, ADefencePostOnTrialIsACampThatDoesNotGrowByLevel) {
  for (const bool hi : {true, false}) {
    sim::Match m = hand_built_match(96, 64, 1);
    place(m, UnitKind::DefensePost, land(m), 1, structure(1));
    const u32 camp = place(m, UnitKind::DefensePost, land(m, 8), 1, structure(3));
    m.beachhead_camps.push_back({.unit = sim::unit_id_of(m, camp), .tile = land(m, 8), .ends = 600, .realm = 1});
    View v = view_of(m);
    v.detailed_models = hi;
    settled(v, m);
    build_world_instances(v, m, 10.0f, 0.0f);
    const std::vector<Instance> camps = view::testing::all_of(v.instances, Mesh::Camp);
    const std::vector<Instance> posts = view::testing::all_of(v.instances, Mesh::DefensePost);
    ASSERT_EQ(camps.size(), 1u) << hi;
    ASSERT_EQ(posts.size(), 1u) << "the first post alone, drawn once" << hi;
    EXPECT_FLOAT_EQ(camps[0].scale, 1.5f * posts[0].scale) << hi;
  }
}

TEST_F(InstancesTest, AStructureGrowsInOverFortyFiveHundredthsOfASecond) {
  sim::Match m = hand_built_match(96, 64, 1);
  place(m, UnitKind::Port, land(m), 1, structure(1));
  View v = view_of(m);
  const f32 full = 1.6f;  // detailed level 1: base 1
  const std::vector<std::pair<f32, f32>> cases = {{0.0f, 0.0f}, {0.225f, 1.0f - 0.125f}, {0.45f, 1.0f}, {2.0f, 1.0f}};
  for (const auto& [after, rise] : cases) {
    v.pop_ins[0] = 5.0f;
    build_world_instances(v, m, 5.0f + after, 0.0f);
    const std::vector<Instance> ports = view::testing::all_of(v.instances, Mesh::Port);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_NEAR(ports[0].scale, full * rise, 1e-5f) << after;
  }
  v.pop_ins.clear();
  build_world_instances(v, m, 9.0f, 0.0f);
  EXPECT_EQ(view::testing::all_of(v.instances, Mesh::Port)[0].scale, 0.0f) << "never seen: popping in now";
}

TEST_F(InstancesTest, FarAwayStructuresTurnIntoDots) {
  sim::Match m = hand_built_match(96, 64, 1);
  place(m, UnitKind::City, land(m), 1, structure(2));
  View v = view_of(m);
  settled(v, m);
  struct Case {
    f32 distance;
    u32 dots;
    f32 dot_alpha, mesh_alpha;
    bool mesh;
  };
  // f = smoothstep((d − 550) / 100): 0.5 at 600, 0.84375 at 625.
  const std::vector<Case> cases = {{550.0f, 0, 0, 1, true},          {575.0f, 1, 2 * 0.15625f, 1, true},
                                   {600.0f, 1, 1, 1, true},          {625.0f, 1, 1, 2 - 2 * 0.84375f, true},
                                   {650.0f, 1, 1, 0, false},         {900.0f, 1, 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    update_fronts_view(v, m, 10.0f, c.distance, 0.0f);
    EXPECT_EQ(v.far_dots, c.dots);
    const std::vector<Instance> dots = view::testing::all_of(v.instances, Mesh::Dot);
    ASSERT_EQ(dots.size(), c.dots);
    if (!dots.empty()) {
      EXPECT_NEAR(dots[0].colour[3], c.dot_alpha, 1e-5f);
      EXPECT_FLOAT_EQ(dots[0].scale, 3.0f) << "not multiplied by the unit scale";
    }
    const std::vector<Instance> cities = view::testing::all_of(v.instances, Mesh::City);
    ASSERT_EQ(cities.size(), c.mesh ? 1u : 0u);
    if (c.mesh) {
      EXPECT_NEAR(cities[0].colour[3], c.mesh_alpha, 1e-5f);
    }
  }
}

TEST_F(InstancesTest, AWarshipSmokesBelowHalfHealthAndTagsItsHealth) {
  for (const auto& [health, smokes] : std::vector<std::pair<f64, bool>>{{499.0, true}, {500.0, false}}) {
    sim::Match m = hand_built_match(96, 64, 1);
    place(m, UnitKind::Warship, 5, 1, sim::UnitData::Warship{.health = health});
    View v = view_of(m);
    build_world_instances(v, m, 1.0f, 0.0f);
    EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Warship), 1u);
    EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Smoke), smokes ? 3u : 0u) << health;
    ASSERT_EQ(v.ship_health_tags.size(), 1u);
    EXPECT_FLOAT_EQ(v.ship_health_tags[0].health, static_cast<f32>(health / 1000.0));
  }
}

// A Wanderburg's tag: held while it assembles, cold while it reloads, its health
// over the full health of its level, and its siege by the orbit's siege entry.
TEST_F(InstancesTest, AWanderburgsTagTellsItsHoldReloadHealthAndSiege) {
  sim::Match m = hand_built_match(96, 64, 1);
  m.tick = 100;
  const u32 burg = place(m, UnitKind::Fortress, land(m), 1,
                         sim::UnitData::Fortress{.health = 1000, .blast_cold_until = 130, .level = 2,
                                                 .ready_at = 150, .refit_until = 170});
  struct Case {
    std::optional<u32> state;
    i8 siege;
  };
  for (const Case c : {Case{std::nullopt, 0}, Case{3, -1}, Case{4, 1}, Case{2, 0}}) {
    View v = view_of(m);
    if (c.state) v.orbit.sieges[burg] = sim::WanderburgCard{.state = *c.state};
    build_world_instances(v, m, 1.0f, 0.0f);
    ASSERT_EQ(v.fortress_tags.size(), 1u);
    const FortressTag& tag = v.fortress_tags[0];
    EXPECT_EQ(tag.siege, c.siege) << (c.state ? static_cast<i64>(*c.state) : -1);
    ASSERT_TRUE(tag.status);
    EXPECT_EQ(*tag.status, "ASSEMBLING");
    EXPECT_EQ(tag.held_ticks, 70u) << "free once both the yard and the refit are done";
    EXPECT_EQ(tag.reloading, 1);
    EXPECT_FLOAT_EQ(tag.health, static_cast<f32>(1000.0 / sim::fortress_full_health(m, burg)));
  }
}

// A Fighter wing is drawn at its jet unless the jet is hidden; the detailed
// models, not the trails switch, bring its exhaust and contrails.
TEST_F(InstancesTest, AWingIsDrawnAtItsJetWithContrailsByTheDetailedModels) {
  sim::Match m = hand_built_match(96, 64, 1);
  const u32 wing = place(m, UnitKind::Fighter, land(m), 1,
                         sim::UnitData::Fighter{.x = 48.5, .y = 32.5, .planes = 1, .tx = 48.5, .ty = 32.5});
  struct Case {
    bool detailed, trails, hidden;
    u32 fighters, contrails;
  };
  for (const Case c : {Case{true, false, false, 1, 2}, Case{false, true, false, 1, 0}, Case{true, true, true, 0, 0}}) {
    View v = view_of(m);
    v.detailed_models = c.detailed;
    v.graphics.trails = c.trails ? 1 : 0;
    build_world_instances(v, m, 1.0f, 0.0f);  // the jet is made
    ASSERT_TRUE(v.wings.jets.contains(wing));
    if (c.hidden) {  // parked in its hangar: the flight hides it
      v.wings.jets[wing].state = JET_ROLLOUT;
      v.wings.jets[wing].approach = 1;
      v.wings.jets[wing].blend = JET_STOWED_AFTER;
    }
    build_world_instances(v, m, 1.1f, 0.0f);
    EXPECT_EQ(v.wings.jets[wing].hidden & 1, c.hidden ? 1 : 0);
    EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Fighter), c.fighters) << c.detailed << c.hidden;
    EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Contrail), c.contrails) << c.detailed << c.hidden;
  }
}

// A bomber shot down flashes for the interface, unless the heritage layer that
// brings the bombers is switched off.
TEST_F(InstancesTest, ShotDownBombersFlashOnlyWithTheHeritageLayerOn) {
  for (const bool off : {false, true}) {
    sim::Match m = hand_built_match(96, 64, 2);
    m.tick = 100;
    m.settings.part3_off.heritage = off;
    View v = view_of(m);
    v.bomber_marks.trails = {{.shot_down = 1, .target_x = 5.5f, .target_z = 6.5f, .end = 100, .owner = 1, .victim = 2}};
    build_world_instances(v, m, 1.0f, 0.0f);
    EXPECT_EQ(v.strike_flashes.size(), off ? 0u : 1u) << off;
  }
}

TEST_F(InstancesTest, TheWarheadConvoyHasThreeLooks) {
  sim::Match m = hand_built_match(96, 64, 1);
  const u32 water = 3 * m.map->width + 3;
  ASSERT_FALSE(m.map->is_land(water));
  place(m, UnitKind::Convoy, water, 1, sim::UnitData::Convoy{});
  place(m, UnitKind::Convoy, land(m), 1, sim::UnitData::Convoy{});
  place(m, UnitKind::Convoy, land(m, 2), 1, sim::UnitData::Convoy{});
  place(m, UnitKind::Convoy, land(m, 4), 1, sim::UnitData::Convoy{});
  m.rail_count.assign(m.map->tile_count(), 0);
  m.rail_count[land(m, 4)] = 1;
  View v = view_of(m);
  v.detailed_models = false;
  v.poses[2] = {-4.0f, 10.0f, 0.0f};  // off the map
  build_world_instances(v, m, 1.0f, 0.0f);
  const std::vector<Instance> ships = view::testing::all_of(v.instances, Mesh::TradeShip);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_FLOAT_EQ(ships[0].scale, 0.975f * 1.6f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::MissileTruck), 2u) << "land without a rail, and off the map";
  const std::vector<Instance> trains = view::testing::all_of(v.instances, Mesh::Train);
  ASSERT_EQ(trains.size(), 1u) << "land with a rail";
  EXPECT_FLOAT_EQ(trains[0].scale, 0.7f * 1.6f);
  EXPECT_FLOAT_EQ(trains[0].position.x, static_cast<f32>(land(m, 4) % m.map->width) + 0.5f);
}

// A Supreme Leader's danger ring: its radius by the realm's warning level (30,
// 20, 10 tiles for levels 1 to 3), shown only once his protection is over, in
// three bands: two dark rims and a red middle that pulse.
TEST_F(InstancesTest, ALeadersDangerRingPulsesAtTheWarnedDistanceOnceHisProtectionIsOver) {
  struct Case {
    u32 level;
    u32 match_tick;  // his protection ends at tick 100
    u32 reach;       // on his tag
    bool ring;
  };
  for (const Case c : {Case{0, 150, 0, false}, Case{1, 150, 30, true}, Case{2, 150, 20, true}, Case{3, 100, 10, true},
                       Case{4, 150, 0, false}, Case{1, 99, 30, false}, Case{3, 20, 10, false}}) {
    sim::Match m = hand_built_match(96, 64, 2);
    m.tick = c.match_tick;
    const u32 tile = land(m);
    const u32 id = place(m, UnitKind::Leader, tile, 1, sim::UnitData::Leader{});
    m.leaders.push_back({.unit = id, .tick = 100, .shown = 9, .realm = 2});  // another realm's
    m.leaders.push_back({.unit = id, .tick = 100, .shown = c.level, .realm = 1});
    View v = view_of(m);
    const f32 now = 0.3f;
    build_world_instances(v, m, now, 0.0f);
    const std::string at = "level " + std::to_string(c.level) + " at tick " + std::to_string(c.match_tick);
    ASSERT_EQ(v.leader_tags.size(), 1u) << at;
    EXPECT_EQ(v.leader_tags[0].reach, c.reach) << at;
    EXPECT_EQ(v.leader_tags[0].ticks_left, c.match_tick < 100 ? 100 - c.match_tick : 0) << at;
    const std::vector<Instance> bands = view::testing::all_of(v.instances, Mesh::ReachBand);
    if (!c.ring) {
      EXPECT_TRUE(bands.empty()) << at;
      continue;
    }
    ASSERT_EQ(bands.size(), 3u) << at;
    const f32 pulse = 0.6f + 0.25f * std::sin(4.0f * now), u = v.unit_scale, r = static_cast<f32>(c.reach);
    const f32 radii[] = {r + 0.48f * u, r - 1.7f * u, r};
    for (usize i = 0; i < 3; ++i) {
      EXPECT_NEAR(bands[i].scale, radii[i], 1e-4f) << at << " band " << i;
      EXPECT_FLOAT_EQ(bands[i].position.x, v.leader_tags[0].x) << "round him";
      EXPECT_FLOAT_EQ(bands[i].position.z, v.leader_tags[0].z);
    }
    EXPECT_EQ(bands[0].colour, (std::array<f32, 4>{0.05f, 0.03f, 0.02f, 1.2f * pulse})) << at;
    EXPECT_EQ(bands[1].colour, bands[0].colour);
    EXPECT_EQ(bands[2].colour, (std::array<f32, 4>{0.95f, 0.18f, 0.12f, pulse})) << at;
  }
}

// A landing's tag counts the ticks it still needs at its realm's pace (a Greek
// boat goes faster than a tile a tick), and an arrived boat's tag says 0.
TEST_F(InstancesTest, ATransportsTagCountsTheTicksItsLandingStillNeeds) {
  struct Case {
    sim::Culture culture;
    u64 step;
    u32 steps;
  };
  for (const Case c : {Case{sim::Culture::None, 0, 10}, Case{sim::Culture::Greece, 0, 7}, Case{sim::Culture::None, 10, 0}}) {
    sim::Match m = hand_built_match(96, 64, 1);
    m.settings.cultures = true;
    m.players[1].culture = c.culture;
    sim::UnitData::Transport t{.troops = 50};
    for (u32 i = 0; i < 10; ++i) t.path.push_back(5 + i);
    t.step = c.step;
    place(m, UnitKind::Transport, 5, 1, t);
    View v = view_of(m);
    build_world_instances(v, m, 1.0f, 0.0f);
    ASSERT_EQ(v.transport_tags.size(), 1u) << c.step;
    EXPECT_EQ(v.transport_tags[0].steps, c.steps) << static_cast<int>(c.culture) << " " << c.step;
  }
}

TEST_F(InstancesTest, ATransportIsATriremeByItsPaceOrAGreekRealmWithCultures) {
  struct Case {
    bool cultures;
    sim::Culture culture;
    bool paced;
    Mesh mesh;
  };
  const std::vector<Case> cases = {{false, sim::Culture::Greece, false, Mesh::TransportBoat},
                                   {true, sim::Culture::Greece, false, Mesh::Trireme},
                                   {true, sim::Culture::Egypt, false, Mesh::TransportBoat},
                                   {false, sim::Culture::None, true, Mesh::Trireme}};
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(96, 64, 1);
    m.settings.cultures = c.cultures;
    m.players[1].culture = c.culture;
    sim::UnitData::Transport t{.path = {5, 6, 7}, .troops = 120, .target = 0};
    if (c.paced) t.pace = std::pair<u32, u32>{1, 2};
    place(m, UnitKind::Transport, 5, 1, t);
    View v = view_of(m);
    build_world_instances(v, m, 1.0f, 0.0f);
    EXPECT_EQ(view::testing::count_of(v.instances, c.mesh), 1u);
    ASSERT_EQ(v.lines.size(), 1u) << "the landing line";
    ASSERT_EQ(v.transport_tags.size(), 1u);
    EXPECT_EQ(v.transport_tags[0].troops, 120.0);
  }
}

TEST_F(InstancesTest, AWarheadInFlightShowsItsBodyItsZoneAndItsThreat) {
  sim::Match m = hand_built_match(96, 64, 2);
  m.tick = 50;
  const u32 from = land(m, 0, 0), to = land(m, 30, 0);
  place(m, UnitKind::Nuke, from, 1,
        sim::UnitData::Nuke{.x = 63.5, .y = 32.5, .target = to, .target_owner = 2, .from = from, .launch_at = 10});
  View v = view_of(m);
  v.viewer = 2;
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_TRUE(v.instances.empty()) << "a warhead without a pose is not drawn";
  v.poses[0] = {63.5f, 32.5f, 0.0f};
  build_world_instances(v, m, 1.0f, 0.0f);
  const std::vector<Instance> bodies = view::testing::all_of(v.instances, Mesh::Nuke);
  ASSERT_EQ(bodies.size(), 1u);
  // Halfway along 30 tiles flown in three steps of 10: its pace puts it at 0.75.
  EXPECT_NEAR(bodies[0].position.x, 48.5f + 0.75f * 30.0f, 1e-3f);
  const std::vector<Instance> bands = view::testing::all_of(v.instances, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].scale, 30.0f);
  EXPECT_FLOAT_EQ(bands[0].colour[0], 1.0f) << "an enemy's warhead is red";
  ASSERT_EQ(v.threats.size(), 1u);
  ASSERT_EQ(v.bombs.size(), 1u);
  EXPECT_TRUE(v.bomb_markers_seen.contains(0));
  // Held on its silo: at its launch point, pulsing in place, no threat yet.
  m.units[0].data.get_if<sim::UnitData::Nuke>()->launch_at = 60;
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_NEAR(view::testing::all_of(v.instances, Mesh::Nuke)[0].position.x, 48.5f, 1e-3f);
  EXPECT_TRUE(v.threats.empty());
  // A MIRV's zone: a band of 300 and no disc.
  m.units[0].data.get_if<sim::UnitData::Nuke>()->kind = sim::NukeKind::Mirv;
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_EQ(view::testing::all_of(v.instances, Mesh::ReachBand)[0].scale, 300.0f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Ring), 1u) << "only the halo";
}

TEST_F(InstancesTest, FactorySmokeReactorSteamAndTrailsFollowTheirRules) {
  sim::Match m = hand_built_match(96, 64, 1);
  place(m, UnitKind::Factory, land(m), 1, structure(0));
  place(m, UnitKind::Reactor, land(m, 4), 1, structure(1, 1, 50));
  place(m, UnitKind::TradeShip, 5, 1, sim::UnitData::TradeShip{});
  View v = view_of(m);
  settled(v, m);
  v.previous_poses[2] = {5.5f, 0.5f, 0.0f};
  v.poses[2] = {6.5f, 0.5f, 0.0f};
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Smoke), 0u) << "a Factory of level 0, a Reactor being built";
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Wake), 1u);
  ASSERT_EQ(v.structure_tags.size(), 2u);
  EXPECT_EQ(v.structure_tags[1].building, 1u);
  EXPECT_EQ(v.structure_tags[1].complete, 0u);
  v.graphics.trails = 0;
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Wake), 0u) << "trails off";
  // Built and at level 1: smoke and steam.
  m.units[0].data = structure(1);
  m.units[1].data = structure(1);
  build_world_instances(v, m, 1.0f, 0.0f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Smoke), 3u + 2u * 3u);
  // The steam thickens as the reactor nears its next warhead: 0.6 + 0.4 of its share.
  auto steam = [&] {
    std::vector<f32> alphas;
    for (const Instance& i : view::testing::all_of(v.instances, Mesh::Smoke))
      if (i.colour[2] == 1.0f) alphas.push_back(i.colour[3]);
    return alphas;
  };
  const std::vector<f32> idle = steam();
  const u32 reactor_tile = m.units[1].tile;
  m.breeding[reactor_tile] = sim::reactor_breed_ticks(m, 1, 1).ticks / 2;
  ASSERT_NEAR(sim::reactor_progress(m, reactor_tile), 0.5, 0.01);
  build_world_instances(v, m, 1.0f, 0.0f);
  const std::vector<f32> half = steam();
  ASSERT_EQ(idle.size(), 6u);
  ASSERT_EQ(half.size(), 6u);
  const f32 share = static_cast<f32>(sim::reactor_progress(m, reactor_tile));
  for (usize i = 0; i < idle.size(); ++i) EXPECT_NEAR(half[i], idle[i] * (0.6f + 0.4f * share) / 0.6f, 1e-5f) << i;
}

TEST_F(InstancesTest, AShellInFlightDrawsItsTrailFromWhereItWasFired) {
  sim::Match m = hand_built_match(96, 64, 1);
  const u32 target = place(m, UnitKind::City, land(m, 10), 1, structure(1));
  place(m, UnitKind::Shell, land(m), 1, sim::UnitData::Shell{.target = target, .x = 48.5, .y = 32.5});
  View v = view_of(m);
  settled(v, m);
  v.shells[1] = {48.5f, 32.5f, target, 43.5f, 32.5f, 1.0f, 0};
  build_world_instances(v, m, 1.0f, 0.0f);
  // Progress 5 / (5 + 5) = 0.5: four segments and their lifted copies, a head and its glow.
  EXPECT_EQ(v.lines.size(), 8u);
  const std::vector<Instance> heads = view::testing::all_of(v.instances, Mesh::Blast);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_NEAR(heads[0].position.x, 48.5f, 1e-4f);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Flash), 2u)
      << "the head's glow and the fresh shell's firing glow";
}

TEST_F(InstancesTest, ShotTrailsFadeFromTheHeadBackwards) {
  std::vector<Instance> inst;
  std::vector<render::WorldLine> lines;
  auto path = [](f32 t) { return render::Vec3{t, 0, 0}; };
  draw_shot_trail(path, 0.1f, 1.0f, false, inst, lines);
  ASSERT_EQ(lines.size(), 4u) << "0.04 to 0.1 and 0 to 0.04, each with its lifted copy";
  EXPECT_NEAR(lines[0].from.x, 0.04f, 1e-6f);
  EXPECT_NEAR(lines[0].to.x, 0.1f, 1e-6f);
  EXPECT_NEAR(lines[1].from.y, 0.12f, 1e-6f);
  EXPECT_NEAR(lines[2].colour[3], 0.75f, 1e-6f);
  ASSERT_EQ(inst.size(), 1u);
  inst.clear(), lines.clear();
  draw_shot_trail(path, 0.0f, 1.0f, true, inst, lines);
  EXPECT_TRUE(lines.empty()) << "at progress 0 only its head";
  ASSERT_EQ(inst.size(), 2u);
  EXPECT_EQ(inst[1].colour[3], -2.2f);
}

TEST_F(InstancesTest, UnitPosesInterpolateTurnTheShortWayAndJumpAfterATeleport) {
  sim::Match m = hand_built_match(96, 64, 1);
  place(m, UnitKind::Train, land(m), 1, sim::UnitData::Train{});
  View v = view_of(m);
  const sim::Unit& u = m.units[0];
  const Pose none = unit_pose(v, u, 0, *m.map, 0.5f);
  EXPECT_FLOAT_EQ(none.x, static_cast<f32>(land(m) % 96) + 0.5f);
  EXPECT_EQ(none.heading, 0.0f);
  v.previous_poses[0] = {10, 10, 3.1f};
  v.poses[0] = {12, 10, -3.1f};
  const Pose mid = unit_pose(v, u, 0, *m.map, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, 11.0f);
  EXPECT_NEAR(mid.heading, 3.1f + 0.5f * (2 * std::numbers::pi_v<f32> - 6.2f), 1e-4f);
  v.poses[0] = {50, 10, 0};
  EXPECT_FLOAT_EQ(unit_pose(v, u, 0, *m.map, 0.5f).x, 50.0f) << "40 tiles in a tick: a jump";
}

TEST_F(InstancesTest, ShellImpactsBurstOnAHitAndRingOnAMissByEitherClock) {
  std::map<u32, ShellInFlight> shells;
  shells[4] = {0, 0, 0, 3.0f, 4.0f, 10.0f, 100};
  const std::vector<ShellImpact> impacts = {
      {10, 10, 0, 0, 10.0f, 100, 77, 1},  // a hit
      {20, 20, 1, 0, 10.0f, 100, 78, 0},  // a miss with a direction
  };
  auto flat = [](f32, f32) { return 0.0f; };
  struct Case {
    bool real_time;
    f32 now;
    u32 tick;
    f32 alpha;
    u32 firing, rings;
  };
  // By ticks: (tick − 100 + alpha) / 10; by seconds: now − 10.
  const std::vector<Case> cases = {{true, 10.1f, 0, 0, 1, 2},  {true, 10.5f, 0, 0, 0, 2}, {true, 11.0f, 0, 0, 0, 0},
                                   {false, 0, 100, 0.9f, 1, 2}, {false, 0, 101, 0.5f, 0, 2}, {false, 0, 108, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.real_time << " " << c.now << " " << c.tick);
    std::vector<Instance> inst;
    draw_shells(shells, impacts, c.now, c.tick, c.alpha, c.real_time, 2.0f, false, flat, inst);
    const u32 glows = static_cast<u32>(std::count_if(inst.begin(), inst.end(), [](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::Flash) && i.colour[3] == -1.4f;
    }));
    EXPECT_EQ(glows, c.firing);
    EXPECT_EQ(view::testing::count_of(inst, Mesh::Ring), c.rings);
  }
  // The miss's ring: moved 1.4 s along its direction, growing from 0.3 s to 1.5 s.
  std::vector<Instance> inst;
  draw_shells({}, impacts, 10.0f, 0, 0, true, 2.0f, false, flat, inst);
  const std::vector<Instance> rings = view::testing::all_of(inst, Mesh::Ring);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_FLOAT_EQ(rings[1].position.x, 20.0f + 2.8f);
  EXPECT_FLOAT_EQ(rings[1].scale, 0.6f);
  EXPECT_FLOAT_EQ(rings[1].colour[3], 0.8f);
  EXPECT_EQ(view::testing::count_of(inst, Mesh::Flash), 1u) << "the hit's flash in its first 0.2 s";
  EXPECT_EQ(view::testing::count_of(inst, Mesh::Soot), 0u) << "no smoke without detail";
  inst.clear();
  draw_shells({}, impacts, 10.1f, 0, 0, true, 2.0f, true, flat, inst);
  EXPECT_EQ(view::testing::count_of(inst, Mesh::Soot), 2u);
  EXPECT_EQ(view::testing::count_of(inst, Mesh::Flash), 2u) << "the burst's glow and the flash";
}

// A hit plays the impact burst at its point (raised 0.1 s over the ground), its
// identity placing the soot puffs, and then the hit's own flash.
TEST_F(InstancesTest, AShellHitDrawsTheImpactBurstAtItsPoint) {
  auto ground = [](f32, f32) { return 1.5f; };
  const std::vector<ShellImpact> impacts = {{10, 10, 0, 1, 10.0f, 100, 77, 1}};
  for (const f32 now : {10.05f, 10.3f, 10.7f}) {
    SCOPED_TRACE(now);
    std::vector<Instance> drawn;
    draw_shells({}, impacts, now, 0, 0, true, 2.0f, true, ground, drawn);
    std::vector<Instance> burst;
    impact_burst(10.0f, 1.5f + 0.2f, 10.0f + 2.8f, (now - 10.0f) / 0.8f, 77, 2.0f, true, burst);
    ASSERT_GE(drawn.size(), burst.size());
    for (usize i = 0; i < burst.size(); ++i) {
      EXPECT_EQ(drawn[i].mesh, burst[i].mesh) << i;
      EXPECT_NEAR(drawn[i].position.x, burst[i].position.x, 1e-4f) << i;
      EXPECT_NEAR(drawn[i].position.y, burst[i].position.y, 1e-4f) << i;
      EXPECT_NEAR(drawn[i].position.z, burst[i].position.z, 1e-4f) << i;
      EXPECT_NEAR(drawn[i].scale, burst[i].scale, 1e-4f) << i;
      EXPECT_NEAR(drawn[i].colour[3], burst[i].colour[3], 1e-4f) << i;
    }
    EXPECT_EQ(drawn.size() - burst.size(), now - 10.0f < 0.2f ? 1u : 0u) << "the hit's flash in its first 0.2 s";
  }
}

TEST_F(InstancesTest, SiloRingsReplaceTheirNeighboursAndLiveThreeAndAHalfSeconds) {
  std::vector<SiloRing> rings;
  add_silo_ring(rings, 10.0f, 10.0f, {1, 0, 0}, 0);
  add_silo_ring(rings, 10.4f, 9.6f, {0, 1, 0}, 1);
  ASSERT_EQ(rings.size(), 1u) << "within 0.5 on both axes: replaced";
  add_silo_ring(rings, 10.0f, 10.6f, {0, 0, 1}, 2);
  EXPECT_EQ(rings.size(), 2u);
  for (u32 i = 0; i < 20; ++i) add_silo_ring(rings, 30.0f + static_cast<f32>(i), 5.0f, {1, 1, 1}, 3);
  EXPECT_EQ(rings.size(), 12u);
  auto flat = [](f32, f32) { return 0.0f; };
  std::vector<SiloRing> one;
  add_silo_ring(one, 5.0f, 5.0f, {1, 0, 0}, 100);
  std::vector<Instance> inst;
  draw_silo_rings(one, inst, 50.0f, 100, true, flat, 1.0f);
  ASSERT_TRUE(one[0].first_drawn);
  EXPECT_EQ(inst.size(), 5u) << "three rings and the pulse's two";
  inst.clear();
  draw_silo_rings(one, inst, 53.4f, 100, true, flat, 1.0f);
  EXPECT_EQ(one.size(), 1u);
  draw_silo_rings(one, inst, 53.5f, 100, true, flat, 1.0f);
  EXPECT_TRUE(one.empty()) << "3.5 s after its first frame";
  add_silo_ring(one, 5.0f, 5.0f, {1, 0, 0}, 100);
  draw_silo_rings(one, inst, 0.0f, 134, false, flat, 1.0f);
  EXPECT_EQ(one.size(), 1u);
  draw_silo_rings(one, inst, 0.0f, 135, false, flat, 1.0f);
  EXPECT_TRUE(one.empty()) << "35 ticks";
}

// A tile stroke runs its head from the first tile to the second in 0.7 s with
// two lines of tail behind it and a start flash in its first quarter; it is
// drawn only while young and never dropped here.
TEST_F(InstancesTest, TileStrokesRunTheirHeadAcrossInSevenTenthsOfASecond) {
  const sim::Match m = hand_built_match(64, 48, 2);
  const auto flat = [](f32, f32) { return 0.0f; };
  const std::vector<TileStroke> strokes{{.from_tile = 2 * 64 + 2, .to_tile = 2 * 64 + 12, .time = 0.0f, .tick = 100}};
  struct Case {
    const char* name;
    f32 now;
    u32 tick;
    f32 fraction;
    bool real_time, effects;
    usize lines, instances;
    f32 head_x;  // of the first line's end
  };
  const Case cases[] = {
      {"just fired, with its flash", 0.0f, 0, 0.0f, true, true, 2, 2, 2.5f},
      {"no effects: no flash", 0.0f, 0, 0.0f, true, false, 2, 1, 2.5f},
      {"half way", 0.35f, 0, 0.0f, true, true, 2, 1, 7.5f},
      {"too old", 0.7f, 0, 0.0f, true, true, 0, 0, 0.0f},
      {"not yet", -0.1f, 0, 0.0f, true, true, 0, 0, 0.0f},
      {"by the ticks: three and a half ticks in", 0.0f, 103, 0.5f, false, true, 2, 1, 7.5f},
      {"by the ticks: seven ticks in", 0.0f, 107, 0.0f, false, true, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    std::vector<render::WorldLine> lines;
    std::vector<Instance> inst;
    draw_tile_strokes(strokes, m, c.now, c.tick, c.fraction, c.real_time, 1.0f, c.effects, flat, lines, inst);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    ASSERT_EQ(inst.size(), c.instances) << c.name;
    if (lines.empty()) continue;
    EXPECT_NEAR(lines[0].to.x, c.head_x, 1e-4f) << c.name;
    EXPECT_NEAR(lines[1].to.y - lines[0].to.y, 0.12f, 1e-5f) << c.name;
    EXPECT_EQ(inst[0].mesh, static_cast<u32>(Mesh::Blast)) << c.name;
    if (inst.size() > 1) {
      EXPECT_EQ(inst[1].mesh, static_cast<u32>(Mesh::Flash)) << c.name;
      EXPECT_LT(inst[1].colour[3], 0.0f) << c.name << ": a glow";
    }
  }
}

TEST_F(InstancesTest, SupplyHubLabelsLiveTwoSecondsAndNameTheViewersSide) {
  sim::Match m = hand_built_match(64, 48, 2);
  m.tick = 100;
  const std::vector<AirheadFlash> flashes = {{2, 0, 70, 10.0f, 100, 1, 2}, {0, 1500, 71, 8.0f, 80, 1, 2},
                                             {1, 0, 72, 10.0f, 100, 1, 2}};
  const std::vector<HubLabel> spectator = supply_hub_labels(flashes, m, std::nullopt, 10.0f, true);
  ASSERT_EQ(spectator.size(), 2u) << "the reinforcement is exactly 2 s old";
  EXPECT_EQ(spectator[0].text, "SUPPLY HUB LOST");
  EXPECT_EQ(spectator[1].text, "LINKED UP");
  EXPECT_EQ(supply_hub_labels(flashes, m, 2, 10.0f, true)[0].text, "SUPPLY HUB TAKEN");
  m.tick = 99;  // ages by ticks: the reinforcement is 1.9 s old, the others not yet born
  const std::vector<HubLabel> ticks = supply_hub_labels(flashes, m, std::nullopt, 0.0f, false);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].text, "REINFORCED +1.5K");
}


// ---- the picture

class InstancesPictureTest : public InstancesTest {
 protected:
  render::test::Picture frame(View& v, const render::Camera& cam, u32 w, u32 h) {
    render::CaptureTarget t = render::capture_target(device(), w, h);
    render::gpu::CommandEncoder encoder = device().create_command_encoder("world frame");
    render::FrameView fv;
    fv.camera = cam;
    fv.sun = {-0.4f, 0.8f, -0.45f};
    v.gpu().art_pixel_size = 0.0f;
    v.gpu().render_scene(encoder, {t.color_view, t.depth_view, t.width, t.height}, fv);
    render::test::submit(gpu_, encoder);
    return render::test::read_texture(gpu_, t.color);
  }
  // Pixels within `reach` of s that differ by more than 8 in a channel.
  static usize changed(const render::test::Picture& a, const render::test::Picture& b, render::ScreenPoint s, int reach) {
    usize n = 0;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
        if (x < 0 || y < 0 || x >= static_cast<int>(a.width) || y >= static_cast<int>(a.height)) continue;
        const auto p = a.rgba(static_cast<u32>(x), static_cast<u32>(y)), q = b.rgba(static_cast<u32>(x), static_cast<u32>(y));
        for (usize c = 0; c < 3; ++c)
          if (std::abs(int{p[c]} - int{q[c]}) > 8) {
            ++n;
            break;
          }
      }
    return n;
  }
  // The whole fixture map in a 1280 by 800 frame, before and after the builder ran.
  struct Shots {
    render::Camera cam;
    u32 pw = 1280, ph = 800;
    render::test::Picture ground, drawn;
    // Changed pixels within `reach` of a world point's screen place (0 off screen).
    usize seen_at(render::Vec3 at, int reach) const {
      const auto s = render::project_to_screen(cam, pw, ph, at);
      return s ? changed(ground, drawn, *s, reach) : 0;
    }
  };
  // Draws the view without and with the match's instances; the second is saved as `name`.
  Shots shots(View& v, const sim::Match& m, const char* name) {
    Shots s{.cam = render::fit_camera(96.0f, 64.0f)};
    s.ground = frame(v, s.cam, s.pw, s.ph);
    update_fronts_view(v, m, 10.0f, s.cam.distance, 0.0f);
    s.drawn = frame(v, s.cam, s.pw, s.ph);
    render::test::save_picture(s.drawn, render::test::picture_dir("view") / name);
    return s;
  }
};

// A fixture match with one structure of every buildable kind at levels 0, 1 and 3,
// a trade ship on its path and a shell in flight, drawn offscreen: each is seen at
// its projected place, takes its owner's colour, and the renderer's census per kind
// is the builder's.
TEST_F(InstancesPictureTest, EveryStructureAShipAndAShellAreSeenWhereTheyStand) {
  const std::vector<UnitKind> kinds = {UnitKind::City,        UnitKind::Port,    UnitKind::DefensePost,
                                       UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                       UnitKind::Airport,     UnitKind::Reactor, UnitKind::Laboratory,
                                       UnitKind::LaunchPad};
  sim::Match m = hand_built_match(96, 64, 2);
  const u32 w = m.map->width;
  std::vector<std::pair<u32, u32>> spots;  // (slot, tile)
  for (usize k = 0; k < kinds.size(); ++k)
    for (u32 row = 0; row < 3; ++row) {
      const u32 tile = (26 + 5 * row) * w + 23 + 5 * static_cast<u32>(k);
      const u32 level = row == 0 ? 0 : row == 1 ? 1 : 3;
      spots.emplace_back(place(m, kinds[k], tile, static_cast<u16>(1 + k % 2), structure(level)), tile);
    }
  std::vector<u32> path;
  for (u32 x = 30; x < 60; ++x) path.push_back(3 * w + x);
  const u32 ship = place(m, UnitKind::TradeShip, path[10], 1, sim::UnitData::TradeShip{.path = path, .step = 10});
  const u32 target = spots[1].first;
  const u32 shell = place(m, UnitKind::Shell, 45 * w + 48, 2, sim::UnitData::Shell{.target = target, .x = 40.5, .y = 45.5});

  m.tick = 100;  // the shell was fired long ago: no firing glow
  View v = view_of(m);
  v.detailed_models = false;  // the low set of a software rasteriser
  v.graphics.trails = 0;
  settled(v, m);
  v.shells[shell] = {40.5f, 45.5f, target, 40.5f, 50.5f, -9.0f, 0};
  const Shots shot = shots(v, m, "fixture_structures.png");
  const auto& [cam, pw, ph, ground, drawn] = shot;

  // The census: one instance per structure, its level copies without detail, the ship, the shell's head.
  std::map<u32, u32> expected;
  for (usize i = 0; i < spots.size(); ++i) {
    const sim::Unit& u = m.units[spots[i].first];
    const u32 level = u.data.get_if<sim::UnitData::Structure>()->level;
    expected[render::mesh_number(structure_mesh(u.kind, level, false))] += std::max<u32>(level, 1);
  }
  expected[render::mesh_number(Mesh::TradeShip)] += 1;
  expected[render::mesh_number(Mesh::Blast)] += 1;
  std::map<u32, u32> census;
  for (const auto& [kind, n] : v.gpu().instance_census()) census[kind] = n;
  EXPECT_EQ(census, expected);

  auto screen = [&](f32 x, f32 z) {
    const auto s = render::project_to_screen(cam, pw, ph, ground_height_at(v, x, z));
    EXPECT_TRUE(s);
    return s.value_or(render::ScreenPoint{});
  };
  for (const auto& [slot, tile] : spots) {
    const render::ScreenPoint s = screen(static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f);
    EXPECT_GT(changed(ground, drawn, s, 6), 12u) << sim::unit_kind_display_name(m.units[slot].kind) << " at " << tile;
  }
  const Pose ship_pose = unit_pose(v, m.units[ship], ship, *m.map, 0.0f);
  EXPECT_GT(changed(ground, drawn, screen(ship_pose.x, ship_pose.z), 6), 4u) << "the trade ship";
  const std::vector<Instance> head = view::testing::all_of(v.instances, Mesh::Blast);
  ASSERT_EQ(head.size(), 1u);
  const auto head_at = render::project_to_screen(cam, pw, ph, head[0].position);
  ASSERT_TRUE(head_at);
  EXPECT_GT(changed(ground, drawn, *head_at, 4), 4u) << "the shell";

  // Each structure takes its owner's colour: with the owners swapped its pixels change.
  for (sim::Unit& u : m.units) u.owner = static_cast<u16>(3 - u.owner);
  update_fronts_view(v, m, 10.0f, cam.distance, 0.0f);
  const render::test::Picture swapped = frame(v, cam, pw, ph);
  for (const auto& [slot, tile] : spots) {
    const render::ScreenPoint s = screen(static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f);
    EXPECT_GT(changed(drawn, swapped, s, 12), 4u) << sim::unit_kind_display_name(m.units[slot].kind) << " at " << tile;
  }
}

// Air sorties drawn offscreen: a bomber run out over the land, one striking, an
// airlift drop in the air and the airlift tool's aim; each seen where it flies.
// A warned Supreme Leader whose protection is over: his red danger ring is seen
// round him at 30 tiles, and nothing red stands there while he is protected.
TEST_F(InstancesPictureTest, AWarnedLeadersDangerRingIsSeenRoundHim) {
  struct Drawn {
    Shots shots;
    render::Vec3 at;                  // where he stands, at the ground
    std::vector<render::Vec3> round;  // points all round him at 30 tiles, at the ground the band lies on
  };
  auto draw = [&](u32 match_tick, const char* name) {
    sim::Match m = hand_built_match(96, 64, 2);
    m.tick = match_tick;
    const u32 tile = land(m);
    const u32 id = place(m, UnitKind::Leader, tile, 1, sim::UnitData::Leader{});
    m.leaders.push_back({.unit = id, .tick = 100, .shown = 1, .realm = 1});
    View v = view_of(m);
    const f32 x = static_cast<f32>(tile % 96) + 0.5f, z = static_cast<f32>(tile / 96) + 0.5f;
    Drawn d{shots(v, m, name), ground_height_at(v, x, z), {}};
    for (u32 k = 0; k < 72; ++k) {
      const f32 a = static_cast<f32>(k) * std::numbers::pi_v<f32> / 36.0f;
      d.round.push_back(ground_height_at(v, x + 30.0f * std::cos(a), z + 30.0f * std::sin(a)));
    }
    return d;
  };
  const Drawn open = draw(150, "leader_danger_ring.png");
  const Drawn guarded = draw(50, "leader_protected.png");
  // The dashed band covers many of the points round him.
  auto ring_seen = [](const Drawn& d) {
    return std::count_if(d.round.begin(), d.round.end(), [&](render::Vec3 p) { return d.shots.seen_at(p, 2) > 0; });
  };
  EXPECT_GT(ring_seen(open), 24);
  EXPECT_EQ(ring_seen(guarded), 0) << "no ring while he is protected";
  EXPECT_GT(open.shots.seen_at(open.at, 6), 3u) << "he stands at the centre";
}

TEST_F(InstancesPictureTest, BomberRunsAndAnAirliftDropAreSeenInTheAir) {
  sim::Match m = hand_built_match(96, 64, 2);
  const u32 w = m.map->width;
  m.tick = 300;
  m.air->air_strikes[1] = sim::AirStrikeState{.strike = sim::Strike{.from = 20 * w + 20, .tile = 20 * w + 70, .at = 350, .victim = 2}};
  m.air->drop_records.push_back(
      sim::AirliftFlight{.from = 45 * w + 20, .to = 45 * w + 70, .leave = 200, .arrive = 350, .owner = 2, .victim = 1});
  View v = view_of(m);
  v.detailed_models = false;
  note_sorties(v.bombers, m, {});
  v.bombers.push_back({.kind = 0, .launch_x = 20.5f, .launch_z = 32.5f, .target_x = 60.5f, .target_z = 32.5f,
                       .start = 200, .arrival = 296, .realm = 2});
  v.marks.airhead.target = AirheadMarks::Target{.x = 70.5f, .z = 45.5f, .realm = 2, .valid = true, .wide = true};
  const Shots shot = shots(v, m, "fixture_sorties.png");
  const auto& [cam, pw, ph, ground, drawn] = shot;

  auto seen = [&](const Instance& i, int reach) {
    const auto s = render::project_to_screen(cam, pw, ph, i.position);
    return s ? changed(ground, drawn, *s, reach) : 0;
  };
  const std::vector<Instance> fighters = view::testing::all_of(v.instances, Mesh::Fighter);
  ASSERT_EQ(fighters.size(), 6u) << "the run out and the run home, three fighters each";
  EXPECT_FLOAT_EQ(fighters[0].position.x, 20.5f + 50.0f * 0.5f);
  EXPECT_GT(seen(fighters[0], 8), 4u) << "the run out";
  EXPECT_GT(seen(fighters[3], 8), 4u) << "the run home";
  // The airlift's transport, two thirds of its way from take-off at 200 to the drop at 350.
  const std::vector<Instance> planes = view::testing::all_of(v.instances, Mesh::Airlifter);
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_NEAR(planes[0].position.x, 20.5f + 50.0f * 100.0f / 150.0f, 50.0f / 150.0f);
  EXPECT_GT(seen(planes[0], 8), 4u) << "the airlift drop";
  EXPECT_GT(view::testing::count_of(v.instances, Mesh::Soot), 0u) << "the strike's bursts";
  const std::vector<Instance> rings = view::testing::all_of(v.instances, Mesh::Ring);
  ASSERT_FALSE(rings.empty());
  EXPECT_GT(seen(rings.back(), 40), 12u) << "the aim's ring";
  EXPECT_EQ(effect_census(v)[13], (std::pair<std::string, u64>{"bombers", 2}));
}

// A satellite, its laser strike walking over the land, a Wanderburg on its way,
// a Seilbahn cable between two posts, a Factory and a Laboratory with their paths.
sim::Match orbit_match() {
  sim::Match m = hand_built_match(96, 64, 2);
  const u32 w = m.map->width;
  m.tick = 200;
  const u32 sat = place(m, UnitKind::Satellite, 0, 1, sim::UnitData::Satellite{.x = 30.5, .y = 20.5, .vx = 1.0});
  std::vector<u32> walk;
  for (u32 x = 60; x < 72; ++x) walk.push_back(36 * w + x);
  place(m, UnitKind::Fortress, walk[0], 2, sim::UnitData::Fortress{.health = 40000, .path = walk});
  sim::Sweep strike{.owner = 1, .victim = 2, .step = 20, .from_x = 30.5, .from_y = 20.5, .satellite = sat, .from_high = true};
  for (u32 x = 30; x < 50; ++x) strike.path.push_back(34 * w + x);
  m.space->orbital_strikes.push_back(strike);
  // A Seilbahn cable between two posts of realm 1, 50 tiles long.
  sim::PostLink cable{.a = 52 * w + 20, .b = 52 * w + 70, .cable = true};
  for (u32 x = 21; x < 70; ++x) cable.tiles.push_back(52 * w + x);
  place(m, UnitKind::DefensePost, cable.a, 1, sim::UnitData::Structure{.level = 1});
  place(m, UnitKind::DefensePost, cable.b, 1, sim::UnitData::Structure{.level = 1});
  m.trenches.push_back(cable);
  // A Factory with its Freight Hub and a Laboratory with its Observatory, both in force.
  const u32 factory = place(m, UnitKind::Factory, 14 * w + 20, 1, sim::UnitData::Structure{.level = 1});
  m.picks[14 * w + 20] = sim::PickEntry{.serial = factory, .kind = sim::PickKind::FreightHub};
  const u32 lab = place(m, UnitKind::Laboratory, 14 * w + 80, 2, sim::UnitData::Structure{.level = 1});
  m.picks[14 * w + 80] = sim::PickEntry{.serial = lab, .kind = sim::PickKind::Observatory};
  return m;
}

// The orbit drawn offscreen: a satellite, its laser strike walking over the land,
// a Wanderburg on its way and a rocket climbing; each seen where it stands.
TEST_F(InstancesPictureTest, ASatelliteItsStrikeAndAWanderburgAreSeenWhereTheyAre) {
  const sim::Match m = orbit_match();
  const u32 burg = 1;  // the Wanderburg's slot
  View v = view_of(m);
  v.detailed_models = false;
  v.orbit.climbs.push_back({{0.9f, 0.9f, 0.9f, 1.0f}, {20.5f, 45.5f}, 9.0f, 190});
  const Shots shot = shots(v, m, "fixture_orbit.png");
  const auto& [cam, pw, ph, ground, drawn] = shot;

  auto seen = [&](Mesh mesh, int reach) {
    const std::vector<Instance> list = view::testing::all_of(v.instances, mesh);
    EXPECT_FALSE(list.empty()) << render::mesh_number(mesh);
    if (list.empty()) return usize{0};
    const auto s = render::project_to_screen(cam, pw, ph, list[0].position);
    return s ? changed(ground, drawn, *s, reach) : 0;
  };
  EXPECT_GT(seen(Mesh::SatLaser, 6), 4u) << "the satellite";
  EXPECT_GT(seen(Mesh::Fortress, 8), 12u) << "the Wanderburg";
  EXPECT_GT(seen(Mesh::Rocket, 6), 4u) << "the rocket";
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Mast), 3u) << "the cable's stations and its pylon at 30 tiles";
  EXPECT_GT(seen(Mesh::Slab, 6), 4u) << "the Freight Hub beside its Factory";
  EXPECT_GT(seen(Mesh::Dome, 6), 4u) << "the Observatory beside its Laboratory";
  // The cable's middle piece, between its fifths at 0.4 and 0.6, is seen where it hangs.
  const auto piece = std::find_if(v.lines.begin(), v.lines.end(),
                                  [](const render::WorldLine& l) { return l.from.x == 40.5f && l.to.x == 50.5f; });
  ASSERT_NE(piece, v.lines.end());
  const auto sag = render::project_to_screen(cam, pw, ph, {45.5f, piece->from.y, 52.5f});
  ASSERT_TRUE(sag);
  EXPECT_GT(changed(ground, drawn, *sag, 3), 0u) << "the cable";
  // The strike's head after 19 of 60 ticks over 20 tiles: tile 6 and a third.
  const std::vector<Instance> cores = [&] {
    std::vector<Instance> c;
    for (const Instance& i : view::testing::all_of(v.instances, Mesh::Blast))
      if (i.colour[1] == 0.9f && i.colour[2] == 0.8f) c.push_back(i);
    return c;
  }();
  ASSERT_EQ(cores.size(), 1u);
  EXPECT_NEAR(cores[0].position.x, 30.5f + 19.0f * 20.0f / 60.0f, 1e-4f);
  const auto head = render::project_to_screen(cam, pw, ph, cores[0].position);
  ASSERT_TRUE(head);
  EXPECT_GT(changed(ground, drawn, *head, 6), 12u) << "the strike's head";
  EXPECT_EQ(v.fortress_tags.size(), 1u);
  EXPECT_TRUE(v.orbit.burgs.contains(burg));
  ASSERT_EQ(v.strike_tolls.size(), 1u);
}

// A Neighbours match at war: the viewer's Wanderburg near the enemy's border,
// an invader's landing craft beaming their troops down and another's pods just landed.
sim::Match arrivals_match() {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(96, 64), 3);
  const u32 w = m.map->width;
  sim::testing::claim_rect(m, 1, 0, 0, 47, 63);
  sim::testing::claim_rect(m, 2, 48, 0, 95, 63);
  m.diplomacy->blocked_pairs[{1, 2}] = 0;
  m.tick = 300;
  place(m, UnitKind::Fortress, 30 * w + 30, 1, sim::UnitData::Fortress{.health = 40000});
  m.settings.mode = sim::Mode::Neighbours;
  m.settings.outsiders = sim::Outsiders{.cast = {{.how = sim::entries::Landings{.count = 2, .r = 4}},
                                                 {.how = sim::entries::Drop{.pods = 2, .r = 3, .ring = 5}}}};
  m.modes->outsider_state = {{.realm = 3, .warned = true, .arrival_tick = 310, .sites = {46 * w + 56, 46 * w + 70}},
                      {.realm = 3, .warned = true, .arrival_tick = 298, .sites = {14 * w + 66, 18 * w + 78}}};
  return m;
}

// A Neighbours match at war: the viewer's Wanderburg aims its gun at the enemy's
// border (the sweep previewed, the target ringed in gold) while an invader's
// landing craft beam their troops down and another's pods have just landed.
TEST_F(InstancesPictureTest, TheViewersAimIsPreviewedAndInvadersArrive) {
  const sim::Match m = arrivals_match();
  const u32 w = m.map->width;
  View v = view_of(m);
  v.detailed_models = false;
  v.viewer = 1;
  v.marks.beam_aim = OrbitAim{30 * w + 60, 0};
  v.marks.show_reach = true;
  const Shots shot = shots(v, m, "fixture_arrivals.png");

  ASSERT_TRUE(v.orbit.attack_preview);
  EXPECT_TRUE(v.orbit.show_reach) << "the window's switch reaches the orbit";
  const std::vector<u32>& sweep = v.orbit.attack_preview->preview.sweep;
  ASSERT_GT(sweep.size(), 2u);
  const u32 mid = sweep[sweep.size() / 2];
  EXPECT_GT(shot.seen_at({static_cast<f32>(mid % w) + 0.5f, 0.8f, static_cast<f32>(mid / w) + 0.5f}, 2), 0u) << "the sweep's band";
  const auto gold = std::count_if(v.instances.begin(), v.instances.end(), [](const Instance& i) {
    return i.mesh == render::mesh_number(Mesh::Marker) && i.colour[1] == 0.82f && i.position.x == 60.5f;
  });
  EXPECT_EQ(gold, 2) << "the aimed tile in reach";
  for (const Instance& craft : view::testing::all_of(v.instances, Mesh::Saucer))
    EXPECT_GT(shot.seen_at(craft.position, 6), 4u) << "a craft";
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Saucer), 2u);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Disc), 2u) << "both craft beaming";
  ASSERT_EQ(view::testing::count_of(v.instances, Mesh::DropPod), 2u);
  for (const Instance& pod : view::testing::all_of(v.instances, Mesh::DropPod))
    EXPECT_GT(shot.seen_at(pod.position, 6), 4u) << "a pod";
}

// The front the pointer would attack along and the marks of an attack a prompt
// is about, drawn offscreen: the selection's links and dots by realm 2's edge,
// the attack's dots and target ring along realm 1's push into free land.
TEST_F(InstancesPictureTest, TheAimedFrontAndAPromptedAttackAreMarkedAlongTheirFronts) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(96, 64), 2);
  const u32 w = m.map->width;
  sim::testing::claim_rect(m, 1, 20, 16, 47, 47);
  sim::testing::claim_rect(m, 2, 48, 16, 75, 47);
  sim::AttackState push;
  push.id = 5;
  push.attacker = 1;
  for (u32 z = 16; z <= 47; ++z) push.front.insert(z * w + 19);
  m.attacks.push_back(push);
  m.tick = 40;
  View v = view_of(m);
  v.detailed_models = false;
  v.viewer = 1;
  std::vector<u32> facing = sim::border_tiles_facing(m, 1, 2, 900);
  std::ranges::sort(facing);
  v.front_selection = FrontSelection{1, 2, facing};
  v.marked_attack = 5;
  const Shots shot = shots(v, m, "fixture_front_marks.png");

  ASSERT_EQ(facing.size(), 32u);
  ASSERT_EQ(v.lines.size(), 31u) << "the selection's column, linked tile to tile";
  EXPECT_GT(shot.seen_at(v.lines[15].from, 2), 0u) << "a link";
  const std::vector<Instance> dots = view::testing::all_of(v.instances, Mesh::Disc);
  ASSERT_EQ(dots.size(), 10u + 32u) << "every third diagonal of the selection, every tile of the push";
  for (const Instance& dot : dots) EXPECT_GT(shot.seen_at(dot.position, 3), 0u) << dot.position.x << ", " << dot.position.z;
  const std::vector<Instance> rings = view::testing::all_of(v.instances, Mesh::Ring);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_FLOAT_EQ(rings[1].position.z, 32.0f) << "the middle of the push";
  EXPECT_GT(shot.seen_at({rings[1].position.x, rings[1].position.y, rings[1].position.z - 3.0f}, 3), 0u) << "the ring";

  // Without the records nothing of them is drawn.
  v.front_selection.reset();
  v.marked_attack.reset();
  update_fronts_view(v, m, 10.0f, shot.cam.distance, 0.0f);
  EXPECT_TRUE(v.lines.empty());
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Ring), 0u);
}

// A staged air war through the view's real steps: realm 1's Atom bomb flies west
// over the island at realm 2's land, realm 2's SAM launcher fires at it and the
// bomb is destroyed in the air; a Fighter wing of each realm patrols nearby. The
// ticks' events are staged in 0.1 s frames; two moments are captured: the
// interceptor climbing, and its burst.
class AirWarPictureTest : public InstancesPictureTest {
 protected:
  struct War {
    sim::Match m = hand_built_match(96, 64, 2);
    u32 sam = 0, nuke = 0;
    f32 now = 10;
  };
  static constexpr u32 SAM = 32 * 96 + 50, SILO = 32 * 96 + 70;
  static War staged() {
    War w;
    w.m.tick = 200;
    for (u32 t = 0; t < 96 * 64; ++t) w.m.tile_owner[t] = t % 96 < 60 ? 2 : 1;
    w.sam = place(w.m, UnitKind::SamLauncher, SAM, 2, structure(1));
    w.nuke = place(w.m, UnitKind::Nuke, 32 * 96 + 62, 1,
                   sim::UnitData::Nuke{.x = 62.5, .y = 32.5, .target = 32 * 96 + 30, .target_owner = 2, .from = SILO,
                                       .launch_at = 150, .rolled = {w.sam}});
    place(w.m, UnitKind::Fighter, 32 * 96 + 40, 2,
          sim::UnitData::Fighter{.home = SAM, .x = 40.5, .y = 24.5, .planes = 4, .tx = 40.5, .ty = 24.5});
    place(w.m, UnitKind::Fighter, 32 * 96 + 75, 1,
          sim::UnitData::Fighter{.home = SILO, .x = 75.5, .y = 42.5, .planes = 4, .tx = 75.5, .ty = 42.5});
    return w;
  }
  // One frame: the tick's events taken in, then the world drawn.
  static void step(War& w, View& v, const std::vector<sim::Event>& events, f32 distance) {
    w.now += 0.1f;
    ++w.m.tick;
    advance_view(v, w.m, w.now, events, false, {}, {});
    update_fronts_view(v, w.m, w.now, distance, 0.0f);
  }
  // The shot fired at the bomb, then half a second of its climb.
  static void fire(War& w, View& v, f32 distance) {
    step(w, v, {}, distance);
    step(w, v,
         {sim::events::SamFired{.tile = SAM, .owner = 2, .target_owner = 1, .x = 62.5, .y = 32.5, .hit = true,
                                .aim = sim::SamAim::Nuke{sim::NukeKind::Atom}, .ticks = 10}},
         distance);
    for (u32 i = 0; i < 5; ++i) step(w, v, {}, distance);
  }
  // The bomb destroyed in the next tick, then half a second more.
  static void kill(War& w, View& v, f32 distance) {
    sim::Unit& n = w.m.units[w.nuke];
    n.alive = false;
    auto& data = *n.data.get_if<sim::UnitData::Nuke>();
    data.doomed_at = w.m.tick + 1;
    data.doomed_by = 2;
    step(w, v, {sim::events::NukeIntercepted{.owner = 1, .by = 2, .tile = n.tile}}, distance);
    for (u32 i = 0; i < 5; ++i) step(w, v, {}, distance);
  }
};

TEST_F(AirWarPictureTest, TheInterceptorClimbsAtTheBombAndBurstsWhereItDies) {
  War w = staged();
  View v = view_of(w.m);
  v.detailed_models = false;
  v.graphics.trails = 0;
  // Framed a little wider and higher than the map: the bomb flies 20 to 30 tiles up.
  render::Camera cam = render::fit_camera(96.0f, 64.0f);
  cam.target.y += 14;
  cam.distance *= 1.3f;
  const u32 pw = 1280, ph = 800;
  auto seen = [&](const render::test::Picture& a, const render::test::Picture& b, render::Vec3 at, int reach) {
    const auto s = render::project_to_screen(cam, pw, ph, at);
    return s ? changed(a, b, *s, reach) : 0;
  };
  const render::test::Picture ground = frame(v, cam, pw, ph);

  fire(w, v, cam.distance);
  ASSERT_EQ(v.intercepts.shots.size(), 1u);
  const InterceptShot& shot = v.intercepts.shots[0];
  EXPECT_EQ(shot.nuke, w.nuke);
  ASSERT_TRUE(shot.flight) << "the drawn bomb's flight was handed over";
  EXPECT_FALSE(shot.burst);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Nuke), 1u);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Fighter), 4u) << "a jet of two planes for each wing";
  const render::test::Picture climbing = frame(v, cam, pw, ph);
  render::test::save_picture(climbing, render::test::picture_dir("view") / "air_war_climb.png");
  const InterceptCurve curve = *intercept_curve(shot, w.now);
  const f32 q = std::clamp((w.now - shot.start) / shot.duration, 0.0f, 1.0f);
  EXPECT_GT(seen(ground, climbing, bezier_point(curve, std::pow(q, 1.35f)), 4), 3u) << "the interceptor's head";
  EXPECT_GT(seen(ground, climbing, shot.launch, 6), 3u) << "the launcher and its rings";
  for (const Instance& jet : view::testing::all_of(v.instances, Mesh::Fighter))
    EXPECT_GT(seen(ground, climbing, jet.position, 5), 3u) << "a jet at " << jet.position.x;

  kill(w, v, cam.distance);
  ASSERT_EQ(v.intercepts.shots.size(), 1u);
  EXPECT_EQ(shot.confirmed, 1);
  ASSERT_TRUE(shot.settled);
  ASSERT_TRUE(shot.burst);
  EXPECT_EQ(view::testing::count_of(v.instances, Mesh::Nuke), 2u) << "its two halves fall";
  ASSERT_EQ(v.strike_flashes.size(), 1u);
  EXPECT_EQ(v.strike_flashes[0].relation, 2) << "no viewer";
  const render::test::Picture burst = frame(v, cam, pw, ph);
  render::test::save_picture(burst, render::test::picture_dir("view") / "air_war_burst.png");
  EXPECT_GT(seen(ground, burst, shot.burst->point, 6), 20u) << "the burst";
}

TEST_F(AirWarPictureTest, TheSameStoryTwiceDrawsTheSameInstances) {
  std::vector<Instance> lists[2];
  for (std::vector<Instance>& list : lists) {
    War w = staged();
    View v = view_of(w.m);
    fire(w, v, 120);
    kill(w, v, 120);
    list = v.instances;
  }
  ASSERT_EQ(lists[0].size(), lists[1].size());
  EXPECT_EQ(std::memcmp(lists[0].data(), lists[1].data(), lists[0].size() * sizeof(Instance)), 0);
}

// A Neighbours match on open sea (land only in the first column) whose one
// outsider comes on an island at (60, 40), arriving at tick 3000.
sim::Match island_match() {
  std::vector<u8> bytes(200 * 80, sim::OCEAN_BIT | 31);
  for (u32 y = 0; y < 80; ++y) bytes[y * 200] = sim::LAND_BIT | 2;
  auto map = std::make_shared<const sim::TileMap>(*sim::build_tile_map("sea", 200, 80, std::move(bytes), {}));
  sim::Settings s;
  s.bots = 0;
  s.nations = 0;
  s.humans.clear();
  s.mode = sim::Mode::Neighbours;
  s.outsiders = sim::Outsiders{.arrival_ticks = 3000,
                               .cast = {sim::Outsider{"A", "a", 0, sim::entries::Island{{60, 40}, 8, 1, 1}, {}}}};
  Result<sim::Match> m = sim::build_match(map, s);
  if (!m) ADD_FAILURE() << m.error().chained();
  return std::move(*m);
}

TEST_F(InstancesPictureTest, TheIslandIsSeaUntilItsOutsiderArrivesThenRisesInSixSteps) {
  sim::Match m = island_match();
  ASSERT_FALSE(m.risen_tiles.empty());
  View v = view_of(m);
  ASSERT_TRUE(v.atlantis);
  const AtlantisRise& rise = *v.atlantis;
  const sim::LiveOutsider& o = m.modes->outsider_state[0];
  EXPECT_EQ(rise.realm, o.realm);
  EXPECT_EQ(rise.arrival_tick, 3000u);
  EXPECT_EQ(rise.step, 0);
  ASSERT_EQ(rise.patches.size(), m.risen_tiles.size());
  u32 first_row = UINT32_MAX, end_row = 0;
  for (usize i = 0; i < rise.patches.size(); ++i) {
    const TerrainPatch& p = rise.patches[i];
    EXPECT_EQ(p.tile, m.risen_tiles[i].tile);
    EXPECT_EQ(p.sunken, m.risen_tiles[i].former);
    EXPECT_EQ(p.risen, m.map->terrain[p.tile]);
    first_row = std::min(first_row, p.tile / 200);
    end_row = std::max(end_row, p.tile / 200 + 1);
  }
  EXPECT_EQ(rise.rows, (std::pair{first_row, end_row}));
  // Centre on the island's site, radius from its size, high points apart.
  const std::vector<u32>& region = sim::outsider_home_tiles(o);
  ASSERT_FALSE(sim::outsider_sites(o).empty());
  const u32 site = sim::outsider_sites(o)[0];
  EXPECT_EQ(rise.centre, (std::pair{static_cast<f32>(site % 200) + 0.5f, static_cast<f32>(site / 200) + 0.5f}));
  EXPECT_NEAR(rise.radius, std::sqrt(static_cast<f32>(region.size()) / 3.14159265f), 1e-4f);
  ASSERT_EQ(rise.high_points.size(), region.size() < 150 ? 3u : region.size() < 600 ? 4u : 5u);
  u8 highest = 0;
  for (u32 t : region) highest = std::max<u8>(highest, m.map->terrain[t] & 0x1F);
  EXPECT_EQ(m.map->terrain[rise.high_points[0]] & 0x1F, highest);
  for (usize a = 0; a < rise.high_points.size(); ++a)
    for (usize b = a + 1; b < rise.high_points.size(); ++b) {
      const f32 dx = static_cast<f32>(rise.high_points[a] % 200) - static_cast<f32>(rise.high_points[b] % 200);
      const f32 dz = static_cast<f32>(rise.high_points[a] / 200) - static_cast<f32>(rise.high_points[b] / 200);
      EXPECT_GE(std::hypot(dx, dz), std::max(0.35f * rise.radius, 2.0f));
    }

  // The renderer holds the sea the island rose from until the arrival.
  auto drawn_bytes = [&] { return v.gpu().map->bytes; };
  for (const sim::TileChange& c : m.risen_tiles) ASSERT_EQ(drawn_bytes()[c.tile], c.former);
  const render::Camera cam = render::fit_camera(200.0f, 80.0f);
  const u32 pw = 1280, ph = 640;
  m.tick = 2999;
  EXPECT_FALSE(atlantis_rise_step(v, m));
  const render::test::Picture sea = frame(v, cam, pw, ph);
  // The outsider's arrival clears the match's list; the view rises from its own copy.
  m.tick = 3000;
  m.risen_tiles.clear();
  EXPECT_TRUE(atlantis_rise_step(v, m));
  EXPECT_EQ(v.atlantis->step, 1);
  EXPECT_NE(drawn_bytes(), m.map->terrain) << "a third of the height";
  EXPECT_FALSE(atlantis_rise_step(v, m));
  m.tick = 3020;
  EXPECT_TRUE(atlantis_rise_step(v, m));
  EXPECT_EQ(v.atlantis->step, 3);
  update_fronts_view(v, m, 10.0f, cam.distance, 0.0f);
  EXPECT_GT(view::testing::count_of(v.instances, Mesh::Ring), 0u) << "the ring of the rise";
  render::test::save_picture(frame(v, cam, pw, ph), render::test::picture_dir("view") / "island_rising.png");
  v.instances.clear();
  m.tick = 3050;
  EXPECT_TRUE(atlantis_rise_step(v, m));
  EXPECT_EQ(v.atlantis->step, 6);
  EXPECT_EQ(drawn_bytes(), m.map->terrain) << "risen whole";
  const render::test::Picture risen = frame(v, cam, pw, ph);
  render::test::save_picture(sea, render::test::picture_dir("view") / "island_sea.png");
  render::test::save_picture(risen, render::test::picture_dir("view") / "island_risen.png");
  auto seen_at = [&](f32 x, f32 z, int reach) {
    const auto s = render::project_to_screen(cam, pw, ph, {x, 0.0f, z});
    return s ? changed(sea, risen, *s, reach) : 0;
  };
  EXPECT_GT(seen_at(rise.centre.first, rise.centre.second, 2), 20u) << "land where the sea was";
  EXPECT_EQ(seen_at(150.5f, 40.5f, 2), 0u) << "the open sea stays";

  // A view made after the arrival shows the risen land at once and has nothing to patch.
  View late = view_of(m);
  ASSERT_TRUE(late.atlantis);
  EXPECT_TRUE(late.atlantis->patches.empty());
  EXPECT_EQ(late.atlantis->step, 6);
  EXPECT_FALSE(atlantis_rise_step(late, m));
  EXPECT_EQ(late.gpu().map->bytes, m.map->terrain);
  // One made before it (the list still whole) starts from the sea and reaches the land at its first step.
  sim::Match before = island_match();
  before.tick = 3050;
  View early = view_of(before);
  EXPECT_TRUE(atlantis_rise_step(early, before));
  EXPECT_EQ(early.gpu().map->bytes, before.map->terrain);

  // The colour picture's region is the island.
  load_climate(v, m, "sea", 2);
  ASSERT_TRUE(v.climate);
  EXPECT_EQ(v.climate->region, region);
}

// A building of realm 1 and the path it carries, in force, if any.
struct PathSite {
  UnitKind kind;
  u32 x, z;
  std::optional<sim::PickKind> pick;
};
// Realm 1 holding a 96 by 64 open map at tick 300 with every research, its
// buildings of level 3 at the sites.
sim::Match paths_match(std::initializer_list<PathSite> sites) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(96, 64), 2);
  const u32 w = m.map->width;
  sim::testing::claim_rect(m, 1, 0, 0, 95, 63);
  m.tick = 300;
  for (const PathSite& s : sites) {
    const u32 slot = place(m, s.kind, s.z * w + s.x, 1, structure(3));
    if (s.pick) m.picks[s.z * w + s.x] = sim::PickEntry{.active_at = 0, .serial = slot, .kind = *s.pick};
  }
  m.realm_rules[1].research = ~0u;
  return m;
}

// Defense Posts and a SAM Launcher with their paths, drawn offscreen: the
// models stand beside their buildings, a burning fuse shows its lamp, the
// Radar's faint reach and the gold hint on the post that can take a path.
TEST_F(InstancesPictureTest, PathModelsAndMarksStandBesideTheirBuildings) {
  sim::Match m = paths_match({{UnitKind::DefensePost, 30, 20, sim::PickKind::Scorched},
                              {UnitKind::DefensePost, 50, 20, sim::PickKind::Battery},
                              {UnitKind::DefensePost, 70, 20, sim::PickKind::Bastion},
                              {UnitKind::SamLauncher, 40, 42, sim::PickKind::Radar},
                              {UnitKind::DefensePost, 62, 42, std::nullopt}});
  const u32 w = m.map->width;
  m.lit_charges[20 * w + 30] = sim::LitCharge{.at = 340};
  View v = view_of(m);
  v.viewer = 1;
  v.detailed_models = false;
  const Shots shot = shots(v, m, "path_marks.png");
  auto seen_at = [&](render::Vec3 at, int reach) { return shot.seen_at(at, reach); };
  for (const Mesh mesh : {Mesh::ChargeDrum, Mesh::GunTurret, Mesh::Rampart, Mesh::RadarDish}) {
    const std::vector<Instance> model = view::testing::all_of(v.instances, mesh);
    ASSERT_EQ(model.size(), 1u) << render::mesh_number(mesh);
    EXPECT_GT(seen_at(model[0].position, 3), 4u) << render::mesh_number(mesh);
  }
  ASSERT_EQ(v.event_marks.path_tags.size(), 4u);
  EXPECT_TRUE(v.event_marks.path_tags[0].timer) << "the Scorched post's fuse burns";
  const std::vector<Instance> rings = view::testing::all_of(v.instances, Mesh::Ring);
  EXPECT_TRUE(std::any_of(rings.begin(), rings.end(), [&](const Instance& r) {
    return r.position.x == 62.5f && r.position.z == 42.5f && r.colour[1] == 0.8f;
  })) << "the gold hint on the post without a path";
}

// Cities, an Airport and a Missile Silo of realm 1 with their paths: the
// Garrison's barracks, the Exchange's dome, the second runway, the silo's
// magazine cracked by a blast, and a City without a path that can take one.
sim::Match building_paths_match() {
  sim::Match m = paths_match({{UnitKind::City, 24, 20, sim::PickKind::Garrison},
                              {UnitKind::City, 48, 20, sim::PickKind::Exchange},
                              {UnitKind::Airport, 72, 20, sim::PickKind::ForwardStrip},
                              {UnitKind::MissileSilo, 36, 42, sim::PickKind::DeepMagazine},
                              {UnitKind::City, 62, 42, std::nullopt}});
  m.blast_marks[42 * m.map->width + 36] = 250;
  return m;
}

// The City, Airport and Silo paths drawn offscreen: each model is seen beside
// its building, the cracked silo's ring round its magazine, the gold hint on
// the City that can take a path.
TEST_F(InstancesPictureTest, CityAirportAndSiloPathModelsStandBesideTheirBuildings) {
  const sim::Match m = building_paths_match();
  View v = view_of(m);
  v.viewer = 1;
  v.detailed_models = false;
  const Shots shot = shots(v, m, "building_path_marks.png");
  for (const Mesh mesh : {Mesh::Barracks, Mesh::ExchangeDome, Mesh::SecondRunway, Mesh::MagazineBunker}) {
    const std::vector<Instance> model = view::testing::all_of(v.instances, mesh);
    ASSERT_EQ(model.size(), 1u) << render::mesh_number(mesh);
    EXPECT_GT(shot.seen_at(model[0].position, 3), 4u) << render::mesh_number(mesh);
  }
  EXPECT_EQ(v.event_marks.path_tags.size(), 4u);
  const std::vector<Instance> rings = view::testing::all_of(v.instances, Mesh::Ring);
  const auto orange = std::find_if(rings.begin(), rings.end(), [](const Instance& r) { return r.colour[1] == 0.42f; });
  ASSERT_NE(orange, rings.end()) << "the cracked silo's ring";
  EXPECT_GT(shot.seen_at(orange->position, 40), 4u);
  const auto hint = std::find_if(rings.begin(), rings.end(), [](const Instance& r) {
    return r.position.x == 62.5f && r.position.z == 42.5f && r.colour[1] == 0.8f;
  });
  ASSERT_NE(hint, rings.end()) << "the gold hint on the City without a path";
  EXPECT_FLOAT_EQ(hint->scale, 2.4f * v.unit_scale);
}

// Every fixture drawn twice from the start gives the same instances and lines.
TEST_F(InstancesPictureTest, EachFixtureTwiceGivesTheSameLists) {
  const std::pair<const char*, sim::Match (*)()> fixtures[] = {
      {"orbit", orbit_match}, {"arrivals", arrivals_match}, {"building paths", building_paths_match}};
  for (const auto& [name, make] : fixtures) {
    std::vector<Instance> instances[2];
    std::vector<render::WorldLine> lines[2];
    for (int round = 0; round < 2; ++round) {
      const sim::Match m = make();
      View v = view_of(m);
      v.viewer = 1;
      v.detailed_models = true;
      for (const f32 now : {1.0f, 2.5f, 4.0f}) update_fronts_view(v, m, now, 120.0f, 0.5f);
      instances[round] = v.instances;
      lines[round] = v.lines;
    }
    ASSERT_EQ(instances[0].size(), instances[1].size()) << name;
    EXPECT_FALSE(instances[0].empty()) << name;
    // Byte by byte, and no null pointer to memcmp when a list is empty.
    const auto same_bytes = [](const auto& a, const auto& b) {
      return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    };
    EXPECT_TRUE(same_bytes(instances[0], instances[1])) << name;
    ASSERT_EQ(lines[0].size(), lines[1].size()) << name;
    EXPECT_TRUE(same_bytes(lines[0], lines[1])) << name;
  }
}

// ---- ship motion

// A bay: water everywhere but a land block in the middle and the border.
sim::TileMap bay_map() {
  const u32 w = 40, h = 30;
  std::vector<u8> bytes(w * h, sim::OCEAN_BIT);
  for (u32 z = 10; z < 20; ++z)
    for (u32 x = 15; x < 25; ++x) bytes[z * w + x] = sim::LAND_BIT | 4;
  auto built = sim::build_tile_map("bay", w, h, std::move(bytes), {});
  return std::move(*built);
}

TEST(ShipMotion, OpenWaterNeedsNineWaterTilesOnTheMap) {
  const sim::TileMap map = bay_map();
  EXPECT_FALSE(open_water_at(map, 0.5f, 5.5f)) << "by the border";
  EXPECT_TRUE(open_water_at(map, 1.5f, 5.5f));
  EXPECT_FALSE(open_water_at(map, 14.5f, 12.5f)) << "beside the land";
  EXPECT_TRUE(open_water_at(map, 13.5f, 12.5f));
  EXPECT_FALSE(open_water_at(map, std::nanf(""), 5.5f)) << "not a number reads as column 0";
}

TEST(ShipMotion, PathEndsStandAtTheirTileCentres) {
  const sim::TileMap map = bay_map();
  const std::vector<u32> path = {5 * 40 + 5, 5 * 40 + 6, 6 * 40 + 7, 6 * 40 + 8, 7 * 40 + 9};
  EXPECT_EQ(smoothed_path_point(path, map, 0), (std::pair{5.5f, 5.5f}));
  EXPECT_EQ(smoothed_path_point(path, map, 4), (std::pair{9.5f, 7.5f}));
  EXPECT_FALSE(ship_pose_on_path(map, path, 5));
  const std::vector<u32> one = {5 * 40 + 5};
  EXPECT_EQ(ship_pose_on_path(map, one, 0), (ShipPose{5.5f, 5.5f, 0.0f}));
}

TEST(ShipMotion, ShortMovesAndBackwardHeadingsStayOnTheChord) {
  const sim::TileMap map = bay_map();
  EXPECT_EQ(ship_pose_between(map, {5, 5, 1.0f}, {5.0005f, 5, 2.0f}, 0.5f), (ShipPose{5.0005f, 5, 1.0f}));
  // Facing away from the other end: the chord replaces the heading, so the move is straight.
  const ShipPose p = ship_pose_between(map, {5, 5, std::numbers::pi_v<f32>}, {8, 5, 0.0f}, 0.5f);
  EXPECT_FLOAT_EQ(p.x, 6.5f);
  EXPECT_FLOAT_EQ(p.y, 5.0f);
  // Opposite-ish headings in open water take the curve.
  const ShipPose c = ship_pose_between(map, {5, 5, 0.8f}, {9, 5, -0.8f}, 0.5f);
  EXPECT_GT(c.y, 5.0f);
}

TEST(ShipMotion, BoatsAlongACoastNeverCrossLand) {
  const sim::TileMap map = bay_map();
  // Round the land block's corner at a tile's distance: along row 9, down column 25.
  std::vector<u32> path;
  for (u32 x = 10; x <= 25; ++x) path.push_back(9 * 40 + x);
  for (u32 z = 10; z <= 22; ++z) path.push_back(z * 40 + 25);
  std::optional<ShipPose> prev;
  for (usize i = 0; i < path.size(); ++i) {
    const std::optional<ShipPose> p = ship_pose_on_path(map, path, i);
    ASSERT_TRUE(p);
    if (prev) {
      for (u32 k = 0; k <= 20; ++k) {
        const ShipPose s = ship_pose_between(map, *prev, *p, static_cast<f32>(k) / 20.0f);
        const u32 tile = static_cast<u32>(s.y) * 40 + static_cast<u32>(s.x);
        EXPECT_FALSE(map.is_land(tile)) << i << " " << k << " at " << s.x << ", " << s.y;
      }
    }
    prev = p;
  }
}

// The armed item's silos: each live one ringed at its tile as far as a click
// picks it, in the strike ring's colour and opacity (the valid green without a
// ring); a fallen silo and a slot past the list are left out.
TEST_F(InstancesTest, TheArmedItemsSilosAreRingedAsFarAsAClickPicksThem) {
  sim::Match m = hand_built_match(96, 64, 2);
  const u32 first = place(m, UnitKind::MissileSilo, land(m), 1, structure(1));
  const u32 fallen = place(m, UnitKind::MissileSilo, land(m, 6), 1, structure(1));
  m.units[fallen].alive = false;
  const u32 second = place(m, UnitKind::MissileSilo, land(m, 12), 1, structure(1));
  View v = view_of(m);
  settled(v, m);
  v.marks.item_silos = {first, fallen, second, 99};
  const auto rings_at = [&](u32 slot) {
    std::vector<Instance> out;
    const f32 x = static_cast<f32>(m.units[slot].tile % m.map->width) + 0.5f;
    const f32 z = static_cast<f32>(m.units[slot].tile / m.map->width) + 0.5f;
    for (const Instance& i : all_of(v.instances, Mesh::Ring))
      if (i.position.x == x && i.position.z == z && i.scale == ITEM_SILO_REACH) out.push_back(i);
    return out;
  };
  struct Case {
    const char* name;
    std::optional<WorldMarks::Aim> ring;
    std::array<f32, 4> colour;
  };
  const Case cases[] = {
      {"in the refused ring's colour", WorldMarks::Aim{.kind = 0, .colour = {0.6f, 0.2f, 0.2f}, .opacity = 0.5f},
       {0.6f, 0.2f, 0.2f, 0.5f}},
      {"without a ring", std::nullopt, {0.369f, 0.890f, 0.435f, 1.0f}},
  };
  for (const Case& c : cases) {
    v.marks.aim = c.ring;
    build_world_instances(v, m, 10.0f, 0.0f);
    for (const u32 slot : {first, second}) {
      const std::vector<Instance> rings = rings_at(slot);
      ASSERT_EQ(rings.size(), 1u) << c.name << " " << slot;
      EXPECT_EQ(rings[0].colour, c.colour) << c.name;
    }
    EXPECT_TRUE(rings_at(fallen).empty()) << c.name;
  }
}

// An order path's dots: every 3 tiles; within a highlighted stretch's middle
// (beyond its margin from both ends) every 8 tiles at half opacity.
TEST_F(InstancesTest, AnOrderPathIsDottedSparseAndFaintInTheMiddleOfItsHighlightedStretch) {
  sim::Match m = hand_built_match(96, 64, 1);
  View v = view_of(m);
  v.marks.order_paths = {{.from_x = 2.5f, .from_z = 10.5f, .to_x = 92.5f, .to_z = 10.5f, .colour = {0.2f, 0.9f, 0.4f, 0.55f}}};
  const auto dots = [&] {
    std::vector<std::pair<f32, f32>> out;  // x and opacity
    for (const Instance& i : all_of(v.instances, Mesh::Marker))
      if (i.colour[0] == 0.2f && i.scale == 2.2f) out.emplace_back(i.position.x, i.colour[3]);
    return out;
  };
  build_world_instances(v, m, 10.0f, 0.0f);
  std::vector<std::pair<f32, f32>> plain = dots();
  ASSERT_EQ(plain.size(), 31u) << "90 tiles in 30 steps, both ends dotted";
  EXPECT_TRUE(std::ranges::all_of(plain, [](const auto& d) { return d.second == 1.0f; }));

  v.marks.stretch = WorldMarks::Stretch{.from_x = 2.5f, .from_z = 10.5f, .to_x = 92.5f, .to_z = 10.5f, .margin = 0.25f};
  build_world_instances(v, m, 10.0f, 0.0f);
  std::vector<f32> faint, full;
  for (const auto& [x, a] : dots()) (a == 0.5f ? faint : full).push_back(x);
  ASSERT_EQ(faint.size(), 6u);
  for (usize k = 0; k < faint.size(); ++k) EXPECT_NEAR(faint[k], 26.5f + 8.0f * static_cast<f32>(k), 1e-3f) << k;
  ASSERT_EQ(full.size(), 15u);
  EXPECT_NEAR(full.front(), 2.5f, 1e-3f);
  EXPECT_NEAR(full[7], 23.5f, 1e-3f);
  EXPECT_NEAR(full[8], 74.5f, 1e-3f);
  EXPECT_NEAR(full.back(), 92.5f, 1e-3f) << "the walk ends on the path's end";
}

// A map pin: a faint red disc of 50 tiles with its ring, at the ground.
TEST_F(InstancesTest, AMapPinIsARedDiscOfFiftyTilesWithItsRing) {
  sim::Match m = hand_built_match(96, 64, 1);
  View v = view_of(m);
  const f32 x = 48.5f, z = 32.5f;
  v.marks.map_pins = {{x, z}};
  build_world_instances(v, m, 10.0f, 0.0f);
  const auto at_pin = [&](Mesh mesh) {
    std::vector<Instance> out;
    for (const Instance& i : all_of(v.instances, mesh))
      if (i.position.x == x && i.position.z == z && i.scale == 50.0f) out.push_back(i);
    return out;
  };
  const std::vector<Instance> discs = at_pin(Mesh::Disc), rings = at_pin(Mesh::Ring);
  ASSERT_EQ(discs.size(), 1u);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(discs[0].colour, (std::array<f32, 4>{1, 0.3608f, 0.3608f, 0.12f}));
  EXPECT_EQ(rings[0].colour, (std::array<f32, 4>{1, 0.3608f, 0.3608f, 0.5f}));
  EXPECT_FLOAT_EQ(discs[0].position.y, ground_height_at(v, x, z).y + 0.15f);
}

}  // namespace
}  // namespace wq::view
