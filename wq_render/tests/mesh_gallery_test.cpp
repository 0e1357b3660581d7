// A picture of every mesh of both sets, drawn by a small software rasteriser with back faces
// culled, so a face that looks inward shows as a hole. The contact sheets are written to the build
// folder (mesh_gallery_low.png, mesh_gallery_high.png: kinds in number order, eleven a row, the
// blob-shadow disc last; mesh_gallery_structures_front.png and _top.png: the detailed settlements,
// sites and landmarks larger, from the front and from straight above; mesh_gallery_units_front.png
// and _top.png the same for the vehicles, ships, aircraft, invaders, pick decorations and add-ons;
// mesh_gallery_landwar_front.png and _top.png the figures of the fronts, the train, planes and effects)
// for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/tests/mesh_test_util.h"

#include <stb/stb_image_write.h>

namespace wq::render {
namespace {

using testing::nrm;
using testing::pos;

constexpr int GALLERY_CELL = 112;
constexpr int GALLERY_COLUMNS = 11;
constexpr int GALLERY_BIG_CELL = 224;
constexpr int GALLERY_BIG_COLUMNS = 6;
constexpr Point3 OWNER{0.22f, 0.45f, 0.9f};
constexpr std::array<u8, 3> BACKGROUND{40, 42, 48};

Point3 normalised(Point3 v) { return v * (1.0f / std::sqrt(dot(v, v))); }

struct Sheet {
  int width, height;
  std::vector<u8> rgb;
  std::vector<f32> depth;
};

// Where the viewer stands: the direction towards the viewer and the picture's right.
struct GalleryView {
  Point3 eye;
  Point3 right;
};
// From the front right and above.
const GalleryView THREE_QUARTER{normalised({0.75f, 0.6f, 0.55f}), normalised(cross({0, 1, 0}, {0.75f, 0.6f, 0.55f}))};
// From the front (+x), a little above: the mesh's left (−z) shows on the picture's right.
const GalleryView FRONT{normalised({1, 0.3f, 0}), {0, 0, -1}};
// From straight above, the mesh's front at the top of the picture.
const GalleryView TOP{{0, 1, 0}, {0, 0, 1}};

// Draws one range into its cell; answers the pixels drawn.
usize draw_cell(Sheet& sheet, const std::vector<MeshVertex>& vs, int cell_x, int cell_y, const GalleryView& view = THREE_QUARTER,
                int size = GALLERY_CELL) {
  if (vs.empty()) return 0;
  const Point3 eye = view.eye;  // towards the viewer
  const Point3 right = view.right;
  const Point3 up = cross(eye, right);
  const Point3 light = normalised({0.4f, 0.8f, 0.3f});
  const auto b = testing::bounds(vs);
  const Point3 mid = (b.min + b.max) * 0.5f;
  f32 radius = 1e-3f;
  for (const MeshVertex& v : vs) radius = std::max(radius, std::sqrt(dot(pos(v) - mid, pos(v) - mid)));
  const f32 scale = 0.46f * size / radius;
  const f32 ox = cell_x * size + size / 2.0f;
  const f32 oy = cell_y * size + size / 2.0f;
  usize drawn = 0;
  for (usize i = 0; i + 2 < vs.size(); i += 3) {
    const Point3 n = nrm(vs[i]);
    if (dot(n, eye) <= 0) continue;  // back face
    std::array<f32, 3> sx{}, sy{}, sz{};
    for (usize k = 0; k < 3; ++k) {
      const Point3 p = pos(vs[i + k]) - mid;
      sx[k] = ox + dot(p, right) * scale;
      sy[k] = oy - dot(p, up) * scale;
      sz[k] = dot(p, eye);
    }
    const MeshVertex& v = vs[i];
    Point3 c{v.color[0], v.color[1], v.color[2]};
    if (v.tint >= 0) {
      c = c * (1 - v.tint) + OWNER * v.tint;
    } else {
      c = {c.x * OWNER.x, c.y * OWNER.y, c.z * OWNER.z};
    }
    c = c * (0.35f + 0.65f * std::max(0.0f, dot(n, light)));
    const f32 area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::abs(area) < 1e-9f) continue;
    const int x0 = std::max(cell_x * size, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min((cell_x + 1) * size - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(cell_y * size, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min((cell_y + 1) * size - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const f32 px = x + 0.5f;
        const f32 py = y + 0.5f;
        const f32 w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
        const f32 w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
        const f32 w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const f32 z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
        const usize at = static_cast<usize>(y) * sheet.width + x;
        if (z <= sheet.depth[at]) continue;
        sheet.depth[at] = z;
        for (int ch = 0; ch < 3; ++ch) {
          const f32 value = ch == 0 ? c.x : ch == 1 ? c.y : c.z;
          sheet.rgb[at * 3 + ch] = static_cast<u8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        ++drawn;
      }
    }
  }
  return drawn;
}

Sheet blank_sheet(int width, int height) {
  Sheet sheet{width, height, {}, {}};
  sheet.rgb.resize(static_cast<usize>(sheet.width) * sheet.height * 3);
  for (usize i = 0; i < sheet.rgb.size(); ++i) sheet.rgb[i] = BACKGROUND[i % 3];
  sheet.depth.assign(static_cast<usize>(sheet.width) * sheet.height, -1e30f);
  return sheet;
}

void write_sheet(const Sheet& sheet, const std::string& file) {
  const std::string path = std::string(WQ_BUILD_DIR) + "/" + file;
  ASSERT_NE(stbi_write_png(path.c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3), 0)
      << path;
}

void draw_set(const MeshSet& set, const std::string& file) {
  const int rows = (MESH_KIND_COUNT + 1 + GALLERY_COLUMNS - 1) / GALLERY_COLUMNS;
  Sheet sheet = blank_sheet(GALLERY_COLUMNS * GALLERY_CELL, rows * GALLERY_CELL);
  for (u32 k = 0; k <= MESH_KIND_COUNT; ++k) {
    const auto vs = testing::range_vertices(set, set.ranges[k]);
    const usize drawn = draw_cell(sheet, vs, static_cast<int>(k % GALLERY_COLUMNS), static_cast<int>(k / GALLERY_COLUMNS));
    if (!vs.empty()) {
      // Every mesh shows a good part of its cell from the front: no mesh is all back faces.
      EXPECT_GT(drawn, 64u) << "kind " << k;
    }
  }
  write_sheet(sheet, file);
}

// The detailed structures, settlements and landmarks, each in a large cell.
void draw_kinds(const MeshSet& set, std::span<const Mesh> kinds, const GalleryView& view, const std::string& file) {
  const int rows = static_cast<int>((kinds.size() + GALLERY_BIG_COLUMNS - 1) / GALLERY_BIG_COLUMNS);
  Sheet sheet = blank_sheet(GALLERY_BIG_COLUMNS * GALLERY_BIG_CELL, rows * GALLERY_BIG_CELL);
  for (usize i = 0; i < kinds.size(); ++i) {
    const auto vs = testing::kind_vertices(set, kinds[i]);
    ASSERT_FALSE(vs.empty()) << mesh_name(kinds[i]);
    const usize drawn = draw_cell(sheet, vs, static_cast<int>(i % GALLERY_BIG_COLUMNS), static_cast<int>(i / GALLERY_BIG_COLUMNS),
                                  view, GALLERY_BIG_CELL);
    EXPECT_GT(drawn, 256u) << mesh_name(kinds[i]);
  }
  write_sheet(sheet, file);
}

TEST(MeshGallery, LowSet) { draw_set(build_all_meshes(false), "mesh_gallery_low.png"); }

TEST(MeshGallery, HighSet) { draw_set(build_all_meshes(true), "mesh_gallery_high.png"); }

TEST(MeshGallery, DetailedStructures) {
  static constexpr Mesh KINDS[] = {
      Mesh::Hamlet,      Mesh::City,        Mesh::Town,       Mesh::TownLarge, Mesh::Metropolis, Mesh::Megacity,
      Mesh::Port, Mesh::PortLarge,   Mesh::Harbour,     Mesh::Fort,       Mesh::Camp,      Mesh::Citadel,    Mesh::DefensePost,
      Mesh::SamLauncher, Mesh::SamBattery, Mesh::Factory, Mesh::Airport, Mesh::Reactor, Mesh::RailYard, Mesh::ArmsHall, Mesh::FoundryStack,
      Mesh::ObservatoryDome, Mesh::PatentHall, Mesh::ScrapYard, Mesh::Pyramid, Mesh::Pylon, Mesh::Gondola,
      Mesh::WingedHall, Mesh::ParadeSquare, Mesh::WingBanner, Mesh::TriremeSheds,
  };
  const MeshSet set = build_all_meshes(true);
  draw_kinds(set, KINDS, FRONT, "mesh_gallery_structures_front.png");
  draw_kinds(set, KINDS, TOP, "mesh_gallery_structures_top.png");
}

TEST(MeshGallery, DetailedUnitsAndAddOns) {
  static constexpr Mesh KINDS[] = {
      Mesh::MissileSilo,    Mesh::SiloComplex,  Mesh::MissileTruck,   Mesh::TradeShip,    Mesh::TransportBoat,
      Mesh::Warship,        Mesh::AirportLarge, Mesh::FactoryLarge,   Mesh::ReactorLarge, Mesh::Laboratory,
      Mesh::LaunchPad,      Mesh::SatIntel,     Mesh::SatLaser,       Mesh::SatBeam,      Mesh::Fortress,
      Mesh::FortressTurret, Mesh::FortressBarrel, Mesh::FortressTreads, Mesh::Rampart,    Mesh::GunTurret,
      Mesh::ChargeDrum,     Mesh::RadarDish,    Mesh::FlakQuad,       Mesh::SamRack,      Mesh::Saucer,
      Mesh::DropPod,        Mesh::Pillar,       Mesh::Trireme,        Mesh::Bomber,       Mesh::BomberHangarDoor,
      Mesh::Airlifter,      Mesh::Canopy,       Mesh::Barracks,       Mesh::ExchangeDome, Mesh::BlastDoors,
      Mesh::Cranes,         Mesh::CoastGuns,    Mesh::DryDock,        Mesh::HangarArches, Mesh::SecondRunway,
      Mesh::CargoPlane,     Mesh::RailLoader,   Mesh::BlastCap,       Mesh::MagazineBunker,
  };
  const MeshSet set = build_all_meshes(true);
  draw_kinds(set, KINDS, FRONT, "mesh_gallery_units_front.png");
  draw_kinds(set, KINDS, TOP, "mesh_gallery_units_top.png");
}

TEST(MeshGallery, LandWarAndVehicles) {
  static constexpr Mesh KINDS[] = {
      Mesh::Infantry, Mesh::Soldier, Mesh::Tank,    Mesh::TankHulk, Mesh::Artillery, Mesh::Truck, Mesh::Gotthard,
      Mesh::Bunker,   Mesh::Train,   Mesh::Plane,   Mesh::Fighter,  Mesh::Rocket,    Mesh::Smoke, Mesh::Flash,
  };
  const MeshSet set = build_all_meshes(true);
  draw_kinds(set, KINDS, FRONT, "mesh_gallery_landwar_front.png");
  draw_kinds(set, KINDS, TOP, "mesh_gallery_landwar_top.png");
}

}  // namespace
}  // namespace wq::render
