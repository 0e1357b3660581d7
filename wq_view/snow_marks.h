#pragma once
// The Whiteout storm's marks on the ground, and where the fighter wings are
// drawn. The storm's last safe circle stands as a dark and a white ring; in
// the 200 ticks before each advance of the snow the ring it closes to stands
// as a dotted circle that brightens (and beats in its last five seconds) as
// the advance nears.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct View;

// The storm's safe radius after k advances, in whole tiles.
i32 snow_ring_radius(i32 radius, u32 k);

inline constexpr u32 MAX_SNOW_DOTS = 900;

using SnowGround = std::function<f32(f32 x, f32 z)>;
// Appends the storm's rings (nothing outside Whiteout or before the storm is placed).
void push_snow_rings(const sim::Match& match, f32 now, f32 mark_scale, const SnowGround& ground,
                     std::vector<render::Instance>& out);

struct FighterPosition {
  u32 unit = 0;
  f32 x = 0, z = 0;
  friend bool operator==(const FighterPosition&, const FighterPosition&) = default;
};
// The live Fighter wings in unit order, each where the view draws it this frame
// (`unit_pose` at the blend `alpha` between the view's last two snapshots).
std::vector<FighterPosition> fighter_positions(const sim::Match& match, const View& view, f32 alpha);
// The same by unit id; the instance builder flies the jets from it every frame.
std::map<u32, std::pair<f32, f32>> fighter_position_map(const sim::Match& match, const View& view, f32 alpha);

}  // namespace wq::view
