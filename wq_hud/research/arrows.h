#pragma once
// The research tree's arrows: one from each prerequisite's card to the project
// that needs it, a dim dashed base with a bright fuse that burns along it as the
// research behind it advances, ending in an arrowhead that lights once the fuse
// arrives.

#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

struct ResearchArrow {
  std::vector<ui::Pos2> points;  // two to four
  std::vector<u8> prerequisites;  // the projects whose progress feeds the fuse
  bool head = true;
  u8 target = 0;
};

struct ArrowCard {
  u8 project = 0;
  ui::Rect rect;
};

// The flags word: bit 0 pending (the base stays and the fuse is gold), bits 8 to
// 15 the fuse's tone, bits 16 to 23 the head's tone once the fuse is complete.
inline constexpr u32 ARROW_PENDING = 1;
constexpr u32 arrow_flags(bool pending, u8 fuse_tone, u8 head_tone) {
  return (pending ? ARROW_PENDING : 0) | (u32{fuse_tone} << 8) | (u32{head_tone} << 16);
}
// How the desktop screen styles an arrow: pending until every source is learnt;
// once lit, the fuse is gold and the head gold, or blue (mark 2) when the target is open.
u32 research_arrow_flags(bool lit, bool target_open);

// A project with several needs has its branches meet `branch_gap`·scale left of its card.
std::vector<ResearchArrow> build_research_arrows(const std::vector<ArrowCard>& cards, f32 scale, f32 branch_gap = 30);
// The leading part of the polyline that covers that fraction of its length.
std::vector<ui::Pos2> polyline_prefix(const std::vector<ui::Pos2>& points, f32 fraction);
// Adds the arrow's shapes (base, fuse, head); the fuse eases towards the target
// progress within 0.5 s under the arrow's own key.
void paint_research_arrow(ui::Painter& painter, const ResearchArrow& arrow, u32 flags, f32 target, f32 scale);
// The arrow's fuse key sum (its prerequisites' ids added).
u32 arrow_key_sum(const ResearchArrow& arrow);

}  // namespace wq::hud::research
