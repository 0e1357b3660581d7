#pragma once
// Reading the world instance lists in the view's tests: the instances of one mesh kind.

#include <algorithm>
#include <vector>

#include "wq_render/instances.h"
#include "wq_render/meshes.h"

namespace wq::view::testing {

inline u32 count_of(const std::vector<render::Instance>& list, render::Mesh mesh) {
  return static_cast<u32>(std::count_if(list.begin(), list.end(),
                                        [&](const render::Instance& i) { return i.mesh == render::mesh_number(mesh); }));
}

inline std::vector<render::Instance> all_of(const std::vector<render::Instance>& list, render::Mesh mesh) {
  std::vector<render::Instance> out;
  for (const render::Instance& i : list)
    if (i.mesh == render::mesh_number(mesh)) out.push_back(i);
  return out;
}

}  // namespace wq::view::testing
