// The detailed meshes of ships, aircraft, the Wanderburg, the invaders, the pick decorations and the
// building-path add-ons: counts, sizes, where their pieces stand and which way they face.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/airlift.h"
#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/fortress.h"
#include "wq_render/meshes_high/industry.h"
#include "wq_render/meshes_high/satellites.h"
#include "wq_render/meshes_high/ships.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::faces_not_away;
using testing::high_kind;
using testing::non_unit_normals;
using testing::nrm;
using testing::pos;

void mesh_units_expect_near(Point3 a, Point3 b, f32 eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct MeshUnitsCase {
  Mesh kind;
  usize triangles;
  Point3 min, max;  // the extents; a negative max.y skips the check
};

TEST(MeshUnits, CountsNormalsAndExtents) {
  const MeshUnitsCase cases[] = {
      {Mesh::Warship, 414, {-1.38f, 0, -0.346f}, {1.4f, 1.39f, 0.346f}},
      {Mesh::Contrail, 3, {-2.5f, 0, -0.06f}, {0, 0, 0.06f}},
      // drum 16 + 8, dome 8 + 16, two cheeks of 10
      {Mesh::FortressTurret, 68, {-0.38f, 0, -0.38f}, {0.38f, 0.7f, 0.38f}},
      {Mesh::FortressTreads, 228, {-2.21f, 0.03f, -1.196f}, {2.44f, 0.521f, 1.196f}},
      {Mesh::Fortress, 702, {-1.715f, 0, -1.198f}, {1.8f, 2.31f, 1.198f}},
      {Mesh::Rampart, 120, {-1.4f, 0, -1.4f}, {1.4f, 0.32f, 1.4f}},
      {Mesh::GunTurret, 0, {-0.36f, 0, -0.36f}, {0.793f, 0.24f, 0.36f}},
      {Mesh::ChargeDrum, 66, {-0.17f, 0, -0.17f}, {0.17f, 0.51f, 0.17f}},
      {Mesh::Trireme, 50, {-0.54f, 0, -0.39f}, {0.76f, 0.2f, 0.39f}},
      {Mesh::Bomber, 108, {-0.72f, 0.095f, -0.72f}, {0.72f, 0.49f, 0.72f}},
      {Mesh::BomberHangarDoor, 20, {-0.4f, 0, -0.018f}, {0.4f, 0.44f, 0.019f}},
      {Mesh::Barracks, 78, {}, {0, -1, 0}},
      {Mesh::ExchangeDome, 210, {}, {0, -1, 0}},
      {Mesh::HangarArches, 190, {-0.6f, 0, -0.35f}, {0.6f, 0.6f, 0.35f}},
      {Mesh::BlastDoors, 50, {}, {0, -1, 0}},
      {Mesh::Cranes, 120, {}, {0, -1, 0}},
      {Mesh::CoastGuns, 114, {}, {0, -1, 0}},
      {Mesh::DryDock, 60, {}, {0, -1, 0}},
      {Mesh::SecondRunway, 120, {}, {0, -1, 0}},
      {Mesh::CargoPlane, 132, {}, {0, -1, 0}},
      {Mesh::RailLoader, 60, {}, {0, -1, 0}},
      {Mesh::BlastCap, 82, {}, {0, -1, 0}},
      {Mesh::MagazineBunker, 50, {}, {0, -1, 0}},
      {Mesh::Laboratory, 379, {-1, 0, -0.9f}, {1, 0.6725f + 0.0225f, 0.9f}},
      // the trench walls reach 0.01 past the pad's +x edge
      {Mesh::LaunchPad, 446, {-1, 0, -0.9f}, {1.01f, 1.69f, 0.9f}},
      {Mesh::Canopy, 46, {-0.55f, 0, -0.55f}, {0.55f, 1.3f, 0.55f}},
      {Mesh::DropPod, 232, {}, {0, -1, 0}},
      {Mesh::Pillar, 0, {-0.24f, 0, -0.24f}, {0.24f, 1.3f, 0.24f}},
      // The six-sided sandbag ring reaches 0.42 along x, 0.42 · sin 60° along z.
      {Mesh::FlakQuad, 0, {-0.42f, 0, -0.3637f}, {0.42f, 0.4348f, 0.3637f}},
      {Mesh::SamRack, 0, {-0.45f, 0, -0.3f}, {0.45f, 0.6236f, 0.3f}},
  };
  for (const MeshUnitsCase& c : cases) {
    const auto vs = high_kind(c.kind);
    if (c.triangles != 0) {
      EXPECT_EQ(vs.size(), 3 * c.triangles) << mesh_name(c.kind);
    }
    EXPECT_EQ(non_unit_normals(vs), 0u) << mesh_name(c.kind);
    if (c.max.y < 0) continue;
    const auto bb = bounds(vs);
    mesh_units_expect_near(bb.min, c.min, 2e-3f, mesh_name(c.kind).data());
    mesh_units_expect_near(bb.max, c.max, 2e-3f, mesh_name(c.kind).data());
  }
}

TEST(MeshShips, Warship) {
  // With its downward faces the warship would have 514 triangles.
  MeshBuilder b;
  build_warship_mesh(b);
  EXPECT_EQ(b.vertices.size(), 3 * 514u);
  // The lifeboats' tops are red, their sides white.
  const auto vs = high_kind(Mesh::Warship);
  usize red_tops = 0;
  for (usize i = 0; i < vs.size(); i += 3) {
    if (vs[i].color[0] == 0.774f && vs[i].color[1] == 0.144f) {
      EXPECT_EQ(nrm(vs[i]), (Point3{0, 1, 0}));
      EXPECT_NEAR(pos(vs[i]).y, 0.57f, 1e-5f);
      ++red_tops;
    }
  }
  EXPECT_EQ(red_tops, 12u);
}

TEST(MeshShips, ContrailFacesUp) {
  for (const bool skip : {false, true}) {
    MeshBuilder b;
    b.skip_bottoms = skip;
    build_contrail_mesh(b);
    ASSERT_EQ(b.vertices.size(), 9u);
    for (const MeshVertex& v : b.vertices) EXPECT_EQ(nrm(v), (Point3{0, 1, 0}));
  }
}

TEST(MeshShips, TradeShipAndTransportBoat) {
  const auto ship = high_kind(Mesh::TradeShip);
  // Seventeen containers of half size (0.17, 0.07, 0.135): count their tops, 0.07 above their
  // centres at 0.41 and 0.55, and find the single green one of the front middle stack.
  usize tops = 0;
  usize green = 0;
  for (usize i = 0; i < ship.size(); i += 3) {
    const testing::Bounds bb = bounds(std::span(ship).subspan(i, 3));
    const bool container_top = nrm(ship[i]).y > 0.999f &&
                               (std::abs(bb.max.y - 0.48f) < 1e-5f || std::abs(bb.max.y - 0.62f) < 1e-5f) &&
                               bb.max.x - bb.min.x > 0.339f && bb.max.z - bb.min.z > 0.269f;
    if (!container_top) continue;
    ++tops;
    if (ship[i].color[1] == 0.55f) {
      ++green;
      EXPECT_NEAR((bb.min.x + bb.max.x) / 2, 0.45f, 1e-5f);
      EXPECT_NEAR((bb.min.z + bb.max.z) / 2, 0.0f, 1e-5f);
    }
  }
  EXPECT_EQ(tops, 2 * 17u);  // two triangles a top
  EXPECT_EQ(green, 2u);
  // Both crane jibs lean out over the port side: the yellow reaches z −0.47 and no further to +z
  // than the posts.
  f32 yellow_min_z = 1;
  f32 yellow_max_z = -1;
  for (const MeshVertex& v : ship) {
    if (v.color[0] == 0.94f && v.color[1] == 0.78f) {
      yellow_min_z = std::min(yellow_min_z, v.pos[2]);
      yellow_max_z = std::max(yellow_max_z, v.pos[2]);
    }
  }
  EXPECT_LT(yellow_min_z, -0.4f);
  EXPECT_LE(yellow_max_z, 0.031f);
  // The ship's deck is deck grey at tint 0.1; the boat's hull top takes the owner colour.
  auto hull_top_tint = [](const std::vector<MeshVertex>& vs, f32 deck_y) {
    for (usize i = 0; i < vs.size(); i += 3) {
      if (nrm(vs[i]).y > 0.999f && std::abs(vs[i].pos[1] - deck_y) < 1e-6f) return vs[i].tint;
    }
    return -1.0f;
  };
  EXPECT_EQ(hull_top_tint(ship, 0.34f), 0.1f);
  EXPECT_EQ(hull_top_tint(high_kind(Mesh::TransportBoat), 0.12f), 1.0f);
}

// The mean radius about (x, z) and the height of the vertices of triangles [first, first + count)
// that lie at height y.
f32 radius_at(const std::vector<MeshVertex>& vs, usize first, usize count, f32 x, f32 z, f32 y) {
  f32 r = -1;
  for (usize i = 3 * first; i < 3 * (first + count); ++i) {
    if (std::abs(vs[i].pos[1] - y) < 1e-5f) r = std::max(r, std::hypot(vs[i].pos[0] - x, vs[i].pos[2] - z));
  }
  return r;
}

TEST(MeshIndustry, SawtoothHalls) {
  struct Hall {
    f32 x0;
    u32 n;
    f32 pitch;
  };
  for (const Hall& h : {Hall{-0.75f, 5, 0.3f}, Hall{-0.55f, 4, 0.325f}}) {
    MeshBuilder b;
    b.skip_bottoms = true;
    add_sawtooth_hall(b, {0.6f, 0.4f, 0.3f}, h.x0, 0, 0.24f, 0.38f, h.n);
    const auto& vs = b.vertices;
    // Walls 10, then per tooth roof 2, glass 2, gables 2; then the door panel 2.
    ASSERT_EQ(vs.size(), 3 * (10 + 6 * h.n + 2));
    EXPECT_NEAR(bounds(vs).max.x, 0.75f, 1e-6f);
    for (u32 i = 0; i < h.n; ++i) {
      // The north light stands 0.72 of the pitch east of the tooth's west edge and faces +x.
      const usize glass = 10 + 6 * i + 2;
      EXPECT_NEAR(vs[3 * glass].pos[0], h.x0 + h.pitch * static_cast<f32>(i) + 0.72f * h.pitch, 1e-5f);
      EXPECT_EQ(nrm(vs[3 * glass]), (Point3{1, 0, 0}));
      EXPECT_GT(nrm(vs[3 * (glass - 2)]).y, 0);  // the sloped roof faces up
    }
  }
}

TEST(MeshIndustry, CoolingTowerContainmentAndRidges) {
  MeshBuilder tower;
  add_cooling_tower(tower, 0, 0, 1.25f, 0.3f);
  ASSERT_EQ(tower.vertices.size(), 3 * 84u);
  const f32 heights[] = {0.03f, 0.446667f, 0.863333f, 1.28f};
  const f32 radii[] = {0.3f, 0.22795f, 0.20481f, 0.252f};
  for (usize k = 0; k < 4; ++k) EXPECT_NEAR(radius_at(tower.vertices, 0, 72, 0, 0, heights[k]), radii[k], 2e-5f) << k;
  EXPECT_NEAR(radius_at(tower.vertices, 72, 12, 0, 0, 1.265f), 0.2268f, 1e-5f);
  EXPECT_EQ(faces_not_away(tower.vertices, 0, 72, {0, 0.6f, 0}), 0u);

  MeshBuilder dome;
  add_containment(dome, 0, 0, 0.28f, 0.34f);
  EXPECT_NEAR(radius_at(dome.vertices, 20, 20, 0, 0, 0.37f), 0.2996f, 1e-5f);
  EXPECT_NEAR(radius_at(dome.vertices, 20, 20, 0, 0, 0.33f), 0.2996f, 1e-5f);
  EXPECT_NEAR(bounds(dome.vertices).max.y, 0.65f, 1e-5f);
  EXPECT_EQ(faces_not_away(dome.vertices, 0, 40, {0, 0.2f, 0}), 0u);

  MeshBuilder hall;
  hall.skip_bottoms = true;
  add_ridged_hall(hall, -0.05f, 1.18f, 0, 0.32f, 0.4f, 7);
  // Walls 10, then per ridge two slopes of 2 and two end triangles.
  const auto ridge = bounds(std::span(hall.vertices).subspan(3 * 10, 3 * 6));
  EXPECT_NEAR(ridge.max.x - ridge.min.x, 0.1476f, 1e-4f);
  EXPECT_NEAR(ridge.max.y, 0.475f, 1e-6f);

  MeshBuilder strip;
  add_wall_strip(strip, 0.3f, 0.3f, 0.3f, 0.3f, 0.1f, {1, 1, 1});
  EXPECT_TRUE(strip.vertices.empty());
}

TEST(MeshIndustry, LargeFactoryAndReactor) {
  const auto works = high_kind(Mesh::FactoryLarge);
  EXPECT_EQ(non_unit_normals(works), 0u);
  // The yard slab, the first piece, spans x −1.3 … 1.2 and z ±1.05.
  const auto bb = bounds(std::span(works).subspan(0, 30));
  EXPECT_NEAR(bb.min.x, -1.3f, 1e-5f);
  EXPECT_NEAR(bb.max.x, 1.2f, 1e-5f);
  EXPECT_NEAR(bb.max.z, 1.05f, 1e-5f);
  // The chimney bands step down 0.03 a chimney: the first's start at 0.8 and 1.08, the fifth's at
  // 0.4325 and 0.6225. Each band is a white or red cylinder of radius 0.06 with its foot left out.
  auto band_foot = [&](f32 x, f32 z, f32 r, f32 g) {
    f32 low = 9;
    for (const MeshVertex& v : works) {
      if (v.color[0] == r && v.color[1] == g && std::abs(std::hypot(v.pos[0] - x, v.pos[2] - z) - 0.06f) < 1e-4f) {
        low = std::min(low, v.pos[1]);
      }
    }
    return low;
  };
  EXPECT_NEAR(band_foot(-0.55f, -0.31f, 0.95f, 0.95f), 0.8f, 1e-5f);
  EXPECT_NEAR(band_foot(-0.55f, -0.31f, 0.86f, 0.16f), 1.08f, 1e-5f);
  EXPECT_NEAR(band_foot(0.05f, 0.31f, 0.95f, 0.95f), 0.4325f, 1e-5f);
  EXPECT_NEAR(band_foot(0.05f, 0.31f, 0.86f, 0.16f), 0.6225f, 1e-5f);

  const auto plant = high_kind(Mesh::ReactorLarge);
  EXPECT_EQ(non_unit_normals(plant), 0u);
  const auto pb = bounds(plant);
  EXPECT_NEAR(pb.max.x, 1.4f, 1e-5f);
  EXPECT_NEAR(pb.max.y, 1.28f, 1e-5f);  // the cooling towers' rims
  EXPECT_EQ(testing::downward_faces(plant), 0u);
}

TEST(MeshScienceSites, OwnerColourAndFacings) {
  // The laboratory's owner-coloured faces: the roof panel 2, the entrance top 2, the dome 24 and
  // the dish 30 (its foot left out); nothing is translucent.
  const auto lab = high_kind(Mesh::Laboratory);
  usize owner = 0;
  for (usize i = 0; i < lab.size(); i += 3) {
    EXPECT_GE(lab[i].tint, 0.0f);
    owner += lab[i].tint == 1.0f ? 1 : 0;
  }
  EXPECT_EQ(owner, 2 + 2 + 24 + 30u);
  // The wall's +x side leaves the gate open from z −0.18 to 0.18.
  const auto east_wall = bounds(std::span(lab).subspan(lab.size() - 2 * 30, 30));
  EXPECT_NEAR(east_wall.max.z, -0.18f, 1e-5f);
  EXPECT_NEAR(bounds(std::span(lab).subspan(lab.size() - 30, 30)).min.z, 0.18f, 1e-5f);

  // The launch pad's owner colour: the platform 10, the building's roof 2 and the tank bands 3 × 18.
  const auto pad = high_kind(Mesh::LaunchPad);
  owner = 0;
  for (usize i = 0; i < pad.size(); i += 3) owner += pad[i].tint == 1.0f ? 1 : 0;
  EXPECT_EQ(owner, 10 + 2 + 3 * 18u);
  // Every lattice quad is there twice, facing out and then in. The lattice follows the pad 10,
  // trench 2, walls 20, mount 24, hole 8, clamps 16 and posts 40.
  const usize lattice = 10 + 2 + 20 + 24 + 8 + 16 + 40;
  for (usize q = 0; q < 32; ++q) {
    const usize t = lattice + 4 * q;
    EXPECT_EQ(nrm(pad[3 * t]), nrm(pad[3 * (t + 2)]) * -1.0f) << q;
    EXPECT_EQ(pos(pad[3 * t]), pos(pad[3 * (t + 2)])) << q;
  }
  // The flame hole lies 0.003 over the mount's top.
  EXPECT_NEAR(pad[3 * (10 + 2 + 20 + 24)].pos[1], 0.183f, 1e-6f);
}

TEST(MeshSatellites, CountsAndUndersides) {
  struct Sat {
    Mesh kind;
    void (*build)(MeshBuilder&);
    usize kept, skipped;
  };
  const Sat sats[] = {{Mesh::SatIntel, build_sat_intel_mesh, 204, 194},
                      {Mesh::SatLaser, build_sat_laser_mesh, 220, 210},
                      {Mesh::SatBeam, build_sat_beam_mesh, 184, 174}};
  for (const Sat& s : sats) {
    const auto vs = high_kind(s.kind);
    EXPECT_EQ(vs.size(), 3 * s.kept) << mesh_name(s.kind);
    EXPECT_EQ(non_unit_normals(vs), 0u) << mesh_name(s.kind);
    MeshBuilder b;
    b.skip_bottoms = true;
    s.build(b);
    EXPECT_EQ(b.vertices.size(), 3 * s.skipped) << mesh_name(s.kind);
  }
  // The left horn is the larger: its mouth's radius is 0.25, the right one's only 0.18.
  const auto intel = bounds(high_kind(Mesh::SatIntel));
  EXPECT_NEAR(intel.min.y, -0.62f, 1e-5f);
  const auto intel_vs = high_kind(Mesh::SatIntel);
  f32 left_reach = 0;
  f32 right_reach = 0;
  for (const MeshVertex& v : intel_vs) {
    if (v.pos[1] > -0.45f || v.pos[1] < -0.53f) continue;  // the horns' mouths
    const f32 r = std::hypot(v.pos[0] + 0.05f, std::abs(v.pos[2]) - 0.3f);
    (v.pos[2] < 0 ? left_reach : right_reach) = std::max(v.pos[2] < 0 ? left_reach : right_reach, r);
  }
  EXPECT_NEAR(left_reach, 0.25f, 1e-3f);
  EXPECT_NEAR(right_reach, 0.18f, 1e-3f);
  // Only the body keeps its undersides: the equipment's bases sit against the body or a fitting.
  // The laser's tip glows downward; the scope's lining looks inward and down.
  const auto laser = high_kind(Mesh::SatLaser);
  for (usize t = laser.size() / 3 - 6; t < laser.size() / 3; ++t) EXPECT_TRUE(testing::along(nrm(laser[3 * t]), {0, -1, 0}));
  EXPECT_NEAR(bounds(laser).min.y, -0.875f, 1e-5f);
  const auto beam = high_kind(Mesh::SatBeam);
  const usize lining = beam.size() / 3 - 8 - 16;
  for (usize t = lining; t < lining + 16; ++t) {
    const Point3 n = nrm(beam[3 * t]);
    const Point3 mid = (pos(beam[3 * t]) + pos(beam[3 * t + 1]) + pos(beam[3 * t + 2])) * (1.0f / 3);
    EXPECT_LT(n.x * mid.x + n.z * mid.z, 0) << t;
    EXPECT_LT(n.y, 0) << t;
  }
}

TEST(MeshFortress, TreadsRunAboveAndBelowTheAxles) {
  const auto vs = high_kind(Mesh::FortressTreads);
  ASSERT_EQ(vs.size(), 684u);
  usize above = 0;
  usize below = 0;
  for (usize t = 0; t < vs.size() / 3; ++t) {
    const f32 y = (vs[3 * t].pos[1] + vs[3 * t + 1].pos[1] + vs[3 * t + 2].pos[1]) / 3;
    (y > 0.26f ? above : below) += 1;
    // Top plates face up, side plates outward.
    const Point3 n = nrm(vs[3 * t]);
    const f32 z = vs[3 * t].pos[2];
    if (n.y == 0) {
      EXPECT_NEAR(n.z, z < 0 ? -1.0f : 1.0f, 1e-6f) << t;
    }
  }
  EXPECT_EQ(above, 2 * 19 * 4u);  // top plates and upper side plates
  EXPECT_EQ(below, 2 * 19 * 2u);
}

TEST(MeshFortress, HullWheelsAndBottoms) {
  MeshBuilder b;
  build_fortress_mesh(b);
  EXPECT_EQ(b.vertices.size(), 3 * 798u);
  const auto vs = high_kind(Mesh::Fortress);
  // Wheel discs 0.002 and hubs 0.008 outside the track boxes' faces at z ±1.19, centred on the axles.
  usize discs = 0;
  usize hubs = 0;
  for (usize i = 0; i < vs.size(); i += 3) {
    const f32 z = std::abs(vs[i].pos[2]);
    if (std::abs(z - 1.192f) < 1e-5f || std::abs(z - 1.198f) < 1e-5f) {
      (std::abs(z - 1.192f) < 1e-5f ? discs : hubs) += 1;
      EXPECT_EQ(vs[i].pos[1], 0.26f);  // the fan's centre
      EXPECT_NEAR(nrm(vs[i]).z, vs[i].pos[2] < 0 ? -1.0f : 1.0f, 1e-6f);
    }
  }
  EXPECT_EQ(discs, 2 * 6 * 8u);
  EXPECT_EQ(hubs, 2 * 6 * 5u);
  // Each track box, 10 triangles without its bottom, comes before its six wheels.
  for (usize k = 0; k < 2; ++k) {
    const auto bb = bounds(std::span(vs).subspan(k * (10 + 6 * 13) * 3, 10 * 3));
    EXPECT_NEAR(bb.min.x, -1.71f, 1e-5f);
    EXPECT_NEAR(bb.max.x, 1.61f, 1e-5f);
    EXPECT_NEAR((bb.min.y + bb.max.y) / 2, 0.26f, 1e-5f);
  }
}

TEST(MeshFortress, Barrel) {
  const auto vs = high_kind(Mesh::FortressBarrel);
  const auto bb = bounds(vs);
  EXPECT_NEAR(bb.max.x, 1.5f, 1e-5f);
  EXPECT_EQ(non_unit_normals(vs), 0u);
  // Breech 10 triangles without its bottom; barrel of 8 segments 16 + muzzle cap 8 (its back end
  // faces −x and is left out); hoops 36; muzzle brake 12 + 6.
  ASSERT_EQ(vs.size(), 3 * (10 + 24 + 36 + 18u));
  for (usize d = 0; d < 3; ++d) {
    const usize first = 10 + 24 + 12 * d;
    const f32 x = 0.4f + 0.36f * static_cast<f32>(d);
    EXPECT_EQ(faces_not_away(vs, first, 12, {x, 0, 0}), 0u) << d;
    // Each hoop's apothem stands proud of the barrel's radius 0.055.
    const auto hoop = bounds(std::span(vs).subspan(first * 3, 36));
    EXPECT_NEAR(hoop.max.z, 0.098f - 0.008f * static_cast<f32>(d), 1e-5f);
    EXPECT_GT(hoop.max.y, 0.055f);
    EXPECT_NEAR(hoop.max.x - hoop.min.x, 0.06f, 1e-5f);
  }
}

TEST(MeshDefencePicks, RampartAndDrum) {
  const auto ring = high_kind(Mesh::Rampart);
  // Each segment: inner wall, top, outer slope, sandbag top and face, two triangles each. The inner
  // wall looks toward the ring's centre.
  for (usize i = 0; i < 12; ++i) {
    const Point3 n = nrm(ring[3 * 10 * i]);
    const Point3 p = pos(ring[3 * 10 * i]);
    EXPECT_LT(n.x * p.x + n.z * p.z, 0) << i;
    EXPECT_EQ(ring[3 * (10 * i + 6)].tint, 0.7f);
  }
  const auto drum = high_kind(Mesh::ChargeDrum);
  ASSERT_EQ(drum.size(), 3 * 66u);
  EXPECT_EQ(faces_not_away(drum, 0, 56, {0, 0.2f, 0}), 0u);
  // The white band keeps its own colour.
  EXPECT_EQ(drum[3 * 2].color[0], 0.95f);
  EXPECT_EQ(drum[3 * 2].tint, 0.0f);
}

TEST(MeshInvaders, PodAndSamPicks) {
  EXPECT_EQ(high_kind(Mesh::DropPod).size(), 696u);
  // The radar dish's feet stand at radius 0.2, 120 degrees apart; the legs dip just below ground.
  const auto dish = high_kind(Mesh::RadarDish);
  const auto bb = bounds(dish);
  EXPECT_NEAR(bb.min.x, -0.17f, 0.01f);
  EXPECT_NEAR(bb.max.x, 0.48f, 0.01f);
  EXPECT_NEAR(bb.max.y, 1.82f, 0.01f);
  EXPECT_NEAR(bb.min.y, -0.004f, 0.002f);
  // The flak gun's barrels lean out along the diagonals: the first toward (+x, −z).
  const auto flak = high_kind(Mesh::FlakQuad);
  // (each barrel a frustum of 4 segments: 8 side triangles and the 4 of its top).
  const auto first_barrel = bounds(std::span(flak).subspan(flak.size() - 4 * 12 * 3, 12 * 3));
  EXPECT_GT(first_barrel.max.x, 0.15f);
  EXPECT_LT(first_barrel.min.z, -0.15f);
  // The rack's missiles take the owner colour.
  const auto rack = high_kind(Mesh::SamRack);
  EXPECT_EQ(rack.back().tint, 1.0f);
}

TEST(MeshInvaders, Saucer) {
  const auto vs = high_kind(Mesh::Saucer);
  EXPECT_NEAR(bounds(vs).max.y, 0.78f, 1e-5f);
  // The lamps stand 0.08 proud of the rim: radius 0.88 to 1.08 along their length.
  f32 reach = 0;
  for (const MeshVertex& v : vs) reach = std::max(reach, std::hypot(v.pos[0], v.pos[2]));
  EXPECT_NEAR(reach, std::hypot(1.08f, 0.06f), 1e-5f);
  // Every part keeps its underside: the hull's three rounds of 16, the ten lamps' 2 each, and the
  // hatch and the engine light 8 each.
  EXPECT_EQ(testing::downward_faces(vs), 3 * 16 + 20 + 16u);
}

TEST(MeshHeritage, TriremeBomberAndDoor) {
  // Only the trireme's hull takes the owner colour.
  const auto galley = high_kind(Mesh::Trireme);
  for (usize i = 0; i < galley.size(); ++i) EXPECT_EQ(galley[i].tint, i < 3 * 10 ? 1.0f : 0.0f) << i;
  // The oars are single-sided: they face up only.
  for (usize t = 20; t < 40; ++t) EXPECT_EQ(nrm(galley[3 * t]), (Point3{0, 1, 0})) << t;
  // The bomber's star: ten triangles facing up, tips at radius 0.09 about (0, z 0.5).
  const auto bomber = high_kind(Mesh::Bomber);
  f32 reach = 0;
  for (usize t = bomber.size() / 3 - 10; t < bomber.size() / 3; ++t) {
    EXPECT_EQ(nrm(bomber[3 * t]), (Point3{0, 1, 0}));
    for (usize k = 0; k < 3; ++k) {
      const Point3 p = pos(bomber[3 * t + k]);
      reach = std::max(reach, std::hypot(p.x, p.z - 0.5f));
    }
  }
  EXPECT_NEAR(reach, 0.09f, 1e-5f);
  // The door's five stripes face +z.
  const auto door = high_kind(Mesh::BomberHangarDoor);
  for (usize t = 10; t < 20; ++t) EXPECT_EQ(nrm(door[3 * t]), (Point3{0, 0, 1}));
}

TEST(MeshAddOns, PlacesAndTints) {
  for (u32 k = mesh_number(Mesh::Barracks); k <= mesh_number(Mesh::MagazineBunker); ++k) {
    const Mesh kind = static_cast<Mesh>(k);
    MeshBuilder b;
    if (!build_high_mesh(b, kind)) continue;
    for (const MeshVertex& v : b.vertices) EXPECT_GE(v.tint, 0.0f) << mesh_name(kind);
    EXPECT_EQ(testing::downward_faces(b.vertices), 0u) << mesh_name(kind);
  }
  // The runway's first edge light centred at (−0.6529, 0.07, 0.1691), the last at (0.6529, 0.07,
  // −0.1691): the lights are the boxes 2 to 11, 10 triangles each.
  const auto runway = high_kind(Mesh::SecondRunway);
  auto box_middle = [&](usize box) {
    const auto bb = bounds(std::span(runway).subspan(box * 30, 30));
    return (bb.min + bb.max) * 0.5f;
  };
  mesh_units_expect_near(box_middle(1), {-0.6529f, 0.07f, 0.1691f}, 2e-4f, "first light");
  mesh_units_expect_near(box_middle(10), {0.6529f, 0.07f, -0.1691f}, 2e-4f, "last light");
  // The exchange dome's column at 45 degrees stands on the plinth's rim: after the plinth's 36 and
  // the dome's 84 triangles, the columns are boxes of 10.
  const auto dome = high_kind(Mesh::ExchangeDome);
  const auto column = bounds(std::span(dome).subspan(3 * (36 + 84 + 10), 30));
  mesh_units_expect_near((column.min + column.max) * 0.5f, {0.4384f, 0.18f, 0.4384f}, 1e-4f, "column at 45 degrees");
  // The cargo plane's fuselage ends at x −0.625, inside the tailplane's −0.63 … −0.33.
  const auto plane = high_kind(Mesh::CargoPlane);
  EXPECT_NEAR(bounds(std::span(plane).subspan(0, 3 * 30)).min.x, -0.625f, 1e-5f);
}

TEST(MeshAirlift, CanopyFacesOutAndDown) {
  const auto vs = high_kind(Mesh::Canopy);
  for (usize k = 0; k < 8; ++k) {
    EXPECT_EQ(faces_not_away(vs, 4 * k, 3, {0, 1.03f, 0}), 0u) << k;
    EXPECT_LT(nrm(vs[3 * (4 * k + 3)]).y, 0) << k;  // the underside faces down
  }
  // The supply box has no bottom.
  EXPECT_EQ(testing::downward_faces(vs), 0u);
}

TEST(MeshAirport, RunwaysAndMarkings) {
  const auto vs = high_kind(Mesh::AirportLarge);
  EXPECT_EQ(non_unit_normals(vs), 0u);
  EXPECT_EQ(testing::downward_faces(vs), 0u);
  // The flat quads: markings at 0.042 and taxiways at 0.041, 71 quads in all.
  usize marks = 0;
  usize lights = 0;
  std::vector<f32> long_dashes;
  std::vector<f32> short_dashes;
  for (usize i = 0; i < vs.size(); i += 3) {
    const f32 y = vs[i].pos[1];
    const bool flat = vs[i + 1].pos[1] == y && vs[i + 2].pos[1] == y && testing::along(nrm(vs[i]), {0, 1, 0});
    if (!flat || (y != 0.042f && y != 0.041f)) continue;
    ++marks;
    if (vs[i].color[0] == 1.05f) ++lights;
    const auto bb = bounds(std::span(vs).subspan(i, 3));
    if (vs[i].color[0] == 0.9f && std::abs(bb.max.z - bb.min.z - 0.014f) < 1e-5f && i % 6 == 0) {
      const auto quad = bounds(std::span(vs).subspan(i, 6));
      const f32 z = (quad.min.z + quad.max.z) / 2;
      (std::abs(z - 0.85f) < 1e-4f ? long_dashes : short_dashes).push_back((quad.min.x + quad.max.x) / 2);
    }
  }
  EXPECT_EQ(marks, 142u);
  EXPECT_EQ(lights, 2 * 2 * 16u);
  ASSERT_EQ(long_dashes.size(), 10u);
  ASSERT_EQ(short_dashes.size(), 8u);
  EXPECT_NEAR(long_dashes.front(), -1.2f, 1e-5f);
  EXPECT_NEAR(long_dashes.back(), 1.2f, 1e-5f);
  EXPECT_NEAR(long_dashes[1] - long_dashes[0], 2.4f / 9, 1e-5f);
  EXPECT_NEAR(short_dashes.front(), -0.95f, 1e-5f);
  EXPECT_NEAR(short_dashes[1] - short_dashes[0], 1.9f / 7, 1e-5f);
}

TEST(MeshAirlift, Airlifter) {
  const auto vs = high_kind(Mesh::Airlifter);
  // Fuselage 224 less the 32 degenerate ones at its tips; four panels 8; ramp, sponsons, gear and
  // fairing 74; wing 24; engines 4 × 32; fin 8; tailplane 24; fin flash 16; discs 40.
  EXPECT_EQ(vs.size(), 3 * (192 + 8 + 74 + 24 + 128 + 8 + 24 + 16 + 40u));
  EXPECT_EQ(non_unit_normals(vs), 0u);
  const auto bb = bounds(vs);
  EXPECT_NEAR(bb.max.x, 1.56f, 1e-5f);
  EXPECT_NEAR(bb.min.x, -1.68f, 1e-5f);  // the tailplane
  EXPECT_NEAR(bb.max.z, 1.7f, 1e-5f);
  // The fuselage faces outward, the glazing lies on top behind the nose and the belly underneath.
  for (usize t = 0; t < 192; ++t) {
    const MeshVertex& v = vs[3 * t];
    const Point3 n = nrm(v);
    if (v.color[0] == 0.5f && v.color[1] == 0.65f) {
      EXPECT_GT(n.y, 0) << t;
    }
    if (v.color[0] == 0.05f) {
      EXPECT_LT(n.y, 0) << t;
    }
  }
  // Only the propeller discs are translucent: 40 triangles at −0.3.
  usize translucent = 0;
  for (usize i = 0; i < vs.size(); i += 3) translucent += vs[i].tint < 0 ? 1 : 0;
  EXPECT_EQ(translucent, 40u);
  EXPECT_EQ(vs.back().tint, -0.3f);
}

TEST(MeshAirlift, SpansAndSidesInOrder) {
  const auto vs = high_kind(Mesh::Airlifter);
  // Span 1 starts at triangle 16 (the nose cone keeps 16): its facet 0, on the +z side, is owner
  // white, facets 1 to 7 are the glazing.
  EXPECT_EQ(vs[3 * 16].tint, 1.0f);
  for (usize t = 18; t < 32; ++t) EXPECT_EQ(vs[3 * t].color[1], 0.65f) << t;
  // After the fuselage (192) and the panels (8), the ramp (12) and then the left sponson, wholly on
  // the −z side, and the left main gear.
  for (usize t = 212; t < 224; ++t) EXPECT_LT(vs[3 * t].pos[2], 0) << "left sponson " << t;
  for (usize t = 234; t < 246; ++t) EXPECT_GT(vs[3 * t].pos[2], 0) << "right sponson " << t;
  // The propeller discs are one-sided fans facing +x.
  for (usize t = vs.size() / 3 - 40; t < vs.size() / 3; ++t) EXPECT_GT(vs[3 * t].normal[0], 0.999f) << t;
}

TEST(MeshAirlift, SharedHelpers) {
  const std::array<Point3, 8> cube{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}};
  const std::optional<FaceStyle> none;
  const FaceStyle top{{0.3f, 0.2f, 0.1f}, 0.5f};
  EXPECT_TRUE(testing::built([&](MeshBuilder& b) { add_hexahedron(b, cube, {none, none, none, none, none, none}); }).empty());
  const auto lid = testing::built([&](MeshBuilder& b) { add_hexahedron(b, cube, {top, none, none, none, none, none}); });
  ASSERT_EQ(lid.size(), 6u);
  for (const MeshVertex& v : lid) {
    EXPECT_GT(v.normal[1], 0.999f);
    EXPECT_EQ(v.tint, 0.5f);
  }
  // An empty list of bars leaves the two white panels, the −z one first.
  const auto flash = testing::built([](MeshBuilder& b) { add_fin_flash(b, {}); });
  ASSERT_EQ(flash.size(), 12u);
  for (const MeshVertex& v : flash) EXPECT_EQ(v.color[0], 0.95f);
  EXPECT_LT(flash.front().pos[2], 0);
  EXPECT_GT(flash.back().pos[2], 0);
  const std::array<f32, 2> bars{-0.07f, 0.07f};
  EXPECT_EQ(testing::built([&](MeshBuilder& b) { add_fin_flash(b, bars); }).size(), 12u + 4 * 6);
  // Each shroud line is drawn once for each side.
  const auto lines = testing::built([](MeshBuilder& b) { add_shroud_lines(b); });
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_GT(lines[0].normal[2], 0.99f);  // turned away from a point on the −z side
  EXPECT_LT(lines[3].normal[2], -0.99f);
  EXPECT_LT(lines[0].pos[0], 0);
  EXPECT_GT(lines[6].pos[0], 0);
}

TEST(MeshMissileSites, OpenAndClosedHatches) {
  // An open hatch swings its leaf down into the shaft, below the ground.
  auto open_at = [](const std::vector<MeshVertex>& vs, f32 x, f32 z) {
    for (const MeshVertex& v : vs) {
      if (std::abs(v.pos[0] - x) < 0.25f && std::abs(v.pos[2] - z) < 0.25f && v.pos[1] < -0.03f) return true;
    }
    return false;
  };
  const auto silo = high_kind(Mesh::MissileSilo);
  EXPECT_FALSE(open_at(silo, 0.35f, -0.42f));
  EXPECT_TRUE(open_at(silo, 0.35f, 0.42f));
  const auto complex = high_kind(Mesh::SiloComplex);
  EXPECT_FALSE(open_at(complex, 0.2f, -0.62f));
  EXPECT_TRUE(open_at(complex, 0.2f, 0.62f));
  EXPECT_FALSE(open_at(complex, 0.85f, -0.62f));
  EXPECT_FALSE(open_at(complex, 0.85f, 0.62f));
  for (const auto* vs : {&silo, &complex}) {
    EXPECT_EQ(non_unit_normals(*vs), 0u);
    EXPECT_EQ(testing::downward_faces(*vs), 0u);
  }
  EXPECT_NEAR(bounds(silo).max.x, 0.95f, 1e-5f);
  EXPECT_NEAR(bounds(complex).max.z, 1.15f, 1e-5f);
}

TEST(MeshMissileTruck, FinsAndWheels) {
  const auto vs = high_kind(Mesh::MissileTruck);
  EXPECT_EQ(non_unit_normals(vs), 0u);
  // Chassis 10 triangles, then six wheels of six triangles, each facing away from the chassis.
  for (usize w = 0; w < 6; ++w) {
    const f32 side = w < 3 ? -1.0f : 1.0f;
    for (usize t = 0; t < 6; ++t) {
      const usize at = 3 * (10 + 6 * w + t);
      EXPECT_EQ(nrm(vs[at]), (Point3{0, 0, side})) << w;
      EXPECT_NEAR(vs[at].pos[2], 0.33f * side, 1e-6f);
    }
  }
  // The fins (four dark boxes of 10 triangles before the 8-triangle nose) reach from 0.12 to 0.32
  // off the missile's axis.
  const Point3 tail{-1.0017f, 0.51954f, 0};
  const Point3 axis{std::cos(0.5235988f), std::sin(0.5235988f), 0};
  const usize fins = vs.size() / 3 - 8 - 4 * 10;
  f32 nearest = 1;
  f32 farthest = 0;
  for (usize i = 3 * fins; i < 3 * (fins + 40); ++i) {
    const Point3 d = pos(vs[i]) - tail;
    const Point3 off = d - axis * dot(d, axis);
    const f32 r = std::sqrt(dot(off, off));
    nearest = std::min(nearest, r);
    farthest = std::max(farthest, r);
  }
  EXPECT_NEAR(farthest, std::hypot(0.32f, 0.012f), 1e-3f);
  EXPECT_NEAR(nearest, 0.12f, 1e-3f);
}

}  // namespace
}  // namespace wq::render
