// The mesh kinds' table, the shadow table and the build of a mesh set.

#include <cmath>

#include "wq_base/panic.h"
#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_low.h"

namespace wq::render {

namespace {

struct KindRow {
  std::string_view name;
  // In the low set, the kind whose range this kind draws, if it shares one.
  std::optional<Mesh> low_as;
  // The blob shadow's scale as a factor of the instance's; 0 for no shadow.
  f32 shadow;
};

constexpr std::array<KindRow, MESH_KIND_COUNT> KINDS{{
    {"City", std::nullopt, 1.15f},  // 0
    {"Port", std::nullopt, 1.3f},  // 1
    {"DefensePost", std::nullopt, 1.1f},  // 2
    {"MissileSilo", std::nullopt, 1.1f},  // 3
    {"SamLauncher", std::nullopt, 1.1f},  // 4
    {"Warship", std::nullopt, 1.2f},  // 5
    {"TransportBoat", std::nullopt, 0.9f},  // 6
    {"TradeShip", std::nullopt, 1.2f},  // 7
    {"Nuke", std::nullopt, 0},  // 8
    {"Blast", std::nullopt, 0},  // 9
    {"Marker", std::nullopt, 0},  // 10
    {"Factory", std::nullopt, 1.3f},  // 11
    {"Train", std::nullopt, 1.5f},  // 12
    {"Airport", std::nullopt, 1.3f},  // 13
    {"Plane", std::nullopt, 0.9f},  // 14
    {"Town", Mesh::City, 1.3f},  // 15
    {"Metropolis", Mesh::City, 1.45f},  // 16
    {"Smoke", std::nullopt, 0},  // 17
    {"Hamlet", Mesh::City, 0.9f},  // 18
    {"TownLarge", Mesh::City, 1.4f},  // 19
    {"Megacity", Mesh::City, 1.65f},  // 20
    {"PortLarge", Mesh::Port, 1.45f},  // 21
    {"Harbour", Mesh::Port, 1.7f},  // 22
    {"FactoryLarge", Mesh::Factory, 1.45f},  // 23
    {"Fort", Mesh::DefensePost, 1.3f},  // 24
    {"Citadel", Mesh::DefensePost, 1.55f},  // 25
    {"AirportLarge", Mesh::Airport, 1.7f},  // 26
    {"SamBattery", Mesh::SamLauncher, 1.45f},  // 27
    {"SiloComplex", Mesh::MissileSilo, 1.45f},  // 28
    {"Wake", std::nullopt, 0},  // 29
    {"Contrail", std::nullopt, 0},  // 30
    {"Infantry", std::nullopt, 0.45f},  // 31
    {"Tank", std::nullopt, 0.7f},  // 32
    {"Artillery", std::nullopt, 0.6f},  // 33
    {"Truck", std::nullopt, 0.7f},  // 34
    {"Flash", std::nullopt, 0},  // 35
    {"Fighter", Mesh::Plane, 0.9f},  // 36
    {"Soot", std::nullopt, 0},  // 37
    {"Reactor", Mesh::Factory, 1.45f},  // 38
    {"ReactorLarge", Mesh::Factory, 1.75f},  // 39
    {"MissileTruck", Mesh::Truck, 0.8f},  // 40
    {"Laboratory", Mesh::Factory, 1.3f},  // 41
    {"LaunchPad", Mesh::MissileSilo, 1.4f},  // 42
    {"Rocket", Mesh::Nuke, 0.4f},  // 43
    {"SatIntel", Mesh::Plane, 0},  // 44
    {"SatLaser", Mesh::Plane, 0},  // 45
    {"SatBeam", Mesh::Plane, 0},  // 46
    {"Fortress", std::nullopt, 2.4f},  // 47
    {"FortressTurret", std::nullopt, 0},  // 48
    {"Soldier", std::nullopt, 0},  // 49
    {"TankHulk", std::nullopt, 0.7f},  // 50
    {"FortressBarrel", std::nullopt, 0},  // 51
    {"FortressTreads", std::nullopt, 0},  // 52
    {"ReachBand", std::nullopt, 0},  // 53
    {"Dot", std::nullopt, 0},  // 54
    {"Gotthard", std::nullopt, 1.6f},  // 55
    {"Camp", std::nullopt, 1.0f},  // 56
    {"Leader", std::nullopt, 0.22f},  // 57
    {"Sister", std::nullopt, 0.22f},  // 58
    {"Bunker", std::nullopt, 1.3f},  // 59
    {"Disc", std::nullopt, 0},  // 60
    {"Ring", std::nullopt, 0},  // 61
    {"TrojanHorse", std::nullopt, 1.0f},  // 62
    {"Rampart", std::nullopt, 1.7f},  // 63
    {"GunTurret", std::nullopt, 0},  // 64
    {"ChargeDrum", std::nullopt, 0.3f},  // 65
    {"RadarDish", std::nullopt, 0.3f},  // 66
    {"FlakQuad", std::nullopt, 0.5f},  // 67
    {"SamRack", std::nullopt, 0.55f},  // 68
    {"Mast", std::nullopt, 0.25f},  // 69
    {"Slab", std::nullopt, 0.7f},  // 70
    {"Drum", std::nullopt, 0.45f},  // 71
    {"Dome", std::nullopt, 0.5f},  // 72
    {"Barracks", Mesh::Slab, 0.8f},  // 73
    {"ExchangeDome", Mesh::Dome, 0.65f},  // 74
    {"BlastDoors", Mesh::Drum, 0.7f},  // 75
    {"Cranes", Mesh::Mast, 0.8f},  // 76
    {"CoastGuns", Mesh::Slab, 0.75f},  // 77
    {"DryDock", Mesh::Drum, 0.8f},  // 78
    {"HangarArches", Mesh::Dome, 0.8f},  // 79
    {"SecondRunway", Mesh::Slab, 0.9f},  // 80
    {"CargoPlane", Mesh::Plane, 0.9f},  // 81
    {"RailLoader", Mesh::Slab, 0.75f},  // 82
    {"BlastCap", Mesh::Dome, 0.65f},  // 83
    {"MagazineBunker", Mesh::Drum, 0.75f},  // 84
    {"RailYard", Mesh::Slab, 1.0f},  // 85
    {"ArmsHall", Mesh::Drum, 1.15f},  // 86
    {"FoundryStack", Mesh::Mast, 0.55f},  // 87
    {"ObservatoryDome", Mesh::Dome, 0.55f},  // 88
    {"PatentHall", Mesh::Slab, 0.8f},  // 89
    {"ScrapYard", Mesh::Mast, 0.8f},  // 90
    {"Pyramid", Mesh::PyramidLow, 1.84f},  // 91
    {"PyramidLow", std::nullopt, 1.84f},  // 92
    {"Pylon", Mesh::Mast, 0.3f},  // 93
    {"Gondola", std::nullopt, 0.25f},  // 94
    {"WingedHall", Mesh::Drum, 1.15f},  // 95
    {"ParadeSquare", Mesh::Mast, 0.85f},  // 96
    {"WingBanner", std::nullopt, 0},  // 97
    {"TriremeSheds", Mesh::Slab, 1.1f},  // 98
    {"Trireme", std::nullopt, 0.75f},  // 99
    {"Bomber", Mesh::Plane, 1.0f},  // 100
    {"BomberHangarDoor", std::nullopt, 0},  // 101
    {"Airlifter", std::nullopt, 1.35f},  // 102
    {"Canopy", std::nullopt, 0},  // 103
    {"PassFlag", std::nullopt, 0},  // 104
    {"Saucer", std::nullopt, 0.95f},  // 105
    {"DropPod", std::nullopt, 0.45f},  // 106
    {"Pillar", std::nullopt, 0.3f},  // 107
    {"SupplyCrate", std::nullopt, 0},  // 108
}};

constexpr u32 SHADOW_DISC_SEGMENTS = 20;

// The blob-shadow disc: radius 1 at y 0, facing up; the instance program uses its local x and z
// as unit-disc coordinates.
void build_shadow_disc(MeshBuilder& b) {
  constexpr f32 TAU = 6.2831855f;
  const Point3 below{0, -1, 0};
  for (u32 i = 0; i < SHADOW_DISC_SEGMENTS; ++i) {
    const f32 a0 = static_cast<f32>(i) / SHADOW_DISC_SEGMENTS * TAU;
    const f32 a1 = i + 1 == SHADOW_DISC_SEGMENTS ? 0.0f : static_cast<f32>(i + 1) / SHADOW_DISC_SEGMENTS * TAU;
    add_triangle(b, {0, 0, 0}, {std::cos(a0), 0, std::sin(a0)}, {std::cos(a1), 0, std::sin(a1)}, below,
                 {0, 0, 0}, 0);
  }
}

MeshRange current_range(const MeshBuilder& b) {
  return {b.first_index, static_cast<u32>(b.indices.size()) - b.first_index, static_cast<i32>(b.base_vertex)};
}

}  // namespace

std::optional<Mesh> mesh_from_number(u32 number) {
  if (number >= MESH_KIND_COUNT) return std::nullopt;
  return static_cast<Mesh>(number);
}

std::string_view mesh_name(Mesh kind) {
  const u32 k = mesh_number(kind);
  return k < MESH_KIND_COUNT ? KINDS[k].name : std::string_view("?");
}

ShadowSpec shadow_spec(u32 kind) {
  WQ_ASSERT(kind < MESH_KIND_COUNT, "shadow_spec takes a mesh kind");
  const f32 factor = KINDS[kind].shadow;
  return {factor > 0 ? 1u : 0u, factor};
}

MeshSet build_all_meshes(bool high) {
  MeshBuilder b;
  // Room for the whole set up front (the low set holds about 19,000 vertices, the high set about
  // 111,000): growing the lists step by step costs more than building the meshes. Pages that stay
  // unused are never touched.
  const usize room = high ? 131072 : 32768;
  b.vertices.reserve(room);
  b.indices.reserve(room);
  MeshSet set;
  // High-set kinds that the dispatcher declined although they are not the set build's own: their
  // detailed builder is still missing, so they keep what the low set gives them.
  std::array<bool, MESH_KIND_COUNT> low_fallback{};
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    const Mesh kind = static_cast<Mesh>(k);
    b.begin_mesh();
    bool built = false;
    if (high) {
      built = build_high_mesh(b, kind);
      if (!built && !built_by_set_loop(kind)) {
        low_fallback[k] = true;
        b.skip_bottoms = false;
      }
    }
    if (!built) build_own_mesh(b, kind);
    set.ranges[k] = current_range(b);
  }
  // Kinds that draw another kind's range.
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    const std::optional<Mesh> as = KINDS[k].low_as;
    if (as && (!high || low_fallback[k])) set.ranges[k] = set.ranges[mesh_number(*as)];
  }
  b.begin_mesh();
  build_shadow_disc(b);
  set.ranges[MESH_KIND_COUNT] = current_range(b);
  set.vertices = std::move(b.vertices);
  set.indices = std::move(b.indices);
  return set;
}

}  // namespace wq::render
