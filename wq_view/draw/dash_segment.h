#pragma once
// One dash of a straight route drawn over the ground: the route lines of the
// overlays (the airlift's remaining route, the dashed aims). (Defined with the
// overlays' helpers.)

#include <array>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/draw/marks.h"

namespace wq::view {

// A straight path from `a` to `b`, `length` long, over the sampled ground.
struct DashPath {
  std::pair<f32, f32> a{}, b{};
  f32 length = 0;
  GroundHeight height;
};
// One dash of the path between two distances, lifted 0.3 over the higher of its
// ends (and of 0), its colour 35 % of the way to white; false, with nothing pushed,
// once the budget is spent.
bool push_dash_segment(const DashPath& path, std::array<f32, 3> colour, f32 alpha, u32& budget,
                       std::vector<render::WorldLine>& lines, f32 from, f32 to);

}  // namespace wq::view
