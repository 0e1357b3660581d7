// Screen anchors of the building paths' tags and cues (see anchors.h).

#include "wq_view/anchors.h"

#include <algorithm>
#include <optional>

namespace wq::view {
namespace {

constexpr f32 MARGIN = 96.0f;

// Keeps each mark that projects, lifted by `lift` above its ground point, within
// the margin round the viewport.
template <class Mark>
void anchor_marks(std::span<const Mark> marks, f32 lift, const render::Camera& camera, u32 width, u32 height,
                  const AnchorGround& ground, std::vector<Anchored<Mark>>& out) {
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  for (const Mark& m : marks) {
    const f32 y = std::max(ground(m.x, m.z), 0.0f) + lift;
    const std::optional<render::ScreenPoint> p = render::project_to_screen(camera, width, height, {m.x, y, m.z});
    if (!p || !(p->x >= -MARGIN && p->x <= w + MARGIN && p->y >= -MARGIN && p->y <= h + MARGIN)) continue;
    out.push_back({m, p->x, p->y});
  }
}

}  // namespace

void pick_screen_anchors(std::span<const PickMark> path_tags, std::span<const MarkCue> cues,
                         const render::Camera& camera, u32 width, u32 height, f32 scale, const AnchorGround& ground,
                         ScreenAnchors& out) {
  out.tags.clear();
  out.cues.clear();
  anchor_marks(path_tags, 1.6f * scale, camera, width, height, ground, out.tags);
  anchor_marks(cues, 0.0f, camera, width, height, ground, out.cues);
}

}  // namespace wq::view
