#pragma once
// The small models that Factory, Laboratory and heritage paths add beside their
// buildings, with their works or tarp marks while not yet in force and the reach
// of four of them while their building is selected.

#include <functional>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_app/view/path_marks.h"
#include "wq_render/instances.h"

namespace wq::sim {
struct Match;
struct PickEntry;
}

namespace wq::app {

struct PathModelFrame {
  std::function<f32(f32, f32)> ground;
  f32 unit_scale = 1;  // S
  f32 far_fade = 0;    // the models fade out as this goes from 0.5 to 1
  f32 stroke = 1;      // W: the width unit of bands and rings
  bool detailed = false;
  std::optional<u32> selected;  // the unit whose card is open
  std::optional<u32> hover;     // the tile under the pointer
};

// The works round a path not yet in force at `at` (raised 0.2 over the
// ground): a dark ring and a yellow band, or a grey disc while it lies under its
// tarp; nothing once the path is in force.
void push_path_works(const sim::PickEntry& pick, bool in_force, render::Vec3 at, f32 size, f32 stroke,
                     std::vector<render::Instance>& out);

// Heritage paths (Pyramid, Winged Armoury, Trireme Pens, Bomber Wing, Parade
// Square) first, then the Factory and Laboratory paths, each in tile order;
// each path drawn adds its tag to `tags`.
void draw_heritage_models(const sim::Match& match, const PathModelFrame& frame, std::vector<render::Instance>& out,
                          std::vector<PathTag>& tags);

}  // namespace wq::app
