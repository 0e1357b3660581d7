#pragma once
// The defence post and the SAM sites, and the site furniture that other sites reuse: the radar
// tower, the launcher truck and the control bunker.

#include "wq_render/meshes.h"

namespace wq::render {

// A square stone fort with crenellated walls, round corner towers, a keep with the owner's flag and
// a gate facing +x.
void build_defense_post_mesh(MeshBuilder& b);
// A small SAM site: a radar tower with a dish and two launcher trucks on a slab.
void build_sam_launcher_mesh(MeshBuilder& b);
// A fenced SAM battery: radome, radar tower with a bar, three dug-in launchers, a control bunker and
// an ammunition box.
void build_sam_battery_mesh(MeshBuilder& b);

// The head on top of a radar tower.
enum class RadarHead { Dish, Bar };
// A lattice radar tower with its cabin, standing at (cx, cz).
void add_radar_tower(MeshBuilder& b, f32 cx, f32 cz, RadarHead head);

// An olive launcher truck with four missile tubes raised toward its front, standing at `base` with
// its chassis `lift` higher, turned by `yaw` (+x toward +z); `shade` scales its olive.
void add_launcher_truck(MeshBuilder& b, Point3 base, f32 lift, f32 yaw, f32 shade);
// The shade of the next truck of a site: one draw of the site's layout state, 0.95 to 1.05.
f32 next_truck_shade(u32& state);

// A concrete control bunker on a site's slab, with its owner stripe, door, antenna and dish.
struct ControlBunker {
  f32 cx, cz;         // centre on the ground
  Point3 half;        // half sizes of the block
  f32 y0;             // height of its foot
  Rgb colour;         // block colour
  f32 stripe_y, stripe_width;
  f32 door_y, door_width, door_height;
  Point3 antenna_centre, antenna_half;
  Point3 dish_base;
  f32 dish_radius, dish_length, post_half;
};
inline constexpr ControlBunker SAM_BATTERY_BUNKER{
    -0.15f, -0.62f, {0.3f, 0.11f, 0.16f}, 0.03f, {0.5986f, 0.5986f, 0.5786f}, 0.17f, 0.56f, 0.11f, 0.08f, 0.12f,
    {-0.4f, 0.44f, -0.7f}, {0.0075f, 0.18f, 0.0075f}, {0.02f, 0.32f, -0.6f}, 0.1f, 0.05f, 0.03f};
inline constexpr ControlBunker MISSILE_SILO_BUNKER{
    -0.5f, 0, {0.26f, 0.12f, 0.2f}, 0.04f, {0.5831f, 0.5831f, 0.5636f}, 0.2f, 0.5f, 0.13f, 0.08f, 0.14f,
    {-0.7f, 0.48f, -0.12f}, {0.0075f, 0.2f, 0.0075f}, {-0.36f, 0.34f, 0.1f}, 0.1f, 0.05f, 0.03f};
inline constexpr ControlBunker SILO_COMPLEX_BUNKER{
    -0.6f, -0.5f, {0.4f, 0.15f, 0.28f}, 0.04f, {0.6032f, 0.6032f, 0.5831f}, 0.24f, 0.76f, 0.14f, 0.1f, 0.16f,
    {-0.9f, 0.565f, -0.7f}, {0.0075f, 0.225f, 0.0075f}, {-0.4f, 0.42f, -0.35f}, 0.12f, 0.06f, 0.04f};
void add_control_bunker(MeshBuilder& b, const ControlBunker& bunker);

}  // namespace wq::render
