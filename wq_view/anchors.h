#pragma once
// Where the building paths' tags and cues stand on the screen, for the labels
// the interface writes over them: each tag lifted a little above its ground
// point, each cue on the ground, kept while it falls within 96 pixels of the
// viewport, in the order of the path marks' lists.

#include <functional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_view/paths/path_marks.h"

namespace wq::view {

// A path tag or a mark cue with its screen position (pixels, y down), which
// stands in for the ground point the mark carries.
template <class Mark>
struct Anchored {
  Mark mark;
  f32 sx = 0, sy = 0;
};
using TagAnchor = Anchored<PickMark>;
using CueAnchor = Anchored<MarkCue>;
struct ScreenAnchors {
  std::vector<TagAnchor> tags;
  std::vector<CueAnchor> cues;
};

// Ground height at (x, z); a negative height counts as 0.
using AnchorGround = std::function<f32(f32, f32)>;

// Empties both lists of `out` and fills them: tags lifted by 1.6 * scale above
// the ground, cues at the ground, each kept when it projects and lies within 96
// pixels outside a viewport of width x height on every side.
void pick_screen_anchors(std::span<const PickMark> path_tags, std::span<const MarkCue> cues,
                         const render::Camera& camera, u32 width, u32 height, f32 scale, const AnchorGround& ground,
                         ScreenAnchors& out);

}  // namespace wq::view
