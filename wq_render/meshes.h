#pragma once
// The meshes of the world: the vertex record, the builder that every mesh is made with and its
// primitives, the mesh kinds, and the two mesh sets (low and high detail) that the renderer draws
// instances from.
//
// Mesh space: y up, y = 0 is the ground under the instance; a mesh faces +x (east at yaw 0), +z is
// its right side; one unit is one tile. Colours are display (sRGB) values; the tint says how the
// instance colour applies (0 keeps the colour, 1 takes the instance colour, a negative tint
// multiplies by the instance colour and makes the face translucent with opacity −tint).
// Everything here is plain CPU work, built once per set and identical on every build.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::render {

// A point or a vector in mesh space.
struct Point3 {
  f32 x = 0;
  f32 y = 0;
  f32 z = 0;
  friend bool operator==(const Point3&, const Point3&) = default;
};

inline Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 operator*(Point3 a, f32 s) { return {a.x * s, a.y * s, a.z * s}; }
inline f32 dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 cross(Point3 a, Point3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// An authored colour, display values nominally 0..1.
struct Rgb {
  f32 r = 0;
  f32 g = 0;
  f32 b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Rgb operator*(Rgb c, f32 s) { return {c.r * s, c.g * s, c.b * s}; }

// A 4 × 4 affine matrix of f32 in column-major order (columns: x axis, y axis, z axis,
// translation), applied to a point as M · (x, y, z, 1).
struct Transform {
  std::array<f32, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Transform identity() { return {}; }
  static Transform translation(Point3 origin);
  // The matrix whose columns are the given axes and origin.
  static Transform from_axes(Point3 x_axis, Point3 y_axis, Point3 z_axis, Point3 origin);
  // Rotations by `angle` radians: about x takes +y towards +z; about z takes +x towards +y;
  // `yaw` turns +x towards +z (the sense of an instance's yaw).
  static Transform rotation_x(f32 angle);
  static Transform rotation_z(f32 angle);
  static Transform yaw(f32 angle);
  // The local y axis laid along +x (local x goes to −y), or along +z (local z goes to −y):
  // how a cylinder or cone is laid on its side.
  static Transform axis_x(Point3 origin);
  static Transform axis_z(Point3 origin);

  Point3 apply(Point3 p) const;
  // This transform with its translation replaced by `origin`.
  Transform moved_to(Point3 origin) const;
  friend Transform operator*(const Transform& a, const Transform& b);
  friend bool operator==(const Transform&, const Transform&) = default;
};

// One vertex of a mesh: 40 bytes, the layout of the vertex buffer (attribute locations 0 to 3 of
// the instance program).
struct MeshVertex {
  std::array<f32, 3> pos;
  std::array<f32, 3> normal;  // unit face normal, the same for the three corners of a triangle
  std::array<f32, 3> color;
  f32 tint;
};
static_assert(sizeof(MeshVertex) == 40);

// The shared context that every mesh builder appends to. Triangles share no vertices: each appends
// three vertices and three indices, the index being the vertex's position minus `base_vertex`, so
// every mesh's indices start at 0 and the draw supplies `base_vertex`.
struct MeshBuilder {
  std::vector<MeshVertex> vertices;
  std::vector<u32> indices;
  u32 base_vertex = 0;  // vertex count when the current mesh began
  u32 first_index = 0;  // index count when the current mesh began
  // When set, the primitives with a downward cap (the face at their local y 0) leave it out.
  bool skip_bottoms = false;

  // Starts the next mesh at the current ends of both lists, with `skip_bottoms` clear.
  void begin_mesh();
};

// An optional colour override for the top of a box.
struct FaceStyle {
  Rgb colour;
  f32 tint = 0;
};

// The angle of step j of n around the y axis, (j / n) · 2π in f32; step n is exactly step 0.
f32 step_angle(u32 j, u32 n);

// --- Primitives. Each works out its points in mesh space (through the transform where it takes
// one) and hands every face to `add_triangle` with a winding centre inside the solid, so all faces
// look outward. Angles around the y axis: step j of n is (j / n) · 2π, growing from +x to +z; step
// n is step 0.

// Appends the triangle turned away from `centre`; drops it when |(b − a) × (c − a)|² < 1e-12.
void add_triangle(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 centre, Rgb colour, f32 tint);
// Box centred on the transform's origin: top, bottom (unless skipped), −z, +z, −x, +x.
void add_box(MeshBuilder& b, const Transform& t, Point3 half, Rgb colour, f32 tint,
             std::optional<FaceStyle> top = std::nullopt);
// n-sided prism on the local y axis from y 0 to `height`.
void add_cylinder(MeshBuilder& b, const Transform& t, f32 radius, f32 height, u32 segments, Rgb side,
                  f32 side_tint, Rgb top, f32 top_tint);
void add_cone(MeshBuilder& b, const Transform& t, f32 radius, f32 height, u32 segments, Rgb colour, f32 tint);
void add_frustum(MeshBuilder& b, const Transform& t, f32 bottom_radius, f32 top_radius, f32 height,
                 u32 segments, Rgb colour, f32 tint);
// An outline of (x, z) points extruded from y0 to y1; the caps are fans from the outline's mean.
void add_prism(MeshBuilder& b, std::span<const std::array<f32, 2>> outline, f32 y0, f32 y1, Rgb side,
               f32 side_tint, Rgb top, f32 top_tint);
// Thick ring around the y axis; all four faces of every segment are built.
void add_tube(MeshBuilder& b, f32 inner_radius, f32 outer_radius, f32 y0, f32 y1, u32 segments, Rgb colour,
              f32 tint);
// Flat annulus at height y around the y axis, facing up.
void add_ground_ring(MeshBuilder& b, f32 inner_radius, f32 outer_radius, f32 y, u32 segments, Rgb colour,
                     f32 tint);
// Latitude-longitude sphere with its poles on the y axis through `centre`.
void add_sphere(MeshBuilder& b, Point3 centre, f32 radius, u32 rings, u32 segments, Rgb colour, f32 tint);
// Single-sided rectangle facing along `normal`, lifted `lift` off the point it marks.
void add_panel(MeshBuilder& b, const Transform& t, Point3 centre, Point3 normal, f32 width, f32 height,
               f32 lift, Rgb colour, f32 tint);
// Gable roof: ridge along local x, two slopes in the roof colour and two gable ends; no floor.
void add_tent(MeshBuilder& b, const Transform& t, f32 half_length, f32 half_width, f32 base_y, f32 rise,
              Rgb roof, f32 roof_tint, Rgb ends, f32 end_tint);
// Four-sided roof rising to one apex; no floor.
void add_hip_roof(MeshBuilder& b, const Transform& t, f32 half_x, f32 half_z, f32 base_y, f32 rise, Rgb colour,
                  f32 tint);

// --- Mesh kinds. The numbers are carried by every instance and some are fixed by others: the
// instance program names Marker, FortressTreads, ReachBand, Dot, Disc and Ring; the world view
// draws a propaganda satellite as SatLaser + 1 and the six factory and laboratory pick decorations
// as their pick number + 67.
enum class Mesh : u32 {
  City = 0,
  Port,
  DefensePost,
  MissileSilo,
  SamLauncher,
  Warship,
  TransportBoat,
  TradeShip,
  Nuke,
  Blast,
  Marker,  // 10
  Factory,
  Train,
  Airport,
  Plane,
  Town,
  Metropolis,
  Smoke,
  Hamlet,
  TownLarge,
  Megacity,  // 20
  PortLarge,
  Harbour,
  FactoryLarge,
  Fort,
  Citadel,
  AirportLarge,
  SamBattery,
  SiloComplex,
  Wake,
  Contrail,  // 30
  Infantry,
  Tank,
  Artillery,
  Truck,
  Flash,
  Fighter,
  Soot,
  Reactor,
  ReactorLarge,
  MissileTruck,  // 40
  Laboratory,
  LaunchPad,
  Rocket,
  SatIntel,
  SatLaser,
  SatBeam,
  Fortress,
  FortressTurret,
  Soldier,
  TankHulk,  // 50
  FortressBarrel,
  FortressTreads,
  ReachBand,
  Dot,
  Gotthard,
  Camp,
  Leader,
  Sister,
  Bunker,
  Disc,  // 60
  Ring,
  TrojanHorse,
  Rampart,
  GunTurret,
  ChargeDrum,
  RadarDish,
  FlakQuad,
  SamRack,
  Mast,
  Slab,  // 70
  Drum,
  Dome,
  Barracks,
  ExchangeDome,
  BlastDoors,
  Cranes,
  CoastGuns,
  DryDock,
  HangarArches,
  SecondRunway,  // 80
  CargoPlane,
  RailLoader,
  BlastCap,
  MagazineBunker,
  RailYard,
  ArmsHall,
  FoundryStack,
  ObservatoryDome,
  PatentHall,
  ScrapYard,  // 90
  Pyramid,
  PyramidLow,
  Pylon,
  Gondola,
  WingedHall,
  ParadeSquare,
  WingBanner,
  TriremeSheds,
  Trireme,
  Bomber,  // 100
  BomberHangarDoor,
  Airlifter,
  Canopy,
  PassFlag,
  Saucer,
  DropPod,
  Pillar,
  SupplyCrate,  // 108
};

inline constexpr u32 MESH_KIND_COUNT = 109;
// Not a kind: marks the blob-shadow instances, drawn with a set's last range.
inline constexpr u32 SHADOW_MESH_ID = 65535;
// Inner radius of the ReachBand and Ring meshes; the instance program keeps an equal copy.
inline constexpr f32 REACH_BAND_INNER = 0.96f;

inline constexpr u32 mesh_number(Mesh kind) { return static_cast<u32>(kind); }
// The kind of a number below MESH_KIND_COUNT, or nothing.
std::optional<Mesh> mesh_from_number(u32 number);
// The debug text of a kind: its variant name ("TrojanHorse").
std::string_view mesh_name(Mesh kind);

// One drawable range of a set: `index_count` indices from `first_index`, each added to `base_vertex`.
struct MeshRange {
  u32 first_index = 0;
  u32 index_count = 0;
  i32 base_vertex = 0;
  friend bool operator==(const MeshRange&, const MeshRange&) = default;
};
static_assert(sizeof(MeshRange) == 12);

// Every kind built once into shared vertex and index lists. Range k is kind k (0 to 108), range 109
// the blob-shadow disc.
struct MeshSet {
  std::vector<MeshVertex> vertices;
  std::vector<u32> indices;
  std::array<MeshRange, MESH_KIND_COUNT + 1> ranges{};

  const MeshRange& range(Mesh kind) const { return ranges[mesh_number(kind)]; }
  const MeshRange& shadow_range() const { return ranges[MESH_KIND_COUNT]; }
};

// Builds every kind at the given detail: the low set (false) when the renderer is made, the high
// set (true) when high model detail is first wanted.
MeshSet build_all_meshes(bool high);

struct ShadowSpec {
  u32 casts = 0;    // 1 when an opaque instance of the kind gets a blob shadow
  f32 factor = 0;   // the shadow's scale as a factor of the instance's; 0 exactly when it casts none
  friend bool operator==(const ShadowSpec&, const ShadowSpec&) = default;
};
// The blob-shadow values of a kind; `kind` must be below MESH_KIND_COUNT.
ShadowSpec shadow_spec(u32 kind);

}  // namespace wq::render
