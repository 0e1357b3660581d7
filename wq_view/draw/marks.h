#pragma once
// Marks of the world instances: the blast-zone mark of a warhead, the look of a
// nuclear blast at an age, and the seed filter of a region's tiles.

#include <array>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct TargetMark {
  bool halo = false;       // the closing halo (warheads in flight)
  f32 progress = 0;        // read with the halo
  std::array<f32, 3> rgb{};
  f32 alpha_a = 1, alpha_b = 1;  // the mark's opacity is their product
  bool strong = false;     // a brighter ground disc
  f32 x = 0, z = 0, y = 0;
  f32 crawl_time = 0;      // turns the dashed band
  f32 scale = 1;           // of the band's radius
  bool hold_pulse = false; // the halo pulses in place
  bool closing = false;    // a fast pulse
  u8 pulse = 0;            // 1: pulsing
  bool band_only = false;
  u8 kind = 0;             // 0 Atom, 1 Hydrogen, 2 Mirv, 3 a MIRV's warhead
};

// The ground's height at a point of the world, and a realm's colour (RGBA).
using GroundHeight = std::function<f32(f32 x, f32 z)>;
using RealmColour = std::function<std::array<f32, 4>(u16 realm)>;

// A mesh instance of the world (no pitch or roll).
render::Instance world_mesh(render::Mesh mesh, render::Vec3 at, f32 yaw, std::array<f32, 4> colour, f32 scale);

// The small target ring: a dark rim under the coloured ring of radius 3 and width w.
void push_target_ring(std::vector<render::Instance>& out, render::Vec3 at, const std::array<f32, 4>& colour, f32 w);

// Pushes the mark; (the band's alpha, the halo's radius or 0).
std::pair<f32, f32> push_mark_rings(std::vector<render::Instance>& out, const TargetMark& mark, f32 time, f32 width);

struct BlastLook {
  f32 flash = 0, flash_r = 0, fire = 0, fire_r = 0, heat = 0, wash = 0, wash_r = 0, shock = 0, shock_r = 0, dust = 0,
      dust_r = 0;
};
BlastLook blast_look(f32 age, f32 size);

// A blast drawn at an age: its glows, shock and dust, and 40 debris puffs.
void draw_blast(std::vector<render::Instance>& out, f32 x, f32 h, f32 z, f32 age, f32 size);

// The tiles of a region whose nearest seed (ties to the lower index) is one of the first n.
std::vector<u32> first_seed_tiles(const sim::Match& match, std::span<const u32> seeds, std::span<const u32> tiles,
                                  usize n);

}  // namespace wq::view
