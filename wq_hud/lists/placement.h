#pragma once
// Geometric helpers for pictures laid out by other panels: greedy placement of
// labels that must not collide, and the rectangles of the research tree's nodes.

#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

// One flag per candidate, in order: placed when it touches no blocker and
// keeps more than `margin` from every rectangle placed so far (earlier
// candidates win); `placed` grows by every candidate placed.
std::vector<bool> place_labels(std::span<const ui::Rect> candidates, std::span<const ui::Rect> blockers, f32 margin,
                               std::vector<ui::Rect>& placed);

// The rectangle of each research node by its project kind (0 to 15), its lane's
// x among `lanes` and its depth below `origin_y` in `scale` units.
std::vector<std::pair<u8, ui::Rect>> research_node_rects(std::span<const u8> projects, const f32 (&lanes)[3],
                                                         f32 origin_y, f32 scale, f32 width, f32 height);

}  // namespace wq::hud
