// The mesh-kind dispatcher of the high set, and the wake, soot, plain crate and plain galley.

#include "wq_render/meshes_high.h"

#include <array>

#include "wq_render/meshes_high/addons.h"
#include "wq_render/meshes_high/airlift.h"
#include "wq_render/meshes_high/airport.h"
#include "wq_render/meshes_high/defence_picks.h"
#include "wq_render/meshes_high/defence_sites.h"
#include "wq_render/meshes_high/fortress.h"
#include "wq_render/meshes_high/forts.h"
#include "wq_render/meshes_high/heritage.h"
#include "wq_render/meshes_high/industry.h"
#include "wq_render/meshes_high/invaders.h"
#include "wq_render/meshes_high/landmarks.h"
#include "wq_render/meshes_high/landwar.h"
#include "wq_render/meshes_high/missiles.h"
#include "wq_render/meshes_high/ports.h"
#include "wq_render/meshes_high/satellites.h"
#include "wq_render/meshes_high/science_sites.h"
#include "wq_render/meshes_high/settlements.h"
#include "wq_render/meshes_high/ships.h"
#include "wq_render/meshes_high/supplycrate.h"
#include "wq_render/meshes_high/vehicles.h"
#include "wq_render/meshes_high/works.h"
#include "wq_render/meshes_low.h"

namespace wq::render {

bool built_by_set_loop(Mesh kind) {
  switch (kind) {
    case Mesh::Nuke:
    case Mesh::Blast:
    case Mesh::Marker:
    case Mesh::ReachBand:
    case Mesh::Dot:
    case Mesh::Disc:
    case Mesh::Ring:
    case Mesh::TrojanHorse:
    case Mesh::Mast:
    case Mesh::Slab:
    case Mesh::Drum:
    case Mesh::Dome:
    case Mesh::PyramidLow:
    case Mesh::PassFlag: return true;
    default: return false;
  }
}

bool high_set_keeps_bottoms(Mesh kind) {
  switch (kind) {
    case Mesh::Nuke:
    case Mesh::Blast:
    case Mesh::Marker:
    case Mesh::Plane:
    case Mesh::Smoke:
    case Mesh::Fighter:
    case Mesh::Soot:
    case Mesh::SatIntel:
    case Mesh::SatLaser:
    case Mesh::SatBeam:
    case Mesh::Soldier:
    case Mesh::ReachBand:
    case Mesh::Dot:
    case Mesh::Disc:
    case Mesh::Ring:
    case Mesh::Gondola:
    case Mesh::WingBanner:
    case Mesh::Bomber:
    case Mesh::Airlifter:
    case Mesh::Saucer:
    case Mesh::DropPod: return true;
    default: return false;
  }
}

bool build_high_mesh(MeshBuilder& b, Mesh kind) {
  b.skip_bottoms = !high_set_keeps_bottoms(kind);
  switch (kind) {
    case Mesh::City: build_city_mesh(b); return true;
    case Mesh::Port: build_port_mesh(b); return true;
    case Mesh::Factory: build_factory_mesh(b); return true;
    case Mesh::Airport: build_airport_mesh(b); return true;
    case Mesh::Town: build_town_mesh(b); return true;
    case Mesh::Metropolis: build_metropolis_mesh(b); return true;
    case Mesh::Hamlet: build_hamlet_mesh(b); return true;
    case Mesh::TownLarge: build_town_large_mesh(b); return true;
    case Mesh::Megacity: build_megacity_mesh(b); return true;
    case Mesh::PortLarge: build_port_large_mesh(b); return true;
    case Mesh::Harbour: build_harbour_mesh(b); return true;
    case Mesh::Fort: build_fort_mesh(b); return true;
    case Mesh::Citadel: build_citadel_mesh(b); return true;
    case Mesh::Camp: build_camp_mesh(b); return true;
    case Mesh::RailYard: build_rail_yard_mesh(b); return true;
    case Mesh::ArmsHall: build_arms_hall_mesh(b); return true;
    case Mesh::FoundryStack: build_foundry_stack_mesh(b); return true;
    case Mesh::ObservatoryDome: build_observatory_dome_mesh(b); return true;
    case Mesh::PatentHall: build_patent_hall_mesh(b); return true;
    case Mesh::ScrapYard: build_scrap_yard_mesh(b); return true;
    case Mesh::Pyramid: build_pyramid_mesh(b); return true;
    case Mesh::Pylon: build_pylon_mesh(b); return true;
    case Mesh::Gondola: build_gondola_mesh(b); return true;
    case Mesh::WingedHall: build_winged_hall_mesh(b); return true;
    case Mesh::ParadeSquare: build_parade_square_mesh(b); return true;
    case Mesh::WingBanner: build_wing_banner_mesh(b); return true;
    case Mesh::TriremeSheds: build_trireme_sheds_mesh(b); return true;
    case Mesh::DefensePost: build_defense_post_mesh(b); return true;
    case Mesh::SamLauncher: build_sam_launcher_mesh(b); return true;
    case Mesh::AirportLarge: build_airport_large_mesh(b); return true;
    case Mesh::SamBattery: build_sam_battery_mesh(b); return true;
    case Mesh::MissileSilo: build_missile_silo_mesh(b); return true;
    case Mesh::SiloComplex: build_silo_complex_mesh(b); return true;
    case Mesh::Warship: build_warship_mesh(b); return true;
    case Mesh::TransportBoat: build_transport_boat_mesh(b); return true;
    case Mesh::TradeShip: build_trade_ship_mesh(b); return true;
    case Mesh::FactoryLarge: build_factory_large_mesh(b); return true;
    case Mesh::Wake: build_wake_mesh(b); return true;
    case Mesh::Contrail: build_contrail_mesh(b); return true;
    case Mesh::Reactor: build_reactor_mesh(b); return true;
    case Mesh::ReactorLarge: build_reactor_large_mesh(b); return true;
    case Mesh::MissileTruck: build_missile_truck_mesh(b); return true;
    case Mesh::Laboratory: build_laboratory_mesh(b); return true;
    case Mesh::LaunchPad: build_launch_pad_mesh(b); return true;
    case Mesh::SatIntel: build_sat_intel_mesh(b); return true;
    case Mesh::SatLaser: build_sat_laser_mesh(b); return true;
    case Mesh::SatBeam: build_sat_beam_mesh(b); return true;
    case Mesh::Fortress: build_fortress_mesh(b); return true;
    case Mesh::FortressTurret: build_fortress_turret_mesh(b); return true;
    case Mesh::FortressBarrel: build_fortress_barrel_mesh(b); return true;
    case Mesh::FortressTreads: build_fortress_treads_mesh(b); return true;
    case Mesh::Rampart: build_rampart_mesh(b); return true;
    case Mesh::GunTurret: build_gun_turret_mesh(b); return true;
    case Mesh::ChargeDrum: build_charge_drum_mesh(b); return true;
    case Mesh::RadarDish: build_radar_dish_mesh(b); return true;
    case Mesh::FlakQuad: build_flak_quad_mesh(b); return true;
    case Mesh::SamRack: build_sam_rack_mesh(b); return true;
    case Mesh::Barracks: build_barracks_mesh(b); return true;
    case Mesh::ExchangeDome: build_exchange_dome_mesh(b); return true;
    case Mesh::BlastDoors: build_blast_doors_mesh(b); return true;
    case Mesh::Cranes: build_cranes_mesh(b); return true;
    case Mesh::CoastGuns: build_coast_guns_mesh(b); return true;
    case Mesh::DryDock: build_dry_dock_mesh(b); return true;
    case Mesh::HangarArches: build_hangar_arches_mesh(b); return true;
    case Mesh::SecondRunway: build_second_runway_mesh(b); return true;
    case Mesh::CargoPlane: build_cargo_plane_mesh(b); return true;
    case Mesh::RailLoader: build_rail_loader_mesh(b); return true;
    case Mesh::BlastCap: build_blast_cap_mesh(b); return true;
    case Mesh::MagazineBunker: build_magazine_bunker_mesh(b); return true;
    case Mesh::Trireme: build_trireme_mesh(b); return true;
    case Mesh::Bomber: build_bomber_mesh(b); return true;
    case Mesh::BomberHangarDoor: build_bomber_hangar_door_mesh(b); return true;
    case Mesh::Airlifter: build_airlifter_mesh(b); return true;
    case Mesh::Canopy: build_canopy_mesh(b); return true;
    case Mesh::Saucer: build_saucer_mesh(b); return true;
    case Mesh::DropPod: build_drop_pod_mesh(b, true); return true;
    case Mesh::Pillar: build_pillar_mesh(b); return true;
    case Mesh::Soot: build_soot_mesh(b); return true;
    case Mesh::Leader: build_figure_mesh(b, false); return true;
    case Mesh::Sister: build_figure_mesh(b, true); return true;
    case Mesh::SupplyCrate: build_supply_crate_mesh(b); return true;
    case Mesh::Train: build_train_mesh(b); return true;
    case Mesh::Plane: build_plane_mesh(b); return true;
    case Mesh::Truck: build_truck_mesh(b); return true;
    case Mesh::Bunker: build_bunker_mesh(b); return true;
    case Mesh::Smoke: build_smoke_mesh(b); return true;
    case Mesh::Flash: build_flash_mesh(b); return true;
    case Mesh::Fighter: build_fighter_mesh(b); return true;
    case Mesh::Rocket: build_rocket_mesh(b); return true;
    case Mesh::Soldier: build_soldier_mesh(b, Transform::identity()); return true;
    case Mesh::Infantry: build_infantry_mesh(b); return true;
    case Mesh::Artillery: build_artillery_mesh(b); return true;
    case Mesh::Tank: build_tank_mesh(b); return true;
    case Mesh::TankHulk: build_tank_hulk_mesh(b); return true;
    case Mesh::Gotthard: build_gotthard_mesh(b); return true;
    default: return false;
  }
}

void build_wake_mesh(MeshBuilder& b) {
  constexpr f32 y = 0.015f;
  constexpr Rgb foam{0.95f, 0.95f, 0.93f};
  const Point3 below{-1, -1, 0};
  auto tri = [&](f32 x0, f32 z0, f32 x1, f32 z1, f32 x2, f32 z2) {
    add_triangle(b, {x0, y, z0}, {x1, y, z1}, {x2, y, z2}, below, foam, 0);
  };
  tri(0, -0.02f, 0, -0.14f, -2, -0.62f);
  tri(0, -0.02f, -2, -0.62f, -2, -0.5f);
  tri(0, 0.02f, 0, 0.14f, -2, 0.62f);
  tri(0, 0.02f, -2, 0.62f, -2, 0.5f);
  tri(0, -0.1f, 0, 0.1f, -1.5f, 0);
}

void build_soot_mesh(MeshBuilder& b) {
  constexpr f32 tint = -0.85f;
  add_sphere(b, {0, 0.5f, 0}, 0.5f, 4, 8, {1, 1, 1}, tint);
  add_sphere(b, {0.32f, 0.78f, 0.14f}, 0.34f, 4, 8, {1.04f, 1.04f, 1.04f}, tint);
  add_sphere(b, {-0.3f, 0.72f, -0.16f}, 0.3f, 4, 8, {0.96f, 0.96f, 0.96f}, tint);
  add_sphere(b, {0.04f, 1.02f, -0.1f}, 0.27f, 4, 8, {1.08f, 1.08f, 1.08f}, tint);
}

void build_crate_low_mesh(MeshBuilder& b) {
  constexpr Rgb top{0.68f, 0.52f, 0.31f};
  constexpr Rgb side{0.56f, 0.41f, 0.23f};
  constexpr Rgb strap{0.25f, 0.18f, 0.1f};
  const std::optional<Rgb> none;
  add_cuboid_faces(b, {-0.25f, 0, -0.25f}, {0.25f, 0.4f, 0.25f}, {top, none, side, side, side, side});
  // Each strap is two single faces: across the top, and down the +z side. The cuboids reach into
  // the crate so that the faces turn outward.
  for (const auto& [x0, x1] : {std::array{-0.15f, -0.09f}, {0.09f, 0.15f}}) {
    add_cuboid_faces(b, {x0, 0, -0.25f}, {x1, 0.404f, 0.25f}, {strap, none, none, none, none, none});
    add_cuboid_faces(b, {x0, 0, -0.25f}, {x1, 0.4f, 0.254f}, {none, none, none, strap, none, none});
  }
}

void build_trireme_low_mesh(MeshBuilder& b) {
  constexpr Rgb hull{0.88f, 0.87f, 0.83f};
  constexpr Rgb wood{0.55f, 0.4f, 0.25f};
  static constexpr std::array<std::array<f32, 2>, 7> outline{
      {{0.56f, 0}, {0.36f, 0.2f}, {-0.42f, 0.2f}, {-0.54f, 0.12f}, {-0.54f, -0.12f}, {-0.42f, -0.2f}, {0.36f, -0.2f}}};
  add_prism(b, outline, 0, 0.18f, hull, 1, wood, 0.2f);
  auto box = [&](Point3 at, Point3 half, Rgb colour, f32 tint) {
    add_box(b, Transform::translation(at), half, colour, tint);
  };
  box({-0.49f, 0.24f, 0}, {0.05f, 0.06f, 0.07f}, hull, 1);
  box({-0.04f, 0.07f, -0.3f}, {0.38f, 0.01f, 0.11f}, {0.22f, 0.22f, 0.24f}, 0);
  box({-0.04f, 0.07f, 0.3f}, {0.38f, 0.01f, 0.11f}, {0.22f, 0.22f, 0.24f}, 0);
  box({0.66f, 0.065f, 0}, {0.1f, 0.035f, 0.035f}, {1, 0.74f, 0.18f}, 0);
  box({0.02f, 0.57f, 0}, {0.02f, 0.39f, 0.02f}, wood, 0);
  box({0.05f, 0.67f, 0}, {0.01f, 0.21f, 0.23f}, {0.93f, 0.9f, 0.82f}, 0.3f);
}

}  // namespace wq::render
