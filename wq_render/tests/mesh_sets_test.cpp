// The mesh kinds, the low and high sets, the dispatcher and the shadow table.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/invaders.h"
#include "wq_render/meshes_high/supplycrate.h"
#include "wq_render/meshes_low.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

// The high set: every detailed mesh, the kinds the set build makes and the shadow disc. The
// indices outnumber the vertices by seven because the low pyramid shares its five corners.
constexpr usize HIGH_VERTICES = 111215;

using testing::bounds;
using testing::downward_faces;
using testing::kind_vertices;
using testing::nrm;
using testing::pos;

const MeshSet& low_set() {
  static const MeshSet set = build_all_meshes(false);
  return set;
}
const MeshSet& high_set() {
  static const MeshSet set = build_all_meshes(true);
  return set;
}

u32 triangles(const MeshSet& set, Mesh kind) { return set.range(kind).index_count / 3; }

TEST(MeshKinds, NumbersThatOthersDependOn) {
  // The instance program's named kinds.
  EXPECT_EQ(mesh_number(Mesh::Marker), 10u);
  EXPECT_EQ(mesh_number(Mesh::FortressTreads), 52u);
  EXPECT_EQ(mesh_number(Mesh::ReachBand), 53u);
  EXPECT_EQ(mesh_number(Mesh::Dot), 54u);
  EXPECT_EQ(mesh_number(Mesh::Disc), 60u);
  EXPECT_EQ(mesh_number(Mesh::Ring), 61u);
  // A propaganda satellite is drawn as SatLaser + 1; the pick decorations as pick number + 67.
  EXPECT_EQ(mesh_number(Mesh::SatLaser) + 1, mesh_number(Mesh::SatBeam));
  EXPECT_EQ(mesh_number(Mesh::RailYard), 18u + 67);
  EXPECT_EQ(mesh_number(Mesh::ScrapYard), 23u + 67);
  EXPECT_EQ(mesh_number(Mesh::SupplyCrate), MESH_KIND_COUNT - 1);
}

TEST(MeshKinds, NamesAndNumbers) {
  const std::map<u32, std::string_view> names{{0, "City"},        {10, "Marker"},   {52, "FortressTreads"},
                                              {62, "TrojanHorse"}, {92, "PyramidLow"}, {101, "BomberHangarDoor"},
                                              {108, "SupplyCrate"}};
  for (const auto& [k, name] : names) EXPECT_EQ(mesh_name(*mesh_from_number(k)), name);
  EXPECT_FALSE(mesh_from_number(MESH_KIND_COUNT).has_value());
  EXPECT_FALSE(mesh_from_number(SHADOW_MESH_ID).has_value());
}

TEST(MeshSets, LowSetTotals) {
  const MeshSet& set = low_set();
  EXPECT_EQ(set.vertices.size(), 18629u);
  EXPECT_EQ(set.indices.size(), 18636u);
  // The blob-shadow disc is the last range of the set.
  const MeshRange& shadow = set.shadow_range();
  EXPECT_EQ(shadow.index_count, 60u);
  EXPECT_EQ(shadow.first_index + 60, set.indices.size());
  EXPECT_EQ(static_cast<usize>(shadow.base_vertex) + 60, set.vertices.size());
}

TEST(MeshSets, LowSetTriangleCounts) {
  const std::map<Mesh, u32> counts{
      {Mesh::City, 84},          {Mesh::Port, 168},          {Mesh::DefensePost, 312},   {Mesh::MissileSilo, 252},
      {Mesh::SamLauncher, 108},  {Mesh::Warship, 152},       {Mesh::TransportBoat, 52},  {Mesh::TradeShip, 160},
      {Mesh::Nuke, 84},          {Mesh::Blast, 224},         {Mesh::Marker, 96},         {Mesh::Factory, 188},
      {Mesh::Train, 332},        {Mesh::Airport, 128},       {Mesh::Plane, 132},         {Mesh::Fortress, 116},
      {Mesh::FortressTurret, 24}, {Mesh::FortressBarrel, 48}, {Mesh::FortressTreads, 40}, {Mesh::ReachBand, 192},
      {Mesh::Dot, 168},          {Mesh::Gotthard, 200},      {Mesh::Camp, 36},           {Mesh::Leader, 208},
      {Mesh::Sister, 268},       {Mesh::Bunker, 176},        {Mesh::Disc, 288},          {Mesh::Ring, 512},
      {Mesh::TrojanHorse, 400},  {Mesh::Rampart, 96},        {Mesh::GunTurret, 56},      {Mesh::ChargeDrum, 36},
      {Mesh::RadarDish, 24},     {Mesh::FlakQuad, 12},       {Mesh::SamRack, 24},        {Mesh::Mast, 24},
      {Mesh::Slab, 24},          {Mesh::Drum, 108},          {Mesh::Dome, 80},           {Mesh::Trireme, 100},
      {Mesh::Airlifter, 92},     {Mesh::Canopy, 18},         {Mesh::PassFlag, 36},       {Mesh::Saucer, 132},
      {Mesh::DropPod, 112},      {Mesh::Pillar, 48},         {Mesh::SupplyCrate, 18},
  };
  for (const auto& [kind, n] : counts) EXPECT_EQ(triangles(low_set(), kind), n) << mesh_name(kind);
  // PyramidLow: five shared corners and twelve indices.
  const MeshRange& pyramid = low_set().range(Mesh::PyramidLow);
  EXPECT_EQ(pyramid.index_count, 12u);
  EXPECT_EQ(low_set().range(Mesh::Gondola).base_vertex - pyramid.base_vertex, 5);
}

TEST(MeshSets, LowSetSharedRanges) {
  const std::map<Mesh, Mesh> shared{
      {Mesh::Town, Mesh::City},           {Mesh::Metropolis, Mesh::City},      {Mesh::Hamlet, Mesh::City},
      {Mesh::TownLarge, Mesh::City},      {Mesh::Megacity, Mesh::City},        {Mesh::PortLarge, Mesh::Port},
      {Mesh::Harbour, Mesh::Port},        {Mesh::FactoryLarge, Mesh::Factory}, {Mesh::Fort, Mesh::DefensePost},
      {Mesh::Citadel, Mesh::DefensePost}, {Mesh::AirportLarge, Mesh::Airport}, {Mesh::SamBattery, Mesh::SamLauncher},
      {Mesh::SiloComplex, Mesh::MissileSilo}, {Mesh::Fighter, Mesh::Plane},    {Mesh::Reactor, Mesh::Factory},
      {Mesh::ReactorLarge, Mesh::Factory}, {Mesh::MissileTruck, Mesh::Truck},  {Mesh::Laboratory, Mesh::Factory},
      {Mesh::LaunchPad, Mesh::MissileSilo}, {Mesh::Rocket, Mesh::Nuke},        {Mesh::SatIntel, Mesh::Plane},
      {Mesh::SatLaser, Mesh::Plane},      {Mesh::SatBeam, Mesh::Plane},        {Mesh::Barracks, Mesh::Slab},
      {Mesh::ExchangeDome, Mesh::Dome},   {Mesh::BlastDoors, Mesh::Drum},      {Mesh::Cranes, Mesh::Mast},
      {Mesh::CoastGuns, Mesh::Slab},      {Mesh::DryDock, Mesh::Drum},         {Mesh::HangarArches, Mesh::Dome},
      {Mesh::SecondRunway, Mesh::Slab},   {Mesh::CargoPlane, Mesh::Plane},     {Mesh::RailLoader, Mesh::Slab},
      {Mesh::BlastCap, Mesh::Dome},       {Mesh::MagazineBunker, Mesh::Drum},  {Mesh::RailYard, Mesh::Slab},
      {Mesh::ArmsHall, Mesh::Drum},       {Mesh::FoundryStack, Mesh::Mast},    {Mesh::ObservatoryDome, Mesh::Dome},
      {Mesh::PatentHall, Mesh::Slab},     {Mesh::ScrapYard, Mesh::Mast},       {Mesh::Pyramid, Mesh::PyramidLow},
      {Mesh::Pylon, Mesh::Mast},          {Mesh::WingedHall, Mesh::Drum},      {Mesh::ParadeSquare, Mesh::Mast},
      {Mesh::TriremeSheds, Mesh::Slab},   {Mesh::Bomber, Mesh::Plane},
  };
  for (const auto& [kind, as] : shared) {
    EXPECT_EQ(low_set().range(kind), low_set().range(as)) << mesh_name(kind) << " as " << mesh_name(as);
  }
}

TEST(MeshSets, LowSetEmptyKinds) {
  const Mesh empty[] = {Mesh::Smoke,    Mesh::Wake,      Mesh::Contrail, Mesh::Infantry, Mesh::Tank,
                        Mesh::Artillery, Mesh::Truck,    Mesh::Flash,    Mesh::Soot,     Mesh::Soldier,
                        Mesh::TankHulk, Mesh::Gondola,   Mesh::WingBanner, Mesh::BomberHangarDoor};
  for (const Mesh kind : empty) {
    const MeshRange& r = low_set().range(kind);
    EXPECT_EQ(r.index_count, 0u) << mesh_name(kind);
    // An empty kind sits where the next built mesh begins (kinds that share a range lie elsewhere).
    u32 next = std::numeric_limits<u32>::max();
    for (u32 k = mesh_number(kind) + 1; k <= MESH_KIND_COUNT; ++k) {
      if (low_set().ranges[k].first_index >= r.first_index) next = std::min(next, low_set().ranges[k].first_index);
    }
    EXPECT_EQ(r.first_index, next) << mesh_name(kind);
  }
}

TEST(MeshSets, TwoBuildsGiveIdenticalBytes) {
  for (const bool high : {false, true}) {
    const MeshSet a = build_all_meshes(high);
    const MeshSet b = build_all_meshes(high);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    ASSERT_EQ(a.indices, b.indices);
    EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)), 0);
    EXPECT_EQ(a.ranges, b.ranges);
  }
}

TEST(MeshSets, ShadowDisc) {
  for (const MeshSet* set : {&low_set(), &high_set()}) {
    const auto vs = testing::range_vertices(*set, set->shadow_range());
    ASSERT_EQ(vs.size(), 60u);
    for (const MeshVertex& v : vs) {
      EXPECT_EQ(nrm(v), (Point3{0, 1, 0}));
      EXPECT_EQ(v.pos[1], 0.0f);
      EXPECT_LE(std::hypot(v.pos[0], v.pos[2]), 1.0f + 1e-6f);
      EXPECT_EQ(v.color, (std::array<f32, 3>{0, 0, 0}));
    }
  }
}

// Every triangle of both sets has its stored normal along its emitted winding (the one exception,
// PyramidLow, has smooth corner normals and is left out).
TEST(MeshSets, NormalsFollowTheWinding) {
  for (const MeshSet* set : {&low_set(), &high_set()}) {
    for (u32 k = 0; k <= MESH_KIND_COUNT; ++k) {
      if (k == mesh_number(Mesh::PyramidLow) || k == mesh_number(Mesh::Pyramid)) continue;
      const auto vs = testing::range_vertices(*set, set->ranges[k]);
      for (usize i = 0; i + 2 < vs.size(); i += 3) {
        const Point3 w = cross(pos(vs[i + 1]) - pos(vs[i]), pos(vs[i + 2]) - pos(vs[i]));
        ASSERT_GT(dot(w, nrm(vs[i])), 0) << "kind " << k << " triangle " << i / 3;
      }
    }
  }
}

TEST(MeshGroundMarks, FaceUpAndKeepTheirRadii) {
  for (const Mesh kind : {Mesh::Marker, Mesh::ReachBand, Mesh::Dot, Mesh::Disc, Mesh::Ring}) {
    for (const MeshVertex& v : kind_vertices(low_set(), kind)) {
      ASSERT_TRUE(testing::along(nrm(v), {0, 1, 0})) << mesh_name(kind);
      ASSERT_LE(std::hypot(v.pos[0], v.pos[2]), 1.0f + 1e-6f) << mesh_name(kind);
    }
  }
  // The bands: every vertex on the inner edge 0.96 or the outer edge 1, none between, so the
  // instance program's test (radius below 0.98) finds exactly the inner ones.
  for (const Mesh kind : {Mesh::ReachBand, Mesh::Ring}) {
    f32 smallest = 2;
    for (const MeshVertex& v : kind_vertices(low_set(), kind)) {
      const f32 r = std::hypot(v.pos[0], v.pos[2]);
      smallest = std::min(smallest, r);
      EXPECT_TRUE(std::abs(r - REACH_BAND_INNER) < 1e-5f || std::abs(r - 1) < 1e-5f) << mesh_name(kind) << " " << r;
    }
    EXPECT_NEAR(smallest, 0.96f, 1e-6f);
  }
  // ReachBand's first dash starts at angle 0; its last ends at 354 degrees.
  const auto band = kind_vertices(low_set(), Mesh::ReachBand);
  EXPECT_TRUE(pos(band[1]) == (Point3{1, 0.15f, 0}) || pos(band[2]) == (Point3{1, 0.15f, 0}));
  f32 last_angle = 0;
  for (const MeshVertex& v : band) {
    f32 a = std::atan2(v.pos[2], v.pos[0]);
    if (a < 0) a += 2 * 3.14159265f;
    last_angle = std::max(last_angle, a);
  }
  EXPECT_NEAR(last_angle, 354 * 3.14159265f / 180, 1e-5f);
  // The Dot's outer ring keeps its dark colour; the rest takes the owner's.
  const auto dot_vs = kind_vertices(low_set(), Mesh::Dot);
  EXPECT_EQ(dot_vs.back().tint, 0.0f);
  EXPECT_EQ(dot_vs.front().tint, 1.0f);
  EXPECT_NEAR(bounds(kind_vertices(low_set(), Mesh::Blast)).min.y, -1, 1e-6f);
}

TEST(MeshSets, BothSetsShareTheSetBuiltKinds) {
  // The ground marks and effects keep their bottoms in both sets: the same triangles.
  for (const Mesh kind : {Mesh::Nuke, Mesh::Blast, Mesh::Marker, Mesh::ReachBand, Mesh::Dot, Mesh::Disc, Mesh::Ring,
                          Mesh::PyramidLow}) {
    const auto lo = kind_vertices(low_set(), kind);
    const auto hi = kind_vertices(high_set(), kind);
    ASSERT_EQ(lo.size(), hi.size()) << mesh_name(kind);
    EXPECT_EQ(std::memcmp(lo.data(), hi.data(), lo.size() * sizeof(MeshVertex)), 0) << mesh_name(kind);
  }
  // The generic blocks, the horse, the flag and the figures lose only their downward faces.
  struct Case {
    Mesh kind;
    u32 low, high;
  };
  const Case cases[] = {{Mesh::Mast, 24, 20},        {Mesh::Slab, 24, 20},    {Mesh::Drum, 108, 99},
                        {Mesh::Dome, 80, 70},        {Mesh::PassFlag, 36, 30}, {Mesh::TrojanHorse, 400, 320},
                        {Mesh::Leader, 208, 184},    {Mesh::Sister, 268, 242}};
  for (const Case& c : cases) {
    EXPECT_EQ(triangles(low_set(), c.kind), c.low) << mesh_name(c.kind);
    EXPECT_EQ(triangles(high_set(), c.kind), c.high) << mesh_name(c.kind);
    if (c.kind == Mesh::TrojanHorse) continue;  // its wheels' caps face sideways
    EXPECT_EQ(downward_faces(kind_vertices(low_set(), c.kind)) - downward_faces(kind_vertices(high_set(), c.kind)),
              c.low - c.high)
        << mesh_name(c.kind);
  }
}

TEST(MeshSets, HighSetHasADetailedMeshForEveryKindOutsideTheSetBuild) {
  // Every kind that the set build does not make itself has its own detailed builder, so no kind
  // of the high set copies a low mesh or shares another kind's range.
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    const Mesh kind = static_cast<Mesh>(k);
    MeshBuilder b;
    EXPECT_EQ(build_high_mesh(b, kind), !built_by_set_loop(kind)) << mesh_name(kind);
  }
  EXPECT_NE(high_set().range(Mesh::Fighter), high_set().range(Mesh::Plane));
  EXPECT_EQ(triangles(high_set(), Mesh::Plane), 458u);
  EXPECT_EQ(triangles(high_set(), Mesh::Warship), 414u);
  EXPECT_EQ(triangles(high_set(), Mesh::SupplyCrate), 62u);
  EXPECT_EQ(triangles(high_set(), Mesh::Soot), 192u);
  EXPECT_EQ(high_set().range(Mesh::Wake).index_count, 15u);
  EXPECT_EQ(high_set().shadow_range().first_index + 60, high_set().indices.size());
}

TEST(MeshSets, HighSetTotals) {
  EXPECT_EQ(high_set().vertices.size(), HIGH_VERTICES);
  EXPECT_EQ(high_set().indices.size(), HIGH_VERTICES + 7);
}

TEST(MeshSets, HighSetHoldsEveryDetailedBuild) {
  // Every kind that the dispatcher builds has exactly its builder's triangles in the high set, so
  // the set grows by the sum of the detailed builders.
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    MeshBuilder b;
    if (!build_high_mesh(b, static_cast<Mesh>(k))) continue;
    EXPECT_EQ(high_set().ranges[k].index_count, b.indices.size()) << mesh_name(static_cast<Mesh>(k));
  }
}

TEST(MeshDispatch, SetsBottomsAndDeclines) {
  struct Case {
    Mesh kind;
    bool answers;
    bool skip_bottoms;
    u32 triangles;
  };
  const Case cases[] = {
      {Mesh::TrojanHorse, false, true, 0},  // built by the set build, bottoms left out
      {Mesh::PassFlag, false, true, 0},
      {Mesh::ReachBand, false, false, 0},   // ground paint keeps its faces
      {Mesh::Disc, false, false, 0},
      {Mesh::Train, true, true, 533},
      {Mesh::Plane, true, false, 458},
      {Mesh::Fighter, true, false, 188},
      {Mesh::Gotthard, true, true, 354},
      {Mesh::Warship, true, true, 414},
      {Mesh::Factory, true, true, 612},
      {Mesh::Leader, true, true, 184},
      {Mesh::Sister, true, true, 242},
      {Mesh::Wake, true, true, 5},
      {Mesh::Soot, true, false, 192},
      {Mesh::SupplyCrate, true, true, 62},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    add_triangle(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 1, 1}, 0);
    b.begin_mesh();
    b.skip_bottoms = !c.skip_bottoms;
    EXPECT_EQ(build_high_mesh(b, c.kind), c.answers) << mesh_name(c.kind);
    EXPECT_EQ(b.skip_bottoms, c.skip_bottoms) << mesh_name(c.kind);
    EXPECT_EQ(b.vertices.size(), 3 + 3 * c.triangles) << mesh_name(c.kind);
    EXPECT_EQ(b.indices.size(), b.vertices.size()) << mesh_name(c.kind);
  }
  u32 kept = 0;
  u32 loop = 0;
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    kept += high_set_keeps_bottoms(static_cast<Mesh>(k)) ? 1 : 0;
    loop += built_by_set_loop(static_cast<Mesh>(k)) ? 1 : 0;
  }
  EXPECT_EQ(kept, 21u);
  EXPECT_EQ(loop, 14u);
}

TEST(MeshShadows, Table) {
  const std::map<Mesh, f32> factors{{Mesh::City, 1.15f},     {Mesh::Fortress, 2.4f},  {Mesh::Leader, 0.22f},
                                    {Mesh::Pyramid, 1.84f},  {Mesh::Camp, 1.0f},      {Mesh::Pillar, 0.3f},
                                    {Mesh::Airlifter, 1.35f}, {Mesh::Gondola, 0.25f}, {Mesh::Nuke, 0},
                                    {Mesh::GunTurret, 0},    {Mesh::SupplyCrate, 0},  {Mesh::Canopy, 0}};
  for (const auto& [kind, factor] : factors) {
    EXPECT_EQ(shadow_spec(mesh_number(kind)), (ShadowSpec{factor > 0 ? 1u : 0u, factor})) << mesh_name(kind);
  }
  u32 casting = 0;
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    const ShadowSpec s = shadow_spec(k);
    EXPECT_EQ(s.casts == 0, s.factor == 0) << k;
    casting += s.casts;
  }
  EXPECT_EQ(casting, MESH_KIND_COUNT - 25);
}

TEST(MeshLowDetail, ExtentsAndDetails) {
  struct Case {
    Mesh kind;
    Point3 min, max;
  };
  const Case cases[] = {
      {Mesh::Airlifter, {-1.66f, 0.1f, -1.7f}, {1.52f, 1.49f, 1.7f}},
      {Mesh::Canopy, {-0.55f, 0, -0.476314f}, {0.55f, 1.3f, 0.476314f}},
      {Mesh::SupplyCrate, {-0.25f, 0, -0.25f}, {0.25f, 0.404f, 0.254f}},
      {Mesh::Trireme, {-0.54f, 0, -0.41f}, {0.76f, 0.96f, 0.41f}},
      {Mesh::Fortress, {-1.71f, 0, -1.19f}, {1.8f, 2.17f, 1.19f}},
  };
  for (const Case& c : cases) {
    const auto b = bounds(kind_vertices(low_set(), c.kind));
    EXPECT_NEAR(b.min.x, c.min.x, 1e-5f) << mesh_name(c.kind);
    EXPECT_NEAR(b.min.y, c.min.y, 1e-5f) << mesh_name(c.kind);
    EXPECT_NEAR(b.min.z, c.min.z, 1e-5f) << mesh_name(c.kind);
    EXPECT_NEAR(b.max.x, c.max.x, 1e-5f) << mesh_name(c.kind);
    EXPECT_NEAR(b.max.y, c.max.y, 1e-5f) << mesh_name(c.kind);
    EXPECT_NEAR(b.max.z, c.max.z, 1e-5f) << mesh_name(c.kind);
  }
  EXPECT_NEAR(bounds(kind_vertices(low_set(), Mesh::City)).max.y, 1.35f, 1e-6f);
  EXPECT_NEAR(bounds(kind_vertices(low_set(), Mesh::Leader)).max.y, 0.92f, 1e-6f);
  EXPECT_NEAR(bounds(kind_vertices(low_set(), Mesh::Sister)).max.y, 0.94f, 1e-6f);
  EXPECT_NEAR(bounds(kind_vertices(low_set(), Mesh::TrojanHorse)).max.y, 2.07f, 0.01f);
  // The fortress pieces are built without downward faces even in the low set.
  for (const Mesh kind : {Mesh::Fortress, Mesh::FortressTurret, Mesh::FortressBarrel}) {
    EXPECT_EQ(downward_faces(kind_vertices(low_set(), kind)), 0u) << mesh_name(kind);
  }
  EXPECT_GT(downward_faces(kind_vertices(low_set(), Mesh::Warship)), 0u);
  // The SAM launcher's tubes lean over the cab: their far ends near (0.51, 1.21).
  const auto sam = bounds(kind_vertices(low_set(), Mesh::SamLauncher));
  EXPECT_NEAR(sam.max.y, 1.21f + 0.11f * 0.7071f, 0.01f);
  // Canopy: only the six canopy triangles take the owner's colour.
  const auto canopy = kind_vertices(low_set(), Mesh::Canopy);
  for (usize i = 0; i < canopy.size(); ++i) EXPECT_EQ(canopy[i].tint, i < 18 ? 1.0f : 0.0f) << i;
}

TEST(MeshLowDetail, TradeShipContainerColours) {
  const auto vs = kind_vertices(low_set(), Mesh::TradeShip);
  const Rgb red{0.8f, 0.22f, 0.18f}, green{0.25f, 0.55f, 0.3f}, blue{0.2f, 0.42f, 0.75f}, orange{0.88f, 0.52f, 0.16f};
  const Rgb order[] = {red, green, blue, orange, green, red, blue, green};
  for (usize i = 0; i < 8; ++i) {
    const MeshVertex& v = vs[3 * (28 + 12 * i)];  // the first triangle of each container, after the hull
    EXPECT_EQ((Rgb{v.color[0], v.color[1], v.color[2]}), order[i]) << "container " << i;
    EXPECT_EQ(v.tint, 0.5f);
  }
}

TEST(MeshDropPod, Profiles) {
  const DropPodProfile plain = drop_pod_profile(false);
  ASSERT_EQ(plain.points.size(), 8u);
  ASSERT_EQ(plain.styles.size(), 7u);
  // The plain flank points lie on the straight line from (0.42, 0.12) to (0.22, 1.0).
  EXPECT_NEAR(plain.points[3][0], 0.365455f, 1e-5f);
  EXPECT_NEAR(plain.points[4][0], 0.333636f, 1e-5f);
  const DropPodProfile detailed = drop_pod_profile(true);
  ASSERT_EQ(detailed.points.size(), 10u);
  ASSERT_EQ(detailed.styles.size(), 9u);
  EXPECT_NEAR(detailed.points[4][0], 0.353236f, 1e-5f);
  EXPECT_NEAR(detailed.points[5][0], 0.368664f, 1e-5f);
  // With 12 segments the detailed lathe drops one triangle per segment at each pole.
  MeshBuilder b;
  add_lathe(b, detailed.points, detailed.styles, 12);
  EXPECT_EQ(b.vertices.size(), 576u);
  add_drop_pod_vanes(b);
  add_drop_pod_legs(b);
  EXPECT_EQ(b.vertices.size(), 696u);
}

TEST(MeshSupplyCrate, CuboidFaces) {
  const Rgb c{0.3f, 0.3f, 0.3f};
  const std::optional<Rgb> none;
  struct Case {
    const char* name;
    Point3 min, max;
    CuboidFaces faces;
    usize triangles;
  };
  const Case cases[] = {
      {"no face", {0, 0, 0}, {1, 1, 1}, {none, none, none, none, none, none}, 0},
      {"all six", {0, 0, 0}, {1, 1, 1}, {c, c, c, c, c, c}, 12},
      {"flat along y keeps only top and bottom", {0, 0.5f, 0}, {1, 0.5f, 1}, {c, c, c, c, c, c}, 4},
  };
  for (const Case& k : cases) {
    MeshBuilder b;
    add_cuboid_faces(b, k.min, k.max, k.faces);
    EXPECT_EQ(b.vertices.size(), 3 * k.triangles) << k.name;
  }
  // The crate is the same whatever the flag says.
  for (const bool skip : {false, true}) {
    MeshBuilder b;
    b.skip_bottoms = skip;
    build_supply_crate_mesh(b);
    EXPECT_EQ(b.vertices.size(), 186u);
    const auto bb = bounds(b.vertices);
    EXPECT_NEAR(bb.min.x, -0.29500002f, 1e-6f);
    EXPECT_NEAR(bb.max.z, 0.26f, 1e-6f);
    EXPECT_NEAR(bb.max.y, 0.404f, 1e-6f);
  }
}

TEST(MeshEffects, WakeAndSoot) {
  const auto wake = kind_vertices(high_set(), Mesh::Wake);
  ASSERT_EQ(wake.size(), 15u);
  for (const MeshVertex& v : wake) EXPECT_EQ(nrm(v), (Point3{0, 1, 0}));
  const auto wb = bounds(wake);
  EXPECT_EQ(wb.min, (Point3{-2, 0.015f, -0.62f}));
  EXPECT_EQ(wb.max, (Point3{0, 0.015f, 0.62f}));
  const auto soot = kind_vertices(high_set(), Mesh::Soot);
  ASSERT_EQ(soot.size(), 576u);
  for (const MeshVertex& v : soot) EXPECT_EQ(v.tint, -0.85f);
  const auto sb = bounds(soot);
  EXPECT_NEAR(sb.min.x, -0.6f, 1e-5f);
  EXPECT_NEAR(sb.max.x, 0.66f, 1e-5f);
  EXPECT_NEAR(sb.max.y, 1.29f, 1e-5f);
}

}  // namespace
}  // namespace wq::render
